// A live scan that measured nothing (refused, or failing at its first
// reading) leaves the port's stored scan as it was, and Save and the exit
// write it: the graph after that scan, the cursor readout and every redraw
// show that same scan, not an empty frame; and the next Scan measures the
// limits and step the user set before it. Against the simulator, on both
// ports.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "graph/cursor_readout.h"
#include "graph/redraw.h"
#include "instrument/link_lost.h"
#include "instrument/measurement_reply.h"
#include "scan/scan_a.h"
#include "scan/scan_sim.h"
#include "support/glyphs.h"

namespace vna {
namespace {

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
  if (c.most == 0) {
    ASSERT_EQ(step, 0.25);
  } else {
    ASSERT_GT(32 / step + 1, FreqListCapacity());
  }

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

}  // namespace
}  // namespace vna
