// Every setting that sizes a drawing, a count or a wait, given a value far
// outside what a user would choose, from each place that sets it: a config
// file (and the Config File Editor that writes one), an init or state file,
// a dialog, a scan, TDR or calibration file. The value is held as its range
// says, or the file is refused whole and the setting keeps its value; and
// the program goes on: a stored scan redraws at once, its traces off the
// window's top and bottom edges.
#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/state.h"
#include "files/config_editor.h"
#include "files/config_file.h"
#include "files/file_commands.h"
#include "files/init_file.h"
#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "files/setting_ranges.h"
#include "files/settings.h"
#include "files/state.h"
#include "files/tdr_file.h"
#include "graph/geometry.h"
#include "graph/graph_dialogs.h"
#include "graph/redraw.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "odd_input/odd_input_fixture.h"
#include "odd_input/seed_files.h"
#include "platform/qt_internal.h"
#include "scan/state.h"
#include "shell/setup_dialogs.h"
#include "shell/state.h"
#include "support/series_rlc_scan.h"
#include "support/shipped_config.h"
#include "support/trace_pixels.h"
#include "support/watchdog.h"
#include "support/when.h"
#include "tools/state.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;

const testing::TempDir* folder = nullptr;  // the test's program folder

// ---- the sources ----

// The program's own config file with position `pos` holding `value`, read
// as start-up reads it.
void Config(int pos, const std::string& value) {
  file_name = folder->Write("values.cfg", ShippedConfigWith({{pos, value}}));
  config_interactive = 0;
  LoadConfig();
}

// The Config File Editor, once it waits: `inside` runs, then Save as when
// `save`, then Quit.
void RunEditor(std::function<void()> inside, bool save = true) {
  When(
      [] {
        return cfg_editor_win.IsOpen() && cfg_editor_running == 1 &&
               QApplication::activeWindow() == cfg_editor_win.impl->top;
      },
      [inside, save] {
        if (inside) inside();
        if (save) PostEvent(cfg_editor_win, kEvMenu, 0, 0, 0, 0, 2);  // Save as
        PostEvent(cfg_editor_win, kEvMenu, 0, 0, 0, 0, 3);            // Quit
      });
  Watchdog dog(20s, "ConfigEditor");
  ConfigEditor();
}

// `text` typed into the Config File Editor and saved as "edited.cfg"; then
// that file read as the next start reads it.
void EditAndRestart(const std::string& text) {
  config_file_path = folder->Write("in_use.cfg", ShippedConfigWith({}));
  const std::string saved = *folder / "edited.cfg";
  testhook::QueueFileAnswer(saved);
  RunEditor([text] { SetCtlText(cfg_editor_win, 1, text); });
  vna_present = 1;  // the save left the instrument alone until a restart
  file_name = saved;
  config_interactive = 0;
  LoadConfig();
}

void Editor(int pos, const std::string& value) {
  EditAndRestart(ShippedConfigWith({{pos, value}}));
}

// The seed of an init file with line `line` holding `value` after its key.
std::string InitText(int line, const std::string& value) {
  return Replaced(SeedText("init_file/ok_defaults.ini"), line, 1, value);
}

void Init(int line, const std::string& value) {
  file_name = folder->Write("values.ini", InitText(line, value));
  LoadInitData();
}

void State(int line, const std::string& value) {
  testhook::QueueFileAnswer(folder->Write("values.stat", InitText(line, value)));
  LoadStateFile();
}

// The number box or dialog titled `title` answered with `typed`, for `enter`.
std::function<void()> Dialog(const std::string& title, const std::string& typed, void (*enter)()) {
  return [title, typed, enter] {
    AnswerDialog(title, {{1, typed}}, 2);
    enter();
  };
}

// A Port A scan file whose trailer line `t` holds `value`, loaded in Port A
// mode (and so replayed).
void ScanATrailer(int t, const std::string& value) {
  const std::string seed = SeedText("scan_a/ok_whole.scn");
  int end_line = 1;
  for (size_t p = 0; p < seed.find("end of data"); ++p) end_line += seed[p] == '\n';
  save_mode = 0;
  PortB_on = 0;
  testhook::QueueFileAnswer(folder->Write("values.scn", Replaced(seed, end_line + t, 0, value)));
  LoadScanA();
}

