#include "tools/tuning_stub.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calibration/coverage.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "graph/freq_grid.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "instrument/commands.h"
#include "instrument/frequency_programming.h"
#include "instrument/state.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/scan_a.h"
#include "scan/scan_common.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/number_entry.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/failed_reading.h"
#include "tools/phase_crossing.h"
#include "tools/port_a_reading.h"
#include "tools/state.h"

namespace vna {

namespace {

constexpr double kFeetPerMetre = 3.2808;
constexpr double kStatusBadLength = 21;

void Topmost(const std::string& text) {
  MsgBox(&main_win, text, "", kMbOk, kIconNone, true);
}

void PrintAt(int x, int y, const std::string& text) {
  MoveTo(main_win, x, y);
  PrintText(main_win, text);
}

// The length still to cut, e in metres (negative: too short), in the display unit.
std::string ExcessText(double e, double u) {
  const bool short_cable = e < 0;
  e = std::fabs(e);
  std::string text;
  if (metric == 0) {
    SetDigits(1);
    const double ft = std::floor(u * e);
    text = NumStr(ft) + " ft  " + NumStr((u * e - ft) * 12) + " in    ";
  } else {
    text = NumStr(u * e) + " m";
  }
  return short_cable ? "-" + text : text;
}

// What the tool leaves on the graph when it ends: the texts of its lines,
// and why its last trim scan stopped. Said again over Port B's graph once
// the mode is given back, whose redraw wipes them.
struct StubWords {
  std::string velocity_factor;  // "" once the trim's frame wiped it
  std::string excess;           // the last cut shown, "" none
  bool measured = true;         // false: the cut was not measured
  bool stop = false;            // "  STOP" after it
  std::string readout;          // the last pass's readout line
  int scan_status = 0;          // the last trim scan's failure
  double scan_at = 0;           // and where it stopped, MHz
  bool scan_stored = false;     // a trim scan is the stored Port A scan
};

// The measured velocity factor, in the graph's text font.
void SayVelocityFactor(const std::string& text) {
  SetFont(main_win, "Arial", font_size, font_weight);
  PrintAt(graph_zero_y - 50, graph_bottom - 50, text);
}

void SayExcess(const StubWords& words) {
  Window& w = main_win;
  SetFont(w, "Arial", font_size + 3, 600, true);
  MoveTo(w, graph_zero_y - 50, graph_bottom - 30);
  SetTextColor(w, words.measured ? Green : RedColor);
  PrintText(w, words.excess);
  if (words.stop) {
    SetTextColor(w, RedColor);
    PrintText(w, "  STOP");
  }
}

void SayReadout(const std::string& text) {
  SetTextColor(main_win, Black);
  SetFont(main_win, "Arial", font_size + 1, 600);
  PrintAt(graph_zero_y - 90, graph_bottom + 5, text);
}

// After the mode was given back: the lines again, in the order the tool
// printed them.
void SayAgain(const StubWords& words) {
  if (words.scan_status != 0) SayWhyScanFailed(words.scan_status, words.scan_at);
  if (!words.velocity_factor.empty()) SayVelocityFactor(words.velocity_factor);
  if (!words.excess.empty()) SayExcess(words);
  if (!words.readout.empty()) SayReadout(words.readout);
  SetTextColor(main_win, Black);
}

// One pass of the trimming loop: the scan, the search and the readouts.
void TrimPass(double target, double u, StubWords& words) {
  Window& w = main_win;
  SetPen(w, RedColor, kPenSolid, 1);
  const int x = Rnd(graph_left + (stub_freq - start_freq) * px_per_MHz + 0.5);
  DrawLine(w, x, graph_zero_y - 180, x, graph_zero_y + 180);
  Scan_A();
  if (scan_stored_none == 0) words.scan_stored = true;
  // Halted, the relays are off: nothing more to read. A scan that failed
  // has said so; a reading of the search that failed is said here. Either
  // ends the trimming.
  const bool halted = recycle_on == 0 && vna_status == 0;
  bool failed = vna_status != 0;
  if (failed) {
    // It said why where it stopped (its redraw left freq there).
    words.scan_status = vna_status;
    words.scan_at = freq;
  }
  if (!failed && !halted) {
    const FailedReading search = FindPhaseCrossing(1, maximumfreq, 0.005, 0);
    // Halted in the search, the pass shows no cut: where it stopped is no
    // quarter wave.
    if (search && search.status != kStatusNoCrossing && search.status != kStatusSearchHalted) {
      failed = true;
      if (main_loop_on != 0) SayReadingFailed(search, "", "The cable was not measured.");
    }
  }
  if (failed) recycle_on = 0;
  const bool measured = vna_status == 0;
  const double e = VF * 299.8 / (4 * freq) - target;

  if (main_loop_on > 0 && (recycle_on > 0 || failed)) {
    // No crossing: a cut shown from an earlier pass must not stand.
    words.measured = measured;
    words.excess = measured ? "Excess Length =  " + ExcessText(e, u)
                            : "Excess Length =   not measured        ";
    words.stop = measured && e < 0;
    SayExcess(words);
  }
  SetDigits(3);
  const std::string length = metric != 0 ? NumStr(target) + " m" : NumStr(target / 0.3048) + " ft";
  words.readout = "Velocity Factor = " + NumStr(VF) + "  //  Target Freq = " + NumStr(stub_freq) +
                  " //  Target Length = " + length;
  SayReadout(words.readout);
}

void TrimGuidance(double target, double u, StubWords& words) {
  const int saved_average = average;
  AverageADC(16);
  start_freq = std::max(std::floor(freq - 1), 0.1);
  end_freq = std::floor(stub_freq + 0.5) + 0.75;
  delta_freq = (end_freq - start_freq) / 25;
  FreqGrid();
  ref_to_antenna = 0;
  scanloop = 0;
  // recycle_on stays as the measurement set it: a Halt that came since
  // ends the trimming before it starts.
  DrawGraph();
  words.velocity_factor.clear();
  while (main_loop_on == 1 && recycle_on > 0) TrimPass(target, u, words);
  RestoreAveraging(saved_average);  // a failure's status stays
  // The trim scans read with the tool's averaging, which it gives back: the
  // one stored records the user's, so that a scan file saved from it (at
  // exit too, after Quit in the trimming) puts back what the user had.
  if (words.scan_stored) scanhdr_avg = scanA_record.avg = average;
}

// What the measurement reads, from the search's start at 1 MHz (or the
// trim scan's start, which lies lower for a cable whose quarter wave is
// below 2 MHz at the lowest velocity factor taken, 0.5) up to the trim
// scan's end: false after the note when the calibration does not cover it.
bool StubCovered() {
  const double lowest_quarter_wave = 0.5 * 299.8 / (4 * stub_length);
  const double lowest = std::min(1.0, std::max(std::floor(lowest_quarter_wave - 1), 0.1));
  const double highest = std::min(std::floor(stub_freq + 0.5) + 0.75, maximumfreq);
  if (CalibrationCovers(0, lowest, highest)) return true;
  Topmost(CalRangeNote("stub", lowest, highest));
  vna_status = kStatusOutsideCalibration;
  return false;
}

// Halt came (recycle_on cleared), or the program is ending.
bool Stopped() {
  return recycle_on == 0 || main_loop_on == 0;
}

// The velocity factor was not measured to its end: the one in force stays,
// and the cable is not to blame. Nothing is said while the program ends.
void SayHalted() {
  vna_status = kStatusSearchHalted;
  if (main_loop_on == 0) return;
  MsgBox(&main_win, "The velocity factor was not measured:\rthe measurement was halted.",
         " 1/4 Wave Tuning Stub", kMbOk, kIconNone, true);
}

// Measures VF and, when it and the cable are usable, guides the trimming.
// recycle_on is set for the whole of it: Halt clears it.
void Measure(double u, StubWords& words) {
  if (!StubCovered()) return;
  SetWaitCursor(true);
  freq = 1;
  freq_per_div = 0.005;
  delta_freq = 0.25;
  relayA = 1;
  relayB = 1;
  hw_reset_prompt = 1;
  ProgRelay(3);
  Send_Freq(0);
  FailedReading failure = ReadingFailed();
  if (!failure && Stopped()) {
    SayHalted();
    return;
  }
  if (!failure) {
    PrintAt(graph_zero_y - 50, graph_bottom - 50, "Finding Velocity Factor...please wait");
    failure = FindPhaseCrossing(1, maximumfreq, 0.005, 0);
  }
  if (failure.status == kStatusSearchHalted) {
    SayHalted();
    return;
  }
  if (failure && failure.status != kStatusNoCrossing) {
    if (main_loop_on != 0) SayReadingFailed(failure, "", "The velocity factor cannot be measured.");
    return;
  }
  if (main_loop_on == 0) return;
  if (vna_status != 0) {
    Topmost(
        "The velocity factor cannot be measured:\rno quarter-wave frequency was found.\r"
        "Error = " +
        NumStr(vna_status));
    return;
  }
  const double vf = 4 * stub_length * freq / 299.8;
  if (vf < 0.5 || vf > 0.99) {
    Topmost(
        "Sorry, the specified length of the cable seems to be incorrect.\r"
        "Please measure the cable and reenter the data.");
    vna_status = kStatusBadLength;
    return;
  }
  VF = vf;
  const double target = VF * 299.8 / (4 * stub_freq);
  const double excess = stub_length - target;
  words.velocity_factor = ItemsText({"Velocity factor = ", VF, "                      "});
  SayVelocityFactor(words.velocity_factor);
  if (excess < 0) {
    Topmost("Sorry, the cable is " + NumStr(-excess * u) +
            (metric != 0 ? " meters too short." : " feet too short."));
    vna_status = 1;
    return;
  }
  TrimGuidance(target, u, words);
}

}  // namespace

int TuningStubHandler() {
  Dialog& d = dlg_tuning_stub;
  if (msg_id == kEvInitDialog) {
    CenterDialog(d);
    if (stub_freq < 0.001) stub_freq = 15;
    SetCtlText(d, 1, NumStr(stub_freq));
    const double k = metric != 0 ? 1 : 1 / 0.3048006;
    double length = k * stub_length;
    if (length < 1) length = 27.5;
    SetCtlText(d, 4, NumStr(length));
    SetCtlText(d, 3, k > 2 ? "Starting Length (feet)" : "Starting Length (meters)");
  } else if (msg_id == kEvCommand && msg_ctl_id == 5) {
    if (!TypedNumbersTaken(d, {1, 4})) return 0;
    dlg_text1 = GetCtlText(d, 1);
    dlg_text2 = GetCtlText(d, 4);
    CloseDialog(d, 1);
    FocusMainWindow();
  }
  return 0;
}

void MeasureVelocityFactor() {
  const RunReading reading;
  PortAReading port_a;
  if (!port_a.Take()) return;
  ref_to_antenna = 0;
  DrawGraph();
  const int saved_plot_swr = plot_swrA;
  const double saved_zmag = zmag_scale, saved_phase = phase_scale;
  plot_swrA = 0;
  zmag_scale = 20;
  phase_scale = 50;
  bandskip = 0;
  vna_status = 0;
  const double u = metric != 0 ? 1 : kFeetPerMetre;
  StubWords words;

  if (RunModal(dlg_tuning_stub, &main_win) == 1) {
    stub_freq = std::fabs(ParseNumber(dlg_text1));
    stub_length = std::fabs(ParseNumber(dlg_text2)) / u;
    if (stub_freq > 170 || stub_freq < 1) {
      Topmost("Invalid input frequency");
    } else {
      const int recycle_at_entry = recycle_on;
      recycle_on = 1;
      Measure(u, words);
      if (recycle_on != 0) recycle_on = recycle_at_entry;
      FocusMainWindow();
      relayA = 0;
      relayB = 0;
      ProgRelay(0);
    }
  }
  SetWaitCursor(false);
  FocusMainWindow();
  focus_win = 1;
  lbutton_down = ctrl_key_down = shift_key_down = 0;
  plot_swrA = saved_plot_swr;
  zmag_scale = saved_zmag;
  phase_scale = saved_phase;
  if (port_a.GiveBack()) SayAgain(words);
}

}  // namespace vna
