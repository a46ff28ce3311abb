// The axis titles above and beside the plot box on the window's own layout
// (1024 x 700, and windows from 800 x 480 up): every letter where the frame
// puts it, whole, and nothing of a title lost to the window's edge, to the
// text drawn next to it or to the scale labels beside it.
#include <QFontMetrics>
#include <QRect>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graph/graph_frame.h"
#include "graph/text_panels.h"
#include "graph_fixture.h"
#include "support/glyphs.h"

namespace vna {
namespace {

using test::GraphTest;
using test::MissingInk;
using test::TextFont;

class TitlesTest : public GraphTest {
 protected:
  static TextFont TitleFont(int weight) { return {"Arial", font_size + 1, weight}; }
  // The main window anew at this size, with the layout for it.
  static void OpenAt(int width, int height) {
    CloseWindow(main_win);
    WinWidth = width;
    WinHeight = height;
    OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu | kWinSizing, "",
               [] { return 0; });
    bg_color = ReadPixel(main_win, 2, 2);
    SetTextBackground(main_win, true, bg_color);
    MeasureGraphLayout();
  }
};

TEST_F(TitlesTest, EveryLetterOfTheReturnLossTitleStandsAtItsOwnOffset) {
  // 768 high: the three divisions under the middle line, down to the first
  // return-loss label, hold the whole title.
  OpenAt(1024, 768);
  plot_rt = 1;
  DrawGraph();
  SavePng("return_loss_title");
  // LOSS downwards, one letter every 15 pixels from 10 below the middle
  // line, then "(dB)"; a title left of the window's edge would be cut, so it
  // keeps to the window.
  struct Letter {
    std::string text;
    int x, y;
  };
  const int x = graph_left - 35, z = graph_zero_y;
  const Letter letters[] = {{"L", x, z + 10},
                            {"O", x, z + 25},
                            {"S", x, z + 40},
                            {"S", x, z + 55},
                            {"(dB)", std::max(graph_left - 45, 1), z + 70}};
  std::vector<testhook::PrintRecord> printed;
  for (const auto& p : Prints())
    if (p.color == Blue && (p.text == "L" || p.text == "O" || p.text == "S" || p.text == "(dB)"))
      printed.push_back(p);
  ASSERT_EQ(printed.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    const Letter& l = letters[k];
    EXPECT_EQ(printed[k].text, l.text) << k;
    EXPECT_EQ(printed[k].x, l.x) << l.text << " " << k;
    EXPECT_EQ(printed[k].y, l.y) << l.text << " " << k;
    // The letter's pixels, all of them, in the title's colour.
    EXPECT_EQ(MissingInk(main_win, TitleFont(600), l.text, l.x, l.y, Blue), 0)
        << l.text << " " << k;
  }
}

// A text printed into the main window, and the box of the pixels it inks.
struct Placed {
  std::string text;
  int x, y;
  QRect ink;
};

TEST_F(TitlesTest, TheReturnLossTitleAndTheScalesBesideItStayWhole) {
  enum Left { kNoSwr, kSwr, kLogSwr, kBandScan };  // the scale above the middle line
  struct Case {
    int width, height;
    Left left;
  };
  // From a window whose three free divisions under the middle line hold
  // the title at its own offsets to ones where they do not.
  // (With the labels of a logarithmic or band-scan scale down to the middle
  // line, a window 480 high leaves less than the title's letters need.)
  const Case cases[] = {
      {1728, 756, kSwr},   {1024, 700, kSwr},    {1152, 716, kSwr},
      {921, 537, kSwr},    {800, 480, kSwr},     {921, 537, kNoSwr},
      {921, 537, kLogSwr}, {1024, 700, kLogSwr}, {921, 537, kBandScan},
  };
  const char* left_names[] = {"_without_swr", "", "_log_swr", "_band_scan"};
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + left_names[c.left];
    SCOPED_TRACE(name);
    OpenAt(c.width, c.height);
    plot_rt = 1;
    plot_swrA = c.left == kNoSwr ? 0 : 1;
    swr_log = c.left == kLogSwr ? 1 : 0;
    bandscan_mode = c.left == kBandScan ? 1 : 0;
    rtloss_scale = 20;
    swr_scale = 10;
    swr_yoffset = 1;
    testhook::ClearLogs();
    DrawGraph();
    SavePng("return_loss_title_" + name);

    const TextFont labels{"Arial", font_size + 1, font_weight};
    const TextFont title = TitleFont(600);
    auto printed_at = [&](int x, int y, int color) {
      for (const auto& p : Prints())
        if (p.x == x && p.y == y && p.color == color) return p.text;
      return std::string("(none)");
    };
    auto place = [&](const TextFont& f, const std::string& text, int x, int y) {
      return Placed{text, x, y, test::InkBox(f, text, x, y)};
    };
    // The scales of the left margin where the frame puts them: the return
    // loss from 0.3 to 1.0 of its scale in the lower half, and above the
    // middle line the SWR from 1 one division above it up (logarithmic: from
    // the line), or the band scan's dB from the line.
    const double div = (graph_bottom - graph_top) / 20.0;
    const int zero = static_cast<int>(std::lrint(graph_top + 10 * div));
    std::vector<Placed> scales;
    for (int k = 13; k <= 20; ++k) {
      const int y = static_cast<int>(std::lrint(graph_top + k * div - 10));
      const std::string text = printed_at(17, y, Blue);
      ASSERT_NE(text, "(none)") << "return-loss label " << k;
      EXPECT_EQ(MissingInk(main_win, labels, text, 17, y, Blue), 0) << text;
      scales.push_back(place(labels, text, 17, y));
    }
    if (c.left != kNoSwr) {
      // At their offset from the box's edge, or as much further right as
      // keeps their letters in the window.
      const long offset = c.left == kSwr ? std::lrint(div) : 0;  // rounded, halves to even
      const int part_x = c.left == kSwr      ? graph_left - 40
                         : c.left == kLogSwr ? graph_left - 52
                                             : graph_left - 30;
      const int color = c.left == kBandScan ? Black : RedColor;
      std::vector<testhook::PrintRecord> column;
      for (int k = 0; k <= 9; ++k) {
        const int y = static_cast<int>(std::lrint(zero - k * div - offset)) - 8;
        testhook::PrintRecord found{"", 0, 0, "(none)"};
        for (const auto& p : Prints())
          if (p.y == y && p.color == color && p.x < graph_left) found = p;
        ASSERT_NE(found.text, "(none)") << "label " << k << " above the middle line";
        column.push_back(found);
      }
      int ink_left = 1 << 20;
      for (const auto& p : column)
        ink_left = std::min(ink_left, test::InkBox(labels, p.text, 0, 0).left());
      for (const auto& p : column) {
        EXPECT_EQ(p.x, std::max(part_x, -ink_left)) << p.text;
        scales.push_back(place(labels, p.text, p.x, p.y));
      }
    }
    // The title's five pieces, top down, each whole, a blank row at least
    // between one and the next, none on a label of the scales.
    std::vector<Placed> pieces;
    for (const auto& p : Prints())
      if (p.color == Blue && (p.text == "L" || p.text == "O" || p.text == "S" || p.text == "(dB)"))
        pieces.push_back(place(title, p.text, p.x, p.y));
    ASSERT_EQ(pieces.size(), 5u);
    const char* order[] = {"L", "O", "S", "S", "(dB)"};
    for (size_t k = 0; k < 5; ++k) {
      const Placed& p = pieces[k];
      EXPECT_EQ(p.text, order[k]);
      EXPECT_EQ(MissingInk(main_win, title, p.text, p.x, p.y, Blue), 0) << p.text;
      EXPECT_EQ(p.x, k < 4 ? graph_left - 35 : std::max(graph_left - 45, 1));
      if (k > 0) {
        EXPECT_GE(p.ink.top(), pieces[k - 1].ink.bottom() + 2) << p.text;
      }
      for (const Placed& s : scales)
        EXPECT_FALSE(p.ink.adjusted(0, -1, 0, 1).intersects(s.ink))
            << p.text << " at " << p.y << " on the label " << s.text << " at " << s.y;
    }
    // Where the three divisions under the middle line hold it, the title
    // keeps its own offsets: every 15 pixels from 10 below the line.
    const int first_label = static_cast<int>(std::lrint(graph_top + 13 * div - 10));
    if (zero + 70 + test::InkBox(title, "(dB)", 0, 0).bottom() + 2 <=
        first_label + test::InkBox(labels, "0", 0, 0).top()) {
      for (size_t k = 0; k < 5; ++k) EXPECT_EQ(pieces[k].y, zero + 10 + 15 * static_cast<int>(k));
    }
  }
}

