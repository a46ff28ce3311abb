// The SWR trace's offset of one division survives a main window made very
// small and then large again: the scale reads 1 to 10 as before.
#include "graph_fixture.h"
#include "shell/main_program.h"
#include "support/glyphs.h"

namespace vna {
namespace {

using test::GraphTest;
using test::MissingInk;

class SwrOffsetTest : public GraphTest {};

TEST_F(SwrOffsetTest, AWindowMadeSmallAndLargeAgainKeepsTheOffset) {
  SetProgramVersion();
  vna_present = 0;
  swr_yoffset = 1;  // the SWR trace sits one division up
  // 125 pixels high: the plot box at its least height, 40 pixels, two to a
  // division.
  WinWidth = 1024;
  WinHeight = 125;
  ReopenMainWindow(0);
  EXPECT_EQ(graph_bottom - graph_top, 40);
  EXPECT_EQ(swr_yoffset, 2);
  WinHeight = 700;
  ReopenMainWindow(0);
  bg_color = ReadPixel(main_win, 2, 2);
  SavePng("swr_offset_after_a_small_window");
  ASSERT_GT(grid_units_per_div, 20);
  EXPECT_EQ(swr_yoffset, Rnd(grid_units_per_div));
  // SWR 1 one division above the middle line: its label " 1.0" at 40
  // pixels left of the box, 8 above the division line; 10.0 at the top.
  const test::TextFont font{"Arial", font_size + 1, font_weight};
  const int y1 = Rnd(graph_zero_y - grid_units_per_div);
  EXPECT_EQ(MissingInk(main_win, font, " 1.0", graph_left - 40, y1 - 8, RedColor), 0);
  const int y10 = Rnd(graph_zero_y - 10 * grid_units_per_div);
  EXPECT_EQ(MissingInk(main_win, font, " 10.0", graph_left - 40, y10 - 8, RedColor), 0);
}

// In the plot box at its least height (40 pixels, two to a division) the
// offset puts SWR 1 one division up, so the scale reads 1 to 10: the label
// a division above the box top is never printed, at any font that window
// size gives that box.
TEST_F(SwrOffsetTest, TheLeastPlotBoxPrintsTenLabels) {
  struct Case {
    int font, width, height;
  };
  const Case cases[] = {{7, 300, 150}, {7, 1500, 110}, {10, 600, 140}, {10, 1500, 100}};
  SetProgramVersion();
  vna_present = 0;
  for (const Case& c : cases) {
    swr_yoffset = 1;
    font_size = c.font;
    WinWidth = c.width;
    WinHeight = c.height;
    testhook::ClearLogs();
    ReopenMainWindow(0);
    bg_color = ReadPixel(main_win, 2, 2);
    const std::string at =
        std::to_string(c.font) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    SavePng("swr_labels_least_box_font" + std::to_string(c.font) + "_" + std::to_string(c.width));
    ASSERT_EQ(graph_bottom - graph_top, 40) << at;
    ASSERT_EQ(swr_yoffset, 2) << at;
    // Labels 1 + k for k = 0..9 (swr_scale 10, one per division), each 8
    // pixels above its division line one division up; two pixels apart
    // they overlap, and the last, 10.0, stands whole in the picture.
    std::vector<std::string> labels, expected;
    std::vector<int> rows, expected_rows;
    int x = 0;
    for (const auto& p : testhook::Prints())
      if (p.text.size() > 2 && p.text.substr(p.text.size() - 2) == ".0" && p.x < graph_left) {
        labels.push_back(p.text);
        rows.push_back(p.y);
        x = p.x;
      }
    for (int k = 0; k <= 9; ++k) {
      expected.push_back(" " + std::to_string(1 + k) + ".0");
      expected_rows.push_back(Rnd(graph_zero_y - k * grid_units_per_div - swr_yoffset) - 8);
    }
    EXPECT_EQ(rows, expected_rows) << at;
    const test::TextFont font{"Arial", font_size + 1, font_weight};
    // At font 10 the tick of its own line crosses the foot of the last digit
    // (two pixels); an eleventh label over it would take forty and more.
    EXPECT_LE(MissingInk(main_win, font, " 10.0", x, expected_rows.back(), RedColor), 2) << at;
    EXPECT_EQ(labels, expected) << at;
  }
}

}  // namespace
}  // namespace vna
