#include "scan/scan_a.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "calibration/coverage.h"
#include "calibration/state.h"
#include "files/scan_file_a.h"
#include "files/settings.h"
#include "files/settings_clamp.h"
#include "files/state.h"
#include "graph/cursor_readout.h"
#include "graph/marker_window.h"
#include "graph/state.h"
#include "graph/text_panels.h"
#include "graph/trace_plot.h"
#include "instrument/commands.h"
#include "instrument/freq_plan.h"
#include "instrument/point_reads.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "instrument/supply.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/freq_list.h"
#include "scan/replayed_points.h"
#include "scan/resonance.h"
#include "scan/scan_common.h"
#include "scan/state.h"
#include "shell/main_window.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/stored_scan.h"

namespace vna {
namespace {

// The results under and over the graph: minimum SWR, the comment of a
// replayed file, the resonances and the resolution warning. A scan cut short
// by a failed reading prints none, nor do its replays: why it failed stands
// above the graph, and results of part of its list would read as the
// scan's.
void PrintResults(long zmag_steps, int points, bool cut_short) {
  if (cut_short) return;
  Window& w = main_win;
  // On the first text line the notes of the files panel follow the results:
  // printed again after them, they start after the results' last letter.
  int end = 0;
  if (plot_swrA != 0) {
    // The results take the first line: a status line said meanwhile (a
    // command refused while the scan read) goes first, whole.
    WipeHeadStatus();
    WipeHeadNotes();
    end = PrintOnHeadLine(
        graph_left + 25, line0_y,
        "Min SWR = " + FormatUsing("###.##", {min_swr}) + " @ " + NumStr(min_swr_freq) + "MHz   ");
  }
  if (live_data == 0) {
    SetTextColor(w, Blue);
    const std::string comment = "   " + scan_comment;
    if (plot_swrA != 0) {
      const int at = w.draw.pos_x;
      const int after = PrintOnHeadLine(at, line0_y, comment);
      if (comment.find_first_not_of(' ') != std::string::npos) end = after;
    } else {
      PrintText(w, comment);
    }
    SetTextColor(w, Black);
  }
  if (plot_swrA != 0) {
    results_line_end = end;
    DrawHeadNotes();
    SetFont(w, "arial", font_size + 1, font_weight);
  }
  if (resonance_freqs[0] > 0) {
    SetDigits(6);
    TextItems items{"Resonant freq: "};
    const int shown = graph_right >= 550 ? 5 : 3;
    for (int i = 0; i < shown && resonance_freqs[i] > 0; ++i) {
      if (i > 0) items.emplace_back(",");
      items.emplace_back(resonance_freqs[i]);
      items.emplace_back(" ");
    }
    items.emplace_back("   ");
    // The first line's letters reach into this line's rows: its background
    // is wiped only below them.
    int tw = 0, h0 = 0;
    TextExtent(w, "X", tw, h0);
    PrintBelowLine(w, graph_left + 25, line1_y, ItemsText(items), line0_y + h0);
  }
  // The steps were summed over the points measured.
  const long average_step = zmag_steps / std::max(points, 1);
  const int height = graph_bottom - graph_top;
  const long percent = height > 0 ? average_step * 100 / height : 0;
  if (percent > lowres_tol) {
    MoveTo(w, 75, 50);
    PrintItems(w, {"Low Freq Resolution:  delta Z avg= ", static_cast<int>(percent),
                   "% f.s.,    tol=", lowres_tol, "%"});
  }
}

bool scan_a_active = false;  // a Port A scan runs (its window events may call it again)

// Marks the scan as running for as long as it lives.
struct ActiveScan {
  ActiveScan() { scan_a_active = true; }
  ~ActiveScan() { scan_a_active = false; }
};

void AutoSave() {
  save_mode = 10;
  if (autosave_flipA == 1) {
    msg_text = "0";
    autosave_flipA = 0;
  } else {
    msg_text = "1";
    autosave_flipA = 1;
  }
  SaveScanA();
}

void RelaysOff() {
  relayA = 0;
  relayB = 0;
  ProgRelay(0);
}

// One run of Scan_A. Its steps change the program's state as the scan goes
// (the frequency list, the stored scan, the relays); End gives back what
// they changed, according to how far the scan got.
class PortAScan {
 public:
  // Settings, frequency plan, amplitude, gain and the frequency list. False
  // when a live scan is refused (no Port A calibration or a failed command,
  // an empty list) or a replay has no point stored.
  bool Start();
  // The traces' start, the relays, the loop counter reset and the settling
  // reading, which is not stored. False when that reading failed.
  bool SetOut();
  // The points of the list, one by one, until the list, the calibration, a
  // failure or Halt ends them.
  void Points();
  // The one way out.
  void End();
  // After End: a live scan that stored no point (the graph is left to the
  // stored scan it kept), or one that failed part way.
  bool KeptStoredScan() const { return live && StoredPoints() == 0; }
  bool Redrawn() const { return live && (StoredPoints() == 0 || failure != 0); }
  int Failure() const { return failure; }

