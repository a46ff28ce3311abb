// The first text line above the graph after a replayed scan: the minimum
// SWR where the scan puts it, the file's comment after it, and the
// calibration range of the files panel, all three whole, none printed over
// another, on a wide window and on a narrow one.
#include <QImage>

#include <algorithm>
#include <string>

#include "graph/redraw.h"
#include "scan_fixture.h"
#include "support/glyphs.h"
#include "support/series_rlc_scan.h"

namespace vna {
namespace {

using test::Advance;
using test::MissingInk;
using test::ScanTest;
using test::TextFont;

std::string Trimmed(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The last print into the main window that starts with `head`.
testhook::PrintRecord LastPrint(const std::string& head) {
  testhook::PrintRecord found{"", 0, 0, "(none)", 0};
  for (const auto& p : testhook::Prints())
    if (p.window == main_win.name && p.text.rfind(head, 0) == 0) found = p;
  return found;
}

class ResultsLineTest : public ScanTest {
 protected:
  static void OpenAt(int width, int height) {
    CloseWindow(main_win);
    WinWidth = width;
    WinHeight = height;
    OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu | kWinSizing, "",
               MainWindowHandler);
    bg_color = ReadPixel(main_win, 2, 2);
    SetTextBackground(main_win, true, bg_color);
    MeasureGraphLayout();
  }
};

TEST_F(ResultsLineTest, MinimumSwrCommentAndCalibrationRangeStayWhole) {
  struct Case {
    std::string name;
    int width, height;
    std::string comment;  // as loading a file leaves it: "File: " and the name to 20
    int notes;            // "Ref to Antenna" and the diagnostic line shown too
  };
  const Case cases[] = {
      {"wide_with_comment", 1024, 700, "File: rlc.scn             ", 0},
      {"wide_without_comment", 1024, 700, "", 0},
      {"narrow_with_comment", 900, 600, "File: rlc.scn             ", 0},
      {"narrow_without_comment", 900, 600, "", 0},
      {"narrow_with_every_note", 900, 600, "File: rlc.scn             ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAt(c.width, c.height);
    test::StoreSeriesRlcScanA(301);
    PortA_cal = 1;
    plot_swrA = 1;
    cal_start_freq = 0.1;
    cal_end_freq = 1200;
    scan_comment = c.comment;
    ref_to_antenna = DIAGMODE = c.notes;
    baudrate = 57600;
    commport = 8;
    monitor_trace = 0;
    testhook::ClearLogs();
    RedrawGraph();
    test::SaveMainWindowPng("results_line_" + c.name);

    // The minimum SWR where the scan prints it, the comment (a replay's)
    // right after it at the print position it left, in the scan's font.
    const TextFont results{"arial", font_size + 1, font_weight};
    const testhook::PrintRecord min = LastPrint("Min SWR = ");
    ASSERT_EQ(min.text.rfind("Min SWR = ", 0), 0u);
    EXPECT_EQ(min.x, graph_left + 25);
    EXPECT_EQ(min.y, line0_y);
    const int comment_x = graph_left + 25 + Advance(results, min.text);
    const std::string comment = "   " + c.comment;
    const int results_end = Trimmed(c.comment).empty()
                                ? graph_left + 25 + Advance(results, Trimmed(min.text))
                                : comment_x + Advance(results, Trimmed(comment));
    EXPECT_EQ(MissingInk(main_win, results, Trimmed(min.text), min.x, min.y, Black), 0);
    EXPECT_EQ(MissingInk(main_win, results, Trimmed(comment), comment_x, line0_y, Blue), 0);

    // The calibration range in the files panel's font: at its own place
    // when the results end before it, else right after their last letter;
    // whole either way.
    const TextFont panel{"arial", font_size, font_weight};
    const std::string range = " Cal Range = 0.100000,  1200 MHz";
    const testhook::PrintRecord cal = LastPrint(" Cal Range =");
    ASSERT_EQ(Trimmed(cal.text), range);
    EXPECT_EQ(cal.x, std::max(graph_mid_x - 200, results_end));
    EXPECT_EQ(cal.y, line0_y);
    EXPECT_EQ(MissingInk(main_win, panel, range, cal.x, cal.y, Green), 0);
    EXPECT_GE(cal.x, results_end) << "the calibration range starts inside the results";
    if (c.notes == 0) continue;

    // Then "Ref to Antenna" (bold, red) and the diagnostic line, each at its
    // own place or right after the letters before it, whole.
    const TextFont bold{"Arial", font_size + 1, 600};
    const int cal_end = cal.x + Advance(panel, range);
    const testhook::PrintRecord ref = LastPrint("Ref to Antenna");
    EXPECT_EQ(ref.x, std::max(graph_mid_x - 50, cal_end));
    EXPECT_EQ(ref.y, 0);
    EXPECT_EQ(MissingInk(main_win, bold, "Ref to Antenna", ref.x, ref.y, RedColor), 0);
    const testhook::PrintRecord diag = LastPrint(" DIAGMODE");
    const std::string diag_text = Trimmed(diag.text);
    EXPECT_EQ(diag.x, std::max(graph_mid_x, ref.x + Advance(bold, "Ref to Antenna")));
    EXPECT_EQ(MissingInk(main_win, panel, diag_text, diag.x, diag.y, Green), 0);
    // Where the line runs out of room, the last note is cut short of the
    // title at its right end ("Rs," at the box's right edge less 45) and
    // marked; the title stays whole.
    const std::string whole = " DIAGMODE Baud= 57K  port= 8  MultSet=" + NumStr(format);
    if (diag_text != whole) {
      EXPECT_TRUE(diag_text.ends_with("...")) << diag_text;
      EXPECT_EQ(whole.rfind(diag_text.substr(0, diag_text.size() - 3), 0), 0u) << diag_text;
    }
    EXPECT_LE(diag.x + Advance(panel, diag.text), graph_right - 45);
    EXPECT_EQ(MissingInk(main_win, bold, "Rs,", graph_right - 45, 0, Orange), 0);
    // From the calibration range to the title at the right end, on the rows
    // above the second line's letters, the line holds these three notes'
    // letters and nothing else: nothing of the notes as the frame drew them
    // before the results pushed them right.
    const int left = cal.x, right = graph_right - 45;
    const int rows = line1_y + test::InkBox(results, "0", 0, 0).top();
    QImage want(right - left, rows, QImage::Format_RGB32);
    want.fill(qt::Color(bg_color));
    const auto ink = [&](const TextFont& f, const std::string& text, int x, int y, int color) {
      test::ForEachInk(f, text, x, y, [&](int px, int py) {
        if (px >= left && px < right && py >= 0 && py < rows)
          want.setPixel(px - left, py, qt::Color(color).rgb());
      });
    };
    ink(panel, range, cal.x, cal.y, Green);
    ink(bold, "Ref to Antenna", ref.x, ref.y, RedColor);
    ink(panel, diag_text, diag.x, diag.y, Green);
    int stray = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = left; x < right; ++x)
        stray += ReadPixel(main_win, x, y) != qt::Packed(QColor(want.pixel(x - left, y)));
    EXPECT_EQ(stray, 0) << "pixels on the first line that none of its notes inks";
  }
}

}  // namespace
}  // namespace vna
