// A live scan that measured nothing (refused, or failing at its first
// reading) leaves the port's stored scan as it was, and Save and the exit
// write it: the graph after that scan, the cursor readout and every redraw
// show that same scan, not an empty frame. Against the simulator, on both
// ports.
#include <cmath>
#include <string>
#include <vector>

#include "graph/cursor_readout.h"
#include "graph/redraw.h"
#include "instrument/link_lost.h"
#include "instrument/measurement_reply.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "scan/scan_sim.h"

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

}  // namespace
}  // namespace vna
