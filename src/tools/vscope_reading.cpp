// Reading the elements of the Vector Scope. Each element is read through its
// own multiplexer channel with that channel's calibration file, as a Port B
// scan of the single point freq.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/coverage.h"
#include "calibration/state.h"
#include "files/setting_ranges.h"
#include "files/settings.h"
#include "files/state.h"
#include "instrument/commands.h"
#include "instrument/frequency_programming.h"
#include "instrument/measurement_reply.h"
#include "instrument/state.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/scan_b.h"
#include "scan/state.h"
#include "shell/main_window.h"
#include "shell/quoted_text.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/failed_reading.h"
#include "tools/state.h"
#include "tools/vector_scope.h"

namespace vna {
namespace {

// The scan limits a one-point scan borrows, given back afterwards.
struct SavedLimits {
  double start = start_freq, end = end_freq, delta = delta_freq;
  int points = Numscanpts;
  void Restore() const {
    start_freq = start;
    end_freq = end;
    delta_freq = delta;
    Numscanpts = points;
  }
};

// Holds mux_busy for the life of a reading.
struct BusyMux {
  BusyMux() { mux_busy = 1; }
  ~BusyMux() { mux_busy = 0; }
  BusyMux(const BusyMux&) = delete;
  BusyMux& operator=(const BusyMux&) = delete;
};

enum class Outcome { kMeasured, kSkipped, kNoMultiFile, kFailed };

// A reading of the scope that failed: its status, and whether the link's
// own box said it (told as things stood when it failed). 0: none failed.
struct Failure {
  int status = 0;
  bool said_by_link = false;
  explicit operator bool() const { return status != 0; }
};
Failure FailureOf(int status) {
  return {status, FailureSaidByLink(status)};
}

// The settling time typed into the "Delay" field, kept within 10..5000 ms.
void TakeSettlingTime() {
  const double typed = std::fabs(ParseNumber(GetCtlText(win_vector_scope, kVsDelay)));
  TakeInRange(vscope_settle_ms, typed);
  SetCtlText(win_vector_scope, kVsDelay, NumStr(vscope_settle_ms));
}

// A channel's calibration does not reach the scope frequency: measuring
// would need corrections the file does not have.
void OutOfRangeBox(int chan, double f) {
  SetDigits(4);
  double lo = cal_start_freq, hi = cal_end_freq;
  CalibratedRange(1, lo, hi);
  const std::string text = "Channel" + NumStr(chan) + " is calibrated from" + NumStr(lo) + " to" +
                           NumStr(hi - 0.0001) + " MHz.\r\nThe scope frequency" + NumStr(f) +
                           " MHz cannot be read.";
  SetDigits(3);
  MsgBox(&main_win, text, " Frequency out of range", kMbOk, kIconExclamation, true);
}

// A reading that failed ends the reading of the elements.
void FailedReadingBox(const std::string& what, int status) {
  FailedMeasurementBox(" Vector Scope", what + " could not be read", status,
                       "The elements not read keep their last readings.");
}

// Element `chan` read through multiplexer channel `chan` at the scope
// frequency f; a reading that failed is put in `failure`.
Outcome MeasureElement(int chan, double f, Failure& failure) {
  mux_chan = chan;
  if (!LoadChannelCal()) return Outcome::kNoMultiFile;
  if (PortB_cal == 0) {
    NoChannelCalBox();
    mux_chan = 0;
    return Outcome::kSkipped;
  }
  if (!CalibrationCovers(1, f, f + 0.0001)) {
    OutOfRangeBox(chan, f);
    mux_chan = 0;
    return Outcome::kSkipped;
  }
  // One point at f (the calibration just loaded may have moved the limits).
  start_freq = f;
  end_freq = f + 0.1;
  delta_freq = 1;
  Numscanpts = 1;
  autorange = 1;
  mux_select = chan;
  ExternalPort();
  DelayMs(vscope_settle_ms);
  Scan_B();
  // A failed reading, or a scan halted before it measured, left no reading
  // of this element in the Port B arrays: it keeps its last one.
  if (vna_status != 0 || scanB_npoints < 1) {
    if (vna_status != 0) {
      failure = FailureOf(vna_status);
      FailedReadingBox("Element" + NumStr(chan), vna_status);
    }
    return Outcome::kFailed;
  }
  VectorTrace& e = vscope_elements[chan];
  e.mag = std::exp(2.302585 * s21_dB[0] / 20);
  e.phase = scanB_phase[0];
  vscope_unread[chan] = 0;
  return Outcome::kMeasured;
}

void CloseReading() {
  vscope_scanning = 0;
  if (vscope_reading_all == 0) ProgRelay(0);
  FocusForm(win_vector_scope);
  ShowVectorScopeFreq();
}

// Element 1 when enabled, then element n. False when a reading failed or
// was halted (the elements after it are not read); a reading that failed is
// put in `failure`, with the element it failed at in `failed_at`.
bool ReadElementNow(int n, Failure& failure, int& failed_at) {
  failure = {};
  failed_at = 0;
  if (vna_present == 0) {
    NeedsHardware();
    CloseReading();
    return true;
  }
  TakeSettlingTime();
  vscope_scanning = 1;
  const SavedLimits saved;
  const double f = freq;
  start_freq = f;
  end_freq = f + 0.1;
  delta_freq = 1;
  Numscanpts = 1;
  const Outcome first = chan_enabled[1] != 0 ? MeasureElement(1, f, failure) : Outcome::kSkipped;
  Outcome last = first;
  if (first == Outcome::kFailed) failed_at = 1;
  if (n > 1 && first != Outcome::kNoMultiFile && first != Outcome::kFailed) {
    last = MeasureElement(n, f, failure);
    if (last == Outcome::kFailed) failed_at = n;
  }
  if (last == Outcome::kNoMultiFile) {
    vscope_scanning = 0;
    saved.Restore();
    return true;
  }
  freq = f;
  saved.Restore();
  if (vscope_reading_all == 0) {
    DrawVectorScope();
    DrawVectors();
  }
  CloseReading();
  return last != Outcome::kFailed;
}

// The elements a failed reading left unread. The scope's box has said that
// they keep their last readings; where the link's own box said the failure
// and the scope said nothing more, they are left blank instead, until read
// again: the table and the face would show readings they no longer have as
// theirs (a later element against a new element 1).
void LeaveUnread(const Failure& failure, const std::vector<int>& elements) {
  if (!failure.said_by_link) return;
  for (int n : elements) vscope_unread[n] = 1;
  ShowVectorScopeFreq();
  if (vscope_reading_all == 0) {
    DrawVectorScope();
    DrawVectors();
  }
}

// The enabled elements from `first` to 5 (element 1 by its flag `e1`).
std::vector<int> EnabledFrom(int first, int e1) {
  std::vector<int> out;
  for (int n = first; n <= 5; ++n)
    if (n == 1 ? e1 != 0 : chan_enabled[n] != 0) out.push_back(n);
  return out;
}

// The array SWR at Port A, with the calibration of the last channel loaded.
// False when the reading failed (put in `failure`): the SWR shown stays as
// it was.
bool ReadArraySwr(Failure& failure) {
  const int saved_mode = transmission_mode, saved_port = PortB_on, saved_average = average;
  transmission_mode = 0;
  PortB_on = 0;
  AverageADC(16);
  // Also a reading without a reference below 10 MHz, or without an
  // instrument to read, or outside the calibration of the last channel.
  const FailedReading read = MeasureCalibratedPoint();
  const int status = read ? read.status : 0;
  if (read) failure = {read.status, read.said_by_link};
  if (status == 0) {
    SetDigits(4);
    SetCtlText(win_vector_scope, kVsSwrText, " SWR = " + NumStr(swr));
    PaintBar(kSwrBarX, kSwrBarY, kSwrBarW, Rnd((kSwrBarW - 2) * (std::min(swr, 2.0) - 1)));
    SetDigits(3);
  }
  average = saved_average;
  PortB_on = saved_port;
  transmission_mode = saved_mode;
  AverageADC(average);
  if (status == 0) return true;
  FailedReadingBox("The array SWR", status);
  vna_status = status;
  return false;
}

void ShowDumpPower() {
  SetDigits(3);
  SetCtlText(win_vector_scope, kVsDumpText, " DPwr = " + NumStr(s21_dB[0]) + "dB   ");
  const double v = std::clamp(std::fabs(s21_dB[0]), 0.01, 30.0);
  PaintBar(kDumpBarX, kDumpBarY, kDumpBarW, Rnd(v / 30 * (kDumpBarW - 2)));
}

}  // namespace

void FailedMeasurementBox(const std::string& caption, const std::string& what_failed, int status,
                          const std::string& consequence) {
  // The link's own box (a silent instrument's " Hardware Reset" question, the
  // overload, the instrument lost) has said it already.
  if (FailureSaidByLink(status)) return;
  MsgBox(&main_win, what_failed + " (status" + NumStr(status) + ").\r\n" + consequence, caption,
         kMbOk, kIconExclamation, true);
}

std::string ChannelCalPath(const std::string& path, int chan) {
  const size_t name_at = path.find_last_of("\\/");
  const size_t from = name_at == std::string::npos ? 0 : name_at + 1;
  const size_t p = path.find(".chan", from);
  if (p == std::string::npos) return "";
  const std::string digits = NumStr(chan);  // " 2"
  return path.substr(0, p + 1) + "chan" + digits.substr(1, 1);
}

bool LoadChannelCal() {
  const std::string name = ChannelCalPath(cal_file_path, mux_chan);
  if (name.empty()) {
    MsgBox(&main_win, "Cal file is not available for channel" + NumStr(mux_chan) + ".",
           " No multi cal file", kMbOk, kIconExclamation, false);
    mux_chan = 0;
    return false;
  }
  cal_file_path = name;
  file_name = name;
  GetPortACal(0);
  return true;
}

void NoChannelCalBox() {
  MsgBox(&main_win,
         "Channel" + NumStr(mux_chan) + " cal file: " + QuotedPath(file_name) + "\r\n" +
             " was not found",
         " No cal file", kMbOk, kIconNone, true);
}

void PaintBar(int x, int y, int w, int fill) {
  SetPen(win_vector_scope, Black, kPenSolid, 2);
  SetFill(win_vector_scope, true, bright_yellow_color);
  DrawRect(win_vector_scope, x, y, w, kBarH);
  SetFill(win_vector_scope, true, bright_green_color);
  DrawRect(win_vector_scope, x, y, fill, kBarH);
  SetFill(win_vector_scope, false);
  SetPen(win_vector_scope, Black, kPenSolid, 1);
}

int ReadElement(int n) {
  // A scan or another reading has the multiplexer: switching it now would
  // measure the running element on the wrong channel.
  if (scan_running != 0 || mux_busy != 0) return 0;
  const BusyMux busy;
  const RunReading reading;
  Failure failure;
  int failed_at = 0;
  ReadElementNow(n, failure, failed_at);
  if (failure) {
    // Element 1 failing leaves element n unread too.
    std::vector<int> unread = {failed_at};
    if (failed_at == 1 && n > 1) unread.push_back(n);
    LeaveUnread(failure, unread);
  }
  return 0;
}

int ReadAllElements() {
  if (scan_running != 0 || mux_busy != 0) return 0;
  const BusyMux busy;
  const RunReading reading;
  const int e1 = chan_enabled[1];
  vscope_reading_all = 1;
  // An instrument lost on the way (at a scan's supply query) has said so:
  // nothing more is read, and the reading counts as failed.
  const bool present = vna_present != 0;
  const auto gone = [present] { return present && vna_present == 0; };
  Failure failure;
  int failed_at = 0;  // the first element not read
  bool read = e1 == 0 || ReadElementNow(1, failure, failed_at);
  chan_enabled[1] = 0;  // read above, not again with each element
  if (read && gone()) {
    read = false;
    failure = FailureOf(kStatusNoData);
    failed_at = 2;
  }
  if (read && PortA_cal > 0) {
    read = ReadArraySwr(failure);
    if (!read) failed_at = 2;
  }
  for (int n = 2; n <= 5 && read; ++n) {
    // A closed window or the end of the program ends the reading.
    if (vscope_open == 0 || main_loop_on == 0) break;
    if (chan_enabled[n] == 0) continue;
    read = ReadElementNow(n, failure, failed_at);
    if (read && gone()) {
      read = false;
      failure = FailureOf(kStatusNoData);
      failed_at = n + 1;
    }
  }
  // Without an instrument from the start nothing was read, nor left unread.
  if (failure && present) LeaveUnread(failure, EnabledFrom(failed_at, e1));
  if (read) {
    ShowDumpPower();  // the level of the last channel read
  } else {
    vscope_recycle = 0;  // RECYCLE ends at a failed reading
  }
  vscope_reading_all = 0;
  chan_enabled[1] = e1;
  DrawVectorScope();
  DrawVectors();
  if (vscope_recycle == 0) ProgRelay(0);
  return 0;
}

}  // namespace vna
