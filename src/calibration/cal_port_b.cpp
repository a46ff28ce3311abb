#include "calibration/cal_port_b.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calibration/cal_end.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "files/settings_clamp.h"
#include "graph/freq_grid.h"
#include "graph/graph_frame.h"
#include "graph/info_panel.h"
#include "graph/state.h"
#include "graph/text_panels.h"
#include "instrument/commands.h"
#include "instrument/measurement_reply.h"
#include "instrument/point_reads.h"
#include "instrument/state.h"
#include "instrument/supply.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/group_delay.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/failed_reading.h"
#include "tools/state.h"

namespace vna {

namespace {

const std::string kCr = "\r";
const std::string kNl = "\r\n";
const char kAborted[] = "Calibration has been aborted. Previous cal data will be used.";

// What CalB keeps from its start to put back.
struct Saved {
  int diagmode = 0, average = 0, b_sens = 1, a_sens = 1, b_gain = 1, a_gain = 1;
  int port_b_on = 0, transmission = 0;
  double amplitude = 100;
  double rng_gain[6] = {}, rng[6] = {};
};

// How a stage of the calibration ended.
enum class End { kGoOn, kHalted, kNoRef, kWeak };

void RelaysOff() {
  relayA = 0;
  relayB = 0;
  ProgRelay(0);
}

// One raw Port B reading at freq with the gain step's factor left out: the
// load level per unit of drive (the amplitude code sent, so that the
// drive's rounding to a code drops out of every gain) and the phase of the
// load against the reference. A reading the instrument failed measures
// nothing.
struct RangeRead {
  double load = 0, per_drive = 0, phase = 0;
  double ratio = 0;  // the load against the reference
};

// A range's gain against the range below, as range 2 against range 1 is
// measured: within these bounds at its nominal step of 4.9.
constexpr double kLeastStepGain = 4, kMostStepGain = 5.5;
// Below this ratio of Port B to Port A the passes ask whether the through
// cable is connected.
constexpr double kLeastThroughRatio = 0.05;

RangeRead RangeReading(int gain, double amplitude_percent, bool amplitude_first) {
  if (amplitude_first) DDSAmplitude(amplitude_percent);
  PortB_Gain = gain;
  ProgGain();
  if (!amplitude_first) DDSAmplitude(amplitude_percent);
  gain_factor_B = 1;
  ReadPoint_B(0);
  // A reading with no signal on either channel measured nothing (below
  // 10 MHz a reply of zeros comes without a status), and its load would be
  // taken for the gain of the range. Both fall with the drive: the limit is
  // the link's own for the reference, scaled to it. A reference missing
  // alone leaves the load's gain measured, and the passes end the
  // calibration for want of it.
  const double least = kLeastReference * amplitude_percent / 100;
  if (vna_status == 0 &&
      (raw_valid == 0 || (!(ref_mag_raw >= least) && !(load_mag_raw >= least)))) {
    vna_status = kStatusNoReference;
  }
  const int code = AmplitudeCode(amplitude_percent);
  if (vna_status != 0 || code < 1) return {};
  return {MagLoad, MagLoad / code, Delta_Phase, MagRef > 0 ? MagLoad / MagRef : 0};
}

// Gain of a reading against another, 0 when either measured nothing.
double GainOf(const RangeRead& r, const RangeRead& base) {
  const double g = base.per_drive > 0 ? r.per_drive / base.per_drive : 0;
  return std::isfinite(g) ? g : 0;
}

void DiagDot(int y, int color) {
  const int x = Rnd(graph_left + (freq - graph_start) * px_per_MHz);
  y = std::clamp(y, graph_top, graph_bottom);
  SetPen(main_win, color);
  DrawCircle(main_win, x, y, 2);
}

void DiagLabel(const std::string& text, int color, int y) {
  const int x = Rnd(graph_left + (freq - graph_start) * px_per_MHz) + 10;
  SetTextColor(main_win, color);
  MoveTo(main_win, x, std::clamp(y, graph_top, graph_bottom));
  PrintText(main_win, text);
  SetTextColor(main_win, Black);
}

class PortBCal {
 public:
  void Run();