// A Port B scan file whose trailer line `t` holds `value`, loaded in Port B
// mode (and so replayed).
void ScanBTrailer(int t, const std::string& value) {
  const std::string seed = SeedText("scan_b/ok_whole.scnb");
  const int points = std::atoi(seed.c_str() + seed.find('\n', seed.find('\n') + 1) + 1);
  save_mode = 0;
  PortB_on = PortB_cal = 1;  // Port B mode stands only with its calibration
  const int line = 29 + 5 * (points + 1) + t;  // the header, the points 0..n, the trailer
  testhook::QueueFileAnswer(folder->Write("values.scnb", Replaced(seed, line, 0, value)));
  LoadScanB();
}

// A Port A scan file whose header line `line` holds `value`, loaded in Port
// A mode; a Port B one in Port B mode (each replayed).
void ScanAHeader(int line, const std::string& value) {
  save_mode = 0;
  PortB_on = 0;
  testhook::QueueFileAnswer(
      folder->Write("values.scn", Replaced(SeedText("scan_a/ok_whole.scn"), line, 0, value)));
  LoadScanA();
}
void ScanBHeader(int line, const std::string& value) {
  save_mode = 0;
  PortB_on = PortB_cal = 1;
  testhook::QueueFileAnswer(
      folder->Write("values.scnb", Replaced(SeedText("scan_b/ok_whole.scnb"), line, 0, value)));
  LoadScanB();
}

void Tdr(int line, const std::string& value) {
  file_name =
      folder->Write("values.tdr", Replaced(SeedText("tdr_file/ok_whole.tdr"), line, 0, value));
  LoadTDR(1);
}

void Calibration(int line, const std::string& value) {
  file_name =
      folder->Write("values.vcal", Replaced(SeedText("cal_file/ok_whole.vcal"), line, 0, value));
  GetPortACal(0);
}

// ---- the cases ----

struct Case {
  const char* setting;
  const char* source;
  std::function<void()> give;
  std::function<double()> now;
  double expected;  // NaN: the value the setting had before (a refused file)
};

template <typename T>
std::function<double()> Of(const T& setting) {
  return [&setting] { return static_cast<double>(setting); };
}

const double kKept = std::numeric_limits<double>::quiet_NaN();