 private:
  // How far the scan went: what its end gives back.
  enum class Reached {
    kRefused,  // refused (or a replay with nothing to draw): no relay switched, nothing read
    kSetOut,   // relays on and the settling reading taken (a replay: on to its points)
  };

  // The point's values: its reading, or in a replay the stored ones; after
  // Halt the last reading's, repeated. False: the scan ends before the point.
  bool PointValues();
  void StorePoint();
  // The points that are the stored scan from now on: those read, or in a
  // replay those drawn.
  int StoredPoints() const { return live ? read_points : scanloop; }
  // The results and the closing of a scan that stored points.
  void StoreScan(int points);
  // Ends the scan with `status`; a scan that stops also stops recycling.
  void Stop(int status);

  const bool live = live_data != 0;
  const double asked_start = start_freq;  // as set, before the settings' clamps
  Reached reached = Reached::kRefused;
  int failure = 0;      // status of the first failure; kept to the end
  int read_points = 0;  // points 0 .. read_points - 1 were read from the instrument
  // The stored scan stays as it was until the scan stores a point of its
  // own: a scan refused or failing before it measured leaves it alone.
  StoredList stored{scanA_freq};
  const int stored_ok = scana_ok;
  // Its title and its file's comment, which a live scan empties.
  const std::string stored_title = PortA_title, stored_comment = scan_comment;
  uint64_t start_tick = 0;
  long zmag_steps = 0;  // the |Z| trace's steps in pixels, summed over the points measured
  int delay_count = 0;
};

void PortAScan::Stop(int status) {
  failure = status;
  scan_running = 0;
  recycle_on = 0;
}

bool PortAScan::Start() {
  ClampSettings();
  scan_running = 1;
  InitFreqPlan();
  PortB_on = 0;
  vna_status = 0;
  cal_ndx_A = 0;
  smoothing = HeldSmoothing(smoothing);
  if (live) {
    DDSAmplitude(DDS_Amplitude);
    PortB_Sens = 1;
    PortB_Gain = 1;
    ProgGain();
    scanloop = 0;
    stored.Take();
    FitStepToList();
    BuildFreqList(1, delta_freq);
  } else {
    // The stored scan's own points, whatever list a Port B scan left since.
    Numscanpts = std::clamp(scanA_npoints, 0, kScanArraySize - 2);
  }

  if (live && (vna_status != 0 || PortA_cal <= 0)) {
    if (vna_present != 0) {
      MsgBox(&main_win, "The instrument needs to be calibrated.", "Cal Problem  4482", kMbOk,
             kIconNone, true);
    }
    Stop(vna_status != 0 ? vna_status : kStatusNotCalibrated);
    return false;
  }
  if (Numscanpts < 1 && live) {
    // Only band skip can leave the list empty.
    MsgBox(&main_win, "No frequency of the scan limits lies in a band of the band skip.",
           " Band Skip", kMbOk, kIconNone, true);
    Stop(kStatusEmptyList);
    return false;
  }
  // Below the calibration's first record the correction would leave each
  // point the values of an earlier one, above its last it would extrapolate.
  if (live && !ScanStartCovered(asked_start, scanA_freq[0])) {
    Stop(kStatusOutsideCalibration);
    return false;
  }
  return Numscanpts >= 1;  // a replay with no point stored draws nothing
}

bool PortAScan::SetOut() {
  scanloop = 0;
  transmission_mode = 0;
  if (live) {
    PortA_title.clear();
    scan_comment.clear();
    scan_from_file = 0;
  }
  swr = -1;
  freq = scanA_freq[0];
  scan_stop = scanA_freq[Numscanpts - 1];
  if (recycle_on == 0) CloseSmithCharts(true);
  StartTracePlot();
  if (graph_end > maximumfreq) scan_stop = maximumfreq;
  scan_stop = std::min(scan_stop + delta_freq, maximumfreq);
  if (live && recycle_on < 2) ProgRelay(3);
  if (live && vna_present > 0) SendLoopCounterReset();
  reached = Reached::kSetOut;
  if (live) {
    new_mults = 1;
    ReadPoint_A(0);
    scan_recalled = 0;
  }
  // A failed settling reading ends the scan as a failed point does, and
  // Recycle with it.
  if (vna_status != 0) {
    Stop(vna_status);
    return false;
  }
  return true;
}

bool PortAScan::PointValues() {
  if (!live) {
    ReplayPointA(scanloop);
    return true;
  }
  // After Halt nothing more is read: the last reading is drawn again,
  // dotted, at every remaining point, and stored there, but it is no
  // measured point. Halted before the first reading, the scan has no
  // reading of its own to show or store.
  if (scan_running == 1) {
    ReadPoint_A(0);
    // Also a reply that was not analysed: its MagRef is another reading's.
    if (vna_status == 0 && (raw_valid == 0 || MagRef < 50)) {
      NoReferenceText();
      vna_status = kStatusScanNoReference;
    }
    // A failed reading is no point of the scan: it is neither drawn nor
    // stored, and the scan ends before it.
    if (vna_status != 0) {
      Stop(vna_status);
      return false;
    }
    read_points = scanloop + 1;
  } else if (read_points == 0) {
    return false;
  }
  readA_zmag[scanloop] = Zmag;
  readA_phase[scanloop] = Zphase;
  return true;
}

// The point into the stored scan and onto the graph, and on to the next one.
void PortAScan::StorePoint() {
  if (scanloop == 0) {
    // Cleared only once the first point is at hand, so a scan that
    // measures nothing leaves the stored values alone.
    std::fill(scanA_swr, scanA_swr + Numscanpts + 1, 0.0);
    std::fill(scanA_zmag, scanA_zmag + Numscanpts + 1, 0.0);
    std::fill(scanA_phase, scanA_phase + Numscanpts + 1, 0.0);
    scana_ok = 0;
  }
  scanA_Rs[scanloop] = point_Rs;
  scanA_Xs[scanloop] = point_Xs;
  PlotPointA();
  // The resolution of the trace is judged on the points measured.
  if (scanloop > 0 && (!live || scanloop < read_points)) zmag_steps += zmag_y_step;
  // A replay keeps the stored frequency: the one it draws at may be moved
  // up to the lowest an instrument measures.
  if (live) scanA_freq[scanloop] = smoothing != 0 ? freq_plot : freq;
  scanA_swr[scanloop] = swr;
  scanA_zmag[scanloop] = Zmag;
  scanA_phase[scanloop] = Zphase;

  ++scanloop;
  freq = scanA_freq[scanloop];
  if (freq > scan_stop) scan_running = 0;
  if (freq >= maximumfreq + 1) freq = maximumfreq + 1;
  if (++delay_count > 10 && live) {
    PumpEvents();  // Halt and the other windows get their turn
    delay_count = 0;
  }
}

void PortAScan::Points() {
  start_tick = TickMs64();
  do {
    if (!PointValues()) break;
    StorePoint();
  } while (scanloop < Numscanpts && CalibrationReaches(0, freq));
}

void PortAScan::StoreScan(int points) {
  // A replay reads out the stored scan's own step, which its file holds,
  // not the step the limits now ask for.
  last_step = live || !(scanA_limits.step > 0) ? delta_freq : scanA_limits.step;
  scana_ok = 1;
  if (DIAGMODE != 0) {
    const auto elapsed = static_cast<int>(TickMs64() - start_tick);
    const double rate = Numscanpts * 1000.0 / (elapsed + 1);
    SetTextColor(main_win, Magenta);
    MoveTo(main_win, graph_right, graph_bottom + 10);
    PrintItems(main_win, {Rnd(rate + 0.5), " pts/sec (", elapsed, "msec)"});
    SetTextColor(main_win, Black);
  }
  // After a failure the instrument is not asked again, also not by the
  // redraw that follows it: its supply reading and the markers' readings
  // would fail and say so once more.
  const bool ask = failure == 0 && !RedrawAfterFailure();
  if (vna_present > 0 && ask) CheckDCVoltage(Rnd(dc_volt_min), Rnd(dc_volt_max), 0);
  if (markerwin_open != 0 && ask) ListMarkers_A();
  if (recycle_on == 0 && !RedrawAfterFailure()) RelaysOff();
  // Only what was read is the stored scan: the repeated rest of a halted
  // scan is drawn but never saved, replayed or searched as measured points.
  last_point = points - 1;
  if (live) {
    scanA_npoints = points;
    scanA_limits = {start_freq, end_freq, delta_freq};
  }
  SetFont(main_win, "arial", font_size + 1, font_weight);
  DrawScanStamp(scanA_stamp, live);
  FindResonances();
  scan_npoints = scanloop;
  if (live) scanA_cut_short = failure != 0 ? 1 : 0;
  PrintResults(zmag_steps, points, scanA_cut_short != 0);
  SetDigits(3);
  scan_running = 0;
  rescan_on = 0;
  scanhdr_smooth = smoothing;
  scanhdr_extra = scan_extra_value;
  scanhdr_avg = average;
  scanhdr_zref = Zref;
  scanhdr_z0imag = Z0imag;
  // A replay draws the stored scan again: it keeps what that scan recorded.
  if (live) scanA_record = RecordedScanSettings();
}

void PortAScan::End() {
  const int points = StoredPoints();
  if (points > 0) {
    StoreScan(points);
  } else if (live) {
    // Nothing of this scan is stored: the stored scan stays as it was. A
    // scan that set out to measure says it measured nothing.
    stored.Restore();
    scana_ok = stored_ok;
    PortA_title = stored_title;
    scan_comment = stored_comment;
    if (reached == Reached::kSetOut) {
      scan_npoints = 0;  // this scan stored no point
      // On since this scan, or the Recycle pass before it, switched them
      // on: off whenever the scan ends Recycle, as after stored points.
      if (recycle_on == 0) RelaysOff();
    }
  }
  // The ending, also of a scan that measured nothing.
  FocusMainWindow();
  scan_running = 0;
  rescan_on = 0;
  alt_colors = 1 - alt_colors;
  // The redraw after a failure shows its own readout.
  if (!Redrawn()) CursorReadout(graph_mid_x, (graph_top + graph_bottom) / 2);
  EndTracePlot();
  // Only a scan that read points is saved: saving nothing would replace the
  // older of the two auto-saved scans with a copy of the stored one.
  if (read_points > 0 && recycle_on == 0 && autosave_graph > 0 && autosave_block == 0 &&
      live_data == 1) {
    AutoSave();
  }
  vna_status = failure;  // 0 after a good scan, whatever the supply check said
}

}  // namespace

bool ScanAInProgress() {
  return scan_a_active;
}

void Scan_A() {
  // A scan key pressed while a scan lets window events through would start a
  // second scan inside the first, over the same arrays.
  if (scan_a_active) return;
  const bool live = live_data != 0;
  const ScanLimits before = LimitsInForce();
  bool redraw = false, stored_none = false;
  int status = 0;
  {
    const ActiveScan active;
    const RunReading reading;
    PortAScan scan;
    if (scan.Start() && scan.SetOut()) scan.Points();
    scan.End();
    redraw = scan.Redrawn();
    stored_none = scan.KeptStoredScan();
    status = scan.Failure();
  }
  // Once this scan has ended: the redraw replays the stored scan through it.
  if (redraw) ShowStoredScan(status, freq, stored_none);
  EndLimits(live, stored_none, before);
}

}  // namespace vna
