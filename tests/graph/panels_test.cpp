// The text panels around the plot box and the info panel's five buttons:
// the texts a user sees, where they stand, and the buttons' colours.
#include <QLocale>

#include <cmath>
#include <functional>
#include <regex>

#include "graph/info_panel.h"
#include "graph/text_panels.h"
#include "graph_fixture.h"
#include "shell/main_program.h"
#include "shell/menus.h"

namespace vna {
namespace {

using test::GraphTest;

// Sets up the round plot box and the places the panels draw from: title row 470, box middle 460,
// info column 880. The expected positions below are worked out from these numbers.
class PanelsTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // A fixed English locale makes formatted texts, such as the month name the date stamp pattern
    // expects, come out the same on any host.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Sets the version that the files panel heading checks for, "(636A)".
    SetProgramVersion();
    RoundBox();
    graph_mid_x = 460;
    title_y = 470;
    info_x = 880;
  }
  // Measures in the current font_weight, so the expected widths follow the bold setting.
  static int Width(int points, const std::string& text) {
    return TextWidth("arial", points, font_weight, text);
  }
};

// Trimming leaves 150 x's, of which 120 are shown. For a wide string, 460 - w/2 can fall left of
// title_min_x 150, and the max keeps it at 150.
TEST_F(PanelsTest, TheTitleIsTrimmedCutAndCentred) {
  title_min_x = 150;
  PortA_title = "   " + std::string(150, 'x') + " \t";
  DrawTitle();
  const std::string shown(120, 'x');
  // The title is printed one point larger than font_size.
  const int w = Width(font_size + 1, shown);
  auto p = PrintOf(shown);
  EXPECT_EQ(p.y, 470);
  EXPECT_EQ(p.x, std::max(150, 460 - w / 2));  // never left of the date stamp
  // Two rows of 200 blanks first erase the old title.
  const auto& all = Prints();
  // Two rows of blanks, then the title.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].text, std::string(200, ' '));
  EXPECT_EQ(all[0].x, 150);
  // The second blank row stands 2 pixels under the first, at 470 + 2.
  EXPECT_EQ(all[1].y, 472);

  testhook::ClearLogs();
  PortA_title = "Dipole";
  PortB_title = "Filter";
  PortB_on = 1;
  DrawTitle();
  // With PortB_on, the Port B title is the one centred on 460.
  EXPECT_EQ(PrintOf("Filter").x, 460 - Width(font_size + 1, "Filter") / 2);
  tdr_mode = 1;
  // In TDR mode tdr_graph_title is shown instead, trimmed of its blanks.
  tdr_graph_title = "  Feed line ";
  DrawTitle();
  EXPECT_TRUE(Printed("Feed line"));
  tdr_mode = 0;
  PortB_on = 0;

  testhook::ClearLogs();
  PortA_title = "";
  DrawTitle();
  EXPECT_EQ(Prints().size(), 3u);  // the blanks still erase the old one
}

