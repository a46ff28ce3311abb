// The date stamp on the TDR screen: the stored TDR trace's own, shown only
// with that trace, under the plot box where a run prints it; the scale's
// heading above the box ("Z" in green at 30 pixels left of and above the
// box's corner) keeps every pixel at every base font size.
#include <QImage>

#include <algorithm>
#include <string>

#include "files/tdr_file.h"
#include "graph/geometry.h"
#include "graph/redraw.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "support/file_lines.h"
#include "support/glyphs.h"
#include "support/shell_fixture.h"
#include "tdr_sim/tdr_sim_fixture.h"

namespace vna::test {
namespace {

constexpr int kTdrMenuItem = 32191;  // "TDR Mode on/off"
// The stamp of the frequency scan shown before TDR mode is switched on.
constexpr const char* kScanStamp = "Mar 7, 2021  09:15:00";

class TdrStamp : public TdrSim {
 protected:
  void SetUp() override {
    TdrSim::SetUp();
    Sim().SetDut(Line(50, 0.66, 10, "r=100"));
    tdr_mode = 0;
    tdr_stamp.clear();
    scan_stamp = scanA_stamp = kScanStamp;
  }

  static void PressScan() {
    msg_form = &main_win;
    msg_id = kEvCommand;
    msg_ctl_id = kBtnScan;
    MainWindowHandler();
  }
  static QImage Picture() {
    int w = 0, h = 0;
    ClientSize(main_win, w, h);
    return main_win.impl->image.copy(0, 0, w, h);
  }
  static TextFont Font() { return {"arial", font_size + 1, font_weight}; }

  // The heading's pixels that are not its green, printed where the frame's
  // layout puts it: 30 pixels left of and above the box's top-left corner,
  // or as far up as the window's top.
  static int ZHeadingLost(const QImage& img) {
    return MissingInk(img, Font(), "Z", graph_left - 30, std::max(graph_top - 30, 0), Green);
  }
  // A stamp's pixels in black where it stood before, above the box at the
  // heading's rows, and where a stamp stands now, under the box at the
  // left (not where another stamp stands, whose digits share its pixels).
  static int StampShown(const QImage& img, const std::string& stamp, bool below = true) {
    return (below ? PresentInk(img, Font(), stamp, 10, graph_bottom + 7, Black) : 0) +
           PresentInk(img, Font(), stamp, 10, line2_y - 10, Black);
  }
  static int StampLost(const QImage& img, const std::string& stamp) {
    return MissingInk(img, Font(), stamp, 10, graph_bottom + 7, Black);
  }
};

TEST_F(TdrStamp, AnEmptyTdrScreenShowsNoStampUntilARun) {
  // No trace kept: TDR mode draws its empty frame.
  DispatchCommand(kTdrMenuItem);
  ASSERT_EQ(tdr_mode, 1);
  ASSERT_EQ(tdr_trace_points, 0);
  SavePng("tdr_stamp_empty_on");
  EXPECT_EQ(StampShown(Picture(), kScanStamp), 0) << "the frequency scan's stamp";
  EXPECT_EQ(ZHeadingLost(Picture()), 0);

  // Every redraw until a run: a plain one, a new window size, the scales.
  RedrawGraph();
  EXPECT_EQ(StampShown(Picture(), kScanStamp), 0) << "after a redraw";
  WinWidth = 980;
  WinHeight = 690;
  ReopenMainWindow(0);
  SavePng("tdr_stamp_empty_resized");
  EXPECT_EQ(StampShown(Picture(), kScanStamp), 0) << "after a resize";
  AnswerDialog("", {{1, "200"}}, 8);
  DispatchCommand(kBtnScales);
  EXPECT_EQ(StampShown(Picture(), kScanStamp), 0) << "after the TDR scales";
  EXPECT_EQ(ZHeadingLost(Picture()), 0);

  // A run dates its trace: its stamp, and only its, from now on.
  PressScan();
  ASSERT_EQ(vna_status, 0);
  ASSERT_EQ(tdr_trace_points, 256);
  const std::string run_stamp = scan_stamp;
  ASSERT_NE(run_stamp, kScanStamp);
  EXPECT_EQ(StampLost(Picture(), run_stamp), 0) << "the run's stamp";
  EXPECT_EQ(ZHeadingLost(Picture()), 0);
  RedrawGraph();
  SavePng("tdr_stamp_run_redrawn");
  EXPECT_EQ(StampLost(Picture(), run_stamp), 0) << "the run's stamp after a redraw";
  EXPECT_EQ(StampShown(Picture(), kScanStamp, false), 0);
  EXPECT_EQ(ZHeadingLost(Picture()), 0);

  // A frequency scan stamped in between does not date the trace: TDR mode
  // on again finds the trace in its file with the run's stamp.
  DispatchCommand(kTdrMenuItem);
  ASSERT_EQ(tdr_mode, 0);
  scan_stamp = scanA_stamp = kScanStamp;
  DispatchCommand(kTdrMenuItem);
  EXPECT_EQ(StampLost(Picture(), run_stamp), 0) << "the trace's stamp from its file";
  EXPECT_EQ(StampShown(Picture(), kScanStamp, false), 0);
  EXPECT_EQ(testing::FileCrLfLines("last_VNATDR_file.tdr")[0], run_stamp);
}

// The heading and the stamp at every base font size the settings allow, in
// plain and bold letters, on the 1024 x 700 window opened anew for the font:
// after loading a TDR file, after a run, and after the redraw that follows
// either.
TEST_F(TdrStamp, TheZHeadingStaysWholeBesideTheStampAtEveryFontSize) {
  const std::string file = std::string(VNA_SOURCE_DIR) + "/tests/tdr/data/n256.tdr";
  const std::string file_stamp = testing::FileCrLfLines(file)[0];
  tdr_mode = 1;
  for (int bold : {1, 0})
    for (int size = 3; size <= 10; ++size) {
      SCOPED_TRACE("font size " + std::to_string(size) + (bold != 0 ? " bold" : ""));
      font_size = size;
      bold_font = bold;
      ReopenMainWindow(0);
      const std::string png = std::to_string(size) + (bold != 0 ? "_bold" : "");
      testhook::QueueFileAnswer(file);
      ASSERT_TRUE(LoadTDR(0));
      SavePng("tdr_stamp_loaded_" + png);
      EXPECT_EQ(ZHeadingLost(Picture()), 0) << "a file loaded";
      EXPECT_EQ(StampLost(Picture(), file_stamp), 0) << "the file's stamp";
      RedrawGraph();
      EXPECT_EQ(ZHeadingLost(Picture()), 0) << "a file loaded, redrawn";
      EXPECT_EQ(StampLost(Picture(), file_stamp), 0) << "the file's stamp, redrawn";

      tdr_show_params = 1;  // a run that starts with a clear graph
      PressScan();
      ASSERT_EQ(vna_status, 0);
      const std::string run_stamp = scan_stamp;
      SavePng("tdr_stamp_run_" + png);
      EXPECT_EQ(ZHeadingLost(Picture()), 0) << "a run";
      EXPECT_EQ(StampLost(Picture(), run_stamp), 0) << "the run's stamp";
      RedrawGraph();
      EXPECT_EQ(ZHeadingLost(Picture()), 0) << "a run, redrawn";
      EXPECT_EQ(StampLost(Picture(), run_stamp), 0) << "the run's stamp, redrawn";
    }
  font_size = 7;
  bold_font = 1;
}

}  // namespace
}  // namespace vna::test
