// The registry mailbox and its result CSV. Every request taken ends in an
// answer in "csvready": the CSV's path after a completed scan written whole,
// else "error" and a code, so a client never waits for a request that
// vanished nor takes an old file for a new one. "csvready" holds one
// answer: a request written while another scans is dropped, and that is
// the answer written, in place of the other's. The CSV holds the points the
// scan measured: the rest of a halted scan repeats a reading and is none.
#include "shell/mailbox.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "calibration/coverage.h"
#include "calibration/state.h"
#include "files/read_errors.h"
#include "files/read_limits.h"
#include "files/settings.h"
#include "graph/clear_graph.h"
#include "graph/freq_grid.h"
#include "graph/redraw.h"
#include "graph/state.h"
#include "graph/text_panels.h"
#include "instrument/measurement_reply.h"
#include "instrument/state.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "scan/freq_list.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "scan/scan_common.h"
#include "scan/state.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/quoted_text.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/stored_scan.h"

namespace vna {
namespace {

void ShowInvalid(const std::string& message) {
  SetTextColor(main_win, RedColor);
  MoveTo(main_win, 100, 100);
  PrintItems(main_win, {"   INVALID data in external control file: " + message + "         "});
  SetTextColor(main_win, Black);
}

// A reference missing from the reply (above 10 MHz) or too weak for the
// sine fit (its flag, added to the read's own status) is the scan's "no
// reference signal": a client gets one code for it, whichever check saw it
// first. The flag beside another failure (no data) leaves that failure's code.
// An overloaded reply is the overload, whichever check saw it last.
int AnswerCode(int code) {
  code = ReadingCause(code);
  if (code <= 0 || code >= 1000) return code;
  const int without_weak = code & ~kStatusWeakReference;
  if (without_weak == kStatusNoReference || without_weak == 0) return kStatusScanNoReference;
  return without_weak;
}

std::string ErrorAnswer(int code) {
  return "error" + NumStr(AnswerCode(code));
}

// After a request for the other port whose scan stored nothing: the user's
// port again, with its menus and scan captions, and its kept scan on the
// screen over its own limits, where what says why the request's scan
// stopped is said again. The next Scan measures the port the user had.
void GiveBackPort(int port) {
  ChangePort(port, false);
  // The redraw after a failure: a plain replay of the port's scan would ask
  // the instrument again (its supply, its relays) after it failed.
  ShowStoredScan(vna_status, freq, scan_npoints < 1);
}

// Whether a client wrote a new request while the one taken was scanning
// (the scan lets events through): that client has emptied "csvready" for
// its own answer, where the answer to the one taken would read as its. The
// new request is dropped and told so there, in place of that answer; true
// then.
bool DroppedRequestWrittenMeanwhile() {
  if (StoreRead(regctl_key, "dataready", "null").find("null") != std::string::npos) return false;
  StoreWrite(regctl_key, "dataready", "null");
  StoreWrite(regctl_key, "csvready", ErrorAnswer(kCtlScanRunning));
  return true;
}

// The answer to the request taken, unless one written meanwhile has the
// answer's place.
void Answer(const std::string& text) {
  if (!DroppedRequestWrittenMeanwhile()) StoreWrite(regctl_key, "csvready", text);
}

// True while a request taken scans: one written meanwhile is that one's to
// answer (DroppedRequestWrittenMeanwhile).
bool taking_request = false;

// One request whose "dataready" was seen: checks it whole, takes it, answers
// it. A refused request takes nothing: the limits and the port stay the
// user's, so the user's next scan is the one the user set up.
void TakeRequest() {
  const ControlRequest request = ReadControlRequest();
  StoreWrite(regctl_key, "dataready", "null");

  std::string message;
  vna_status = ValidateControlRequest(request, message);
  if (vna_status != 0) {
    ShowInvalid(message);
    StoreWrite(regctl_key, "csvready", ErrorAnswer(vna_status));
    return;
  }
  if (scan_running != 0 || RunReads() || RunHolds()) {
    // The running scan or measurement goes on with what it started with;
    // one that holds its reading on the screen is not over either.
    vna_status = kCtlScanRunning;
    StoreWrite(regctl_key, "csvready", ErrorAnswer(vna_status));
    return;
  }
  const RunReading reading;
  struct Taking {
    Taking() { taking_request = true; }
    ~Taking() { taking_request = false; }
  } const taking;
  const int port = Rnd(request.port) != 0 ? 1 : 0;
  if (port != 0 && PortB_cal < 1) {
    // Refused before the menus are rebuilt: without a Port B calibration
    // the rebuild sets Port A, and the request would be scanned as one.
    // The client has its answer before the box waits for a person.
    vna_status = kStatusNotCalibrated;
    StoreWrite(regctl_key, "csvready", ErrorAnswer(vna_status));
    PortBNotCalibratedBox();
    return;
  }
  // Below the port's first record its correction has nothing to start
  // from: a request that starts there is refused before it is taken. One
  // that ends past the last record is answered with the rows up to it, as
  // its scan stops there.
  if ((port != 0 ? PortB_cal : PortA_cal) > 0 &&
      !CalibrationCovers(port, request.start, request.start)) {
    double first = cal_start_freq, last = cal_end_freq;
    CalibratedRange(port, first, last);
    const DecimalsTellingApart decimals(request.start, port);
    vna_status = kStatusOutsideCalibration;
    ShowInvalid("Scan limits are outside the calibration," + NumStr(first) + " to" + NumStr(last) +
                " MHz  ");
    StoreWrite(regctl_key, "csvready", ErrorAnswer(vna_status));
    return;
  }
  // The user's limits, step and port (with the Port A title the request
  // empties), given back when the request's scan measures nothing; one that
  // measures keeps the request's in force.
  const ScanLimits user = LimitsInForce();
  const int user_port = PortB_on;
  const std::string user_title_a = PortA_title;
  start_freq = request.start;
  end_freq = request.end;
  delta_freq = request.delta;
  ChangePort(port, false);  // the request's frame is drawn below
  // The result file's title line is the Port A title: none for a Port B
  // scan. A Port A scan empties it once it measures, so that one that
  // measures nothing leaves it to the scan it keeps.
  if (port != 0) PortA_title.clear();
  FreqGrid();
  ClearGraph();
  DrawNewScanFrame();
  SetScanCaptions();
  if (PortB_on != 0) {
    Scan_B();  // from the clean status of the checks above
  } else {
    vna_status = kCtlNotScanned;  // the scan sets its own status once it runs
    Scan_A();
  }
  if (scan_stored_none != 0) {
    PutLimitsInForce(user);
    if (port != 0) PortA_title = user_title_a;
    if (PortB_on != user_port) GiveBackPort(user_port);
  }
  // A scan halted before its first reading leaves the stored scan as it was:
  // its points are no answer to this request.
  if (vna_status == 0 && (scan_npoints < 1 || ControlCsvPoints() < 1)) {
    vna_status = kCtlNothingMeasured;
  }
  if (vna_status != 0) {
    Answer(ErrorAnswer(vna_status));
    return;
  }
  // Its CSV would be no one's answer.
  if (DroppedRequestWrittenMeanwhile()) return;
  if (!WriteControlCsv()) {
    vna_status = kCtlCsvNotWritten;
    Answer(ErrorAnswer(vna_status));
    return;
  }
  Answer(control_csv);
}

}  // namespace

int ControlCsvPoints() {
  return PortB_on != 0 ? StoredPointsB() : StoredPointsA();
}

long ControlPointCount(double start, double end, double delta) {
  if (!(delta > 0)) return 0;
  return static_cast<long>(std::floor((end - start) / delta + 1e-6)) + 1;
}

namespace {

// A value's number. One beyond the range of a double, which ParseNumber
// reads as 0 (for the port a valid Port A), is kept as what no check takes.
double RequestNumber(const char* name, const char* missing) {
  const NumberText n = ReadNumberText(StoreRead(regctl_key, name, missing));
  return n.beyond ? std::numeric_limits<double>::infinity() : n.value;
}

}  // namespace

ControlRequest ReadControlRequest() {
  ControlRequest r;
  r.start = RequestNumber("startfreq", "Start not found");
  r.end = RequestNumber("endfreq", "End freq not found");
  r.delta = RequestNumber("deltafreq", "delta not found");
  r.port = RequestNumber("scanport", "0");
  return r;
}

int ValidateControlRequest(const ControlRequest& r, std::string& message) {
  // Each range is written so that a value that is no number fails it too.
  int code = 0;
  if (!(r.delta >= 0.001 && r.delta <= 1)) {
    code = kCtlDeltaRange;
    message = "Delta Freq is outside of limits, 1KHz to 1MHz ";
  }
  if (!(r.end >= 0.01 && r.end <= maximumfreq + 0.0001)) {
    code = kCtlEndRange;
    message = "End Freq is outside of limits, 10KHz to " + NumStr(maximumfreq) + "  ";
  }
  if (!(r.start >= 0.005 && r.start <= maximumfreq)) {
    code = kCtlStartRange;
    message = "Start Freq is outside of limits, 5KHz to " + NumStr(maximumfreq) + "  ";
  }
  if (code != 0) return code;
  // Limits each in range can still make no list or a list too long for the
  // arrays; the scan would then measure another range than the one asked.
  if (r.end <= r.start) {
    message = "End Freq is not above Start Freq  ";
    return kCtlEndNotAboveStart;
  }
  const long points = ControlPointCount(r.start, r.end, r.delta);
  if (points > FreqListCapacity()) {
    message = "Too many points:" + NumStr(points) + ", at most" + NumStr(FreqListCapacity()) + "  ";
    return kCtlTooManyPoints;
  }
  // Rounded, a number beyond an int would stand for a port it never named.
  const int64_t port = Rnd64(r.port);
  if (!std::isfinite(r.port) || port > std::numeric_limits<int>::max() ||
      port < std::numeric_limits<int>::min()) {
    message = "Scan Port is no number from -2147483648 to 2147483647  ";
    return kCtlScanPortRange;
  }
  return 0;
}

// False, after the mailbox's box that switches it off, when the store may
// not be read: a file far larger than its values, or none at all.
bool StoreUsable() {
  int64_t size = 0;
  const StoreState state = StoreCheck(&size);
  if (state == StoreState::kOk) return true;
  std::string why = state == StoreState::kTooLarge
                        ? "The registry file named: " + QuotedPath(StoreFile()) + "\r" +
                              TooLargeText(size, "the mailbox's registry file")
                        : NotReadText(StoreFile());
  if (why.empty()) why = "The registry file named: " + QuotedPath(StoreFile()) + " went away.";
  MsgBox(&main_win, why + "\rExternal control is switched off.",
         " Cannot use registry external control", kMbOk, kIconExclamation, false);
  regctl_mode = 1;
  return false;
}

namespace {

// How often the mailbox is looked at.
constexpr int kPollMs = 500;

// The polling loop below waits under a run a person started from it, so a
// request written meanwhile is looked at here, between the run's readings
// or while the run holds its reading: checked, and dropped with its answer
// at once.
void PollWhileARunReads() {
  if (!(RunReads() || RunHolds()) || taking_request || regctl_mode <= 1 || vna_present == 0) return;
  if (StoreRead(regctl_key, "dataready", "null").find("null") != std::string::npos) return;
  // The status is the run's own: its loop tests it after the events.
  const int status = vna_status;
  TakeRequest();
  vna_status = status;
}

}  // namespace

void RegistryControl() {
  if (!StoreUsable()) return;
  if (!StoreCreateKey(regctl_key)) {
    // The key is a section of the registry file: the file could not be written.
    MsgBox(&main_win,
           "Registry Key Creation failed:\rthe registry file named: " + QuotedPath(StoreFile()) +
               "\rcannot be written.\rExternal control is switched off.",
           " Cannot use registry external control", kMbOk, kIconExclamation, false);
    regctl_mode = 1;
    return;
  }
  const int poll = StartRepeating(kPollMs, PollWhileARunReads);
  struct PollStops {
    int id;
    ~PollStops() { StopRepeating(id); }
  } const stops{poll};
  while (main_loop_on > 0 && regctl_mode > 1 && vna_present != 0) {
    if (!StoreUsable()) return;
    if (regctl_mode == 3) {
      // A running figure of the first line, in the small font of its notes:
      // at the top left where the line is free, else beside the port's line
      // and the other texts there, which it leaves whole.
      SetTextColor(main_win, Green);
      PrintHeadProgress(1, TimeText() + "       ");
      SetTextColor(main_win, Black);
    }
    const std::string ready = StoreRead(regctl_key, "dataready", "null");
    if (ready.find("null") == std::string::npos) TakeRequest();
    DelayMs(kPollMs);
    PumpEvents();
  }
}

std::string ControlCsvLineA(int p) {
  const double swr = scanA_swr[p];
  const double rho = (swr - 1) / (swr + 1);
  // A perfect match has no finite return loss: written as that of rho 1e-6.
  const double return_loss = 20 * std::log10(rho > 0 ? rho : 1e-6);
  const float f = static_cast<float>(scanA_freq[p] + 0.0000005);
  std::string line = NumStr(f);
  for (double v : {swr, scanA_Rs[p], scanA_Xs[p], scanA_zmag[p], scanA_phase[p] * 57.2958, rho,
                   return_loss, 100 * (rho * rho)}) {
    line += ", " + NumStr(v);
  }
  return line;
}

std::string ControlCsvLineB(int p) {
  std::string line = FormatUsing("###.#######", {scanB_freq[p]});
  for (double v : {s21_dB[p], scanB_phase[p] * 57.29588, delay_B[p] * 0.001}) {
    line += ", " + NumStr(v);
  }
  return line;
}

bool WriteControlCsv() {
  TextFile f;
  if (OpenTextFile(f, control_csv, "W") != 0) {
    MsgBox(&main_win,
           "Data file: " + control_csv + " is not available for writing.\r" +
               "It may be in use by another program.",
           "No control file", kMbOk, kIconNone, true);
    return false;
  }
  SetDigits(6);
  WriteText(f, "Created: " + DateText() + "  " + TimeText());
  WriteText(f, "VNA version " + prog_ver + prog_subver);
  WriteText(f, "\"" + PortA_title + "\"");
  WriteText(f, "Z0," + NumStr(Zref));
  if (PortB_on != 0) {
    WriteText(f, "Freq(MHz),  S21mag(dB), S21phase(deg), Delay(usec)");
  } else {
    WriteText(f, "Freq(MHz),SWR,Rs,Xs,Zmag,Phase(deg),Rho,ReturnLoss,%ReflectedPower");
  }
  const int points = ControlCsvPoints();
  for (int p = 0; p < points; ++p) {
    WriteText(f, PortB_on != 0 ? ControlCsvLineB(p) : ControlCsvLineA(p));
  }
  const bool whole = f.write_error == 0;
  if (CloseTextFile(f) != 0 || !whole) {
    MsgBox(&main_win,
           "Data file: " + control_csv + " is not available for writing.\r" +
               "It may be in use by another program.",
           "No control file", kMbOk, kIconNone, true);
    return false;
  }
  return true;
}

}  // namespace vna