TEST_F(TitlesTest, TheTitlesAboveTheBoxStayWhole) {
  DrawGraph();
  SavePng("titles_above_the_box");
  // "Rs," and "Xs" one pixel above the first text line, which is the
  // window's top row here; "Zmag" on the second line, two pixels up unless
  // that meets their letters, then a blank row under them. Bold, as the
  // return-loss title before them left the font.
  const TextFont font = TitleFont(600);
  const int x = graph_right - 45, top = std::max(line0_y - 1, 0);
  EXPECT_EQ(top, 0);
  const auto under = [&](const std::string& above, const std::string& text, int y) {
    return std::max(
        y, test::InkBox(font, above, 0, top).bottom() + 2 - test::InkBox(font, text, 0, 0).top());
  };
  EXPECT_EQ(MissingInk(main_win, font, "Rs,", x, top, Orange), 0);
  EXPECT_EQ(MissingInk(main_win, font, "Xs", x + test::Advance(font, "Rs,"), top, Yellow), 0);
  EXPECT_EQ(MissingInk(main_win, font, "Zmag", x, under("Rs,Xs", "Zmag", line1_y - 2), Green), 0);

  // Port B: the group delay's two lines likewise.
  PortB_on = 1;
  plot_delay = 1;
  DrawGraph();
  EXPECT_EQ(MissingInk(main_win, font, "Group", x, std::max(line0_y - 2, 0), Orange), 0);
  EXPECT_EQ(MissingInk(main_win, font, "Delay", x, under("Group", "Delay", line1_y - 4), Orange),
            0);
  PortB_on = 0;
  plot_delay = 0;
}

