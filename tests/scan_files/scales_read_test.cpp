// The scales, rulers and graph divisions a scan file's header holds, and the
// averaging and smoothing of its trailer, far outside anything the Scales
// dialog or a scan gives: the graph labels what the program holds, and Save
// writes that, not the file's number.
#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "graph/info_panel.h"
#include "platform/testhook.h"
#include "shell/menus.h"
#include "scan_files/scan_files_fixture.h"
#include "support/glyphs.h"

namespace vna {
namespace {

using test::CrLfLines;
using test::GoldenFile;
using test::TextFont;

// A number near the largest a double holds.
const std::string kHuge = " 1e308";

// A golden file with some of its lines (1-based) replaced.
std::string Edited(const std::string& golden,
                   const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::string> l = CrLfLines(GoldenFile(golden));
  for (const auto& [n, text] : lines) l[n - 1] = text;
  std::string out;
  for (const std::string& s : l) out += s + "\r\n";
  return out;
}

class ScalesRead : public test::ScanFileTest {
 protected:
  void SetUp() override {
    ScanFileTest::SetUp();
    scan_format_B = 4080;
    Zero_Ref = 2;
    swr_yoffset = 0;
  }
  // The texts printed into the main window in `color`, top to bottom, at x
  // or (x_max set) left of x_max, from the box's top (less a label's
  // offset) down.
  static std::vector<testhook::PrintRecord> Printed(int color, int x, int x_max = 0) {
    std::vector<testhook::PrintRecord> found;
    for (const testhook::PrintRecord& p : testhook::Prints()) {
      const bool at = x_max != 0 ? p.x < x_max : p.x == x;
      if (p.window == "main_win" && p.color == color && at && p.y >= graph_top - 10 &&
          p.y <= graph_bottom) {
        found.push_back(p);
      }
    }
    return found;
  }
  static std::vector<std::string> Texts(const std::vector<testhook::PrintRecord>& printed) {
    std::vector<std::string> texts;
    for (const testhook::PrintRecord& p : printed) texts.push_back(p.text);
    return texts;
  }
  // The most digits before a decimal point (or without one) of a number
  // printed into the main window.
  static size_t LongestNumber() {
    size_t longest = 0;
    for (const testhook::PrintRecord& p : testhook::Prints()) {
      if (p.window != "main_win") continue;
      size_t run = 0;
      bool fraction = false;
      for (char c : p.text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
          if (!fraction) longest = std::max(longest, ++run);
        } else {
          run = 0;
          fraction = c == '.';
        }
      }
    }
    return longest;
  }
  void Load(const std::string& name, const std::string& text, bool port_b) {
    testhook::QueueFileAnswer(dir.Write(name, text));
    save_mode = 0;
    testhook::ClearLogs();
    if (port_b) {
      LoadScanB();
    } else {
      LoadScanA();
    }
    ASSERT_EQ(vna_status, 0);
    ASSERT_TRUE(testhook::MsgBoxes().empty()) << testhook::MsgBoxes()[0].text;
  }
  std::vector<std::string> SavedLines(const std::string& name, bool port_b) {
    testhook::QueueFileAnswer(dir / name);
    save_mode = 0;
    if (port_b) {
      SaveScanB();
    } else {
      SaveScanA();
    }
    return CrLfLines(dir.Read(name));
  }
};

// Port A with the logarithmic SWR scale the user chose, |Z| and the
// impedance phase shown: SWR, |Z| and phase scales of 1e308.
TEST_F(ScalesRead, PortAScalesAreLabelledAndSavedAsTheProgramHoldsThem) {
  PortB_on = 0;
  swr_log = 1;
  plot_swrA = plot_zmagA = plot_ZphaseA = 1;
  plot_rsA = plot_rpA = plot_rt = plot_Q = 0;
  Load("huge.scn", Edited("port_a.scn", {{9, kHuge}, {10, kHuge}, {11, kHuge}}), false);
  test::SaveMainWindowPng("scales_read_port_a");

  EXPECT_EQ(swr_scale, 101);
  EXPECT_EQ(zmag_scale, 1000000);
  EXPECT_EQ(phase_scale, 225);
  // Log SWR: 101^(k/10) up the left margin, 2 decimals, 1 to 101.
  const std::vector<testhook::PrintRecord> swr = Printed(RedColor, 0, graph_left);
  ASSERT_EQ(swr.size(), 11u);
  EXPECT_EQ(swr.front().text, " 1.00");
  EXPECT_EQ(swr[5].text, " 10.05");
  EXPECT_EQ(swr.back().text, " 101.00");
  // The phase scale, 225 (odd: 1 decimal), right of the box.
  EXPECT_EQ(Texts(Printed(Black, graph_right + 10)),
            (std::vector<std::string>{" 225.0", " 112.5", "-112.5", "-225.0"}));
  EXPECT_EQ(LongestNumber(), 7u);  // |Z|: 1000000
  // The top labels' pixels, where the frame prints them, each whole inside
  // the window.
  const TextFont labels{"Arial", font_size + 1, font_weight};
  int w = 0, h = 0;
  ClientSize(main_win, w, h);
  EXPECT_EQ(test::MissingInk(main_win, labels, " 225.0", graph_right + 10, graph_top - 8, Black),
            0);
  EXPECT_LT(test::InkBox(labels, "-225.0", graph_right + 10, graph_top).right(), w);
  const testhook::PrintRecord& top = swr.back();
  EXPECT_EQ(top.y, Rnd(graph_zero_y - 10 * grid_units_per_div) - 8);
  EXPECT_EQ(test::MissingInk(main_win, labels, " 101.00", top.x, top.y, RedColor), 0);
  EXPECT_GE(test::InkBox(labels, " 101.00", top.x, top.y).left(), 0);
  EXPECT_LT(test::InkBox(labels, " 101.00", top.x, top.y).right(), graph_left);

  const std::vector<std::string> saved = SavedLines("saved.scn", false);
  ASSERT_GE(saved.size(), 11u);
  EXPECT_EQ(saved[8], " 101");
  EXPECT_EQ(saved[9], " 1000000");
  EXPECT_EQ(saved[10], " 225");
}

// Port B with S21, the group delay and ruler 1 shown: S21 dB per division,
// delay scale and ruler level of 1e308.
TEST_F(ScalesRead, PortBScalesAreLabelledAndSavedAsTheProgramHoldsThem) {
  PortB_on = 1;
  plots21 = plot_delay = 1;
  plot_swrB = plot_s11 = plot_insloss = plot_ZphaseB = plot_phaseS21 = plot_phaseS11 = 0;
  Load("huge.scnb", Edited("port_b.scnb", {{12, kHuge}, {15, kHuge}, {19, kHuge}}), true);
  test::SaveMainWindowPng("scales_read_port_b");

  EXPECT_EQ(s21gain_scale, 10);
  EXPECT_EQ(delay_scale, 1e9);
  EXPECT_EQ(ruler_1, 1000);
  // 10 dB per division from 20 dB at the top (the 0 dB line two divisions
  // down), 1 decimal above -100 dB.
  std::vector<std::string> want;
  for (int k = 0; k <= 20; ++k) {
    const int db = 10 * (2 - k);
    want.push_back(db > -100 ? (db < 0 ? "" : " ") + std::to_string(db) + ".0"
                             : std::to_string(db));
  }
  const std::vector<testhook::PrintRecord> s21 = Printed(Black, 0, graph_left);
  EXPECT_EQ(Texts(s21), want);
  EXPECT_EQ(LongestNumber(), 4u);  // 2025 of the date, 1000 ms
  ASSERT_FALSE(s21.empty());
  const TextFont labels{"Arial", font_size + 1, font_weight};
  EXPECT_EQ(s21[0].y, graph_top - 9);
  EXPECT_EQ(test::MissingInk(main_win, labels, " 20.0", s21[0].x, s21[0].y, Black), 0);
  EXPECT_GE(test::InkBox(labels, " 20.0", s21[0].x, s21[0].y).left(), 0);
  EXPECT_LT(test::InkBox(labels, " 20.0", s21[0].x, s21[0].y).right(), graph_left);
  // 1e9 ns: 1000 ms full scale, 500 ms at half.
  bool full = false, half = false;
  for (const testhook::PrintRecord& p : testhook::Prints()) {
    full = full || p.text == " 1000ms";
    half = half || p.text == " 500ms";
  }
  EXPECT_TRUE(full && half);

  const std::vector<std::string> saved = SavedLines("saved.scnb", true);
  ASSERT_GE(saved.size(), 19u);
  EXPECT_EQ(saved[11], " 10");
  EXPECT_EQ(saved[14], " 1000000000");
  EXPECT_EQ(saved[18], " 1000");
}

// Full scales below 1 are kept and saved back as they were: |Z| in a Port A
// file; |Z|, the group delay and Q in a Port B file.
TEST_F(ScalesRead, FullScalesBelowOneAreSavedBack) {
  PortB_on = 0;
  Load("small.scn", Edited("port_a.scn", {{10, " .5"}}), false);
  EXPECT_EQ(zmag_scale, 0.5);
  std::vector<std::string> saved = SavedLines("saved.scn", false);
  ASSERT_GE(saved.size(), 10u);
  EXPECT_EQ(ParseNumber(saved[9]), 0.5);

  PortB_on = 1;
  Load("small.scnb", Edited("port_b.scnb", {{10, " .5"}, {15, " .25"}, {16, " .75"}}), true);
  EXPECT_EQ(zmag_scale, 0.5);
  EXPECT_EQ(delay_scale, 0.25);
  EXPECT_DOUBLE_EQ(Q_scale, 0.75);
  saved = SavedLines("saved.scnb", true);
  ASSERT_GE(saved.size(), 16u);
  EXPECT_EQ(ParseNumber(saved[9]), 0.5);
  EXPECT_EQ(ParseNumber(saved[14]), 0.25);
  EXPECT_DOUBLE_EQ(ParseNumber(saved[15]), 0.75);
}

// Full scales far below 1, down to the smallest the program holds, come back
// from a saved scan file as they were saved, not as the 0.00000000 of eight
// decimals (which reads as no scale, 1).
TEST_F(ScalesRead, FullScalesOfAnySizeReadBackAsSaved) {
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  };
  for (double v : {1e-10, std::numeric_limits<double>::denorm_min()}) {
    SCOPED_TRACE(v);
    PortB_on = 0;
    Load("port_a.scn", GoldenFile("port_a.scn"), false);
    zmag_scale = v;
    std::vector<std::string> saved = SavedLines("saved.scn", false);
    zmag_scale = 1000;
    Load("again.scn", joined(saved), false);
    EXPECT_EQ(zmag_scale, v) << saved[9];

    PortB_on = 1;
    Load("port_b.scnb", GoldenFile("port_b.scnb"), true);
    zmag_scale = delay_scale = Q_scale = v;
    saved = SavedLines("saved.scnb", true);
    zmag_scale = delay_scale = Q_scale = 1000;
    Load("again.scnb", joined(saved), true);
    EXPECT_EQ(zmag_scale, v) << saved[9];
    EXPECT_EQ(delay_scale, v) << saved[14];
    EXPECT_EQ(Q_scale, v) << saved[15];
  }
}

