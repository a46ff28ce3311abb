// What the screen, Save and the next Scan must show after a kept-scan path.
#include <QAction>
#include <QImage>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "graph/geometry.h"
#include "graph/graph_frame.h"
#include "platform/qt_internal.h"
#include "scan/kept_scan_paths.h"
#include "scan/stored_scan_files.h"
#include "support/glyphs.h"

namespace vna::test {

// In TDR mode, checks three things: the Z heading, that neither kept frequency-scan stamp is inked
// at the stamp places, and that the TDR trace's stamp shows only when a trace exists. Outside TDR
// mode, it checks only Port A scans cut short by a part-way path, which must draw no minimum or
// resonance line. `which` only labels the failures.
void KeptScanPaths::ExpectNothingAmiss(const QImage& img, const PathCase& c,
                                       const std::string& which) {
  const test::TextFont font{"arial", font_size + 1, font_weight};
  if (tdr_mode != 0) {
    // The heading's place in the frame's layout: 30 pixels above the box
    // (never above the window), left of it over the impedance scale,
    // right of its edge beside the rho scale.
    const int z_x = tdr_linear_z != 0 ? graph_left - 30 : graph_left + 12;
    EXPECT_EQ(test::MissingInk(img, font, "Z", z_x, std::max(graph_top - 30, 0), Green), 0)
        << which << ": the Z heading whole";
    // Fewer than 4 trace points counts as no TDR trace here and in ExpectSaveDrawn.
    const bool trace = tdr_trace_points >= 4;
    // The expected trace stamp is the first line of the n256.tdr data file.
    const std::string trace_stamp =
        test::FileLines(std::string(VNA_SOURCE_DIR) + "/tests/tdr/data/n256.tdr")[0];
    // Where the trace's stamp stands, another's would share its digits'
    // pixels: the trace's whole there says that it is the one shown.
    std::vector<std::pair<int, int>> places = {{10, line2_y - 10}};
    // The main stamp place is searched for foreign stamps only without a trace, because a shown
    // trace stamp could share pixels with them there.
    if (!trace) places.emplace_back(kStampX, StampY());
    for (const std::string& other : {kept_stamps_[0], kept_stamps_[1]}) {
      for (const auto& [x, y] : places) {
        EXPECT_EQ(test::PresentInk(img, font, other, x, y, Black), 0)
            << which << ": a frequency scan's stamp " << other << " at " << x << "," << y;
      }
    }
    if (trace) {
      EXPECT_EQ(test::MissingInk(img, font, trace_stamp, kStampX, StampY(), Black), 0)
          << which << ": the TDR trace's stamp";
    } else {
      EXPECT_EQ(test::PresentInk(img, font, trace_stamp, kStampX, StampY(), Black), 0)
          << which << ": no stamp without a TDR trace";
    }
    return;
  }
  // Other paths, and any Port B scan, may draw the minimum and resonance lines, so nothing is
  // checked for them.
  const bool cut_short =
      c.port == 0 && (c.path == Path::kPartWay || c.path == Path::kPartWayThenRefusedLoad);
  if (cut_short) {
    EXPECT_EQ(test::PresentInk(img, font, "Min SWR = ", graph_left + 25, line0_y, Black), 0)
        << which << ": a minimum of part of the list";
    EXPECT_EQ(test::PresentInk(img, font, "Resonant freq: ", graph_left + 25, line1_y, Black), 0)
        << which << ": resonances of part of the list";
  }
}

// Checks the port, Scan button caption, menu state and per-port averaging left by the path, then
// runs one Scan and matches its frequency list to the expected limits.
void KeptScanPaths::ExpectNextScan(const PathCase& c) {
  if (tdr_mode != 0) DispatchCommand(kTdrMode);
  // A negative next_port means the path leaves the port it ran on.
  const int want_port = c.next_port >= 0 ? c.next_port : c.port;
  EXPECT_EQ(PortB_on, want_port) << "the port the next Scan measures";
  EXPECT_EQ(GetCtlText(main_win, kBtnScan), want_port != 0 ? "Scan B" : "Scan A");
  // The port's menus as a person finds them: the Port B menus greyed in
  // Port A mode.
  for (const char* menu : {"Port B Functions", "Multi Channel"})
    EXPECT_EQ(TopMenuUsable(menu), want_port != 0) << menu;
  // Averaging is checked only for cases that set a Port B count; count_a_ holds the Port A count,
  // and each port's own value must sit in average or average_other by which port is in force.
  if (c.avg_b > 0) {
    const int a = count_a_, b = c.avg_b;
    EXPECT_EQ(average, want_port != 0 ? b : a) << "the averaging of the port in force";
    EXPECT_EQ(average_other, want_port != 0 ? a : b) << "the other port's own";
  }
  DispatchCommand(kBtnScan);
  const bool b = PortB_on != 0;
  // Without next limits the Scan is expected to run 1 to 32.5 MHz by the case's user step, or by
  // 0.5 when it has none.
  const Limits want =
      c.next.step > 0 ? c.next : Limits{1, 32.5, c.user_step > 0 ? c.user_step : 0.5};
  const int n = b ? scanB_npoints : scanA_npoints;
  const double* f = b ? scanB_freq : scanA_freq;
  ASSERT_EQ(vna_status, 0) << "the next Scan";
  ASSERT_GE(n, 2);
  // The measured text only labels failures.
  const std::string measured = NumStr(f[0]) + " to" + NumStr(f[n - 1]) + " by" +
                               NumStr(f[1] - f[0]) + ", " + std::to_string(n) + " points";
  EXPECT_NEAR(f[0], want.start, 1e-6) << measured;
  EXPECT_NEAR(f[1] - f[0], want.step, 1e-6) << measured;
  EXPECT_NEAR(f[n - 1], want.end, 1e-6) << measured;
  // The point count follows from the limits: 1 to 32.5 by 0.5 gives Rnd(63) + 1 = 64 points.
  EXPECT_EQ(n, Rnd((want.end - want.start) / want.step) + 1) << measured;
  test::SaveMainWindowPng(std::string("kept_path_") + c.name + "_next_scan");
}

// Matches the top menu by its exact caption; a caption not found is a test failure and reads as
// unusable.
bool KeptScanPaths::TopMenuUsable(const std::string& caption) {
  if (const QMenuBar* bar = main_win.impl->menubar) {
    for (const QAction* a : bar->actions())
      if (a->text().toStdString() == caption) return a->isEnabled();
  }
  ADD_FAILURE() << "no menu " << caption;
  return false;
}

// Returns "same", "sizes differ", or the count of differing pixels outside every allowed rectangle
// with the first and last of them.
std::string KeptScanPaths::Compare(const QImage& a, const QImage& b,
                                   const std::vector<QRect>& allowed) {
  if (a.size() != b.size()) return "sizes differ";
  int count = 0;
  std::string where;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      bool ok = false;
      for (const QRect& r : allowed) ok = ok || r.contains(x, y);
      if (ok) continue;
      const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      where = count++ == 0 ? at : where.substr(0, where.find(' ')) + " .. " + at;
    }
  return count == 0 ? "same" : std::to_string(count) + " pixels differ " + where;
}