TEST_F(PanelsTest, TheDateStampOfALiveScanAndOfAStoredOne) {
  SetFont(main_win, "arial", font_size + 1, font_weight);
  live_data = 1;
  DrawDateStamp();
  ASSERT_EQ(Prints().size(), 1u);
  const auto p = Prints()[0];
  // A live stamp looks like "Mar 7, 2021  09:15:00", with two blanks between the date and the
  // time.
  EXPECT_TRUE(std::regex_match(p.text, std::regex("[A-Z][a-z]{2} [0-9]{1,2}, [0-9]{4}  "
                                                  "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
      << p.text;
  EXPECT_EQ(p.x, 10);
  // 447 is graph_bottom 440 plus 7.
  EXPECT_EQ(p.y, 447);
  EXPECT_EQ(scan_stamp, p.text);
  EXPECT_EQ(graph_stamp, p.text);
  // The title's left limit is the stamp's width plus 40 pixels.
  EXPECT_EQ(title_min_x, Width(font_size + 1, p.text) + 40);

  testhook::ClearLogs();
  live_data = 0;
  scan_stamp = "Mar 7, 2021  09:15:00";
  DrawDateStamp();
  EXPECT_EQ(Prints()[0].text, "Mar 7, 2021  09:15:00");
  EXPECT_EQ(graph_stamp, "Mar 7, 2021  09:15:00");
  // An empty stored stamp prints nothing, but the title still keeps clear of
  // where a stamp stands.
  scan_stamp = "";
  // Cleared so the check proves DrawDateStamp sets it again.
  title_min_x = 0;
  DrawDateStamp();
  EXPECT_GT(title_min_x, 100);
  live_data = 1;
}

TEST_F(PanelsTest, FilesPanelCalibrationRangeAndDiagnosticLine) {
  cal_file_name = "antenna.vcal";
  config_file_name = std::string(40, 'c');
  cal_start_freq = 0.1;
  cal_end_freq = 60;
  DIAGMODE = 1;
  baudrate = 57600;
  commport = 8;
  format = 25;
  monitor_trace = 0;
  full_current_mode = 0;
  autopoweroff = 0;
  min_dc_voltage = 1000;
  DrawFilesPanel();
  int fw = 0, h = 0;
  FontTextExtent("arial", font_size + 1, font_weight, "FileName", fw, h);
  // The panel begins three text heights above graph_bottom 440. h is measured at font_size + 1, as
  // the panel prints.
  EXPECT_EQ(files_panel_y, 440 - 3 * h);
  auto p = PrintOf("FILES: (636A)");
  EXPECT_EQ(p.x, 880);
  EXPECT_EQ(p.y, 440 - 3 * h);
  // A 12-character name is padded with 18 blanks.
  p = PrintOf("antenna.vcal" + std::string(18, ' '));
  EXPECT_EQ(p.x, 885);
  EXPECT_EQ(p.y, 440 - 2 * h);
  // A longer name than the padding, too long for the window: cut to fit,
  // keeping its end.
  bool cut = false;
  // The 40-character config name is found by scanning, because how much is cut depends on measured
  // widths.
  for (const auto& q : Prints())
    cut |= q.x == 885 && q.y == 440 - h && q.text.starts_with("...c") && q.text.ends_with("cc");
  EXPECT_TRUE(cut);
  // The calibration range goes on the top line, x 260, y 0.
  p = PrintOf(" Cal Range = 0.100000,  60 MHz       ");
  EXPECT_EQ(p.x, 260);
  EXPECT_EQ(p.y, 0);
  // 57600 baud is shown as "57K". The line sits at x 460, y 1.
  p = PrintOf(" DIAGMODE Baud= 57K  port= 8  MultSet=  25" + std::string(13, ' '));
  EXPECT_EQ(p.x, 460);
  EXPECT_EQ(p.y, 1);
  // Drawing the panel leaves number_decimals at 3.
  EXPECT_EQ(number_decimals, 3);
  testhook::ClearLogs();
  baudrate = 115000;
  monitor_trace = 1;
  DrawFilesPanel();
  // 115000 baud reads "115K", and a running monitor trace adds "Debug".
  EXPECT_TRUE(Printed(" DIAGMODE Baud= 115K  port= 8  MultSet=  25  Debug"));
  DIAGMODE = monitor_trace = 0;
  baudrate = 57600;
}

TEST_F(PanelsTest, SupplyReadoutOnlyWhileTheSupplyIsWatched) {
  full_current_mode = 0;
  DIAGMODE = 0;
  autopoweroff = 0;
  min_dc_voltage = 9;
  // Without DIAGMODE or automatic power-off, nothing is printed.
  DrawBattery(12.3);
  EXPECT_TRUE(Prints().empty());
  // Diagnostic mode after a low reading: only the warning.
  DIAGMODE = 1;
  DrawBattery(12.3);
  ASSERT_EQ(Prints().size(), 1u);
  EXPECT_EQ(Prints()[0].text, " LOW BATT    ");
  // The warning stands at x 915, y 20.
  EXPECT_EQ(Prints()[0].x, 915);
  EXPECT_EQ(Prints()[0].y, 20);
  // With automatic power-off the voltage first, then blanks when not low.
  testhook::ClearLogs();
  DIAGMODE = 0;
  autopoweroff = 1;
  min_dc_voltage = 11;
  // 12.3 is above the 11 minimum, so blanks of the warning's width follow the voltage.
  DrawBattery(12.3);
  ASSERT_EQ(Prints().size(), 2u);
  EXPECT_EQ(Prints()[0].text, "BattV= 12.3");
  EXPECT_EQ(Prints()[1].text, std::string(11, ' '));
  EXPECT_EQ(number_decimals, 3);
  // No number for a supply that was not read.
  testhook::ClearLogs();
  // A NaN reading prints dashes in place of the number.
  DrawBattery(std::nan(""));
  ASSERT_EQ(Prints().size(), 2u);
  EXPECT_EQ(Prints()[0].text, "BattV=  ---");
  autopoweroff = 0;
}

// Reads a button's text and its background colour back from the window.
class InfoPanelTest : public GraphTest {
 protected:
  static std::string Text(int id) { return GetCtlText(main_win, id); }
  static int Background(int id) {
    int t, b, h;
    GetCtlColors(main_win, id, t, b, h);
    return b;
  }
};

// The buttons kInfoAverage to kInfoAverage + 4 stack downward, one button height apart, in the
// info column.
TEST_F(InfoPanelTest, FiveButtonsInTheRightColumn) {
  InfoPanel(0);
  for (int k = 0; k < 5; ++k) {
    int x, y, w, h;
    ASSERT_TRUE(GetCtlRect(main_win, kInfoAverage + k, x, y, w, h)) << k;
    EXPECT_EQ(x, info_x);
    EXPECT_EQ(y, info_button_y + k * info_button_h);
    EXPECT_EQ(w, info_button_w);
    EXPECT_EQ(h, info_button_h);
  }
  // Built once: a second call only refreshes.
  average = 16;
  // A second call rewrites the text and records the shown value in shown_average.
  InfoPanel(0);
  EXPECT_EQ(Text(kInfoAverage), "Average= 16           ");
  EXPECT_EQ(shown_average, 16);
}

// Bold texts are padded to 22 characters.
TEST_F(InfoPanelTest, TextsAndColoursOfEachSetting) {
  InfoPanel(0);
  struct Case {
    std::function<void()> set;
    int id;
    std::string text;
    int background;
  };
  const int blue = Rgb(190, 220, 240);
  // The cases run in order, and each leaves its globals set. A Z0imag of 0.000005 drops the j
  // term, and 1234.5678 + j 9.875 is cut off at 22 characters.
  const Case cases[] = {
      {[] { average = 1; }, kInfoAverage, "Average is OFF        ", Grey},
      {[] { average = 16; }, kInfoAverage, "Average= 16           ", blue},
      {[] { DDSdelay = 5; }, kInfoSettling, "Settling Time= 5 ms   ", blue},
      {[] { smoothing = 0; }, kInfoSmoothing, "Smoothing= 0          ", Grey},
      {[] { smoothing = 5, smooth_auto = 5; }, kInfoSmoothing, "Smoothing= 5 auto     ", blue},
      {[] { ExtensionLength = 0.1234, ExtensionFlag = 1; }, kInfoExtension,
       "Line Extension= 12.34 cm", blue},  // longer than 22: whole on this button only
      {[] { ExtensionLength = 0, ExtensionFlag = 0; }, kInfoExtension, "Line Extension= 0 cm  ",
       Grey},
      {[] { Zref = 50, Z0imag = 0.000005; }, kInfoZref, "Zref= 50              ", blue},
      {[] { Zref = 50, Z0imag = -2; }, kInfoZref, "Zref= 50 - j 2        ", blue},
      {[] { Zref = 75, Z0imag = 3.5; }, kInfoZref, "Zref= 75 + j 3.500    ", blue},
      {[] { Zref = 1234.5678, Z0imag = 9.875; }, kInfoZref, "Zref= 1234.568 + j 9.8", blue},
  };
  for (const Case& c : cases) {
    c.set();
    // InfoPanel is given each button's id less 20820.
    InfoPanel(c.id - 20820);
    EXPECT_EQ(Text(c.id), c.text);
    EXPECT_EQ(Background(c.id), c.background) << c.text;
  }
  // Light text pads to 20 characters.
  bold_font = 0;
  average = 2;
  InfoPanel(1);
  EXPECT_EQ(Text(kInfoAverage), "Average= 2          ");
  bold_font = 1;
}

// A number that names no button refreshes no text and only clamps the settings.
TEST_F(InfoPanelTest, OtherNumbersOnlyClampTheSettings) {
  InfoPanel(0);
  const std::string before = Text(kInfoZref);
  Zref = 0;  // out of range: the clamp makes it 50
  // After SetDigits(6), number_decimals is still expected to be 3 once the panel has run.
  SetDigits(6);
  InfoPanel(6);
  EXPECT_EQ(Zref, 50);
  EXPECT_EQ(Text(kInfoZref), before);
  EXPECT_EQ(number_decimals, 3);
}

}  // namespace
}  // namespace vna