 private:
  bool Start();
  void GainRanges();
  End LowPass();
  End HighPass();
  void NormalEnd();
  void ExitFailed();
  void ExitNoRef();
  void ExitWeak();
  void ExitHalted();
  void GiveBack();
  // After a reading: Halt and the reference signal; `code` names the pass
  // in what a missing reference says.
  End Checked(const char* code);
  // After a reading: true when it failed, which fails the calibration
  // (instrument status error) unless an error is recorded already.
  bool ReadingFailedHere();
  // One gain step's reading into r; false when it failed, or was not taken
  // because a reading found the instrument silent.
  bool ReadRange(RangeRead& r, int gain, double amplitude_percent, bool amplitude_first);
  // The first error of the calibration: a range's gain out of its bounds.
  void GainRangeError(int range, double gain);
  // What the calibration's abort leaves, said where `own`, the box's own
  // words, would not be true.
  std::string Aborted(const std::string& own) const;
  void ProgressLine(int index, const std::string& gap, double ratio, double phase);

  Saved sv_;
  // The records measured: the table in force stays whole until the
  // calibration completes.
  std::vector<CalPointB> table_;
  std::string error_text_;
  double noref_at_ = 0;  // where the reference was missing
  const char* noref_code_ = "";
  bool said_by_link_ = false;  // the failed reading's box was the link's own
  int failed_status_ = 0;      // the status of the reading that failed
  // A reading got no reply: no further reading waits on the instrument.
  bool silent_ = false;
  // Phase continuity across the passes.
  double prev_phase_ = 0;
  bool low_measured_ = false, low_reached_1_ = false;
  double low_dp1_ = 0;
  // Diagnostic plot: ratio and load level at record 1 of the pass.
  double diag_ratio1_ = 0, diag_load1_ = 0;
};

bool PortBCal::Start() {
  if (monitor_trace != 0) SUB = "CalB";
  ClampSettings();
  SaveScanSettings();
  CalinProgress = 1;
  if (calB_only != 0) {
    if (PortA_cal < 1) {
      MsgBox(&main_win, "A valid calibration file for Port A must be loaded first.",
             " No Port A cal file", kMbOk, kIconNone, true);
      calB_error = 999;
      CalinProgress = 0;
      return false;
    }
    MsgBox(&main_win,
           "Port B will be calibrated and the data will be" + kNl +
               "combined with the present cal data for Port A.",
           " Cal Port B only ", kMbOk, kIconNone, true);
    start_freq = cal_start_freq;
    end_freq = cal_end_freq;
    delta_freq = cal_delta_freq;
  }
  sv_.diagmode = DIAGMODE;
  sv_.average = average;
  average_saved = average;
  sv_.b_sens = PortB_Sens;
  sv_.a_sens = PortA_Sens;
  sv_.b_gain = PortB_Gain;
  sv_.a_gain = PortA_Gain;
  sv_.port_b_on = PortB_on;
  sv_.transmission = transmission_mode;
  sv_.amplitude = DDS_Amplitude;
  std::copy(RngGain, RngGain + 6, sv_.rng_gain);
  std::copy(Rng, Rng + 6, sv_.rng);
  if (average < 16) AverageADC(16);

  relayA = relayB = 1;
  PortA_Gain = 1;
  PortB_Gain = 1;
  PortA_Sens = 2;
  PortB_Sens = 1;
  transmission_mode = 1;
  PortB_on = 1;
  smoothing = 0;
  if (DIAGMODE != 0) {
    plot_at_zero = 1;
    start_freq = 1;
    end_freq = maximumfreq;
    delta_freq = 1;
    FreqGrid();
    DrawGraph();
  }
  if (std::abs(ExtensionLength) > 0.0001) {
    const std::string text = "The Line Extension is set for " + NumStr(ExtensionLength * 100) +
                             " cm" + kCr +
                             "Any adapters attached to the RF connector at this time will be "
                             "nulled out by the cal procedure." +
                             kCr +
                             "Would you like to remove any adapters and set the Line Extension "
                             "to zero?";
    if (MsgBox(&main_win, text, " Line Extension", kMbYesNo, kIconNone, true) == kIdYes) {
      ExtensionLength = 0;
      ExtensionFlag = 0;
      InfoPanel(4);
    }
  }
  if (mux_chan == 1) {
    cal_prompt = " Connect the Line used for the Reference to MUX Chan 1.";
    cal_caption = " Reference Chan 1";
  } else {
    cal_prompt = " Attach Through-Cable from Port A to Port B.  ";
    cal_caption = " Port B Cal";
  }
  cal_prompt_color = Rgb(150, 200, 255);
  if (mux_chan < 2 && RunModal(dlg_calibration, &main_win) != 1) {
    GiveBack();
    calB_error = 999;
    return false;
  }
  PortB_title = " ";
  calB_error = 0;
  error_text_.clear();
  FocusForm(main_win);
  focus_win = 1;
  relayA = relayB = 1;
  hw_reset_prompt = 1;
  ProgRelay(3);
  if (vna_present > 0) {
    const long silent = silent_queries;
    CheckDCVoltage(Rnd(dc_volt_min), Rnd(dc_volt_max), 1);
    if (vna_present == 0 || silent_queries > silent) {
      // The instrument went away or fell silent at the supply query, which
      // said so: there is nothing left to calibrate with.
      GiveBack();
      calB_error = 1;
      return false;
    }
    if (vna_status > 0) {
      error_text_ = std::string("DC Voltage") + (vna_status == 19   ? " too high."
                                                 : vna_status == 13 ? " too low."
                                                                    : " out of spec.");
      calB_error = vna_status;
    }
  }
  return true;
}

void PortBCal::GainRanges() {
  const double defaults[6] = {0, 1, 4.9, 24, 117.4, 487.7};
  const double phases_deg[6] = {0, 0, -0.232, -1.456, 2.881, -1.371};
  for (int k = 1; k <= 5; ++k) {
    RngGain[k] = defaults[k];
    Rng[k] = phases_deg[k] / 57.3;
  }
  freq = 1;
  // A range whose reading failed measured nothing: the calibration fails
  // with it, and the gain checks below (made only while no error is
  // recorded) say nothing of a gain that was never measured.
  RangeRead r1, r2, r3;
  ReadRange(r1, 1, 100, true);
  const double m1 = r1.load;
  if (m1 > 25000 && calB_error == 0) {
    calB_error = 20;
    error_text_ = "BGain range 1 error";
  }
  ReadRange(r2, 2, 20, false);
  const double m2 = r2.load;
  if (m2 > 30000 && calB_error == 0) {
    calB_error = 30;
    error_text_ = "BGain range 2 error";
  }
  if (m1 > 30000 || m2 > 30000) {
    MsgBox(&main_win,
           "Port B overload:" + kNl + "Gain range 1 reading = " + NumStr(m1) + kNl +
               "Gain range 2 reading = " + NumStr(m2),
           " Port B overload during cal //3742", kMbOk, kIconNone, true);
  }
  // Each gain is the step's load per unit of drive against range 1's. A
  // range 1 reading of nothing measures no gain: the step fails the gain
  // check and keeps its default.
  const double g2 = GainOf(r2, r1);
  if (g2 > 0) {
    RngGain[2] = g2;
    Rng[2] = r2.phase - r1.phase;
  }
  if (!(g2 >= kLeastStepGain && g2 <= kMostStepGain)) GainRangeError(2, g2);
  ReadRange(r3, 3, 4, true);
  const double g3 = GainOf(r3, r1);
  if (g3 > 0) {
    RngGain[3] = g3;
    Rng[3] = r3.phase - r1.phase;
  }
  // Ranges 4 and 5 differ from one instrument to the next as much as the
  // others, and the weakest signals are read with them: each is measured
  // against the range below it, both at a drive that puts the higher range
  // where range 1 stood at full drive, and no higher than half the
  // converter's range, which the coarse amplitude codes of so weak a drive
  // may overshoot.
  const double level = std::min(m1, 16000.0);
  for (int k = 4; k <= 5 && m1 > 0; ++k) {
    const double drive = 100 * level / m1 / (RngGain[k - 1] * defaults[k] / defaults[k - 1]);
    RangeRead below, step;
    if (!ReadRange(below, k - 1, drive, true) || !ReadRange(step, k, drive, true)) break;
    const double g = GainOf(step, below);
    if (!(g > 0)) break;
    RngGain[k] = RngGain[k - 1] * g;
    Rng[k] = Rng[k - 1] + WrapPhase(step.phase - below.phase);
  }
  // Each higher range against the one below it, as range 2 against range 1,
  // its bounds in proportion to the nominal step: a range read wrong (its
  // level divided by a factor it was not read at) would correct every
  // point read at it. Without a through connection (a signal the passes
  // refuse as too weak for one) the ranges read leakage, and the passes
  // say what is wrong.
  const bool through = r1.ratio >= kLeastThroughRatio;
  for (int k = 3; k <= 5 && calB_error == 0 && through; ++k) {
    const double nominal = defaults[k] / defaults[k - 1] / defaults[2];
    const double step = RngGain[k] / RngGain[k - 1];
    if (!(step >= kLeastStepGain * nominal && step <= kMostStepGain * nominal)) {
      GainRangeError(k, RngGain[k]);
    }
  }
  if (DIAGMODE != 0) {
    for (int k = 1; k <= 5; ++k) {
      MoveTo(main_win, 500, 100 + 20 * (k - 1));
      PrintItems(main_win, {k, RngGain[k], Rng[k] * 57.3, "   //7322"});
    }
  }
  PortB_Gain = 1;
  gain_factor_B = 1;
  ProgGain();
  DDSAmplitude(sv_.amplitude);
  AverageADC(16);
  freq = cal_start_freq;
  table_.assign(CalDataB, CalDataB + std::max(cal_points, 0));
  for (int i = 0; i < cal_points; ++i) table_[i].freq = CalDataA[i].freq;
}

void PortBCal::GainRangeError(int range, double gain) {
  if (calB_error != 0) return;
  calB_error = 30;
  error_text_ = "BGain range" + NumStr(range) + " error";
  MsgBox(&main_win, "Port B gain range" + NumStr(range) + " out of spec. Gain =" + NumStr(gain),
         " Port B gain error  //7723", kMbOk, kIconNone, true);
}

bool PortBCal::ReadRange(RangeRead& r, int gain, double amplitude_percent, bool amplitude_first) {
  r = {};
  if (silent_) return false;
  r = RangeReading(gain, amplitude_percent, amplitude_first);
  return !ReadingFailedHere();
}

bool PortBCal::ReadingFailedHere() {
  if (vna_status == 0) return false;
  if (vna_silent != 0) silent_ = true;
  if (calB_error == 0) {
    calB_error = 1;
    failed_status_ = vna_status;
    said_by_link_ = FailureSaidByLink(vna_status);
    error_text_ = "the instrument failed to measure at" + NumStr(freq) + " MHz (status" +
                  NumStr(vna_status) + ").";
  }
  return true;
}

End PortBCal::Checked(const char* code) {
  const double at = freq;
  PumpEvents();  // Halt clears scan_running
  if (scan_running == 0 || main_loop_on == 0) return End::kHalted;
  if (MagRef < 50) {
    noref_at_ = at;
    noref_code_ = code;
    return End::kNoRef;
  }
  return End::kGoOn;
}

void PortBCal::ProgressLine(int index, const std::string& gap, double ratio, double phase) {
  SetTextColor(main_win, Black);
  // From the left of the box along the first text line, clear of the texts
  // of the graph (the Port B titles, the calibration range).
  PrintHeadProgress(graph_left - 10,
                    ItemsText({"  ", index, gap, ratio, "  ", phase, "         "}));
}

End PortBCal::LowPass() {
  double offset = 0;
  for (int i = 0; calB_error == 0 && i < cal_points && scan_running > 0; ++i) {
    freq = CalDataA[i].freq;
    ReadPoint_B(0);
    // A failed reading ends the pass and is no record of the table.
    if (ReadingFailedHere()) break;
    if (const End e = Checked("//66232"); e != End::kGoOn) return e;
    const double ratio = MagLoad / (MagRef + 0.001);
    const double dp = Delta_Phase;
    if (i == 1) {
      prev_phase_ = dp;
      low_dp1_ = dp;
      low_reached_1_ = true;
    }
    // The raw phase falls with frequency; a jump from below 0 to above 0 is
    // a wrap of the instrument's phase.
    if (i >= 1 && prev_phase_ < 0 && dp > 0) offset -= 2 * pi;
    prev_phase_ = dp;
    low_measured_ = true;
    const double phase = dp + offset;
    CalPointB& p = table_[i];
    p.freq = freq;
    p.ratio_low = ratio;
    p.phase_low = phase;
    p.multstate = dds_mult2 + 32 * dds_mult1 + 1000 * OSC;
    p.gainA = gain_factor_A;
    p.gainB = gain_factor_B;
    p.osc = OSC;
    if (model_uhf != 0) {
      p.ratio_high = ratio;
      p.phase_high = phase;
    }
    if (i == 2 && ratio < kLeastThroughRatio) {
      const std::string text = " Be sure the Through Cable is properly connected from A to B." +
                               kCr + "Port B signal = " + NumStr(ratio) +
                               ". (Should be approx 1.0)" + kCr + "Do you want to continue?";
      // No by default: Return must not take a weak path for the through.
      if (MsgBox(&main_win, text, " Check through cable", kMbYesNo, kIconNone, true, kIdNo) !=
          kIdYes) {
        return End::kWeak;
      }
    }
    ProgressLine(i, "     ", ratio, phase);
    if (DIAGMODE != 0) {
      if (i == 1) {
        diag_ratio1_ = ratio;
        diag_load1_ = MagLoad;
      }
      if (diag_ratio1_ > 0 && diag_load1_ > 0) {
        DiagDot(Rnd(graph_bottom - 200 * ratio / diag_ratio1_), RedColor);
        DiagDot(Rnd(graph_bottom - 200 * MagLoad / diag_load1_), Green);
        if (i == 1) {
          DiagLabel("Ratio B/A   B_LowSens", RedColor, Rnd(graph_bottom - 200.0) - 20);
          DiagLabel("MagLoad   B_LowSens", Green, Rnd(graph_bottom - 200.0) + 5);
        }
      }
    }
  }
  return End::kGoOn;
}

End PortBCal::HighPass() {
  DDSAmplitude(sv_.amplitude * 0.25);
  PortB_Gain = 1;
  PortB_Sens = 2;
  gain_factor_B = 4;
  ProgGain();
  double offset = 0, align = 0;
  freq = cal_start_freq;
  diag_ratio1_ = diag_load1_ = 0;
  for (int i = 0; i < cal_points && scan_running > 0; ++i) {
    freq = CalDataA[i].freq;
    ReadPoint_B(0);
    if (ReadingFailedHere()) break;
    if (const End e = Checked("//30432"); e != End::kGoOn) return e;
    // MagLoad already carries the high sensitivity's factor of 4 (in
    // gain_factor_B): the ratio is formed as at low sensitivity.
    const double ratio = MagLoad / (MagRef + 0.001);
    const double dp = Delta_Phase;
    if (i == 1) {
      prev_phase_ = dp;
      // The two passes may have unwrapped by different turns; only whole
      // turns are taken off, so the real phase step of the high
      // sensitivity stays in its table.
      if (low_reached_1_) align = twopi * std::round((low_dp1_ - dp) / twopi);
    }
    if ((i >= 1 || low_measured_) && prev_phase_ < 0 && dp > 0) offset -= 2 * pi;
    prev_phase_ = dp;
    const double phase = dp + offset + align;
    table_[i].ratio_high = ratio;
    table_[i].phase_high = phase;
    ProgressLine(i, "        ", ratio, phase);
    if (DIAGMODE != 0) {
      if (i == 1) {
        diag_ratio1_ = ratio;
        diag_load1_ = MagLoad;
      }
      if (diag_ratio1_ > 0 && diag_load1_ > 0) {
        DiagDot(Rnd(graph_zero_y - 200 * (ratio / diag_ratio1_ - 1)), Blue);
        DiagDot(Rnd(graph_zero_y - 200 * (MagLoad / diag_load1_ - 1)), Black);
        if (i == 1) {
          DiagLabel("Ratio B/A   B_HighSens", Blue, graph_zero_y - 20);
          DiagLabel("MagLoad   B_HighSens", Black, graph_zero_y + 5);
        }
      }
    }
  }
  return End::kGoOn;
}

// A calibration that did not complete leaves the one in force before it
// as it was: its records (never written), its gain steps and flag, the port
// and mode with the gains and sensitivities, told to the instrument again.
void PortBCal::GiveBack() {
  DIAGMODE = sv_.diagmode;
  RelaysOff();
  std::copy(sv_.rng_gain, sv_.rng_gain + 6, RngGain);
  std::copy(sv_.rng, sv_.rng + 6, Rng);
  PortB_on = sv_.port_b_on;
  transmission_mode = sv_.transmission;
  PortA_Sens = sv_.a_sens;
  PortB_Sens = sv_.b_sens;
  PortA_Gain = sv_.a_gain;
  PortB_Gain = sv_.b_gain;
  ProgGain();
  DDSAmplitude(sv_.amplitude);
  RestoreScanSettings();
  scan_running = 0;
  CalinProgress = 0;
}

std::string PortBCal::Aborted(const std::string& own) const {
  // A further channel of a multichannel calibration: its file follows,
  // and the multichannel calibration's end says what it holds.
  if (mux_chan >= 2) return "Calibration of MUX Chan" + NumStr(mux_chan) + " has been aborted.";
  // The Port B part of a Port A calibration: the Port A part goes on, and
  // is saved without Port B.
  if (calB_only == 0) {
    return "Calibration of Port B has been aborted. The new cal data is for Port A only.";
  }
  // Port B alone: the Port B calibration before it, when there is one.
  if (own == kAborted && PortB_cal == 0) {
    return "Calibration has been aborted. Port B is not calibrated.";
  }
  return own;
}

void PortBCal::ExitNoRef() {
  GiveBack();
  calB_error = 999;
  MsgBox(&main_win,
         "There is no reference signal from the VNA at" + NumStr(noref_at_) + " MHz.   " +
             noref_code_ + kNl + Aborted(kAborted),
         " Cal Problem", kMbOk, kIconNone, true);
}

void PortBCal::ExitWeak() {
  RelaysOff();
  MsgBox(&main_win, Aborted("Calibration has been aborted."), " Cal Problem", kMbOk, kIconNone,
         true);
  GiveBack();
  calB_error = 999;
}

// The calibration failed on the error recorded: said once. A failed
// reading the link has said in its own box (then, or since: an instrument
// found gone) is not said again.
void PortBCal::ExitFailed() {
  GiveBack();
  if (calB_error == 1 && (said_by_link_ || FailureSaidByLink(failed_status_))) return;
  MsgBox(&main_win, "Port B cal error : " + error_text_, " Port B cal error " + NumStr(calB_error),
         kMbOk, kIconNone, true);
}

// Halted (not as the program ends): the calibration in force stays, and
// that is said, as a halted Port A calibration says it. A further channel
// of a multichannel calibration is said by that calibration's end.
void PortBCal::ExitHalted() {
  GiveBack();
  calB_error = 999;
  if (main_loop_on == 0 || mux_chan >= 2) return;
  std::string text;
  if (calB_only == 0) {
    text = "Calibration of Port B has been halted. The new cal data is for Port A only.";
  } else if (PortB_cal != 0) {
    text = "Calibration has been halted. Previous cal data will be used.";
  } else {
    text = "Calibration has been halted. Port B is not calibrated.";
  }
  MsgBox(&main_win, text, "  Cal Halted", kMbOk, kIconNone, true);
}

void PortBCal::NormalEnd() {
  if (calB_error != 0) {
    ExitFailed();
    return;
  }
  ReadTemperature();
  RelaysOff();
  scan_running = 0;
  transmission_mode = 0;
  PortA_Sens = model_uhf != 0 ? 2 : sv_.a_sens;
  PortB_Sens = model_uhf != 0 ? 1 : sv_.b_sens;
  PortB_Gain = sv_.b_gain;
  PortA_Gain = sv_.a_gain;
  average = sv_.average;
  AverageADC(average);
  InfoPanel(1);
  RestoreScanSettings();
  ProgGain();
  DDSAmplitude(sv_.amplitude);
  std::copy(table_.begin(), table_.end(), CalDataB);
  PortB_cal = 1;
  MaxCalBNdx = cal_points - 1;
  if (mux_chan < 1) {
    MsgBox(&main_win, "Port B Cal is Complete", " Port B Cal", kMbOk, kIconNone, true);
  }
  SetScanCaptions();
  RestoreScanSettings();
  DIAGMODE = sv_.diagmode;
  scan_running = 0;
  CalinProgress = 0;
}

void PortBCal::Run() {
  if (!Start()) return;
  // From here Halt ends the calibration, also in its gain ranges (whose
  // commands let events through); so does the end of the program.
  scan_running = 1;
  GainRanges();
  // A failed reading also clears scan_running: with an error recorded the
  // calibration ends on that error, said, not as halted.
  const bool halted = main_loop_on == 0 || (scan_running == 0 && calB_error == 0);
  End e = halted ? End::kHalted : LowPass();
  if (e == End::kGoOn && model_uhf == 0 && !silent_) e = HighPass();
  switch (e) {
    case End::kGoOn:
      NormalEnd();
      return;
    case End::kHalted:
      ExitHalted();
      return;
    case End::kNoRef:
      // After a recorded failure (an overload, for one, switches the
      // relays off) the reference missing follows from it.
      if (calB_error != 0) {
        ExitFailed();
      } else {
        ExitNoRef();
      }
      return;
    case End::kWeak:
      ExitWeak();
      return;
  }
}

}  // namespace

void CalB() {
  const RunReading reading;
  // Run within a Port A calibration, this one's saved scan settings are its
  // own: the Port A calibration's copies are handed back as they were.
  const KeepSavedScanSettings outer;
  // Its passes blank the Port B title: one that does not complete leaves
  // the stored Port B scan its title, which Save writes.
  const std::string title = PortB_title;
  // Within a Port A calibration, that calibration leaves its mode in force.
  const bool within = CalinProgress != 0;
  const ModeAtEntry mode;
  PortBCal().Run();
  if (calB_error != 0) PortB_title = title;
  // Completed, it leaves Port B mode; otherwise the mode it started in. A
  // further channel of a multichannel calibration leaves the graph to the
  // multichannel calibration's end.
  if (!within) mode.LeaveIn(PortB_on, mux_chan < 2);
}

}  // namespace vna
