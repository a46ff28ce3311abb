// The cursor readout over the TDR trace of a simulated cable, the mouse
// moved over the main window as a person moves it: the distance follows the
// cursor's x on the distance axis, and the line impedance and reflection
// coefficient read off the trace match the cable and its load.
#include <cmath>
#include <regex>
#include <string>

#include "graph/cursor_data.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "tdr_sim/tdr_sim_fixture.h"

namespace vna::test {
namespace {

constexpr double kFeetPerMetre = 1 / 0.3048;
constexpr int kTdrMenuItem = 32191;  // "TDR Mode on/off"

// 10 m of 50 ohm cable, VF 0.66, ending in 100 ohm: rho 0 up to the end at
// 32.81 ft, 1/3 beyond it.
constexpr double kCableEndFeet = 10 * kFeetPerMetre;

class TdrCursor : public TdrSim {
 protected:
  void SetUp() override {
    TdrSim::SetUp();
    cursorena = 1;
    lbutton_down = 0;
    Sim().SetDut(Line(50, 0.66, 10, "r=100"));
  }

  static void PressScan() {
    msg_form = &main_win;
    msg_id = kEvCommand;
    msg_ctl_id = kBtnScan;
    MainWindowHandler();
  }
  static void MoveMouse(int x, int y) {
    msg_form = &main_win;
    msg_id = kEvMouseMove;
    msg_mouse_x = x;
    msg_mouse_y = y;
    MainWindowHandler();
  }
  static void PressKey(int key) {
    msg_form = &main_win;
    msg_id = kEvKeyDown;
    msg_wparam = key;
    MainWindowHandler();
    msg_id = kEvKeyUp;
    MainWindowHandler();
  }
  static int MidY() { return (graph_top + graph_bottom) / 2; }
  // The pixel column of a distance on the frame's axis: DXscale over the
  // width of the plot box.
  static int XOfFeet(double feet) {
    return graph_left + static_cast<int>(std::lround(feet * (graph_right - graph_left) / DXscale));
  }
  static double FeetOfX(int x) {
    return DXscale * (x - graph_left) / static_cast<double>(graph_right - graph_left);
  }
  // The x of the last sample the trace draws inside the plot box: sample i
  // stands (i + 1) samples out, less the 10 ft offset line.
  static int LastPlottedX() {
    const double px_per_foot = (graph_right - graph_left) / DXscale;
    int last = -1;
    for (int i = 1; i <= tdr_trace_points / 2 - 1; ++i) {
      const int x = static_cast<int>(
          std::nearbyint(graph_left + px_per_foot * (tdr_feet_per_index * (i + 1) - 10)));
      if (x >= graph_left && x <= graph_right) last = x;
    }
    return last;
  }

  // The three readout lines the last move printed into the main window,
  // each number taken from its text.
  struct Readout {
    int lines = 0;  // how many of the three were printed
    double distance = NAN, zline = NAN, rho = NAN;
    std::string unit;
  };
  static Readout Printed() {
    static const std::regex dist(R"(^DISTANCE = +(-?\d+\.\d\d) (ft  |m   )$)");
    static const std::regex z(R"(^Z_Line = +(-?\d+\.\d\d)$)");
    static const std::regex rho(R"(^Refl coef = +(-?\d+\.\d\d\d)$)");
    Readout r;
    for (const auto& p : testhook::Prints()) {
      if (p.window != main_win.name) continue;
      std::smatch m;
      if (std::regex_match(p.text, m, dist)) {
        r.distance = std::stod(m[1]);
        r.unit = m[2];
        ++r.lines;
      } else if (std::regex_match(p.text, m, z)) {
        r.zline = std::stod(m[1]);
        ++r.lines;
      } else if (std::regex_match(p.text, m, rho)) {
        r.rho = std::stod(m[1]);
        ++r.lines;
      }
    }
    return r;
  }

