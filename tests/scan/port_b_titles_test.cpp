// The Port B graph drawn again from a stored scan through the real replay:
// the notice the scan prints above the box as it starts ("AutoRange OFF" in
// diagnostic mode, else its place wiped) leaves the phase title there whole,
// and is whole itself, on windows from narrow to wide and at the smallest
// and largest base font sizes the config file allows.
#include <QRect>

#include <cmath>
#include <functional>
#include <string>

#include "graph/geometry.h"
#include "graph/redraw.h"
#include "scan_fixture.h"
#include "support/glyphs.h"
#include "support/stored_scan.h"

namespace vna {
namespace {

using test::ScanTest;

class PortBTitlesTest : public ScanTest {};

TEST_F(PortBTitlesTest, ThePhaseTitleStaysWholeAfterTheReplay) {
  struct Title {
    const char* text;
    int* plot;
  };
  const Title titles[] = {{"S21phase", &plot_phaseS21}, {"S11phase", &plot_phaseS11}};
  for (int width : {800, 1024, 1728}) {
    for (int size : {3, 7, 10}) {
      for (const Title& t : titles) {
        for (int diag : {0, 1}) {
          const std::string name = std::string(t.text) + "_" + std::to_string(width) + "_" +
                                   std::to_string(size) + (diag ? "_diag" : "");
          SCOPED_TRACE(name);
          CloseWindow(main_win);
          WinWidth = width;
          WinHeight = 700;
          OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu | kWinSizing,
                     "", [] { return 0; });
          SetTextBackground(main_win, true, bg_color);
          font_size = size;
          screen_width = screen_height = 0;  // a screen as large as the window
          FitWindowToScreen();
          MeasureGraphLayout();
          PortB_on = 1;
          plots21 = 1;
          plot_s11 = plot_delay = plot_insloss = plot_swrB = 0;
          plot_ZphaseB = plot_phaseS21 = plot_phaseS11 = 0;
          *t.plot = 1;
          s21phase_scale = 180;
          DIAGMODE = diag;
          autorange = 1 - diag;  // diagnostic mode keeps it off once set off
          test::StoreScanB(101, 1, 30);
          for (int i = 0; i < 101; ++i) scanB_freq[i] = 1 + 0.29 * i;
          testhook::ClearLogs();
          RedrawGraph();
          test::SaveMainWindowPng("port_b_title_" + name);
          // At the box's right edge + 10, 4 pixels above the second line.
          const test::TextFont font{"Arial", font_size + 1, font_weight};
          EXPECT_EQ(
              test::MissingInk(main_win, font, t.text, graph_right + 10, line1_y - 4, Magenta), 0);
          const QRect title = test::InkBox(font, t.text, graph_right + 10, line1_y - 4);
          int notices = 0;
          for (const auto& p : testhook::Prints()) {
            if (p.text != "AutoRange OFF   ") continue;
            ++notices;
            EXPECT_EQ(p.y, 5);
            // At the box's right edge + 60 (scaled to the window's width)
            // unless the window ends before its letters do.
            const test::TextFont small{"arial", font_size, font_weight};
            EXPECT_EQ(p.x,
                      std::max(std::min(static_cast<int>(std::lrint(graph_right + 60 * win_xscale)),
                                        WinWidth - test::Advance(small, "AutoRange OFF")),
                               title.right() + 2));
            if (diag == 0) continue;
            EXPECT_EQ(test::MissingInk(main_win, small, "AutoRange OFF", p.x, p.y, RedColor), 0);
            EXPECT_GT(test::InkBox(small, "AutoRange OFF", p.x, p.y).left(), title.right() + 1);
          }
          EXPECT_EQ(notices, 1);
        }
      }
    }
  }
  font_size = 7;
  DIAGMODE = 0;
}

}  // namespace
}  // namespace vna
