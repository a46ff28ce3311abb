// The main window at the smallest sizes the program takes, from each place
// that sets one (the config file through Default Graph Size, an init file at
// start-up, the window manager's resize), at every font size: the plot box
// keeps a width and a height, and a stored scan's traces are drawn inside
// it. The box expected is worked out from the layout's rules and the
// measured sample texts; the pictures are left under build/scan/.
#include <QImage>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/init_file.h"
#include "files/state.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "scan/scan_a.h"
#include "scan_fixture.h"
#include "shell/commands.h"
#include "support/installed_init.h"
#include "support/series_rlc_scan.h"
#include "support/shipped_config.h"
#include "support/temp_dir.h"

namespace vna {
namespace {

using test::ScanTest;

// The plot box the layout's rules give a window of w x h at the present font:
// the sample texts measured as the layout measures them, and a box of at
// least 40 x 40 pixels (two for each of the frame's twenty divisions) where
// the window leaves less.
struct Box {
  int left, right, top, bottom, title, bar;
};
Box ExpectedBox(int w, int h) {
  const int weight = bold_font != 0 ? 600 : 200;
  int w1, h1, w2, h2, w3, h3, unused;
  FontTextExtent("arial", font_size, weight, " 100XXXX", w1, h1);
  FontTextExtent("courier", font_size, weight, "1234567890123456789012", w2, h2);
  FontTextExtent("arial", 7, weight, "XXXX.XX", w3, unused);
  FontTextExtent("arial", font_size, weight, " 100   ", unused, h3);
  Box b;
  b.left = w3 + (bold_font != 0 ? 5 : 12);
  b.right = std::max(w - (w2 + 14) - w1 - 5, b.left + 40);
  b.top = 2 * h1 + 10;
  // Under the box, above the button bar: two status lines, the date stamp's
  // line 7 pixels down and the title's two (at the title and 2 lower), the
  // last two a point larger.
  int stamp_h = 0;
  FontTextExtent("arial", font_size + 1, weight, "X", unused, stamp_h);
  const int under = std::max({2 * h3, 7 + stamp_h, h3 - h3 / 2 + 2 + stamp_h});
  b.bar = h - 55 - 2 * h3;
  b.bottom = std::max(b.bar - under, b.top + 40);
  b.title = b.bottom + h3 - h3 / 2;  // the title line, under the box
  return b;
}

class SmallWindowTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    PortA_cal = 1;
    format = 25;
    config_version_min = 252;
    maximumfreq = 1200;
  }

  // The window re-created at (w, h) by the window manager's resize: the
  // resize event, then the mouse moving over the window.
  static void ResizeByWindowManager(int w, int h) {
    main_win.impl->top->resize(w, h);
    PumpEvents();
    PostEvent(main_win, kEvMouseMove, 0, 0, 10, 10);
    PumpEvents();
  }

  testing::TempDir dir_;
};

TEST_F(SmallWindowTest, AtEverySizeTakenAndEveryFontTheTracesLieInsideAPositiveBox) {
  struct Source {
    std::string name;
    std::function<void()> open;
  };
  const std::string folder = dir_.path() + "/";
  const std::vector<Source> sources = {
      // 150 x 80 in the config file: 200 x 100.
      {"config",
       [&] {
         file_name = dir_.Write("small.cfg", test::ShippedConfigWith({{40, "150"}, {41, "80"}}));
         config_interactive = 0;
         const int font = font_size;
         LoadConfig();
         font_size = font;
         DispatchCommand(27103);  // Default Graph Size
       }},
      // 1 x 1 in the init file: 500 x 300, as start-up lays it out.
      {"init",
       [&] {
         file_name = dir_.Write("small.ini", testing::InstalledInitFile(folder, 1, 1));
         const int font = font_size, bold = bold_font;
         LoadInitData();
         font_size = font;
         bold_font = bold;
         ReopenMainWindow(0);
       }},
      // A window of the usual size, as wide as the screen allows.
      {"usual",
       [] {
         WinWidth = 1024;
         WinHeight = 700;
         ReopenMainWindow(0);
       }},
      // Dragged to 1600 x 40: 100 high, as wide as the screen allows.
      {"drag_low",
       [] {
         WinWidth = 1024;
         WinHeight = 700;
         ReopenMainWindow(0);
         ResizeByWindowManager(1600, 40);
       }},
      // Dragged to 201 x 700, the narrowest a drag re-creates it.
      {"drag_narrow",
       [] {
         WinWidth = 1024;
         WinHeight = 700;
         ReopenMainWindow(0);
         ResizeByWindowManager(201, 700);
       }},
  };
  for (const Source& s : sources) {
    for (int font = 3; font <= 10; ++font) {
      for (int bold : {0, 1}) {
        const std::string name =
            "small_window_" + s.name + "_font" + std::to_string(font) + (bold ? "_bold" : "");
        SCOPED_TRACE(name);
        font_size = font;
        bold_font = bold;
        s.open();
        int w = 0, h = 0;
        OuterSize(main_win, w, h);
        EXPECT_EQ(w, WinWidth);
        EXPECT_EQ(h, WinHeight);
        const Box want = ExpectedBox(WinWidth, WinHeight);
        EXPECT_EQ(graph_left, want.left);
        EXPECT_EQ(graph_right, want.right);
        EXPECT_EQ(graph_top, want.top);
        EXPECT_EQ(graph_bottom, want.bottom);
        EXPECT_EQ(title_y, want.title);
        EXPECT_TRUE(graph_right > graph_left && graph_bottom > graph_top)
            << WinWidth << " x " << WinHeight << ": a box " << graph_left << ".." << graph_right
            << " x " << graph_top << ".." << graph_bottom;

        // A stored scan's five traces, drawn with a one-pixel pen as the
        // redraw draws them (the frame, then the replay over it), once in
        // the normal colours and once in the light ones: the pixels where
        // the two pictures differ are the traces', and each lies in the box.
        // The replay ends on the readout at the box's middle.
        tdr_mode = 0;
        markerena = 0;
        trace_width = 1;
        swrstyle = zmagstyle = rsstyle = phasestyle = rtstyle = 0;
        plot_swrA = plot_zmagA = plot_rsA = plot_ZphaseA = plot_rt = 1;
        test::StoreSeriesRlcScanA(201);
        const auto replay = [&](int light) {
          live_data = 0;
          DrawGraph();
          alt_colors = color_index = light;
          cursor_x = 0;
          Scan_A();
          live_data = 1;
          ClientSize(main_win, w, h);
          return main_win.impl->image.copy(0, 0, w, h);
        };
        replay(0);  // the stamp and the title's place, as every redraw after
        const QImage light = replay(1);
        const QImage normal = replay(0);
        test::SaveMainWindowPng(name);
        EXPECT_EQ(cursor_x, graph_mid_x) << "no readout";
        int traced = 0, outside = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            if (normal.pixel(x, y) == light.pixel(x, y)) continue;
            ++traced;
            if (x < graph_left || x > graph_right || y < graph_top || y > graph_bottom) {
              if (++outside <= 3) ADD_FAILURE() << "a trace pixel at " << x << ", " << y;
            }
          }
        }
        EXPECT_EQ(outside, 0) << "box " << graph_left << ".." << graph_right << " x " << graph_top
                              << ".." << graph_bottom;
        EXPECT_GT(traced, 0);
      }
    }
  }
}

}  // namespace
}  // namespace vna
