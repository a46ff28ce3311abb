// "Refer to Antenna": the feed line typed into the " Cable data" dialog
// becomes the reference impedance, the velocity factor and the stored line;
// switching off, Cancel and an impedance of 0 leave a sound state.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "calibration/cal_fixture.h"
#include "calibration/ref_to_antenna.h"
#include "graph/clear_graph.h"
#include "graph/geometry.h"
#include "graph/redraw.h"
#include "graph/state.h"
#include "graph/text_panels.h"
#include "platform/qt_internal.h"
#include "shell/dialogs.h"
#include "shell/main_program.h"
#include "support/glyphs.h"
#include "support/series_rlc_scan.h"
#include "support/shell_fixture.h"
#include "tools/state.h"
#include "tools/tdr_frame.h"

namespace vna::test {
namespace {

constexpr int kOk = 10, kCancel = 11;

class RefToAntennaTest : public ::testing::Test {
 protected:
  // The main window's picture under build/calibration/.
  static void SavePicture(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "calibration";
    std::filesystem::create_directories(dir);
    main_win.impl->image.save(QString::fromStdString((dir / (name + ".png")).string()));
  }
  static void SetUpTestSuite() {
    SetProgramVersion();
    DefineDialogs();
  }
  void SetUp() override {
    StartModel("uhf", 1);
    graph_mid_x = 400;
    line1_y = 40;
    ref_to_antenna = 0;
    metric = 0;
    cable_length = 7;
    cable_length_text = cable_loss_text = "";
    Z0real = Zref = 50;
    VF = 0.66;
  }
  // Whether the notice was printed, among the notes of the first line at
  // the middle of the box less 50 or after the note before it, in red.
  static bool NoticeShown() {
    EXPECT_EQ(main_win.draw.text_color, Black) << "the black pen again after the notice";
    for (const auto& p : testhook::Prints()) {
      if (p.text != "Ref to Antenna      ") continue;
      EXPECT_EQ(p.y, 0);
      EXPECT_GE(p.x, graph_mid_x - 50);
      EXPECT_EQ(p.color, RedColor);
      return true;
    }
    return false;
  }
};

TEST_F(RefToAntennaTest, CableDataBecomeTheReference) {
  const struct {
    const char *length, *loss, *z0, *vf;
    int metric;
    double feet, nepers_per_foot, zref, vf_taken;
  } cases[] = {
      {"20", "1.5", "75", "0.66", 0, 20, 0.015 / 8.686, 75, 0.66},
      {"20m", "1.5", "75", "0.66", 0, 20 * 3.2808, 0.015 / 3.2808 / 8.686, 75, 0.66},
      {"20", "1.5", "75", "0.66", 1, 20 * 3.2808, 0.015 / 3.2808 / 8.686, 75, 0.66},
      {"-20", "-3", "-300", "0.4", 0, 20, 0.03 / 8.686, 300, 0.66},
      {"", "0", "50", "1.5", 0, 7, 0, 50, 1},                 // an empty length keeps the last
      {"20", "1", "0", "0.8", 0, 20, 0.01 / 8.686, 50, 0.8},  // no reference of 0 ohms
      {"20", "1", "20000", "0.8", 0, 20, 0.01 / 8.686, 50, 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.length) + " " + c.z0);
    ref_to_antenna = 0;
    cable_length = 7;
    metric = c.metric;
    AnswerDialog(dlg_cable_data.title, {{1, c.length}, {2, c.loss}, {3, c.z0}, {4, c.vf}}, kOk);
    testhook::ClearLogs();
    RefToAntenna();
    EXPECT_EQ(ref_to_antenna, 1);
    EXPECT_NEAR(cable_length, c.feet, 1e-9);
    EXPECT_NEAR(loss, c.nepers_per_foot, 1e-12);
    EXPECT_EQ(Z0real, c.zref);
    EXPECT_EQ(Zref, c.zref);
    EXPECT_NEAR(VF, c.vf_taken, 1e-12);
    EXPECT_EQ(cable_length_text, c.length);
    EXPECT_EQ(cable_loss_text, c.loss);
    EXPECT_TRUE(NoticeShown());
  }
}

TEST_F(RefToAntennaTest, OffAndCancelLeaveTheModeOffAndTheLineAsItWas) {
  ref_to_antenna = 1;
  Zref = Z0real = 75;
  testhook::ClearLogs();
  RefToAntenna();  // switching off asks nothing
  EXPECT_EQ(ref_to_antenna, 0);
  EXPECT_TRUE(testhook::Dialogs().empty());
  EXPECT_FALSE(NoticeShown());
  for (int answer : {kCancel, 0}) {
    SCOPED_TRACE(answer);
    AnswerDialog(dlg_cable_data.title, {{1, "99"}, {3, "300"}}, answer);
    testhook::ClearLogs();
    RefToAntenna();
    EXPECT_EQ(ref_to_antenna, 0) << "no cable data: the mode stays off";
    EXPECT_EQ(cable_length, 7);
    EXPECT_EQ(Zref, 75);
    ASSERT_EQ(testhook::Dialogs().size(), 1u);
    EXPECT_FALSE(NoticeShown());
  }
}

// On the graph the notice stands where its frame shows it: in red while
// the mode is on, gone when it is off; and the second line under the first
// keeps what it shows whole: the TDR heading, and the resonances a Port A
// scan lists there.
TEST_F(RefToAntennaTest, TheNoticeLeavesTheSecondLineWhole) {
  OpenShell(0, [] { return 0; });
  bg_color = ReadPixel(main_win, 2, 2);
  SetTextBackground(main_win, true, bg_color);
  MeasureGraphLayout();
  struct Kept {
    std::string text;
    int x, y, color;
    TextFont font;
  };
  struct Case {
    std::string name;
    std::function<Kept()> draw;  // draws the graph, says what it keeps
  };
  const Case cases[] = {
      {"tdr_heading",
       [] {
         tdr_mode = 1;
         tdr_linear_z = 1;
         DXscale = 100;
         tdr_zmax = 200;
         tdr_zo = 50;
         ClearGraph();
         DrawTDR();
         // 25 above the box, or just under the first line when that is
         // further down.
         const int y = std::max(graph_top - 25, line0_y + LineHeight({"arial", font_size, 0}));
         return Kept{"TDR Mode", graph_mid_x - 50, y, Black, {"arial", font_size + 2, font_weight}};
       }},
      {"resonances",
       [] {
         tdr_mode = 0;
         PortB_on = 0;
         plot_swrA = 1;
         StoreSeriesRlcScanA(301);
         RedrawGraph();
         for (const auto& p : testhook::Prints())
           if (p.text.starts_with("Resonant freq: ")) {
             EXPECT_EQ(p.x, graph_left + 25);
             EXPECT_EQ(p.y, line1_y);
             return Kept{p.text.substr(0, p.text.find_last_not_of(' ') + 1),
                         p.x,
                         p.y,
                         p.color,
                         {"arial", font_size + 1, font_weight}};
           }
         ADD_FAILURE() << "no resonances listed";
         return Kept{};
       }},
  };
  const TextFont notice_font{"Arial", font_size + 1, 600};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ref_to_antenna = 0;
    testhook::ClearLogs();
    const Kept kept = c.draw();
    for (bool on : {true, false}) {
      SCOPED_TRACE(on ? "on" : "off");
      if (on)
        AnswerDialog(dlg_cable_data.title, {{1, "20"}, {2, "1"}, {3, "50"}, {4, "0.66"}}, kOk);
      testhook::ClearLogs();
      RefToAntenna();
      DrawFilesPanel();  // as the menu command does after it
      ASSERT_EQ(ref_to_antenna, on ? 1 : 0);
      SavePicture("ref_to_antenna_" + c.name + (on ? "_on" : "_off"));
      EXPECT_EQ(MissingInk(main_win, kept.font, kept.text, kept.x, kept.y, kept.color), 0);
      // The notice's letters where the notes put it; off, its place is
      // blank above the second line's letters.
      int notice_x = -1;
      for (const auto& p : testhook::Prints())
        if (p.text == "Ref to Antenna      ") notice_x = p.x;
      if (on) {
        ASSERT_GE(notice_x, graph_mid_x - 50);
        EXPECT_EQ(MissingInk(main_win, notice_font, "Ref to Antenna", notice_x, 0, RedColor), 0);
      } else {
        EXPECT_EQ(notice_x, -1);
        int stray = 0;
        ForEachInk(notice_font, "Ref to Antenna", graph_mid_x - 50, 0,
                   [&](int x, int y) { stray += ReadPixel(main_win, x, y) == RedColor ? 1 : 0; });
        EXPECT_EQ(stray, 0);
      }
    }
  }
  tdr_mode = 0;
  CloseWindow(main_win);
}

}  // namespace
}  // namespace vna::test