std::vector<Case> Cases() {
  auto config = [](int pos, const char* v) { return [pos, v] { Config(pos, v); }; };
  auto editor = [](int pos, const char* v) { return [pos, v] { Editor(pos, v); }; };
  auto init = [](int line, const char* v) { return [line, v] { Init(line, v); }; };
  auto state = [](int line, const char* v) { return [line, v] { State(line, v); }; };
  const std::string settling = "DDS Settling Time (msec)";
  const std::string delay = "Group Delay Smoothing 0..20 samples  (enter \"%\" for percent)";
  std::vector<Case> cases = {
      // Sizes of what is drawn.
      {"trace_width", "config 18", config(18, "1000000000"), Of(trace_width), 20},
      {"trace_width", "config 18", config(18, "-5"), Of(trace_width), 0},
      {"trace_width", "editor 18", editor(18, "20000"), Of(trace_width), 20},
      {"font_size", "config 42", config(42, "-12"), Of(font_size), 10},
      {"font_size", "config 42", config(42, "1"), Of(font_size), 3},
      {"chart_scale", "config 44", config(44, "100"), Of(chart_scale), 3},
      {"chart_scale", "config 44", config(44, "0.2"), Of(chart_scale), 0.5},
      {"cfg_win_width", "config 40", config(40, "100000"), Of(cfg_win_width), 8192},
      {"cfg_win_width", "config 40", config(40, "-700"), Of(cfg_win_width), 200},
      {"cfg_win_width", "editor 40", editor(40, "100000"), Of(cfg_win_width), 8192},
      {"cfg_win_height", "config 41", config(41, "-100000"), Of(cfg_win_height), 8192},
      {"cfg_win_height", "config 41", config(41, "20"), Of(cfg_win_height), 100},
      {"WinHeight", "init 236", init(236, "100000"), Of(WinHeight), 8192},
      {"WinWidth", "init 237", init(237, "100000"), Of(WinWidth), 8192},
      {"WinWidth", "state 237", state(237, "100000"), Of(WinWidth), 8192},
      {"swrstyle", "init 82", init(82, "9"), Of(swrstyle), 0},
      {"delaystyle", "state 90", state(90, "-1"), Of(delaystyle), 0},
      // The scales of the graph and the S21 rulers: their labels.
      {"swr_scale", "Port A scan 9", [] { ScanAHeader(9, " 1e308"); }, Of(swr_scale), 101},
      {"phase_scale", "Port A scan 11", [] { ScanAHeader(11, " 1e308"); }, Of(phase_scale), 225},
      {"s21gain_scale", "Port B scan 12", [] { ScanBHeader(12, " 1e308"); }, Of(s21gain_scale), 10},
      {"delay_scale", "Port B scan 15", [] { ScanBHeader(15, " -1e308"); }, Of(delay_scale), 1e9},
      {"ruler_1", "Port B scan 19", [] { ScanBHeader(19, " 1e308"); }, Of(ruler_1), 1000},
      {"s21phase_scale", "Port B scan t10", [] { ScanBTrailer(10, " 1e308"); }, Of(s21phase_scale),
       225},
      {"zmag_scale", "init 11", init(11, "1e308"), Of(zmag_scale), 1000000},
      {"ruler_2", "state 226", state(226, "-1e308"), Of(ruler_2), -1000},
      {"swr_ruler", "init 56", init(56, "1e308"), Of(swr_ruler), 1000},
      {"swr_ruler", "dialog",
       [] {
         AnswerDialog("SWR Ruler", {{1, "1e300"}}, 7);
         EnterSwrRuler();
       },
       Of(swr_ruler), 1000},
      // Counts.
      {"max_points", "config 37", config(37, "100000"), Of(max_points), 30000},
      {"max_points", "config 37", config(37, "5"), Of(max_points), 20},
      {"voice_digits", "config 57", config(57, "9"), Of(voice_digits), 2},
      {"average", "init 38", init(38, "100000"), Of(average), 0},
      {"average", "dialog", Dialog(" Average value 1..256", "100000", EnterAverage), Of(average),
       256},
      {"average", "Port A scan t9", [] { ScanATrailer(9, "100000"); }, Of(average), 0},
      {"average", "Port B scan t6", [] { ScanBTrailer(6, "100000"); }, Of(average), 0},
      {"smoothing", "Port A scan t15", [] { ScanATrailer(15, "100000"); }, Of(smoothing), 0},
      {"average", "TDR 10", [] { Tdr(10, "100000"); }, Of(average), kKept},
      {"delay_smoothing", "init 45", init(45, "50"), Of(delay_smoothing), 20},
      {"delay_smoothing", "dialog", Dialog(delay, "50%", EnterDelaySmoothing), Of(delay_smoothing),
       -20},
      {"PortB_Gain", "init 47", init(47, "9"), Of(PortB_Gain), 1},
      {"Numpts", "TDR 5", [] { Tdr(5, "100000"); }, Of(Numpts), kKept},
      {"cal_points", "calibration 17", [] { Calibration(17, "100000"); }, Of(cal_points), kKept},
      {"marker_count", "init 100", init(100, "21"), Of(marker_count), kKept},
      // Waits.
      {"recycle_delay", "config 46", config(46, "10000000000"), Of(recycle_delay), 2147483647},
      {"recycle_delay", "config 46", config(46, "-5"), Of(recycle_delay), 0},
      {"version_delay", "config 39", config(39, "1000000000"), Of(version_delay), 10000},
      {"DDSdelay", "init 68", init(68, "40"), Of(DDSdelay), 31},
      {"DDSdelay", "dialog", Dialog(settling, "100", EnterDDSdelay), Of(DDSdelay), 31},
  };
  return cases;
}

class ValuesOutOfRangeTest : public OddInputTest {
 protected:
  void SetUp() override {
    OddInputTest::SetUp();
    folder = &dir;
    scan_format_A = 130;
    scan_format_B = 4080;
    model_uhf = 0;
    maximumfreq = 1200;
    config_version_min = 252;
    format = 25;
    PortB_on = 1;  // the delay smoothing is a Port B entry
    ASSERT_TRUE(InstallDefaultConfig());
    bg_color = ReadPixel(main_win, 2, 2);
    MeasureGraphLayout();
  }
  void TearDown() override {
    folder = nullptr;
    OddInputTest::TearDown();
  }
};

TEST_F(ValuesOutOfRangeTest, EachIsHeldOrItsFileRefusedAndAStoredScanStillRedraws) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.setting) + " from " + c.source);
    const double before = c.now();
    c.give();
    EXPECT_EQ(c.now(), std::isnan(c.expected) ? before : c.expected);
    // The program goes on with what it holds: a stored scan of sloping
    // traces redraws, and its pens stay off the window's edges.
    PortB_on = 0;
    tdr_mode = 0;
    StoreSeriesRlcScanA(201);
    plot_swrA = plot_zmagA = plot_rsA = plot_ZphaseA = plot_rt = 1;
    {
      Watchdog dog(20s, std::string("a redraw after ") + c.setting);
      RedrawGraph();
    }
    int w = 0, h = 0;
    ClientSize(main_win, w, h);
    EXPECT_EQ(TracePixelsInRow(0), 0);
    EXPECT_EQ(TracePixelsInRow(h - 1), 0);
    InitVars();
    PortB_on = 1;
    testhook::ClearLogs();
  }
}