// The trailer's averaging and smoothing out of range are 0 in force, on the
// info panel and in what Save writes.
TEST_F(ScalesRead, TrailerAveragingAndSmoothingOutOfRangeAreSavedAsInForce) {
  struct Case {
    const char* golden;
    bool port_b;
    int average_line, smoothing_line;
  };
  const Case cases[] = {{"port_a.scn", false, 36, 42}, {"port_b.scnb", true, 55, 57}};
  for (const Case& c : cases) {
    for (const auto& [avg, smooth] : {std::pair{"-7", " 1000000000"}, {" 1000000000", "-7"}}) {
      SCOPED_TRACE(std::string(c.golden) + avg + smooth);
      PortB_on = c.port_b ? 1 : 0;
      Load("trailer", Edited(c.golden, {{c.average_line, avg}, {c.smoothing_line, smooth}}),
           c.port_b);
      InfoPanel(0);
      EXPECT_EQ(average, 0);
      EXPECT_EQ(smoothing, 0);
      EXPECT_EQ(GetCtlText(main_win, kInfoAverage).substr(0, 15), "Average is OFF ");
      EXPECT_EQ(GetCtlText(main_win, kInfoSmoothing).substr(0, 12), "Smoothing= 0");
      const std::vector<std::string> saved = SavedLines("saved", c.port_b);
      ASSERT_GE(saved.size(), static_cast<size_t>(c.smoothing_line));
      EXPECT_EQ(saved[c.average_line - 1], " 0");
      EXPECT_EQ(saved[c.smoothing_line - 1], " 0");
    }
  }
}

}  // namespace
}  // namespace vna