// Titles set one above or beside another closer than a line is high: the
// upper (or left) one where the frame puts it, the other where the frame
// puts it unless their letters would meet, then moved the least that keeps
// a blank row (or column) between them; all whole.
TEST_F(TitlesTest, NeighbouringTitlesKeepABlankRowBetweenTheirLetters) {
  struct Title {
    std::string text;
    int color, weight;
  };
  struct Case {
    std::string name;
    std::function<void()> set;
    Title first;  // where the frame puts it: (x, y) below
    int x, y;
    Title second;  // beside or under it
  };
  const auto port_b = [](std::function<void()> more) {
    return [more] {
      PortB_on = 1;
      plots21 = plot_s11 = plot_delay = plot_insloss = plot_swrB = 0;
      plot_ZphaseB = plot_phaseS21 = plot_phaseS11 = 0;
      swr_log = 0;
      more();
    };
  };
  const Case cases[] = {
      {"rs_over_zmag",
       [] { plot_rsA = plot_zmagA = 1; },
       {"Rs,", Orange, 600},
       0,
       0,
       {"Zmag", Green, 600}},
      {"rp_over_zmag",
       [] { plot_rsA = 0, plot_rpA = plot_zmagA = 1; },
       {"Rp,", Orange, 600},
       0,
       0,
       {"Zmag", Green, 600}},
      {"group_over_delay",
       port_b([] { plot_delay = 1; }),
       {"Group", Orange, 700},
       0,
       0,
       {"Delay", Orange, 700}},
      {"insertion_over_loss",
       port_b([] { plot_insloss = 1; }),
       {"Insertion", Orange, 700},
       -10,
       0,
       {"Loss", Orange, 700}},
      {"s11_beside_swr",
       port_b([] { plot_s11 = plot_swrB = 1; }),
       {"|S11|", Blue, font_weight},
       0,
       0,
       {"SWR", RedColor, 700}},
      {"s11_beside_log_swr",
       port_b([] { plot_s11 = plot_swrB = swr_log = 1; }),
       {"|S11|", Blue, font_weight},
       0,
       0,
       {"LogSWR", RedColor, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortB_on = 0;
    plot_rsA = plot_rpA = plot_zmagA = 0;
    c.set();
    testhook::ClearLogs();
    DrawGraph();
    SavePng("neighbouring_titles_" + c.name);
    // Where the frame puts the first: the right-hand titles of the first
    // line at the box's right edge less 45 (less 55 for Insertion), one or
    // two pixels up but inside the window; |S11| at the box's left edge +
    // 5, 5 pixels above the second line.
    int x = graph_right - 45 + c.x, y = std::max(line0_y - (c.first.text == "Group" ? 2 : 1), 0);
    if (c.first.text == "Insertion") y = line0_y;
    if (c.first.text == "|S11|") {
      x = graph_left + 5;
      y = line1_y - 5;
    }
    const TextFont first_font{"Arial", font_size + 1, c.first.weight};
    const TextFont second_font{"Arial", font_size + 1, c.second.weight};
    EXPECT_EQ(PrintOf(c.first.text).x, x);
    EXPECT_EQ(PrintOf(c.first.text).y, y);
    EXPECT_EQ(MissingInk(main_win, first_font, c.first.text, x, y, c.first.color), 0);
    testhook::PrintRecord second{"", 0, 0, "(none)"};
    for (const auto& p : Prints())
      if (p.text.rfind(c.second.text, 0) == 0 && p.color == c.second.color) second = p;
    ASSERT_NE(second.text, "(none)");
    EXPECT_EQ(MissingInk(main_win, second_font, c.second.text, second.x, second.y, c.second.color),
              0);
    const QRect a = test::InkBox(first_font, c.first.text, x, y);
    const QRect b = test::InkBox(second_font, c.second.text, second.x, second.y);
    EXPECT_FALSE(a.adjusted(-1, -1, 1, 1).intersects(b))
        << c.first.text << " " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height()
        << " / " << c.second.text << " " << b.x() << "," << b.y() << " " << b.width() << "x"
        << b.height();
  }
}

// The titles on the second line that stand a few pixels up, in the rows of
// the first line, where the files panel prints its notes and wipes what an
// earlier drawing of them left. Drawn with the frame, and after the panel
// alone is drawn anew (as the file dialogs draw it), every pixel of their
// letters is still theirs and inside the window, at every base font size
// the config file allows, with and without the diagnostic line.
TEST_F(TitlesTest, TitlesReachingIntoTheFirstLineStayWholeUnderItsNotes) {
  struct Case {
    std::string name;
    std::function<void()> set;
    std::string text;
    int color, weight;  // weight 0: the graph's own
    int column;         // x from the box's edges: see x below
    int up;             // pixels above the second line
  };
  enum { kRightPlus10, kRightLess45, kLeftLess40, kLeftPlus5 };
  // The left-hand titles of Port B's dB scales stand 5 pixels up: at the
  // smallest font the second line is 5 pixels down, so they start at the
  // window's top row.
  const Case cases[] = {
      {"s21phase", [] { PortB_on = plot_phaseS21 = 1; }, "S21phase", Magenta, 0, kRightPlus10, 4},
      {"s11phase", [] { PortB_on = plot_phaseS11 = 1; }, "S11phase", Magenta, 0, kRightPlus10, 4},
      {"zphase", [] { plot_ZphaseA = 1; }, "Zphase", Magenta, 600, kRightPlus10, 2},
      {"zmag", [] { plot_zmagA = 1; }, "Zmag", Green, 600, kRightLess45, 2},
      {"s21", [] { PortB_on = plots21 = 1; }, "|S21|", Green, 0, kLeftLess40, 5},
      {"s11", [] { PortB_on = plot_s11 = 1; }, "|S11|", Blue, 0, kLeftPlus5, 5},
  };
  for (const Case& c : cases) {
    for (int size = 3; size <= 10; ++size) {
      for (int diag : {0, 1}) {
        const std::string name = c.name + "_" + std::to_string(size) + (diag ? "_diag" : "");
        SCOPED_TRACE(name);
        font_size = size;
        MeasureGraphLayout();
        PortB_on = 0;
        plot_swrA = plot_rt = plot_zmagA = plot_rsA = plot_rpA = plot_ZphaseA = plot_Q = 0;
        plots21 = plot_s11 = plot_delay = plot_insloss = plot_swrB = 0;
        plot_phaseS21 = plot_phaseS11 = plot_ZphaseB = 0;
        s21phase_scale = phase_scale = 180;
        DIAGMODE = diag;
        ref_to_antenna = diag;
        c.set();
        DrawGraph();
        DrawFilesPanel();
        if (diag == 0) SavePng("title_under_the_notes_" + name);
        const TextFont font{"Arial", font_size + 1, c.weight != 0 ? c.weight : font_weight};
        const int x = c.column == kRightPlus10   ? graph_right + 10
                      : c.column == kRightLess45 ? graph_right - 45
                      : c.column == kLeftLess40  ? graph_left - 40
                                                 : graph_left + 5;
        EXPECT_EQ(MissingInk(main_win, font, c.text, x, line1_y - c.up, c.color), 0);
      }
    }
  }
  font_size = 7;
  DIAGMODE = ref_to_antenna = 0;
  PortB_on = 0;
}

// The scales and titles left of the box are printed at fixed offsets from
// its left edge; with three-decimal or logarithmic SWR labels, and with a
// bold font (which puts the box further left), some of those offsets lie
// left of the window. Every letter of them stays in the window.
TEST_F(TitlesTest, LabelsLeftOfTheBoxStayInTheWindow) {
  struct Case {
    std::string name;
    int bold;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"swr_three_decimals", 0, [] { swr_scale = 1.4; }},
      {"swr_three_decimals_bold", 1, [] { swr_scale = 1.4; }},
      {"log_swr_bold", 1, [] { swr_log = 1; }},
      {"s21_bold", 1,
       [] {
         PortB_on = 1;
         plots21 = 1;
         plot_swrB = plot_s11 = plot_delay = plot_insloss = plot_phaseS21 = 0;
         Zero_Ref = 2;
         s21gain_scale = 10;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortB_on = 0;
    plot_swrA = 1;
    swr_log = 0;
    swr_scale = 10;
    bold_font = c.bold;
    font_weight = c.bold ? 600 : 200;
    MeasureGraphLayout();
    c.set();
    testhook::ClearLogs();
    DrawGraph();
    SavePng("left_margin_" + c.name);
    int checked = 0;
    for (const auto& p : Prints()) {
      if (p.x >= graph_left || p.y <= line0_y) continue;
      const std::string letters = p.text.substr(0, p.text.find_last_not_of(' ') + 1);
      if (letters.empty()) continue;
      // The labels in the scales' font, the titles bold.
      const bool title = letters == "SWR" || letters == "LogSWR" || letters == "|S21|";
      const TextFont f{"Arial", font_size + 1,
                       title ? (letters == "|S21|" ? font_weight : 700) : font_weight};
      if (letters == "L" || letters == "O" || letters == "S" || letters == "(dB)") continue;
      ++checked;
      EXPECT_EQ(MissingInk(main_win, f, letters, p.x, p.y, p.color), 0)
          << letters << " at " << p.x << "," << p.y;
    }
    EXPECT_GT(checked, 8);
  }
  bold_font = 0;
  font_weight = 200;
  PortB_on = 0;
  swr_log = 0;
}

}  // namespace
}  // namespace vna