  // The cursor at each distance reads what the cable holds there.
  void ExpectPhysicsAt(const std::vector<double>& feet_positions) {
    const double unit = metric != 0 ? 0.3048 : 1;
    for (double feet : feet_positions) {
      SCOPED_TRACE(std::string(metric != 0 ? "metres, " : "feet, ") + "at feet " +
                   std::to_string(feet));
      const int x = XOfFeet(feet);
      testhook::ClearLogs();
      MoveMouse(x, MidY());
      const Readout r = Printed();
      ASSERT_EQ(r.lines, 3) << "no readout at x " << x;
      EXPECT_EQ(r.unit, metric != 0 ? "m   " : "ft  ");
      // The distance is the cursor's place on the axis, in the unit shown.
      EXPECT_NEAR(r.distance, FeetOfX(x) * unit, 0.005);
      EXPECT_NEAR(r.distance, feet * unit, 0.5 * DXscale / (graph_right - graph_left) * unit);
      EXPECT_NEAR(cursor_distance, FeetOfX(x), 1e-9);
      const bool beyond = feet > kCableEndFeet;
      EXPECT_NEAR(r.zline, beyond ? 100 : 50, beyond ? 2 : 1);
      EXPECT_NEAR(r.rho, beyond ? 1 / 3.0 : 0, 0.01);
      // Both shown from the one impedance, which is kept.
      EXPECT_NEAR(r.rho, (r.zline - 50) / (r.zline + 50), 0.001);
      EXPECT_NEAR(cursor_zline, r.zline, 0.005);
      EXPECT_EQ(cursor_line_x, x);
    }
  }
};

const std::vector<double> kFeetAlongTheTrace = {4, 12, 25, 40, 55, 70, 85, 95};

TEST_F(TdrCursor, ReadsTheCableAndItsLoadWithNoScanStored) {
  ASSERT_EQ(scanloop, 0);
  ASSERT_EQ(scanA_npoints, 0);
  PressScan();
  ASSERT_EQ(tdr_trace_points, 256);
  ExpectPhysicsAt(kFeetAlongTheTrace);
  MoveMouse(XOfFeet(55), MidY());
  SavePng("tdr_cursor_readout_feet");

  // Cursors 1 and 2 fixed there by their keys: their lines stand at the
  // readout's x, and the Cursor Data window compares the two readings.
  MoveMouse(XOfFeet(20), MidY());
  PressKey('1');
  MoveMouse(XOfFeet(60), MidY());
  PressKey('2');
  EXPECT_EQ(cursor1_x, XOfFeet(20));
  EXPECT_EQ(cursor2_x, XOfFeet(60));
  EXPECT_NEAR(cursor1_values.zline, 50, 1);
  EXPECT_NEAR(cursor2_values.zline, 100, 2);
  EXPECT_NEAR(cursor2_values.distance - cursor1_values.distance,
              FeetOfX(XOfFeet(60)) - FeetOfX(XOfFeet(20)), 1e-9);
  SavePng("tdr_cursor_data_lines");
  CloseCursorData();

  // The last sample inside the box ends what there is to read: one pixel
  // right of it neither the line nor the readout moves.
  const int last = LastPlottedX();
  ASSERT_GT(last, XOfFeet(95));
  testhook::ClearLogs();
  MoveMouse(last, MidY());
  EXPECT_EQ(Printed().lines, 3);
  testhook::ClearLogs();
  MoveMouse(last + 1, MidY());
  EXPECT_EQ(Printed().lines, 0);
  EXPECT_EQ(cursor_line_x, last);

  // In metres, after a run that draws the metric frame.
  metric = 1;
  tdr_show_params = 1;
  PressScan();
  ExpectPhysicsAt({3 * kFeetPerMetre, 8 * kFeetPerMetre, 15 * kFeetPerMetre, 25 * kFeetPerMetre});
  SavePng("tdr_cursor_readout_metres");
}

// A Port A scan that lost the reference signal part way keeps its points
// up to there; the TDR trace drawn after it is read over its whole length.
TEST_F(TdrCursor, ReadsTheWholeTraceAfterAPortAScanThatEndedPartWay) {
  tdr_mode = 0;
  Sim().SetDut("r=75");
  start_freq = 1;
  end_freq = 100;
  delta_freq = 1;
  // The settling reading and 30 points, then no reference signal.
  Sim().Fault("noref after 31");
  DispatchCommand(kBtnScan);
  Sim().Fault("none");
  ASSERT_EQ(scanA_npoints, 30);
  const int scan_right = last_x_px;
  ASSERT_LT(scan_right, XOfFeet(40));

  // TDR on from its menu item, then a run of the cable.
  msg_form = &main_win;
  msg_id = kEvMenu;
  msg_menu_id = kTdrMenuItem;
  MainWindowHandler();
  ASSERT_EQ(tdr_mode, 1);
  Sim().SetDut(Line(50, 0.66, 10, "r=100"));
  tdr_show_params = 1;
  PressScan();
  ASSERT_EQ(tdr_trace_points, 256);
  ExpectPhysicsAt(kFeetAlongTheTrace);
  SavePng("tdr_cursor_after_partial_scan");
}

}  // namespace
}  // namespace vna::test