// The ranges take every value the program starts with, and those of its own
// config file and of a settings file it wrote: such files read as before.
TEST_F(ValuesOutOfRangeTest, TheStartValuesAndThoseOfTheProgramsOwnFilesLieInTheirRanges) {
  auto all_inside = [](const char* when) {
    for (const SettingRange& r : SettingRanges()) {
      const double v = r.int_setting ? *r.int_setting : *r.double_setting;
      EXPECT_TRUE(v >= r.low && v <= r.high) << r.what << " " << v << " " << when;
    }
  };
  InitVars();
  all_inside("after the defaults");
  Config(18, "2");  // the shipped file as it is
  ASSERT_EQ(config_loaded, 1);
  all_inside("after the program's own config file");
  Init(1, "4177");  // the seed as it is
  ASSERT_EQ(settings_status, 0);
  all_inside("after a settings file");
}

// The editor saves what was typed, and says which values the program will
// read otherwise; the next start reads them so.
TEST_F(ValuesOutOfRangeTest, TheConfigEditorSavesAValueOutOfRangeAndSaysHowItIsRead) {
  const std::string typed = ShippedConfigWith({{18, "1000000000"}, {46, "-5"}});
  EditAndRestart(typed);
  EXPECT_EQ(dir.Read("edited.cfg"), typed + "\r\n");
  ASSERT_EQ(testhook::MsgBoxes().size(), 2u);
  const testhook::MsgBoxRecord& notice = testhook::MsgBoxes()[0];
  EXPECT_EQ(notice.caption, " Values held");
  EXPECT_EQ(notice.owner, "cfg_editor_win");
  EXPECT_EQ(notice.text,
            "Values outside what the program takes are read as shown:"
            "\rLine 24: 1000000000 as 20 (the pen width of the traces, 0 to 20 pixels)"
            "\rLine 57: -5 as 0 (the pause between repeated scans, 0 to 2147483647 ms)");
  EXPECT_EQ(testhook::MsgBoxes()[1].caption, "Restart VNA Prog");
  EXPECT_EQ(config_loaded, 1);
  EXPECT_EQ(trace_width, 20);
  EXPECT_EQ(recycle_delay, 0);
}

// The editor quotes each value as it was typed: a negative one whose
// magnitude the position takes is named with its sign, also when that
// magnitude lies within the range (a font of -5 is read as 5).
TEST_F(ValuesOutOfRangeTest, TheConfigEditorQuotesTheValuesAsTyped) {
  EditAndRestart(ShippedConfigWith({{41, "-100000"}, {42, "-5"}}));
  ASSERT_EQ(testhook::MsgBoxes().size(), 2u);
  EXPECT_EQ(testhook::MsgBoxes()[0].caption, " Values held");
  EXPECT_EQ(testhook::MsgBoxes()[0].text,
            "Values outside what the program takes are read as shown:"
            "\rLine 52: -100000 as 8192 (the main window height of the config file, 100 to "
            "8192 pixels)"
            "\rLine 53: -5 as 5 (the base font size, 3 to 10 points)");
  EXPECT_EQ(cfg_win_height, 8192);
  EXPECT_EQ(font_size, 5);
}

// A state file's window beyond any screen: the windows opened at the main
// window's size (the Config File Editor here) ask for no image beyond what
// the range allows. 50000 x 50000 pixels would be 10 GB of image.
TEST_F(ValuesOutOfRangeTest, AStateFilesHugeWindowOpensNoHugeWindow) {
  const std::string text = Replaced(InitText(237, "50000"), 236, 1, "400");
  testhook::QueueFileAnswer(dir.Write("huge.stat", text));
  LoadStateFile();
  config_file_path = dir.Write("in_use.cfg", "A\r\n");
  int w = 0, h = 0;
  RunEditor([&w, &h] { ClientSize(cfg_editor_win, w, h); }, false);
  EXPECT_GT(w, 0);
  EXPECT_LE(w, 8192);
  EXPECT_LE(h, 8192);
}

}  // namespace
}  // namespace vna::test
