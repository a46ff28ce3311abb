// In Port B mode three scales stand inside the plot box at its left edge:
// the |S11| dB labels on every division, the SWR labels and the SWR
// ruler's value; the frequency axis starts there too. Each is whole and
// none runs into another, on the window's own layout and a smaller one.
#include <QRect>

#include <string>
#include <vector>

#include "graph/graph_frame.h"
#include "graph_fixture.h"
#include "support/glyphs.h"

namespace vna {
namespace {

using test::GraphTest;
using test::MissingInk;
using test::TextFont;

struct Placed {
  std::string text;
  int x, y, color;
  TextFont font;
  QRect ink;
};

class ScalesInTheBoxTest : public GraphTest {};

TEST_F(ScalesInTheBoxTest, PortBScalesAtTheBoxsLeftEdgeStayApart) {
  struct Case {
    int width, height;
    int s11, swr;
    double ruler;  // on a label's value or between two
  };
  const Case cases[] = {
      {1024, 700, 1, 1, 1.5}, {921, 537, 1, 1, 1.5}, {1024, 700, 1, 0, 1.5},
      {1024, 700, 0, 1, 1.5}, {1024, 700, 0, 1, 2},  {921, 537, 1, 1, 3},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) +
                             (c.s11 ? "_s11" : "") + (c.swr ? "_swr" : "") + "_ruler_" +
                             std::to_string(static_cast<int>(c.ruler * 10));
    SCOPED_TRACE(name);
    CloseWindow(main_win);
    WinWidth = c.width;
    WinHeight = c.height;
    OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu | kWinSizing, "",
               [] { return 0; });
    bg_color = ReadPixel(main_win, 2, 2);
    SetTextBackground(main_win, true, bg_color);
    MeasureGraphLayout();
    PortB_on = 1;
    plots21 = plot_delay = plot_insloss = plot_phaseS21 = 0;
    plot_s11 = c.s11;
    plot_swrB = c.swr;
    swr_log = 0;
    swr_scale = 10;
    swr_yoffset = 1;
    swr_ruler = c.ruler;
    testhook::ClearLogs();
    DrawGraph();
    SavePng("port_b_scales_" + name);

    const TextFont labels{"Arial", font_size + 1, font_weight};
    const TextFont ruler{"ariel", font_size - 1, font_weight};
    std::vector<Placed> placed;
    const auto add = [&](const testhook::PrintRecord& p, const TextFont& f) {
      const std::string letters = p.text.substr(0, p.text.find_last_not_of(' ') + 1);
      placed.push_back({letters, p.x, p.y, p.color, f, test::InkBox(f, letters, p.x, p.y)});
    };
    // The |S11| labels where the frame puts them: 0 to -60 dB, one on every
    // division line, 3 pixels right of the box's left edge.
    const double div = (graph_bottom - graph_top) / 20.0;
    std::vector<int> s11_rows;
    for (const auto& p : Prints()) {
      if (p.color == Blue && p.text != "|S11|") {
        s11_rows.push_back(p.y);
        EXPECT_EQ(p.x, graph_left + 3) << p.text;
        add(p, labels);
      }
      if (p.color == RedColor && p.text != "SWR" && p.y > line1_y) add(p, labels);
      if (p.color == Cyan) add(p, ruler);
      if (p.color == Black && p.y == graph_zero_y + 10 && p.x < graph_left + 40) add(p, labels);
    }
    std::vector<int> want;
    for (int k = 0; c.s11 && k <= 20; ++k)
      want.push_back(static_cast<int>(std::lrint(graph_top + k * div - 10)));
    EXPECT_EQ(s11_rows, want);
    ASSERT_GT(placed.size(), 1u);
    for (size_t a = 0; a < placed.size(); ++a) {
      const Placed& p = placed[a];
      EXPECT_EQ(MissingInk(main_win, p.font, p.text, p.x, p.y, p.color), 0)
          << p.text << " at " << p.x << "," << p.y;
      EXPECT_GE(p.ink.left(), graph_left + 1) << p.text << ": inside the box";
      for (size_t b = a + 1; b < placed.size(); ++b) {
        const Placed& q = placed[b];
        EXPECT_FALSE(p.ink.adjusted(-1, -1, 1, 1).intersects(q.ink))
            << p.text << " at " << p.x << "," << p.y << " runs into " << q.text << " at " << q.x
            << "," << q.y;
      }
    }
  }
}

}  // namespace
}  // namespace vna
