// A live scan that measured nothing (refused, or failing at its first
// reading) leaves the port's stored scan as it was, and Save and the exit
// write it: the graph after that scan, the cursor readout and every redraw
// show that same scan, not an empty frame. Against the simulator, on both
// ports.
#include <QAction>
#include <QImage>
#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/multichannel.h"
#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "graph/cursor_readout.h"
#include "graph/geometry.h"
#include "graph/graph_frame.h"
#include "graph/redraw.h"
#include "instrument/link_lost.h"
#include "instrument/measurement_reply.h"
#include "platform/qt_internal.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "scan/scan_sim.h"
#include "scan/stored_scan_files.h"
#include "support/glyphs.h"
#include "support/mailbox_request.h"
#include "support/sim_calibration.h"

namespace vna {
namespace {

// The points a Port B calibration's passes have shown so far.
size_t CalBPointsShown() {
  static const std::regex point("  [0-9]+ +-?[0-9.]+ +-?[0-9.]+ {9}");
  size_t n = 0;
  for (const auto& p : testhook::Prints()) n += std::regex_match(p.text, point) ? 1 : 0;
  return n;
}

enum class Nothing { kRefused, kOverload, kLost };

struct Case {
  const char* name;
  int port;
  Nothing how;
  int status;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class KeptScanShown : public ScanSim, public ::testing::WithParamInterface<Case> {
 protected:
  // The single trace shown: |Z| on Port A, S21 on Port B, each a plain line
  // in the first cycle colour.
  static void OneTrace(int port) {
    plot_swrA = plot_Q = plot_rsA = plot_rpA = plot_rt = plot_ZphaseA = 0;
    plot_zmagA = 1;
    plot_phaseS21 = plot_s11 = plot_swrB = plot_delay = plot_insloss = 0;
    plots21 = 1;
    zmagstyle = s21style = 0;
    PortB_on = transmission_mode = port;
  }
  // Where the graph puts the stored point k: its column, and the row
  // of its |Z| (Port A) or of its S21 (Port B).
  static void PointPixel(int k, int& x, int& y) {
    const bool b = PortB_on != 0;
    const double f = b ? scanB_freq[k] : scanA_freq[k];
    x = Rnd((f - graph_start) * px_per_MHz + graph_left);
    y = b ? Rnd(graph_top + Zero_Ref * grid_units_per_div - s21_dB[k] * s21mag_yscale)
          : Rnd(graph_zero_y - readA_zmag[k] * zmag_yscale);
  }
  // The trace's colour at the point's pixel or a row next to it (the line is
  // two pixels wide).
  static bool TraceAt(int k) {
    int x = 0, y = 0;
    PointPixel(k, x, y);
    for (int dy = -1; dy <= 1; ++dy)
      if (ReadPixel(main_win, x, y + dy) == cycle_colors[0]) return true;
    return false;
  }
};

TEST_P(KeptScanShown, TheGraphReadoutAndRedrawShowTheScanSaveWrites) {
  const Case c = GetParam();
  WatchForLostInstrument();  // as start-up does: a hang-up loses the instrument
  Begin();
  CalibrateBoth(61);
  OneTrace(c.port);
  ScanButton(2, 20, 0.5);
  ASSERT_EQ(vna_status, 0);
  const int n = c.port == 0 ? scanA_npoints : scanB_npoints;
  ASSERT_EQ(n, 37);
  for (int k : {4, n / 2, n - 5}) ASSERT_TRUE(TraceAt(k)) << "the scan's own trace, point " << k;
  const std::vector<double> kept_freq(c.port == 0 ? scanA_freq : scanB_freq,
                                      (c.port == 0 ? scanA_freq : scanB_freq) + n);

  switch (c.how) {
    case Nothing::kRefused:
      (c.port == 0 ? PortA_cal : PortB_cal) = 0;
      break;
    case Nothing::kOverload:
      Sim().Fault("overload");
      break;
    case Nothing::kLost:
      Sim().Fault("hangup");
      break;
  }
  ScanButton(2, 20, 0.5);
  test::SaveMainWindowPng(std::string("kept_scan_shown_") + c.name);
  EXPECT_EQ(vna_status, c.status);
  ASSERT_EQ(c.port == 0 ? scanA_npoints : scanB_npoints, n) << "the stored scan is kept";
  EXPECT_EQ(c.port == 0 ? scana_ok : scanb_ok, 1);
  ASSERT_EQ(std::vector<double>(c.port == 0 ? scanA_freq : scanB_freq,
                                (c.port == 0 ? scanA_freq : scanB_freq) + n),
            kept_freq);

  for (int k : {4, n / 2, n - 5}) {
    EXPECT_TRUE(TraceAt(k)) << "after the scan, point " << k;
    // The first column at or right of the point reads it.
    const double f = c.port == 0 ? scanA_freq[k] : scanB_freq[k];
    cursor_x = 0;
    cursor_index = -1;
    CursorReadout(static_cast<int>(std::ceil((f - graph_start) * px_per_MHz + graph_left)),
                  (graph_top + graph_bottom) / 2);
    EXPECT_EQ(cursor_index, k) << "the readout at point " << k;
  }
  RedrawGraph();
  for (int k : {4, n / 2, n - 5}) EXPECT_TRUE(TraceAt(k)) << "after a redraw, point " << k;

  if (c.how == Nothing::kLost) sim_.reset();
  testhook::Reset();
}

// clang-format off
const Case kCases[] = {
    {"port_a_refused", 0, Nothing::kRefused, kStatusNotCalibrated},
    {"port_a_overload", 0, Nothing::kOverload, kStatusOverload},
    {"port_a_lost", 0, Nothing::kLost, kStatusNoData},
    {"port_b_refused", 1, Nothing::kRefused, kStatusNotCalibrated},
    {"port_b_overload", 1, Nothing::kOverload, kStatusOverload},
    {"port_b_lost", 1, Nothing::kLost, kStatusNoData},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Nothing, KeptScanShown, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The step the user set outlives a scan that stored nothing: the kept
// scan stays on the screen over its own limits and step, and the next Scan
// measures the limits and the step in force before the failed one.

enum class Fails { kNoReference, kNoReplyIgnored, kOverload, kRefused };

struct StepCase {
  const char* name;
  const char* model;
  int port;
  Fails how;
  // The most points a scan keeps, when fewer than the user's step asks
  // for: the scan fits its step to them.
  int most = 0;
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class UserStepKept : public ScanSim, public ::testing::WithParamInterface<StepCase> {
 protected:
  UserStepKept() { model_ = GetParam().model; }
};

TEST_P(UserStepKept, TheNextScanMeasuresTheStepTheUserSet) {
  const StepCase& c = GetParam();
  WatchForLostInstrument();
  Begin();
  CalibrateBoth(61);
  if (c.most != 0) max_points = c.most;
  PortB_on = 0;
  if (c.port == 1) {
    DispatchCommand(kBtnPortAB);
    ASSERT_EQ(PortB_on, 1);
    PortBMode();
  }
  const int& points = c.port == 0 ? scanA_npoints : scanB_npoints;
  const double* list = c.port == 0 ? scanA_freq : scanB_freq;
  ScanButton(1, 33, 0.5);
  ASSERT_EQ(vna_status, 0);
  ASSERT_EQ(points, 65);

  // The same limits, a finer step: the kept scan stays.
  test::AnswerDialog("", {{2, "1"}, {3, "33"}, {4, "0.25"}}, 10);
  DispatchCommand(kBtnLimits);
  ASSERT_EQ(c.port == 0 ? scana_ok : scanb_ok, 1);
  // Where the points are capped, the step in force still asks for more
  // points than a scan keeps.
  const double step = delta_freq;
  if (c.most == 0) ASSERT_EQ(step, 0.25);
  if (c.most != 0) ASSERT_GT(32 / step + 1, FreqListCapacity());

  int& cal = c.port == 0 ? PortA_cal : PortB_cal;
  switch (c.how) {
    case Fails::kNoReference:
      Sim().Fault("noref");
      break;
    case Fails::kNoReplyIgnored:
      testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
      Sim().Fault("silence");
      break;
    case Fails::kOverload:
      Sim().Fault("overload");
      break;
    case Fails::kRefused:
      cal = 0;
      break;
  }
  DispatchCommand(kBtnScan);
  test::SaveMainWindowPng(std::string("user_step_failed_") + c.name);
  EXPECT_NE(vna_status, 0);
  ASSERT_EQ(points, 65) << "the kept scan";
  EXPECT_EQ(delta_freq, step) << "the step the user set";
  Sim().Fault("none");
  cal = 1;

  DispatchCommand(kBtnScan);
  test::SaveMainWindowPng(std::string("user_step_next_") + c.name);
  ASSERT_EQ(vna_status, 0);
  // 1 to 33 MHz by 0.25, or by the step that fits the points a scan keeps.
  const int want = c.most != 0 ? c.most - 1 : 129;
  EXPECT_EQ(points, want);
  EXPECT_NEAR(list[1] - list[0], 32.0 / (want - 1), 1e-9);
  EXPECT_NEAR(list[0], 1, 1e-9);
  EXPECT_NEAR(list[points - 1], 33, 1e-9);
}

// clang-format off
const StepCase kStepCases[] = {
    {"a_no_reference", "uhf", 0, Fails::kNoReference},
    {"a_no_reply_ignored", "uhf", 0, Fails::kNoReplyIgnored},
    {"a_overload", "uhf", 0, Fails::kOverload},
    {"a_refused", "uhf", 0, Fails::kRefused},
    {"b_no_reference", "uhf", 1, Fails::kNoReference},
    {"b_no_reply_ignored", "7306", 1, Fails::kNoReplyIgnored},
    {"b_overload", "uhf", 1, Fails::kOverload},
    {"b_refused", "uhf", 1, Fails::kRefused},
    {"a_no_reference_capped", "uhf", 0, Fails::kNoReference, 100},
    {"b_no_reference_capped", "uhf", 1, Fails::kNoReference, 100},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Fails, UserStepKept, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Every path that clears the graph, redraws it or changes the port or
// mode: afterwards the screen is what a full redraw of the kept scan draws
// (plus, after a scan that failed, what says why), and Save writes the scan
// that is drawn.

constexpr int kLoadGraph = 1;   // "Load Port A Graph", or B in Port B mode
constexpr int kSaveGraph = 2;   // "Save Port A Graph", or B
constexpr int kLoadConfig = 8;  // "Load Config File"
constexpr int kSaveState = 2196;
constexpr int kRecallState = 21971;
constexpr int kSwapGraphs = 2914;
constexpr int kCalBand2 = 21336;
constexpr int kCalPortB = 39179;  // "PORT B CAL"
constexpr int kEnterCommPort = 44;
constexpr int kTdrMode = 32191;
constexpr int kCalMultiChannel = 23497;
constexpr int kDspFilter1 = 2193;
constexpr int kLoadCalFile = 5;

enum class Path {
  kScanEndsWell,
  kFirstNoReference,
  kFirstNoReplyIgnored,
  kFirstOverload,
  kRefused,
  kPartWay,
  kHalted,
  kRecycle,
  kCalA,
  kCalAOtherRange,
  kCalAB,
  kCalABThenPortB,
  kCalCancelLimits,
  kCalCancelShort,
  kCalCancelOpen,
  kCalCancelLoad,
  kCalCancelRstd,
  kCalCancelPortB,
  kCalCancelSave,
  kCalHalted,
  kCalBOnly,
  kCalBOnlyCancel,
  kCalBOnlyHalted,
  kMultiChannel,
  kMultiChannelCancel,
  kReconnect,
  kPortSwitch,
  kTdrOn,
  kTdrOnWithTrace,
  kTdrOff,
  kScales,
  kTdrScales,
  kResize,
  kScanLimits,
  kNewScanLimits,
  kNewScanStep,
  kRecallState,
  kRecallOtherLimits,
  kLoadScan,
  kRefusedLoad,
  kLoadConfig,
  kConfigNotFound,
  kSwapGraphs,
  kMailbox,
  kMailboxFails,
  kMailboxOtherPort,
  kMailboxFailsOverOtherLimits,
  kMailboxOverOtherLimits,
  kMailboxOtherPortOverOtherLimitsThenBack,
  kRescanFails,
  kRescanThenPortSwitch,
  kCalOverScanLimits,
  kPartWayThenRefusedLoad,
  kMailboxOtherPortFails,
  kTdrRunFailsFirst,
  kTdrRunFailsPartWay,
  kTdrRunHalted,
  kTdrRunFailsWithNoTrace,
  kLoadCalAOnly,
  kRecallStateOtherPort,
};

// A scan's limits and step, MHz.
struct Limits {
  double start = 0, end = 0, step = 0;
};

struct PathCase {
  const char* name;
  const char* model;
  int port;        // the mode the path starts in
  bool from_file;  // the kept scan of that port was loaded from its file
  Path path;
  // Texts the path leaves that say why a scan measured nothing, which a
  // redraw does not print: where each starts, in the font it is printed in
  // (points above font_size).
  std::vector<std::pair<std::string, int>> notes;
  // The step set in Scan Limits over the kept scans' own limits before the
  // path (0: none); the kept scans stay valid.
  double user_step = 0;
  // What the next Scan measures; none given: the user's limits, 1 to 32.5
  // MHz, by the user's step.
  Limits next{};
  // The port the next Scan measures; -1: the port the path starts in.
  int next_port = -1;
  // Port B's own averaging count, set in Port B mode before the path (0:
  // the count both ports start with); each port keeps its own.
  int avg_b = 0;
};
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptScanPaths : public ScanSim, public ::testing::WithParamInterface<PathCase> {
 protected:
  KeptScanPaths() : registry_("VNA_REGISTRY_FILE", Folder() + "/registry.ini"), cwd_(true) {
    model_ = GetParam().model;
  }
  void TearDown() override {
    StopWatch();
    tdr_mode = 0;
    mux_chan = 0;
    ScanSim::TearDown();
  }

  // Where a date stamp stands, under the plot box at the left: a scan's and
  // a TDR trace's alike.
  static constexpr int kStampX = 10;
  static int StampY() { return graph_bottom + 7; }

  // What the picture must not show, whatever a redraw draws too. In TDR
  // mode: a date stamp other than the TDR trace's (none without a trace),
  // where a stamp is printed or where the redraw printed one before, and a
  // letter of the "Z" heading lost under one. Over a Port A scan cut short:
  // its results lines.
  void ExpectNothingAmiss(const QImage& img, const PathCase& c, const std::string& which) {
    const test::TextFont font{"arial", font_size + 1, font_weight};
    if (tdr_mode != 0) {
      // The heading's place in the frame's layout: 30 pixels above the box
      // (never above the window), left of it over the impedance scale,
      // right of its edge beside the rho scale.
      const int z_x = tdr_linear_z != 0 ? graph_left - 30 : graph_left + 12;
      EXPECT_EQ(test::MissingInk(img, font, "Z", z_x, std::max(graph_top - 30, 0), Green), 0)
          << which << ": the Z heading whole";
      const bool trace = tdr_trace_points >= 4;
      const std::string trace_stamp =
          test::FileLines(std::string(VNA_SOURCE_DIR) + "/tests/tdr/data/n256.tdr")[0];
      // Where the trace's stamp stands, another's would share its digits'
      // pixels: the trace's whole there says that it is the one shown.
      std::vector<std::pair<int, int>> places = {{10, line2_y - 10}};
      if (!trace) places.emplace_back(kStampX, StampY());
      for (const std::string& other : {kept_stamps_[0], kept_stamps_[1]}) {
        for (const auto& [x, y] : places) {
          EXPECT_EQ(test::PresentInk(img, font, other, x, y, Black), 0)
              << which << ": a frequency scan's stamp " << other << " at " << x << "," << y;
        }
      }
      if (trace) {
        EXPECT_EQ(test::MissingInk(img, font, trace_stamp, kStampX, StampY(), Black), 0)
            << which << ": the TDR trace's stamp";
      } else {
        EXPECT_EQ(test::PresentInk(img, font, trace_stamp, kStampX, StampY(), Black), 0)
            << which << ": no stamp without a TDR trace";
      }
      return;
    }
    const bool cut_short =
        c.port == 0 && (c.path == Path::kPartWay || c.path == Path::kPartWayThenRefusedLoad);
    if (cut_short) {
      EXPECT_EQ(test::PresentInk(img, font, "Min SWR = ", graph_left + 25, line0_y, Black), 0)
          << which << ": a minimum of part of the list";
      EXPECT_EQ(test::PresentInk(img, font, "Resonant freq: ", graph_left + 25, line1_y, Black), 0)
          << which << ": resonances of part of the list";
    }
  }

  // The next Scan, pressed as a person presses it, in the frequency mode
  // (TDR mode left first): the list it measures.
  void ExpectNextScan(const PathCase& c) {
    if (tdr_mode != 0) DispatchCommand(kTdrMode);
    const int want_port = c.next_port >= 0 ? c.next_port : c.port;
    EXPECT_EQ(PortB_on, want_port) << "the port the next Scan measures";
    EXPECT_EQ(GetCtlText(main_win, kBtnScan), want_port != 0 ? "Scan B" : "Scan A");
    // The port's menus as a person finds them: the Port B menus greyed in
    // Port A mode.
    for (const char* menu : {"Port B Functions", "Multi Channel"})
      EXPECT_EQ(TopMenuUsable(menu), want_port != 0) << menu;
    if (c.avg_b > 0) {
      const int a = count_a_, b = c.avg_b;
      EXPECT_EQ(average, want_port != 0 ? b : a) << "the averaging of the port in force";
      EXPECT_EQ(average_other, want_port != 0 ? a : b) << "the other port's own";
    }
    DispatchCommand(kBtnScan);
    const bool b = PortB_on != 0;
    const Limits want =
        c.next.step > 0 ? c.next : Limits{1, 32.5, c.user_step > 0 ? c.user_step : 0.5};
    const int n = b ? scanB_npoints : scanA_npoints;
    const double* f = b ? scanB_freq : scanA_freq;
    ASSERT_EQ(vna_status, 0) << "the next Scan";
    ASSERT_GE(n, 2);
    const std::string measured = NumStr(f[0]) + " to" + NumStr(f[n - 1]) + " by" +
                                 NumStr(f[1] - f[0]) + ", " + std::to_string(n) + " points";
    EXPECT_NEAR(f[0], want.start, 1e-6) << measured;
    EXPECT_NEAR(f[1] - f[0], want.step, 1e-6) << measured;
    EXPECT_NEAR(f[n - 1], want.end, 1e-6) << measured;
    EXPECT_EQ(n, Rnd((want.end - want.start) / want.step) + 1) << measured;
    test::SaveMainWindowPng(std::string("kept_path_") + c.name + "_next_scan");
  }

  static QImage Picture() {
    int w = 0, h = 0;
    ClientSize(main_win, w, h);
    return main_win.impl->image.copy(0, 0, w, h);
  }

  // Whether a person can open the top menu of this caption on the main
  // window's menu bar.
  static bool TopMenuUsable(const std::string& caption) {
    if (const QMenuBar* bar = main_win.impl->menubar) {
      for (const QAction* a : bar->actions())
        if (a->text().toStdString() == caption) return a->isEnabled();
    }
    ADD_FAILURE() << "no menu " << caption;
    return false;
  }

  // Both ports' kept scans over 1 to 32.5 MHz, each with its title (and a
  // file's name when loaded from it), then the mode `port` shown.
  void KeepScans(const PathCase& c) {
    WatchForLostInstrument();
    Begin();
    Calibrate(1, 32.5, 0.5);
    PortB_on = 1;
    CalibrateThrough(1, 32.5, 0.5);
    PortB_on = 0;
    cal_start_freq = 1;
    cal_end_freq = 32.5;
    cal_delta_freq = 0.5;
    Rbridge = 50;
    // In force from its file, as start-up loads it.
    cal_folder = Folder();
    cal_comment = "fixture";
    testhook::QueueFileAnswer(Folder() + "/fixture.vcal");
    ASSERT_TRUE(SaveCalFile());
    file_name = cal_file_path;
    GetPortACal(0);
    ASSERT_EQ(vna_status, 0);
    ASSERT_NEAR(cal_end_freq, 32.5, 1e-9);
    sv_start = 1;
    sv_end = 32.5;
    plot_swrA = plot_zmagA = 1;
    plot_Q = plot_rsA = plot_rpA = plot_rt = plot_ZphaseA = 0;
    swrstyle = zmagstyle = 0;
    zmag_scale = 2000;
    Sim().SetDut("series:r=20,l=1u,c=100p");
    Sim().SetDutB("atten:db=6");
    count_a_ = average;
    for (int port : {0, 1}) {
      if (port == 1) {
        DispatchCommand(kBtnPortAB);
        ASSERT_EQ(PortB_on, 1);
        PortBMode();
        if (c.avg_b > 0) AverageADC(c.avg_b);
      }
      ScanButton(1, 32.5, 0.5);
      ASSERT_EQ(vna_status, 0);
      test::AnswerDialog(" Enter a comment", {{1, port == 0 ? "dipole" : "filter"}}, 2);
      DispatchCommand(kBtnComment);
      if (c.from_file && c.port == port) {
        const std::string file = Folder() + (port == 0 ? "/kept.scn" : "/kept.scnb");
        testhook::QueueFileAnswer(file);
        DispatchCommand(kSaveGraph);
        testhook::QueueFileAnswer(file);
        DispatchCommand(kLoadGraph);
        ASSERT_EQ(vna_status, 0);
      }
    }
    if (c.port == 0) DispatchCommand(kBtnPortAB);
    ASSERT_EQ(PortB_on, c.port);
    if (c.user_step > 0) {
      test::AnswerDialog("", {{2, "1"}, {3, "32.5"}, {4, NumStr(c.user_step)}}, 10);
      DispatchCommand(kBtnLimits);
      ASSERT_EQ(delta_freq, c.user_step);
      ASSERT_EQ(c.port == 0 ? scana_ok : scanb_ok, 1) << "a new step keeps the scan";
    }
    kept_stamps_[0] = scanA_stamp;
    kept_stamps_[1] = scanB_stamp;
    // The picture the path starts from: the kept scan with its readout.
    cursor_x = 0;
    RedrawGraph();
    testhook::ClearLogs();
  }

  // Where the person at the calibration stops it: Cancel at a prompt, or
  // Halt during the open pass.
  enum class Stop { kNone, kLimits, kShort, kOpen, kLoad, kRstd, kPortB, kSave, kHaltOpen };

  // The person at the calibration: limits 1 to 31 MHz by 0.5 MHz, each
  // standard connected at its prompt, the Port B calibration (a through, or
  // the reference line of MUX channel 1 with `mux`) when `port_b`, the file
  // saved with a comment.
  void AnswerCal(Stop stop, bool port_b, bool mux = false, const std::string& end = "31") {
    if (stop == Stop::kLimits) {
      test::AnswerDialog(" Cal Limits", {}, 8);
      return;
    }
    test::AnswerDialog(" Cal Limits", {{2, "1"}, {3, end}, {4, "0.5"}, {5, "100"}, {21, "4"}}, 7);
    const std::pair<const char*, Stop> standards[] = {
        {"short", Stop::kShort}, {"open", Stop::kOpen}, {"load", Stop::kLoad}};
    for (const auto& [device, cancel] : standards) {
      Prompt(stop != cancel, [this, d = std::string(device)] { Sim().SetDut(d); });
      if (stop == cancel) return;
      if (stop == Stop::kHaltOpen && cancel == Stop::kOpen) return;
    }
    if (stop == Stop::kRstd) {
      test::AnswerDialog(" Cal Standard (ohms)", {}, 3);
      return;
    }
    test::AnswerDialog(" Cal Standard (ohms)", {{1, "50"}}, 2);
    testhook::QueueMsgBoxAnswer(port_b ? kIdYes : kIdNo, " Cal B Option ");
    if (port_b) {
      Prompt(stop != Stop::kPortB, [this] { Sim().SetDutB("thru"); });
      if (stop != Stop::kPortB && !mux) testhook::QueueMsgBoxAnswer(kIdOk, " Port B Cal");
    }
    Prompt(stop != Stop::kSave);
    if (stop != Stop::kSave) {
      test::AnswerDialog(" Enter a comment", {{1, "bench"}}, 2);
      testhook::QueueFileAnswer(Folder() + "/bench.vcal");
    }
    testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");  // the file read back
  }
  // A calibration prompt: Continue after `act`, or Cancel.
  static void Prompt(bool go_on, std::function<void()> act = nullptr) {
    testhook::Answer a;
    a.press = go_on ? 1 : 2;
    a.act = std::move(act);
    testhook::QueueAnswer(a);
  }
  // The loads of the kept scans back on the ports.
  void LoadsBack() {
    Sim().SetDut("series:r=20,l=1u,c=100p");
    Sim().SetDutB("atten:db=6");
  }
  void RunBandCal(Stop stop, bool port_b, const std::string& end = "31") {
    AnswerCal(stop, port_b, false, end);
    DispatchCommand(kCalBand2);
    LoadsBack();
  }

  // The TDR trace the program keeps at exit, where TDR mode finds it: a
  // file written by the program (tests/tdr/data).
  static void KeepTdrTrace() {
    std::filesystem::copy_file(std::string(VNA_SOURCE_DIR) + "/tests/tdr/data/n256.tdr",
                               "last_VNATDR_file.tdr");
  }

  // A Port A calibration at the TDR sweep's frequencies (0.1 MHz, then
  // 1.25 to 160 MHz at 100 ft full scale), as its standards read there; the
  // kept scans' arrays are not touched.
  void CalibrateForTdr() {
    std::vector<double> freqs = {0.1};
    for (int k = 1; k <= 128; ++k) freqs.push_back(1.25 * k);
    // Port A's path with its relays on, as a calibration sets it: the
    // scans before left the Port B path and the relays off.
    transmission_mode = 0;
    ProgRelay(3);
    test::CalibratePortAOnSim(Sim(), freqs);
    ProgRelay(0);
    cal_start_freq = freqs.front();
    cal_end_freq = freqs.back();
    cal_delta_freq = 1.25;
    Sim().SetDut("line:z0=50,vf=0.66,len=10,end=r=100");
  }
  static std::string TdrFileBytes() {
    std::ifstream in("last_VNATDR_file.tdr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Halt(std::function<bool()> when) {
    testhook::SetPumpHook([when] {
      if (!when()) return;
      testhook::SetPumpHook(nullptr);
      DispatchCommand(kBtnHalt);
    });
  }

  // A file that is no scan, refused by the loader of the port shown.
  void RefusedLoad(bool port_b) {
    const std::string file = Folder() + (port_b ? "/bad.scnb" : "/bad.scn");
    std::ofstream(file) << "not a scan\r\n1e999\r\n";
    testhook::QueueFileAnswer(file);
    DispatchCommand(kLoadGraph);
  }

  void RunPath(const PathCase& c) {
    const bool b = c.port != 0;
    switch (c.path) {
      case Path::kScanEndsWell:
        DispatchCommand(kBtnScan);
        break;
      case Path::kFirstNoReference:
        Sim().Fault("noref");
        DispatchCommand(kBtnScan);
        Sim().Fault("none");
        break;
      case Path::kFirstNoReplyIgnored:
        testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
        Sim().Fault("silence");
        DispatchCommand(kBtnScan);
        Sim().Fault("none");
        break;
      case Path::kFirstOverload:
        Sim().Fault("overload");
        DispatchCommand(kBtnScan);
        Sim().Fault("none");
        break;
      case Path::kRefused: {
        int& cal = b ? PortB_cal : PortA_cal;
        cal = 0;
        DispatchCommand(kBtnScan);
        cal = 1;
        break;
      }
      case Path::kPartWay:
        if (b) {
          FaultAt(20, "overload");
        } else {
          testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
          FaultAt(20, "silence");
        }
        DispatchCommand(kBtnScan);
        Sim().Fault("none");
        break;
      case Path::kHalted:
        scanloop = 0;
        Halt([] { return scan_running != 0 && scanloop >= 30; });
        DispatchCommand(kBtnScan);
        break;
      case Path::kRecycle:
        recycle_count = Recycle_depth = 0;
        recycle_delay = 1;
        Halt([] { return recycle_scans_done >= 3 && scan_running == 0; });
        DispatchCommand(kBtnRecycle);
        break;
      case Path::kCalA:
        RunBandCal(Stop::kNone, false);
        break;
      case Path::kCalAOtherRange:
        RunBandCal(Stop::kNone, false, "21");
        break;
      case Path::kCalAB:
        RunBandCal(Stop::kNone, true);
        break;
      case Path::kCalABThenPortB:
        RunBandCal(Stop::kNone, true);
        DispatchCommand(kBtnPortAB);
        break;
      case Path::kCalCancelLimits:
        RunBandCal(Stop::kLimits, false);
        break;
      case Path::kCalCancelShort:
        RunBandCal(Stop::kShort, false);
        break;
      case Path::kCalCancelOpen:
        RunBandCal(Stop::kOpen, false);
        break;
      case Path::kCalCancelLoad:
        RunBandCal(Stop::kLoad, false);
        break;
      case Path::kCalCancelRstd:
        RunBandCal(Stop::kRstd, false);
        break;
      case Path::kCalCancelPortB:
        RunBandCal(Stop::kPortB, true);
        break;
      case Path::kCalCancelSave:
        RunBandCal(Stop::kSave, false);
        break;
      case Path::kCalHalted:
        AnswerCal(Stop::kHaltOpen, false);
        for (int i = 0; i < kCalTableSize; ++i) CalDataA[i].openR = 0;
        testhook::SetPumpHook([] {
          if (CalinProgress == 0 || scan_running == 0 || CalDataA[5].openR == 0) return;
          testhook::SetPumpHook(nullptr);
          PostEvent(main_win, kEvCommand, kBtnHalt);
        });
        DispatchCommand(kCalBand2);
        LoadsBack();
        break;
      case Path::kCalBOnly:
      case Path::kCalBOnlyCancel: {
        const bool go_on = c.path == Path::kCalBOnly;
        testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
        Prompt(go_on, [this] { Sim().SetDutB("thru"); });
        if (go_on) {
          testhook::QueueMsgBoxAnswer(kIdOk, " Port B Cal");
          test::AnswerDialog(" Enter a comment", {{1, "bench"}}, 2);
          testhook::QueueFileAnswer(Folder() + "/bench.vcal");
        }
        DispatchCommand(kCalPortB);
        LoadsBack();
        break;
      }
      case Path::kCalBOnlyHalted: {
        // Halted once its first pass has measured a few points.
        testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
        Prompt(true, [this] { Sim().SetDutB("thru"); });
        const size_t shown = CalBPointsShown();
        testhook::SetPumpHook([shown] {
          if (CalinProgress == 0 || CalBPointsShown() < shown + 4) return;
          testhook::SetPumpHook(nullptr);
          PostEvent(main_win, kEvCommand, kBtnHalt);
        });
        DispatchCommand(kCalPortB);
        LoadsBack();
        break;
      }
      case Path::kMultiChannelCancel:
        GetDayNumber();
        Mux_Cal = day_number;
        cal_band = 2;
        AnswerCal(Stop::kLimits, true, true);
        DispatchCommand(kCalMultiChannel);
        break;
      case Path::kMultiChannel:
        // The relays' contacts were cleaned today: one cleaning cycle.
        GetDayNumber();
        Mux_Cal = day_number;
        cal_band = 2;
        // Channel 1 with Port A, channel 2, then no more.
        AnswerCal(Stop::kNone, true, true);
        testhook::QueueMsgBoxAnswer(kIdYes, " Chan 2 ");
        testhook::QueueMsgBoxAnswer(kIdNo, " Chan 3 ");
        testhook::QueueMsgBoxAnswer(kIdOk, " Multichan Cal Complete");
        DispatchCommand(kCalMultiChannel);
        LoadsBack();
        break;
      case Path::kReconnect:
        test::AnswerDialog(" Enter Comm Port", {{1, NumStr(commport)}}, 2);
        DispatchCommand(kEnterCommPort);
        break;
      case Path::kPortSwitch:
        DispatchCommand(kBtnPortAB);
        break;
      case Path::kRecallStateOtherPort:
        // A state file saved in the other port's mode.
        DispatchCommand(kBtnPortAB);
        testhook::QueueFileAnswer(Folder() + "/other.stat");
        DispatchCommand(kSaveState);
        DispatchCommand(kBtnPortAB);
        testhook::QueueFileAnswer(Folder() + "/other.stat");
        DispatchCommand(kRecallState);
        break;
      case Path::kLoadCalAOnly: {
        // A file of this calibration's Port A part alone, loaded as a person
        // loads one.
        const std::string file = Folder() + "/a_only.vcal";
        const int had_b = PortB_cal;
        PortB_cal = 0;
        testhook::QueueFileAnswer(file);
        ASSERT_TRUE(SaveCalFile());
        PortB_cal = had_b;
        testhook::QueueFileAnswer(file);
        testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");
        DispatchCommand(kLoadCalFile);
        EXPECT_EQ(PortB_cal, 0);
        break;
      }
      case Path::kTdrOn:
        DispatchCommand(kTdrMode);
        break;
      case Path::kTdrOnWithTrace:
        KeepTdrTrace();
        DispatchCommand(kTdrMode);
        break;
      case Path::kTdrOff:
        KeepTdrTrace();
        DispatchCommand(kTdrMode);
        testhook::ClearLogs();
        DispatchCommand(kTdrMode);
        break;
      case Path::kScales:
        test::AnswerDialog(" Graph  Scales", {}, 7);
        DispatchCommand(kBtnScales);
        break;
      case Path::kTdrScales:
        KeepTdrTrace();
        DispatchCommand(kTdrMode);
        test::AnswerDialog("", {{1, "200"}}, 8);
        DispatchCommand(kBtnScales);
        break;
      case Path::kResize:
        WinWidth = 950;
        WinHeight = 680;
        ReopenMainWindow(0);
        break;
      case Path::kScanLimits:
      case Path::kNewScanLimits:
      case Path::kNewScanStep:
        test::AnswerDialog("",
                           {{2, "1"},
                            {3, c.path == Path::kNewScanLimits ? "20" : "32.5"},
                            {4, c.path == Path::kNewScanStep ? "0.25" : "0.5"}},
                           10);
        DispatchCommand(kBtnLimits);
        break;
      case Path::kRecallState:
      case Path::kRecallOtherLimits:
        if (c.path == Path::kRecallOtherLimits) end_freq = 20;
        testhook::QueueFileAnswer(Folder() + "/mine.stat");
        DispatchCommand(kSaveState);
        end_freq = 32.5;
        testhook::QueueFileAnswer(Folder() + "/mine.stat");
        DispatchCommand(kRecallState);
        break;
      case Path::kLoadScan: {
        const std::string file = Folder() + (b ? "/again.scnb" : "/again.scn");
        testhook::QueueFileAnswer(file);
        DispatchCommand(kSaveGraph);
        testhook::QueueFileAnswer(file);
        DispatchCommand(kLoadGraph);
        break;
      }
      case Path::kRefusedLoad:
        RefusedLoad(b);
        break;
      case Path::kPartWayThenRefusedLoad:
        testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
        FaultAt(20, "silence");
        DispatchCommand(kBtnScan);
        Sim().Fault("none");
        RefusedLoad(b);
        break;
      case Path::kCalOverScanLimits:
        RunBandCal(Stop::kNone, false, "32.5");
        break;
      case Path::kLoadConfig: {
        const std::string file = Folder() + "/mine.cfg";
        std::filesystem::copy_file(
            std::string(VNA_SOURCE_DIR) + "/src/files/defaults/_VNA_Config_1.cfg", file);
        testhook::QueueFileAnswer(file);
        DispatchCommand(kLoadConfig);
        break;
      }
      case Path::kConfigNotFound:
        testhook::QueueFileAnswer(Folder() + "/none.cfg");
        DispatchCommand(kLoadConfig);
        break;
      case Path::kSwapGraphs:
        DispatchCommand(kSwapGraphs);
        break;
      case Path::kRescanThenPortSwitch:
        test::AnswerDialog("Enter Center Freq (0=Don't rescan)", {{1, "16"}}, 2);
        test::AnswerDialog("Scan Half-Width", {{1, "2"}}, 2);
        dsp_filter = 1;
        DispatchCommand(kDspFilter1);
        DispatchCommand(kBtnPortAB);
        break;
      case Path::kRescanFails: {
        test::AnswerDialog("Enter Center Freq (0=Don't rescan)", {{1, "16"}}, 2);
        test::AnswerDialog("Scan Half-Width", {{1, "2"}}, 2);
        Sim().Fault("noref");
        dsp_filter = 1;
        DispatchCommand(kDspFilter1);
        Sim().Fault("none");
        break;
      }
      case Path::kTdrRunFailsFirst:
      case Path::kTdrRunFailsPartWay:
      case Path::kTdrRunHalted:
      case Path::kTdrRunFailsWithNoTrace: {
        CalibrateForTdr();
        if (c.path != Path::kTdrRunFailsWithNoTrace) KeepTdrTrace();
        DispatchCommand(kTdrMode);
        ASSERT_EQ(tdr_trace_points, c.path == Path::kTdrRunFailsWithNoTrace ? 0 : 256);
        const std::string file = TdrFileBytes();
        testhook::ClearLogs();
        freq = 0;  // not the calibration's last frequency
        if (c.path == Path::kTdrRunHalted) {
          Halt([] { return scan_running != 0 && freq > 50; });
        } else {
          // A reply of zeros, where the link sets no status: at the sweep's
          // first point (0.1 MHz), or its fourth (3.75 MHz).
          Sim().Fault(c.path == Path::kTdrRunFailsPartWay ? "nosignal 1 after 3" : "nosignal 1");
        }
        DispatchCommand(kBtnScan);
        Sim().Fault("none");
        EXPECT_EQ(tdr_trace_points, c.path == Path::kTdrRunFailsWithNoTrace ? 0 : 256);
        EXPECT_EQ(TdrFileBytes(), file) << "the TDR file as it was";
        EXPECT_EQ(testhook::MsgBoxes().size(), c.path == Path::kTdrRunHalted ? 0u : 1u);
        break;
      }
      case Path::kMailboxOtherPortFails: {
        // A request for the other port whose scan measures nothing: the
        // user's port, its title and its screen stay.
        const std::string title = b ? PortB_title : PortA_title;
        Sim().Fault("noref");
        testing::MailboxRequest({{"startfreq", "1"},
                                 {"endfreq", "32.5"},
                                 {"deltafreq", "0.5"},
                                 {"scanport", b ? "0" : "1"}});
        Sim().Fault("none");
        EXPECT_EQ(b ? PortB_title : PortA_title, title) << "the title of the user's port";
        break;
      }
      case Path::kMailbox:
      case Path::kMailboxFails:
      case Path::kMailboxOtherPort:
      case Path::kMailboxFailsOverOtherLimits:
      case Path::kMailboxOverOtherLimits:
      case Path::kMailboxOtherPortOverOtherLimitsThenBack: {
        if (c.path == Path::kMailboxFails || c.path == Path::kMailboxFailsOverOtherLimits) {
          Sim().Fault("noref");
        }
        const bool back = c.path == Path::kMailboxOtherPortOverOtherLimitsThenBack;
        const bool other = c.path == Path::kMailboxFailsOverOtherLimits ||
                           c.path == Path::kMailboxOverOtherLimits || back;
        testing::MailboxRequest(
            {{"startfreq", "1"},
             {"endfreq", other ? "20" : "32.5"},
             {"deltafreq", "0.5"},
             {"scanport", b != (c.path == Path::kMailboxOtherPort || back) ? "1" : "0"}});
        Sim().Fault("none");
        if (back) DispatchCommand(kBtnPortAB);
        break;
      }
    }
    PumpEvents();
  }

  // Pixels of the two pictures that differ outside `allowed`: "same", or
  // how many and where the first and last are.
  static std::string Compare(const QImage& a, const QImage& b, const std::vector<QRect>& allowed) {
    if (a.size() != b.size()) return "sizes differ";
    int count = 0;
    std::string where;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        if (a.pixel(x, y) == b.pixel(x, y)) continue;
        bool ok = false;
        for (const QRect& r : allowed) ok = ok || r.contains(x, y);
        if (ok) continue;
        const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        where = count++ == 0 ? at : where.substr(0, where.find(' ')) + " .. " + at;
      }
    return count == 0 ? "same" : std::to_string(count) + " pixels differ " + where;
  }

  // The trace's pixel at the file's point k, or beside it (lines are two
  // pixels wide): |Z| on Port A, S21 on Port B.
  static bool TraceAt(const QImage& img, double f, double v, bool port_b) {
    const int x = Rnd(graph_left + (f - graph_start) * px_per_MHz);
    const double row = port_b ? graph_top + Zero_Ref * grid_units_per_div - v * s21mag_yscale
                              : graph_zero_y - v * zmag_yscale;
    const int y = std::clamp(Rnd(row), graph_clip_top, graph_clip_bottom);
    for (int dy = -1; dy <= 1; ++dy)
      if (img.valid(x, y + dy) && qt::Packed(QColor(img.pixel(x, y + dy))) == cycle_colors[0])
        return true;
    return false;
  }

  // What Save writes for the port shown, against the picture: the file's
  // points on its trace, its date stamp and title where the graph prints
  // them; no file, no trace.
  void ExpectSaveDrawn(const QImage& shown) {
    if (tdr_mode != 0) {
      // Save writes the TDR trace, with the stamp the TDR screen shows.
      const std::string path = Folder() + "/saved.tdr";
      if (tdr_trace_points < 4) {
        // No trace: the Save command, as a person gives it, says there is
        // none to save, and writes no file.
        testhook::ClearLogs();
        testhook::QueueMsgBoxAnswer(kIdOk, " Save TDR File");
        DispatchCommand(kSaveGraph);
        ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
        EXPECT_EQ(testhook::MsgBoxes()[0].text, "There is no measured TDR trace to save.");
        EXPECT_TRUE(testhook::FileDialogs().empty());
        EXPECT_TRUE(testhook::Dialogs().empty()) << "a comment asked for nothing to save";
        EXPECT_FALSE(std::filesystem::exists(path));
        return;
      }
      testhook::QueueFileAnswer(path);
      SaveScanA();
      const std::vector<std::string> l = test::FileLines(path);
      ASSERT_GT(l.size(), 28u);
      const test::TextFont font{"arial", font_size + 1, font_weight};
      EXPECT_EQ(test::MissingInk(shown, font, l[0], kStampX, StampY(), Black), 0) << l[0];
      return;
    }
    const bool b = PortB_on != 0;
    const std::string path = Folder() + (b ? "/ZiviRURGraphB.scnb" : "/ZiviRURGraph.scn");
    std::filesystem::remove(path);
    save_mode = 1;
    if (b) {
      SaveScanB();
    } else {
      SaveScanA();
    }
    if (!std::filesystem::exists(path)) {
      cursor_x = 0;
      DrawGraph();
      EXPECT_EQ(Compare(shown, Picture(), {}), "same") << "Save writes no scan: the empty frame";
      // The Save command, as a person gives it, says there is none.
      const std::string port = b ? "B" : "A";
      testhook::ClearLogs();
      testhook::QueueMsgBoxAnswer(kIdOk, " Save Port " + port + " Graph");
      DispatchCommand(kSaveGraph);
      ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
      EXPECT_EQ(testhook::MsgBoxes()[0].text,
                "There is no measured Port " + port + " scan to save.");
      EXPECT_FALSE(std::filesystem::exists(path));
      return;
    }
    std::vector<double> freq, value;
    if (b) {
      const test::FileScanB s = test::ReadScanB(path);
      freq = s.freq;
      value = s.s21;
      freq.resize(s.count);
      value.resize(s.count);
    } else {
      const test::FileScanA s = test::ReadScanA(path);
      freq = s.freq;
      value = s.zmag;
    }
    const int n = static_cast<int>(freq.size());
    ASSERT_GE(n, 5);
    for (int k : {n / 5, 2 * n / 5, 4 * n / 5}) {
      EXPECT_TRUE(TraceAt(shown, freq[k], value[k], b))
          << "Save's point " << k << " at " << freq[k];
    }
    const std::vector<std::string> l = test::FileLines(path);
    const std::string stamp = l[0].substr(0, l[0].find("    prog_ver="));
    const test::TextFont font{"arial", font_size + 1, font_weight};
    if (stamp.find_first_not_of(' ') != std::string::npos) {
      EXPECT_EQ(test::MissingInk(shown, font, stamp, kStampX, StampY(), Black), 0)
          << "Save's date stamp " << stamp;
    }
    std::string title = l[b ? 28 : 16];
    title.erase(title.find_last_not_of(" \t") + 1);
    title.erase(0, title.find_first_not_of(" \t"));
    if (!title.empty()) {
      const int x = graph_mid_x - test::Advance(font, title) / 2;
      EXPECT_EQ(test::MissingInk(shown, font, title, x, title_y, title_color), 0)
          << "Save's title " << title;
    }
  }

 private:
  testing::ScopedEnv registry_;
  testing::TempDir cwd_;        // the current folder, where the TDR trace is kept
  std::string kept_stamps_[2];  // the date stamps of the two kept scans
  int count_a_ = 0;             // Port A's own averaging count
};

TEST_P(KeptScanPaths, TheScreenIsTheRedrawOfTheScanSaveWrites) {
  const PathCase& c = GetParam();
  KeepScans(c);
  if (HasFatalFailure()) return;
  cursor_x = 0;  // the readout at the graph's middle draws, as after a move of the mouse
  RunPath(c);
  testhook::SetPumpHook(nullptr);
  const QImage shown = Picture();
  test::SaveMainWindowPng(std::string("kept_path_") + c.name);

  // What says why a scan measured nothing stays, whole, in its place.
  std::vector<QRect> notes;
  for (const auto& [head, step] : c.notes) {
    testhook::PrintRecord note{"", 0, 0, "", 0};
    for (const auto& p : testhook::Prints())
      if (p.window == main_win.name && p.text.rfind(head, 0) == 0) note = p;
    ASSERT_FALSE(note.text.empty()) << "no note " << head;
    const test::TextFont f{"arial", font_size + step, font_weight};
    const std::string letters = note.text.substr(0, note.text.find_last_not_of(' ') + 1);
    EXPECT_EQ(test::MissingInk(shown, f, letters, note.x, note.y, note.color), 0) << letters;
    notes.emplace_back(note.x, note.y, test::Advance(f, note.text), test::LineHeight(f) + 2);
  }

  // A halted scan draws the rest of its list with the last reading,
  // dotted: not measured, not kept, not redrawn.
  if (c.path == Path::kHalted) {
    const int n = PortB_on != 0 ? scanB_npoints : scanA_npoints;
    const double f = (PortB_on != 0 ? scanB_freq : scanA_freq)[n - 1];
    const int x = Rnd(graph_left + (f - graph_start) * px_per_MHz);
    notes.emplace_back(x, graph_top - 4, graph_right - x + 3, graph_bottom - graph_top + 6);
  }

  // Recycle's passes draw over each other: the readout's line, drawn after
  // the first, lies under the traces of the later ones where they cross it.
  if (c.path == Path::kRecycle) {
    notes.emplace_back(graph_mid_x + 1, graph_top, 1, graph_bottom - graph_top + 1);
  }

  // A finished Port A calibration shows the graph over its own range until
  // the next redraw, which the scan limits then give again.
  const double limits[3] = {start_freq, end_freq, delta_freq};
  if (c.path == Path::kCalAOtherRange || c.path == Path::kCalOverScanLimits) {
    start_freq = cal_start_freq;
    end_freq = cal_end_freq;
    delta_freq = cal_delta_freq;
  }
  cursor_x = 0;
  RedrawGraph();
  test::SaveMainWindowPng(std::string("kept_path_") + c.name + "_redrawn");
  EXPECT_EQ(Compare(shown, Picture(), notes), "same") << "the screen against a full redraw";
  ExpectNothingAmiss(shown, c, "the screen");
  ExpectNothingAmiss(Picture(), c, "a redraw");
  ExpectSaveDrawn(shown);
  start_freq = limits[0];
  end_freq = limits[1];
  delta_freq = limits[2];
  ExpectNextScan(c);
}

// clang-format off
const PathCase kPaths[] = {
    {"a_ends_well", "uhf", 0, false, Path::kScanEndsWell, {}},
    {"b_ends_well", "uhf", 1, false, Path::kScanEndsWell, {}},
    {"a_first_noref_file", "uhf", 0, true, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}},
    {"a_first_noref_file_7306", "7306", 0, true, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}},
    {"a_first_noreply", "uhf", 0, false, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}},
    {"a_first_noreply_7306", "7306", 0, true, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}},
    {"a_first_overload", "uhf", 0, false, Path::kFirstOverload, {}},
    {"a_refused", "uhf", 0, false, Path::kRefused, {}},
    {"b_first_noref_file", "uhf", 1, true, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}},
    {"b_first_noreply", "7306", 1, false, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}},
    {"b_first_overload", "uhf", 1, false, Path::kFirstOverload, {}},
    {"b_refused", "uhf", 1, false, Path::kRefused, {}},
    {"a_part_way", "uhf", 0, false, Path::kPartWay, {{"  === No data", 0}}},
    {"b_part_way", "uhf", 1, false, Path::kPartWay, {}},
    {"a_halted", "uhf", 0, false, Path::kHalted, {}},
    {"b_halted", "uhf", 1, false, Path::kHalted, {}},
    {"a_recycle", "uhf", 0, false, Path::kRecycle, {{" Recycle=", -1}}},
    {"b_recycle", "uhf", 1, false, Path::kRecycle, {{" Recycle=", -1}}},
    {"cal_a", "uhf", 0, false, Path::kCalA, {}},
    {"cal_a_other_range", "7306", 1, false, Path::kCalAOtherRange, {}, 0, {1, 22.5, 0.5}, 0},
    {"cal_ab", "uhf", 1, false, Path::kCalAB, {}, 0, {}, 0},
    {"cal_ab_then_port_b", "uhf", 1, true, Path::kCalABThenPortB, {}},
    {"cal_ab_7306", "7306", 0, false, Path::kCalAB, {}},
    {"cal_cancel_limits", "uhf", 0, false, Path::kCalCancelLimits, {}},
    {"cal_cancel_short", "uhf", 0, false, Path::kCalCancelShort, {}},
    {"cal_cancel_open", "uhf", 1, false, Path::kCalCancelOpen, {}},
    {"cal_cancel_load", "uhf", 0, false, Path::kCalCancelLoad, {}},
    {"cal_cancel_rstd", "uhf", 0, false, Path::kCalCancelRstd, {}},
    {"cal_cancel_port_b", "uhf", 1, false, Path::kCalCancelPortB, {}, 0, {}, 0},
    {"cal_cancel_save", "uhf", 0, false, Path::kCalCancelSave, {}},
    {"cal_halted", "uhf", 0, false, Path::kCalHalted, {}},
    {"cal_b_only_from_a", "uhf", 0, false, Path::kCalBOnly, {}, 0, {}, 1},
    {"cal_b_only", "7306", 1, false, Path::kCalBOnly, {}},
    {"cal_b_only_cancel", "uhf", 0, false, Path::kCalBOnlyCancel, {}},
    {"cal_b_only_halted", "uhf", 1, false, Path::kCalBOnlyHalted, {}},
    {"multichannel_cal", "uhf", 0, false, Path::kMultiChannel, {}, 0, {}, 1},
    {"multichannel_cal_cancel", "uhf", 1, false, Path::kMultiChannelCancel, {}},
    {"reconnect_a", "uhf", 0, true, Path::kReconnect, {}},
    {"reconnect_b", "7306", 1, false, Path::kReconnect, {}},
    {"port_switch_to_b", "uhf", 0, false, Path::kPortSwitch, {}, 0, {}, 1},
    {"port_switch_to_a", "7306", 1, true, Path::kPortSwitch, {}, 0, {}, 0},
    {"tdr_on", "uhf", 0, false, Path::kTdrOn, {}},
    {"tdr_on_with_trace", "7306", 1, false, Path::kTdrOnWithTrace, {}, 0, {}, 0},
    {"tdr_off", "uhf", 0, true, Path::kTdrOff, {}},
    {"scales_a", "uhf", 0, true, Path::kScales, {}},
    {"scales_b", "uhf", 1, false, Path::kScales, {}},
    {"tdr_scales", "uhf", 0, false, Path::kTdrScales, {}},
    {"resize_a", "uhf", 0, true, Path::kResize, {}},
    {"resize_b", "uhf", 1, false, Path::kResize, {}},
    {"scan_limits_a", "uhf", 0, true, Path::kScanLimits, {}},
    {"scan_limits_new_b", "uhf", 1, false, Path::kNewScanLimits, {}, 0, {1, 21, 0.5}},
    {"scan_limits_new_step_file", "uhf", 0, true, Path::kNewScanStep, {}, 0, {1, 32.5, 0.25}},
    {"scan_limits_new_step_file_b", "uhf", 1, true, Path::kNewScanStep, {}, 0, {1, 32.5, 0.25}},
    {"recall_state", "uhf", 0, true, Path::kRecallState, {}},
    {"recall_state_other_limits", "uhf", 1, false, Path::kRecallOtherLimits, {}, 0, {1, 21, 0.5}},
    {"load_scan_a", "uhf", 0, false, Path::kLoadScan, {}},
    {"load_scan_b", "uhf", 1, false, Path::kLoadScan, {}},
    {"refused_load_a", "uhf", 0, true, Path::kRefusedLoad, {}},
    {"refused_load_b", "uhf", 1, false, Path::kRefusedLoad, {}},
    {"load_config", "uhf", 0, true, Path::kLoadConfig, {}},
    {"config_not_found", "uhf", 1, false, Path::kConfigNotFound, {}},
    {"swap_graphs", "uhf", 0, false, Path::kSwapGraphs, {}},
    {"mailbox_a", "uhf", 0, false, Path::kMailbox, {}},
    {"mailbox_b_from_a", "uhf", 0, false, Path::kMailboxOtherPort, {}, 0, {}, 1},
    {"mailbox_fails", "uhf", 0, true, Path::kMailboxFails, {{"    ****   There is no reference", 0}}},
    {"dsp_rescan_fails", "uhf", 0, true, Path::kRescanFails, {{"*** No Reference signal at", 0}}},
    {"mailbox_fails_over_other_limits", "7306", 1, false, Path::kMailboxFailsOverOtherLimits, {{"    ****   There is no reference", 0}}},
    // A step of the user's own, then a path that could put another in force.
    {"new_step_a_first_noref", "uhf", 0, false, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_a_first_noreply", "7306", 0, true, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}, 0.25},
    {"new_step_a_first_overload", "uhf", 0, false, Path::kFirstOverload, {}, 0.25},
    {"new_step_a_refused", "uhf", 0, true, Path::kRefused, {}, 0.25},
    {"new_step_b_first_noref", "uhf", 1, false, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_b_first_noreply", "7306", 1, false, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}, 0.25},
    {"new_step_b_first_overload", "uhf", 1, true, Path::kFirstOverload, {}, 0.25},
    {"new_step_b_refused", "uhf", 1, false, Path::kRefused, {}, 0.25},
    {"new_step_a_part_way", "uhf", 0, false, Path::kPartWay, {{"  === No data", 0}}, 0.25},
    {"new_step_b_halted", "uhf", 1, false, Path::kHalted, {}, 0.25},
    {"new_step_mailbox_fails", "uhf", 0, true, Path::kMailboxFails, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_mailbox_fails_over_other_limits", "7306", 1, false, Path::kMailboxFailsOverOtherLimits, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_dsp_rescan_fails", "uhf", 0, true, Path::kRescanFails, {{"*** No Reference signal at", 0}}, 0.25},
    {"new_step_cal_a", "uhf", 0, false, Path::kCalA, {}, 0.25},
    {"new_step_cal_b_only", "uhf", 1, false, Path::kCalBOnly, {}, 0.25},
    {"new_step_cal_cancel_open", "uhf", 1, false, Path::kCalCancelOpen, {}, 0.25},
    {"new_step_multichannel_cal", "uhf", 0, false, Path::kMultiChannel, {}, 0.25, {}, 1},
    {"new_step_tdr_off", "uhf", 0, false, Path::kTdrOff, {}, 0.25},
    {"new_step_recall_state", "uhf", 1, true, Path::kRecallState, {}, 0.25},
    {"new_step_load_config", "uhf", 0, false, Path::kLoadConfig, {}, 0.25},
    {"new_step_reconnect", "7306", 1, false, Path::kReconnect, {}, 0.25},
    {"new_step_port_switch", "uhf", 0, false, Path::kPortSwitch, {}, 0.25, {}, 1},
    // A request's limits stay in force when its scan measures.
    {"mailbox_over_other_limits", "uhf", 0, false, Path::kMailboxOverOtherLimits, {}, 0, {1, 21, 0.5}},
    {"mailbox_b_over_other_limits_then_a", "uhf", 0, false, Path::kMailboxOtherPortOverOtherLimitsThenBack, {}, 0, {1, 21, 0.5}},
    // A rescan's limits and step stay in force for the next scan; the other
    // port's kept scan is drawn over its own.
    {"dsp_rescan_then_port_b", "uhf", 0, false, Path::kRescanThenPortSwitch, {}, 0, {15.84, 16.16, 0.001}, 1},
    // A calibration over the scan's own limits ends three steps past them:
    // the limits it leaves in force differ, and the kept scans are dropped.
    {"cal_over_scan_limits", "uhf", 0, false, Path::kCalOverScanLimits, {}, 0, {1, 33, 0.5}},
    {"cal_over_scan_limits_b", "7306", 1, true, Path::kCalOverScanLimits, {}, 0, {1, 33, 0.5}, 0},
    // A scan cut short prints no results, nor after a load that was refused.
    {"a_part_way_then_refused_load", "uhf", 0, false, Path::kPartWayThenRefusedLoad, {{"  === No data", 0}}},
    // A request for the other port that measures nothing gives the user's
    // port back with its limits.
    {"mailbox_b_fails_from_a", "uhf", 0, false, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}},
    {"mailbox_a_fails_from_b", "7306", 1, true, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}},
    {"new_step_mailbox_b_fails_from_a", "uhf", 0, true, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}, 0.25},
    // A TDR run that makes no trace: the kept trace, its title and stamp,
    // as a redraw draws them (the empty TDR screen without one). Its
    // calibration reaches past the scan limits, so the next scan ends a
    // step past them.
    {"tdr_run_fails_first", "7306", 0, false, Path::kTdrRunFailsFirst, {}, 0, {1, 33, 0.5}, 0},
    {"tdr_run_fails_part_way", "7306", 1, false, Path::kTdrRunFailsPartWay, {}, 0, {1, 33, 0.5}, 0},
    {"tdr_run_halted", "7306", 0, true, Path::kTdrRunHalted, {}, 0, {1, 33, 0.5}, 0},
    {"tdr_run_fails_with_no_trace", "7306", 0, false, Path::kTdrRunFailsWithNoTrace, {}, 0.25, {1, 33, 0.25}, 0},
    // Every path that changes the port does what Port A/B does: each port's
    // own averaging count, the captions and menus, and the redraw of the
    // port now in force.
    {"load_cal_a_only_in_b", "uhf", 1, false, Path::kLoadCalAOnly, {}, 0, {}, 0, 16},
    {"load_cal_a_only_in_b_file", "7306", 1, true, Path::kLoadCalAOnly, {}, 0.25, {}, 0, 16},
    {"recall_state_of_a_in_b", "uhf", 1, false, Path::kRecallStateOtherPort, {}, 0, {}, 0, 16},
    {"recall_state_of_b_in_a", "7306", 0, true, Path::kRecallStateOtherPort, {}, 0, {}, 1, 16},
    {"port_switch_to_a_counts", "uhf", 1, false, Path::kPortSwitch, {}, 0, {}, 0, 16},
    {"port_switch_to_b_counts", "uhf", 0, false, Path::kPortSwitch, {}, 0, {}, 1, 16},
    {"tdr_on_from_b_counts", "uhf", 1, false, Path::kTdrOnWithTrace, {}, 0, {}, 0, 16},
    {"tdr_off_from_b_counts", "7306", 1, true, Path::kTdrOff, {}, 0, {}, 0, 16},
    {"mailbox_b_from_a_counts", "uhf", 0, false, Path::kMailboxOtherPort, {}, 0, {}, 1, 16},
    {"mailbox_a_fails_from_b_counts", "uhf", 1, false, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}, 0, {}, -1, 16},
    {"cal_b_only_halted_counts", "uhf", 1, false, Path::kCalBOnlyHalted, {}, 0, {}, -1, 16},
    {"cal_b_only_halted_from_a_counts", "uhf", 0, false, Path::kCalBOnlyHalted, {}, 0, {}, 0, 16},
    {"cal_b_only_from_a_counts", "uhf", 0, false, Path::kCalBOnly, {}, 0, {}, 1, 16},
    {"cal_a_from_b_counts", "7306", 1, false, Path::kCalA, {}, 0, {}, 0, 16},
    {"cal_ab_from_b_counts", "uhf", 1, true, Path::kCalAB, {}, 0, {}, 0, 16},
    {"multichannel_cal_from_a_counts", "uhf", 0, false, Path::kMultiChannel, {}, 0, {}, 1, 16},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, KeptScanPaths, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vna