// Maps f to a column from graph_start. Maps v to a row: Port B on the S21 scale below Zero_Ref
// divisions from graph_top, Port A up from graph_zero_y. Then looks for the first cycle colour on
// that row or one row either side.
bool KeptScanPaths::TraceAt(const QImage& img, double f, double v, bool port_b) {
  const int x = Rnd(graph_left + (f - graph_start) * px_per_MHz);
  const double row = port_b ? graph_top + Zero_Ref * grid_units_per_div - v * s21mag_yscale
                            : graph_zero_y - v * zmag_yscale;
  // A value beyond the graph is looked for on the clip row it is clamped to.
  const int y = std::clamp(Rnd(row), graph_clip_top, graph_clip_bottom);
  for (int dy = -1; dy <= 1; ++dy)
    if (img.valid(x, y + dy) && qt::Packed(QColor(img.pixel(x, y + dy))) == cycle_colors[0])
      return true;
  return false;
}

void KeptScanPaths::ExpectSaveDrawn(const QImage& shown) {
  if (tdr_mode != 0) {
    // Save writes the TDR trace, with the stamp the TDR screen shows.
    const std::string path = Folder() + "/saved.tdr";
    if (tdr_trace_points < 4) {
      // No trace: the Save command, as a person gives it, says there is
      // none to save, and writes no file.
      testhook::ClearLogs();
      testhook::QueueMsgBoxAnswer(kIdOk, " Save TDR File");
      DispatchCommand(kSaveGraph);
      ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
      EXPECT_EQ(testhook::MsgBoxes()[0].text, "There is no measured TDR trace to save.");
      EXPECT_TRUE(testhook::FileDialogs().empty());
      EXPECT_TRUE(testhook::Dialogs().empty()) << "a comment asked for nothing to save";
      EXPECT_FALSE(std::filesystem::exists(path));
      return;
    }
    testhook::QueueFileAnswer(path);
    SaveScanA();
    const std::vector<std::string> l = test::FileLines(path);
    ASSERT_GT(l.size(), 28u);
    const test::TextFont font{"arial", font_size + 1, font_weight};
    EXPECT_EQ(test::MissingInk(shown, font, l[0], kStampX, StampY(), Black), 0) << l[0];
    return;
  }
  const bool b = PortB_on != 0;
  const std::string path = Folder() + (b ? "/ZiviRURGraphB.scnb" : "/ZiviRURGraph.scn");
  // Removing the file first makes its existence below prove that this Save wrote it.
  std::filesystem::remove(path);
  save_mode = 1;
  if (b) {
    SaveScanB();
  } else {
    SaveScanA();
  }
  // No file means no scan to save: a redraw with the cursor at 0 must then match the shown picture
  // pixel for pixel.
  if (!std::filesystem::exists(path)) {
    cursor_x = 0;
    DrawGraph();
    EXPECT_EQ(Compare(shown, Picture(), {}), "same") << "Save writes no scan: the empty frame";
    // The Save command, as a person gives it, says there is none.
    const std::string port = b ? "B" : "A";
    testhook::ClearLogs();
    testhook::QueueMsgBoxAnswer(kIdOk, " Save Port " + port + " Graph");
    DispatchCommand(kSaveGraph);
    ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
    EXPECT_EQ(testhook::MsgBoxes()[0].text, "There is no measured Port " + port + " scan to save.");
    EXPECT_FALSE(std::filesystem::exists(path));
    return;
  }
  std::vector<double> freq, value;
  if (b) {
    const test::FileScanB s = test::ReadScanB(path);
    freq = s.freq;
    value = s.s21;
    // Only the first count entries of the Port B arrays are scan points.
    freq.resize(s.count);
    value.resize(s.count);
  } else {
    const test::FileScanA s = test::ReadScanA(path);
    freq = s.freq;
    value = s.zmag;
  }
  const int n = static_cast<int>(freq.size());
  ASSERT_GE(n, 5);
  // Three points at a fifth, two fifths and four fifths: n = 41 tests points 8, 16 and 32.
  for (int k : {n / 5, 2 * n / 5, 4 * n / 5}) {
    EXPECT_TRUE(TraceAt(shown, freq[k], value[k], b)) << "Save's point " << k << " at " << freq[k];
  }
  const std::vector<std::string> l = test::FileLines(path);
  const std::string stamp = l[0].substr(0, l[0].find("    prog_ver="));
  const test::TextFont font{"arial", font_size + 1, font_weight};
  if (stamp.find_first_not_of(' ') != std::string::npos) {
    EXPECT_EQ(test::MissingInk(shown, font, stamp, kStampX, StampY(), Black), 0)
        << "Save's date stamp " << stamp;
  }
  std::string title = l[b ? 28 : 16];
  title.erase(title.find_last_not_of(" \t") + 1);
  title.erase(0, title.find_first_not_of(" \t"));
  if (!title.empty()) {
    const int x = graph_mid_x - test::Advance(font, title) / 2;
    EXPECT_EQ(test::MissingInk(shown, font, title, x, title_y, title_color), 0)
        << "Save's title " << title;
  }
}

}  // namespace vna::test
