// The TDR heading on the window's own layout (1024 x 700): whole, and the
// calibration range printed after it on the first line whole too.
#include <algorithm>
#include <string>

#include "graph/clear_graph.h"
#include "graph/text_panels.h"
#include "support/glyphs.h"
#include "tdr/tdr_fixture.h"

namespace vna::test {
namespace {

class TdrHeadingTest : public TdrTest {};

// At every base font size the config file allows, and after the files
// panel alone is drawn anew (as the file dialogs draw it), which wipes what
// an earlier drawing of its notes left on the first line.
TEST_F(TdrHeadingTest, TheHeadingStandsUnderTheCalibrationRange) {
  DXscale = 100;
  tdr_zmax = 200;
  tdr_zo = 50;
  tdr_linear_z = 1;
  cal_start_freq = 0.1;
  cal_end_freq = 1200;
  for (int size = 3; size <= 10; ++size) {
    SCOPED_TRACE("font size " + std::to_string(size));
    font_size = size;
    MeasureGraphLayout();  // the box close to the top: 25 above it is in the first line
    ClearGraph();
    DrawTDR();
    DrawFilesPanel();
    SavePng("tdr_heading_" + std::to_string(size));
    // 25 pixels above the box, unless that is inside the first text line (as
    // high as a line of the base font): then just under it.
    const int line = LineHeight({"arial", font_size, font_weight});
    const int y = std::max(graph_top - 25, line0_y + line);
    EXPECT_TRUE(PrintedAt(graph_mid_x - 50, y, "TDR Mode"));
    EXPECT_EQ(MissingInk(main_win, {"arial", font_size + 2, font_weight}, "TDR Mode",
                         graph_mid_x - 50, y, Black),
              0);
    SetDigits(6);
    const std::string range = " Cal Range =" + NumStr(0.1) + ", " + NumStr(1200) + " MHz";
    SetDigits(3);
    EXPECT_EQ(MissingInk(main_win, {"arial", font_size, font_weight}, range, graph_mid_x - 200,
                         line0_y, Green),
              0);
  }
  font_size = 7;
}

}  // namespace
}  // namespace vna::test
