#include "scan/scan_common.h"

#include <algorithm>
#include <string>

#include "calibration/coverage.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "graph/redraw.h"
#include "graph/state.h"
#include "instrument/measurement_reply.h"
#include "instrument/state.h"
#include "instrument/serial_link.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "scan/state.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {

ScanLimits LimitsInForce() {
  return {start_freq, end_freq, delta_freq};
}

void PutLimitsInForce(const ScanLimits& limits) {
  start_freq = limits.start;
  end_freq = limits.end;
  delta_freq = limits.step;
}

void StoredList::Take() {
  points_ = Numscanpts;
  const int n = std::clamp(points_ + 1, 0, kScanArraySize);
  freq_.assign(list_, list_ + n);
}

void StoredList::Restore() const {
  Numscanpts = points_;
  std::copy(freq_.begin(), freq_.end(), list_);
}

bool ScanStartCovered(double asked, double first) {
  // The list is what is measured: with band skip it may start above the
  // start set, and its points only rise from there.
  const int port = PortB_on != 0 ? 1 : 0;
  if (CalibrationCovers(port, first, first)) return true;
  // A start the settings' clamps moved is named as it was set.
  const double f = CalibrationCovers(port, asked, asked) ? first : asked;
  const DecimalsTellingApart decimals(f, port);
  MsgBox(&main_win,
         "The scan starts at" + NumStr(f) + " MHz, outside the calibration.\r" +
             CalibrationRangeText(port) +
             "\rSet the scan limits within it, or load a calibration that covers them.",
         "Cal Problem  4484", kMbOk, kIconNone, true);
  return false;
}

void NoReferenceText() {
  if (link_lines_held != 0) return;  // the tool reading says it in its box
  SetFont(main_win, "arial", font_size, font_weight);
  MoveTo(main_win, 100, 200);
  PrintText(main_win, "    ****   There is no reference signal from the VNA at " + NumStr(freq) +
                          " MHz  **** //89237   ");
}

void NoPortARefText() {
  if (link_lines_held != 0) return;  // the tool reading says it in its box
  SetFont(main_win, "arial", font_size, font_weight);
  MoveTo(main_win, 100, 200);
  PrintText(main_win, "    ****   There is no reference signal from Port A at " + NumStr(freq) +
                          " MHz  ****  //78293  ");
}

void SayWhyScanFailed(int status, double at) {
  const double kept = freq;
  freq = at;
  if (status == kStatusScanNoReference) {
    NoReferenceText();
  } else if (status == kStatusNoPortARef) {
    NoPortARefText();
  } else {
    SayReadFailure(status);
  }
  freq = kept;
}

namespace {

bool redraw_after_failure = false;

}  // namespace

bool RedrawAfterFailure() {
  return redraw_after_failure;
}

void ShowStoredScan(int status, double failed_at, bool stored_none) {
  // A scan that stored nothing leaves the graph to the kept scan, which the
  // redraw draws over its own limits, whatever limits the scan measured
  // over (a new step, a rescan's or a mailbox request's). The replay draws
  // from the stored points; the list stays the scan's.
  const int list = Numscanpts;
  redraw_after_failure = true;
  RedrawGraph();
  redraw_after_failure = false;
  Numscanpts = list;
  SayWhyScanFailed(status, failed_at);
  freq = failed_at;
  if (stored_none) scan_npoints = 0;
  vna_status = status;
}

void EndLimits(bool live, bool stored_none, const ScanLimits& before) {
  if (!live) return;
  scan_stored_none = stored_none ? 1 : 0;
  // Its list may have fitted the step to the list's capacity, and the
  // settings' clamps may have moved them: a scan that measured nothing
  // leaves the next one what the user had set.
  if (stored_none) PutLimitsInForce(before);
}

void SendLoopCounterReset() {
  std::string command = "Y";
  for (int b : {37, 100, 41, 99, 26, 127}) command += static_cast<char>(b);
  SendData(command, 7);
}

void CloseSmithCharts(bool focus_main) {
  if (smith_open != 0 || smith_win.IsOpen()) {
    smith_open = 0;
    smith_closed = 1;
    focus_win = 5;
    CloseWindow(smith_win);
    if (smith2_open != 0 || smith2_win.IsOpen()) {
      smith2_open = 0;
      smith2_closed = 1;
      CloseWindow(smith2_win);
    }
  }
  if (focus_main) FocusMainWindow();
}

}  // namespace vna
