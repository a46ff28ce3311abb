// The first text line of a small window at a small font: the frame drawn
// before any scan puts the calibration range where the results go next; a
// scan against the simulator then leaves its results and the range once,
// whole, and nothing of the range as the frame drew it.
#include <algorithm>
#include <string>

#include "graph/redraw.h"
#include "graph/text_panels.h"
#include "scan/scan_sim.h"
#include "support/glyphs.h"

namespace vna {
namespace {

using test::Advance;
using test::MissingInk;
using test::TextFont;

TEST_F(ScanSim, AScanOverTheFirstFrameLeavesTheRangeOnceAfterItsResults) {
  Begin();
  font_size = 3;
  font_weight = 200;
  CloseWindow(main_win);
  WinWidth = 500;
  WinHeight = 282;
  OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu | kWinSizing, "",
             MainWindowHandler);
  bg_color = ReadPixel(main_win, 2, 2);
  SetTextBackground(main_win, true, bg_color);
  MeasureGraphLayout();
  Calibrate(1, 10, 0.25);
  plot_swrA = 1;
  scan_comment = "";
  ref_to_antenna = 0;
  // The frame as start-up draws it: no results yet, so the range stands at
  // its own place, which this narrow box puts where the results go.
  RedrawGraph();
  ASSERT_LT(graph_mid_x - 200, graph_left + 25) << "the range would not meet the results";
  Sim().SetDut("r=75");
  ScanButton(1, 10, 0.25);
  ASSERT_EQ(scana_ok, 1);
  test::SaveMainWindowPng("head_line_small_font");

  // The results at the box's left plus 25, then the range right after
  // their last letter, in the files panel's font.
  const TextFont results{"arial", font_size + 1, font_weight};
  const TextFont panel{"arial", font_size, font_weight};
  const std::string min =
      "Min SWR = " + FormatUsing("###.##", {min_swr}) + " @ " + NumStr(min_swr_freq) + "MHz";
  const int min_x = graph_left + 25;
  const int range_x = min_x + Advance(results, min);
  const std::string range = " Cal Range = 1,  10 MHz";
  EXPECT_EQ(MissingInk(main_win, results, min, min_x, line0_y, Black), 0);
  EXPECT_EQ(MissingInk(main_win, panel, range, range_x, line0_y, Green), 0);

  // From the window's left edge past the range, on the rows above the
  // second line's letters, the line holds those two texts' ink and the
  // background, nothing else.
  const int right = range_x + Advance(panel, range) + 10;
  const int rows = line1_y + test::InkBox(results, "0", 0, 0).top();
  std::vector<int> want(static_cast<size_t>(right * rows), bg_color);
  const auto ink = [&](const TextFont& f, const std::string& text, int x, int color) {
    test::ForEachInk(f, text, x, line0_y, [&](int px, int py) {
      if (px >= 0 && px < right && py >= 0 && py < rows) want[py * right + px] = color;
    });
  };
  ink(results, min, min_x, Black);
  ink(panel, range, range_x, Green);
  int stray = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < right; ++x) stray += ReadPixel(main_win, x, y) != want[y * right + x];
  EXPECT_EQ(stray, 0) << "pixels on the first line that neither the results nor the range ink";

  // The date stamp under the box, and nothing drawn on the rows of the
  // button bar (the window's height less 55 and two status lines) or below.
  int tw = 0, status_h = 0, cw = 0, ch = 0;
  FontTextExtent("arial", font_size, font_weight, " 100   ", tw, status_h);
  const int bar = WinHeight - 55 - 2 * status_h;
  ClientSize(main_win, cw, ch);
  ASSERT_EQ(ch, WinHeight);
  EXPECT_GT(test::NotColor(main_win, 0, graph_bottom + 1, 200, bar - graph_bottom - 1, bg_color), 0)
      << "no date stamp";
  EXPECT_EQ(test::NotColor(main_win, 0, bar, graph_right, ch - bar, bg_color), 0)
      << "pixels drawn from the button bar's top row " << bar;
}

}  // namespace
}  // namespace vna
