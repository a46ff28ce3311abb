// The program as a person meets it under a window manager: the real program
// against the simulator on a virtual display with openbox, driven by real
// key presses and clicks (XTest through xdotool), the stacking order and the
// keyboard focus read from the window manager. Each state seen is saved as a
// picture under build/wm/<test>/.
//
// Places on the screen: menu titles are found in a picture of the menu bar
// (their order is the program's), buttons of dialogs at the pixels their
// dialogs define, the main window's button bar as twelve slots of its row.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/state.h"
#include "instrument/point_sim.h"
#include "platform/testhook.h"
#include "support/installed_init.h"
#include "support/process.h"
#include "support/sim_calibration.h"
#include "support/sim_runner.h"
#include "support/temp_dir.h"
#include "tools/state.h"
#include "wm/x_session.h"

namespace vna {
namespace {

using namespace std::chrono_literals;
using test::XSession;
using test::XWin;

const char* const kMainTitle = "Zelmar";
const char* const kCalName = "wm.vcal";

// A Port A calibration of the simulated instrument, taken once by the
// program's own code and saved as the program saves it: the program started
// in each test loads it, so its tools measure at once.
class CalibrationMaker : public PointSim {
 public:
  void TestBody() override {}
  void Make(const std::string& path, const std::string& model, const std::vector<double>& freqs,
            double step) {
    Start(model);
    cal_start_freq = freqs.front();
    cal_end_freq = freqs.back();
    test::CalibratePortAOnSim(Sim(), freqs);
    cal_delta_freq = step;
    cal_comment = "wm";
    mux_chan = 0;
    testhook::QueueFileAnswer(path);
    SaveCalFile();
    PointSim::TearDown();
  }
};

testing::TempDir& CalibrationFolder() {
  static testing::TempDir* dir = new testing::TempDir;  // lives as long as the run
  return *dir;
}

// From 1 to 30 MHz on the two-multiplier model.
const std::string& CalibrationFile() {
  static const std::string path = [] {
    const std::string p = CalibrationFolder() / kCalName;
    CalibrationMaker().Make(p, "uhf", test::CalFrequencies(1, 30, 0.1), 0.1);
    return p;
  }();
  return path;
}

// Over the whole range of the 180 MHz model, from 0.05 MHz: the distance to
// fault asks for it.
const std::string& WholeRangeCalibrationFile() {
  static const std::string path = [] {
    const std::string p = CalibrationFolder() / "wm7306.vcal";
    std::vector<double> freqs = {0.05, 0.1};
    for (int k = 1; 2 * k <= 180; ++k) freqs.push_back(2 * k);
    CalibrationMaker().Make(p, "7306", freqs, 2);
    return p;
  }();
  return path;
}

int Luminance(QRgb c) {
  return (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
}

// The menu titles of a window's menu bar, left to right: columns of text
// that differ from the bar's background (greyed ones too), apart by more
// than a blank.
std::vector<int> MenuTitleCentres(const QImage& screen, const QRect& client) {
  const QRgb bg = screen.pixel(client.right() - 3, client.top() + 10);
  std::vector<bool> ink(client.width(), false);
  for (int x = 0; x < client.width(); ++x) {
    for (int y = client.top() + 2; y < client.top() + 18; ++y) {
      if (std::abs(Luminance(screen.pixel(client.left() + x, y)) - Luminance(bg)) > 30) {
        ink[x] = true;
        break;
      }
    }
  }
  std::vector<int> centres;
  int start = -1, last = -100;
  for (int x = 0; x < client.width(); ++x) {
    if (!ink[x]) continue;
    if (x - last > 8) {
      if (start >= 0) centres.push_back(client.left() + (start + last) / 2);
      start = x;
    }
    last = x;
  }
  if (start >= 0) centres.push_back(client.left() + (start + last) / 2);
  return centres;
}

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shots_ = std::string(VNA_BINARY_DIR) + "/wm/" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(shots_);
    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->Ready()) << x_->Why() << " (./test installs Xvfb, openbox and xdotool)";
  }

  // The program with its init file, config file and calibration, against
  // a simulator with `dut` on Port A; `args` on its command line; its main
  // window `width` x `height`.
  // Without `calibrated`, no calibration is named or in the folder, as at a
  // first start.
  void StartProgram(const std::string& dut, const std::vector<std::string>& args = {},
                    int width = 1000, int height = 700, bool calibrated = true) {
    const std::string folder = dir_.path() + "/";
    std::string init = testing::InstalledInitFile(folder, width, height);
    if (calibrated) {
      // Line 73 names the calibration file in force.
      size_t at = 0;
      for (int line = 0; line < 72; ++line) at = init.find("\r\n", at) + 2;
      init.replace(at, init.find("\r\n", at) - at, folder + kCalName);
      std::filesystem::copy_file(model_ == "uhf" ? CalibrationFile() : WholeRangeCalibrationFile(),
                                 dir_ / kCalName);
    }
    // Settings of the test's own, each line a key and its value.
    for (const auto& [key, value] : init_lines_) {
      const size_t at = init.find("\r\n" + key + " ");
      ASSERT_NE(at, std::string::npos) << key;
      init.replace(at + 2, init.find("\r\n", at + 2) - at - 2, key + "     " + value);
    }
    dir_.Write("VNA_Init_Data_ 4177.ini", init);
    std::filesystem::copy_file(std::string(VNA_SOURCE_DIR) + "/tests/files/data/golden.cfg",
                               dir_ / "_VNA_Config_1.cfg");
    std::vector<std::string> sim_args = {"--model", model_, "--dut", dut};
    sim_args.insert(sim_args.end(), sim_args_.begin(), sim_args_.end());
    sim_ = std::make_unique<test::SimRunner>(sim_args);
    std::vector<std::string> cmd = {std::string(VNA_BINARY_DIR) + "/bin/vna"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    app_ = test::StartProcess(
        cmd,
        {"DISPLAY=" + x_->Name(), "QT_QPA_PLATFORM=xcb", "VNA_PROGRAM_DIR=" + dir_.path(),
         "VNA_DRIVE_ROOT=" + (dir_ / "drives")},
        dir_.path());
    ASSERT_GT(app_, 0);
    main_ = x_->WaitFor(model_ == "uhf" ? kMainTitle : "VNA-7306", 40s);
    ASSERT_NE(main_, 0u) << "no main window";
    ASSERT_TRUE(x_->WaitFocus(main_, 20s)) << "the main window never had the focus";
    // A first start stops at its box that no calibration was found.
    if (calibrated) {
      WaitMenus();
      WaitStartUpDone();
    }
  }

  // The menus come with the model, before start-up has loaded the
  // calibration: a run started meanwhile finds none. Start-up's supply
  // check comes after the calibration.
  void WaitStartUpDone() {
    const auto end = std::chrono::steady_clock::now() + 40s;
    while (std::stol(sim_->Status("supplies")) < 1) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "start-up never asked the supply";
      std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(200ms);  // its last steps: the amplitude, the tool tips
  }

  // Start-up greys the menus until it is done: a click before goes nowhere.
  void WaitMenus() {
    const auto end = std::chrono::steady_clock::now() + 40s;
    while (!MenusEnabled()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the menus stayed grey";
      std::this_thread::sleep_for(100ms);
    }
  }

  // The menu bar's titles are drawn in black, not greyed.
  bool MenusEnabled() {
    const QImage s = x_->Grab();
    const QRect c = x_->Rect(main_);
    if (MenuTitleCentres(s, c).size() < 10) return false;
    int black = 0;
    for (int y = c.top() + 2; y < c.top() + 18; ++y)
      for (int x = c.left(); x < c.left() + c.width() / 2; ++x)
        black += Luminance(s.pixel(x, y)) < 60;
    return black > 200;
  }

  void TearDown() override {
    if (app_ > 0) {
      Shot("left_over");
      kill(app_, SIGKILL);
      test::WaitProcess(app_, 10s);
    }
  }

  void Shot(const std::string& name) {
    if (x_ && x_->Ready()) x_->Shot(shots_, std::to_string(++shot_count_) + "_" + name);
  }

  // Opens the main window's top menu `index` (0 = File) with a click on its
  // title and picks its item `item` (0 = first) with the arrow keys; then
  // `more` keys (a submenu's Right, Down ...) and Return.
  void PickMenu(int index, int item, const std::vector<std::string>& more = {}) {
    const std::vector<int> titles = MenuTitleCentres(x_->Grab(), x_->Rect(main_));
    ASSERT_GT(static_cast<int>(titles.size()), index) << "menu titles not found";
    // A menu that opens and closes again on a second click: tried anew
    // until it stays open.
    for (int attempt = 0; attempt < 3 && !x_->PopupShown(); ++attempt) {
      x_->Click(titles[index], x_->Rect(main_).top() + 9);
      x_->WaitPopup(3s);
    }
    ASSERT_TRUE(x_->PopupShown()) << "menu " << index << " did not open";
    std::vector<std::string> keys(item + 1, "Down");
    keys.insert(keys.end(), more.begin(), more.end());
    keys.push_back("Return");
    x_->Keys(keys);
  }

  // Point Data from the button bar and a Single Shot at 2 MHz, the
  // instrument silent from that reading on: its question comes over the
  // point window.
  void SilentSingleShot() {
    ClickBarButton(4);  // Point Data
    ASSERT_NE(ExpectFocusedWindow(" Enter Frequency (MHz)", "point_data_frequency"), 0u);
    x_->Keys({"ctrl+a"});
    x_->Type("2");
    // Silent at the reading: the button's own check of the instrument before
    // the entry, and the version query that finds the link's speed after it,
    // are answered.
    sim_->Fault("silence 1 on E");
    x_->Keys({"Return"});  // Single Shot
  }

  // Clicks the Smith button until the chart comes: a click while the bar is
  // still greyed (start-up loading the scan) goes nowhere.
  XWin OpenSmithChart() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      ClickBarButton(7);
      if (XWin chart = x_->WaitFor(" VNA Smith Chart", 4s)) return chart;
    }
    return 0;
  }

  // Clicks slot `slot` (0 = first) of the main window's button bar: the row
  // in its lower half drawn across the whole width, in twelve slots.
  // The screen is read again for a while: on a loaded machine the window
  // may still be repainting after a dialog closed over it.
  void ClickBarButton(int slot) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
      const QImage s = x_->Grab();
      const QRect c = x_->Rect(main_);
      for (int y = c.top() + c.height() / 2; y < c.bottom(); ++y) {
        int dark = 0, x0 = -1, x1 = -1;
        for (int x = c.left(); x <= c.right(); ++x) {
          if (Luminance(s.pixel(x, y)) >= 120) continue;
          ++dark;
          if (x0 < 0) x0 = x;
          x1 = x;
        }
        if (dark < c.width() * 9 / 10) continue;
        x_->Click(x0 + (x1 - x0) * (2 * slot + 1) / 24, y + 8);
        return;
      }
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    Shot("no_button_bar");
    FAIL() << "no button bar on the main window";
  }

  // A click at pixels of a window's drawing area.
  void ClickIn(XWin w, int x, int y, int button = 1) {
    const QRect r = x_->Rect(w);
    x_->Click(r.left() + x, r.top() + y, button);
  }

  // A click on the close box the window manager draws at the right end of
  // the title bar.
  void ClickCloseBox(XWin w) {
    int l, r, t, b;
    x_->FrameExtents(w, l, r, t, b);
    const QRect rect = x_->Rect(w);
    x_->Click(rect.right() + r - 10, rect.top() - t / 2);
  }

  // A click on the title bar, as a person brings a window forward.
  void ClickTitle(XWin w) {
    int l, r, t, b;
    x_->FrameExtents(w, l, r, t, b);
    const QRect rect = x_->Rect(w);
    x_->Click(rect.left() + rect.width() / 3, rect.top() - t / 2);
  }

  // `w` has left the window manager's stack.
  bool WaitLeft(XWin w, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const std::vector<XWin> stack = x_->Stacking();
      if (std::find(stack.begin(), stack.end(), w) == stack.end()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(20ms);
    }
  }

  std::string Titles() {
    std::string out;
    for (XWin w : x_->Stacking()) out += " [" + x_->Title(w) + "]";
    return out;
  }

  // `upper` lies above `lower` in the window manager's stack.
  void ExpectAbove(XWin upper, XWin lower, const std::string& what) {
    EXPECT_GT(x_->StackIndex(upper), x_->StackIndex(lower))
        << what << "; stack from the bottom:" << Titles();
  }

  // No window above `w` in the stack overlaps its frame: all of it shows.
  void ExpectUncovered(XWin w) {
    const QRect frame = x_->FrameRect(w);
    const std::vector<XWin> stack = x_->Stacking();
    auto it = std::find(stack.begin(), stack.end(), w);
    ASSERT_NE(it, stack.end()) << "\"" << x_->Title(w) << "\" is not in the stack";
    for (++it; it != stack.end(); ++it) {
      EXPECT_FALSE(x_->FrameRect(*it).intersects(frame))
          << "\"" << x_->Title(*it) << "\" covers \"" << x_->Title(w) << "\"";
    }
  }

  // The window with this title came, has the keyboard focus (it shows and
  // takes keys), and its state is pictured.
  XWin ExpectFocusedWindow(const std::string& title, const std::string& shot) {
    const XWin w = x_->WaitFor(title, 30s);
    Shot(shot);
    EXPECT_NE(w, 0u) << "no window \"" << title << "\"; stack:" << Titles();
    if (w) {
      EXPECT_TRUE(x_->WaitFocus(w, 5s))
          << "\"" << title << "\" opened without the keyboard focus; the focus is on \""
          << x_->Title(x_->Focused()) << "\"";
    }
    return w;
  }

  // The window manager shows the window's whole caption: its title bar
  // holds the very text it draws for the caption in a window wide enough
  // for it, not one cut short ("Por... Cal"). Pictured as it is shown.
  void ExpectWholeCaption(XWin w, const std::string& shot) {
    ASSERT_TRUE(x_->WaitFocus(w, 5s)) << "\"" << x_->Title(w) << "\" has no focus";
    const std::string title = x_->Title(w);
    QImage shown;
    for (int i = 0; i < 40 && shown.isNull(); ++i) {
      std::this_thread::sleep_for(50ms);
      shown = x_->TitleInk(w);
    }
    Shot(shot);
    ASSERT_FALSE(shown.isNull()) << "no caption drawn for \"" << title << "\"";
    const QImage whole = x_->WholeTitleInk(title);
    ASSERT_FALSE(whole.isNull()) << "no caption drawn for a wide window \"" << title << "\"";
    EXPECT_EQ(shown.width(), whole.width())
        << "\"" << title << "\" is cut in its title bar: its text is " << shown.width()
        << " pixels wide, the whole caption " << whole.width();
    EXPECT_TRUE(shown == whole) << "\"" << title << "\" is not shown as written";
    ASSERT_TRUE(x_->WaitFocus(w, 5s)) << "\"" << title << "\" did not get the focus back";
  }

  // Q in the main window ends the program, cleanly.
  // The program has not ended.
  bool Running() {
    int status = 0;
    if (app_ > 0 && waitpid(app_, &status, WNOHANG) == app_) app_ = -1;
    return app_ > 0;
  }

  // Return answers `box` (given the focus by the window manager where no
  // click did) and keeps the program; the focus goes back to `window`, the
  // one over the main window the box was shown over, and Alt+F4 there
  // closes that window alone.
  void AnswerThenCloseWithAltF4(XWin box, XWin window, const std::string& name) {
    if (!x_->WaitFocus(box, 2s)) {
      ASSERT_EQ(x_->Xdo({"windowactivate", std::to_string(box)}), 0);
      ASSERT_TRUE(x_->WaitFocus(box, 5s));
    }
    x_->Keys({"Return"});
    ASSERT_TRUE(WaitLeft(box, 10s)) << "Return did not answer the box";
    std::this_thread::sleep_for(1s);
    Shot("answered");
    ASSERT_TRUE(Running()) << "Return in the box ended the program";
    EXPECT_TRUE(x_->WaitFocus(window, 5s)) << "the focus did not go back to the " << name
                                           << "; it is on \"" << x_->Title(x_->Focused()) << "\"";
    x_->Keys({"alt+F4"});
    EXPECT_TRUE(WaitLeft(window, 10s)) << "Alt+F4 did not close the " << name;
    std::this_thread::sleep_for(1s);
    Shot("closed");
    ASSERT_TRUE(Running()) << "Alt+F4 meant for the " << name << " ended the program";
    EXPECT_GE(x_->StackIndex(main_), 0) << "the main window is gone";
  }

  // Clicks the Constant Test Frequency panel's "+" under "1MHz" (92, 100,
  // 55 x 24) and returns the frequency the instrument is then set to, which
  // must have risen.
  double StepPanelUp(XWin panel) {
    const double before = std::stod(sim_->Status("freq"));
    ClickIn(panel, 119, 112);
    double after = before;
    for (int i = 0; i < 100 && after == before; ++i) {
      std::this_thread::sleep_for(50ms);
      after = std::stod(sim_->Status("freq"));
    }
    EXPECT_GT(after, before) << "the panel's step button did nothing";
    return after;
  }

  void QuitWithQ() {
    ASSERT_TRUE(x_->WaitFocus(main_, 10s))
        << "the main window did not get the focus back; it is on \"" << x_->Title(x_->Focused())
        << "\"";
    x_->Keys({"q"});
    EXPECT_EQ(test::WaitProcess(app_, 30s), 0) << "the program did not end on Q";
    app_ = -1;
  }

  // Clicks the title of the main window's top menu `index`: whether a menu
  // opened (closed again with Escape), pictured as `shot`.
  bool MenuOpensOnClick(int index, const std::string& shot) {
    const std::vector<int> titles = MenuTitleCentres(x_->Grab(), x_->Rect(main_));
    if (static_cast<int>(titles.size()) <= index) {
      ADD_FAILURE() << "menu titles not found";
      return false;
    }
    x_->Click(titles[index], x_->Rect(main_).top() + 9);
    const bool opened = x_->WaitPopup(1500ms);
    Shot(shot);
    if (opened) {
      x_->Keys({"Escape"});
      for (int i = 0; i < 40 && x_->PopupShown(); ++i) std::this_thread::sleep_for(50ms);
    }
    return opened;
  }

  std::unique_ptr<XSession> x_;
  std::string model_ = "uhf";          // the simulated instrument StartProgram starts
  std::vector<std::string> sim_args_;  // and further options of it
  std::vector<std::pair<std::string, std::string>> init_lines_;  // init file lines it sets
  testing::TempDir dir_;
  std::unique_ptr<test::SimRunner> sim_;
  pid_t app_ = -1;
  XWin main_ = 0;
  std::string shots_;
  int shot_count_ = 0;
};

// Functions -> Measure Crystal, then SAVE in the results: the number box
// opened over the results dialog has the focus and takes the number typed,
// the save goes on to its file, and the program still ends on Q.
TEST_F(WindowManagerTest, CrystalSaveTakesTheTypedNumberAndTheProgramStillEnds) {
  StartProgram("crystal:fs=10M,r=20,c1=20f,c0=5p");
  Shot("started");
  PickMenu(1, 4);  // Functions -> Measure Crystal
  const XWin entry = ExpectFocusedWindow(" Crystal Measurement", "crystal_frequency");
  ASSERT_NE(entry, 0u);
  x_->Keys({"ctrl+a"});
  x_->Type("10");
  x_->Keys({"Return"});
  const XWin results = x_->WaitFor(" Crystal Parameters", 90s);
  Shot("crystal_parameters");
  ASSERT_NE(results, 0u) << "no results; stack:" << Titles();
  ClickIn(results, 250, 333);  // SAVE (200, 318, 100 x 30)
  const XWin number = ExpectFocusedWindow("Xtal sequence number:", "sequence_number");
  ASSERT_NE(number, 0u);
  ExpectAbove(number, results, "the number box over the results");
  x_->Keys({"ctrl+a"});
  x_->Type("7");
  x_->Keys({"Return"});
  const XWin file = ExpectFocusedWindow(" Crystal Data File", "file_dialog");
  ASSERT_NE(file, 0u) << "the save did not go on to its file";
  ExpectAbove(file, results, "the file dialog over the results");
  const std::string path = dir_ / "crystals.xdat";
  x_->Type(path);
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Crystal Data File", 10s));
  for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(std::filesystem::exists(path)) << "no crystal file written";
  std::ifstream in(path);
  std::string created, columns, data;
  std::getline(in, created);
  std::getline(in, columns);
  std::getline(in, data);
  EXPECT_EQ(data.rfind("     7,  ", 0), 0u)
      << "the line starts with the sequence number typed: " << data;
  // SAVE ends the results once the line is written.
  EXPECT_TRUE(x_->WaitGone(" Crystal Parameters", 10s));
  Shot("saved");
  QuitWithQ();
}

// Functions -> Measure Crystal with a frequency beyond any number: the box
// that refuses it comes above the entry with the focus, and once it is
// answered the entry has the focus back in its field, the refused text
// selected, and takes the frequency typed over it.
TEST_F(WindowManagerTest, ARefusedNumberIsAskedAgainInTheSameEntry) {
  StartProgram("crystal:fs=10M,r=20,c1=20f,c0=5p");
  PickMenu(1, 4);  // Functions -> Measure Crystal
  const XWin entry = ExpectFocusedWindow(" Crystal Measurement", "crystal_frequency");
  ASSERT_NE(entry, 0u);
  x_->Keys({"ctrl+a"});
  x_->Type("1e999");
  x_->Keys({"Return"});
  const XWin box = ExpectFocusedWindow(" Number too large", "refused");
  ASSERT_NE(box, 0u);
  ExpectAbove(box, entry, "the refusal over the entry");
  x_->Keys({"Return"});  // OK
  ASSERT_TRUE(x_->WaitGone(" Number too large", 10s));
  ASSERT_TRUE(x_->WaitFocus(entry, 10s))
      << "the entry did not get the focus back; it is on \"" << x_->Title(x_->Focused()) << "\"";
  Shot("asked_again");
  x_->Type("10");  // over the refused text, which is selected
  x_->Keys({"Return"});
  const XWin results = x_->WaitFor(" Crystal Parameters", 90s);
  Shot("crystal_parameters");
  ASSERT_NE(results, 0u) << "no results; stack:" << Titles();
  ClickCloseBox(results);
  EXPECT_TRUE(x_->WaitGone(" Crystal Parameters", 10s));
  QuitWithQ();
}

// A right click in the Smith chart opens the marker dialog above the chart
// (a chart that stays on top covered it), with the focus: a frequency typed
// and Return insert a marker and close it.
TEST_F(WindowManagerTest, MarkerDialogFromTheSmithChartIsAboveItAndTakesKeys) {
  StartProgram("load", {std::string(VNA_SOURCE_DIR) + "/tests/scan_files/data/port_a.scn"});
  const XWin chart = OpenSmithChart();
  ASSERT_NE(chart, 0u) << "no Smith chart; stack:" << Titles();
  const QRect c = x_->Rect(chart);
  ClickIn(chart, c.width() / 2, c.height() / 2, 3);
  const XWin marker = ExpectFocusedWindow(" Marker", "marker_dialog");
  ASSERT_NE(marker, 0u);
  ExpectAbove(marker, chart, "the marker dialog over the chart it was opened from");
  x_->Keys({"ctrl+a"});
  x_->Type("1.5");
  x_->Keys({"Return"});
  EXPECT_TRUE(x_->WaitGone(" Marker", 10s)) << "the marker dialog did not take Return";
  Shot("after_marker");
  if (XWin still = x_->Find(" VNA Smith Chart")) {
    ClickCloseBox(still);
    EXPECT_TRUE(x_->WaitGone(" VNA Smith Chart", 10s));
  }
  QuitWithQ();
}

// Polar Plot opened from the menu while the Smith chart is open opens above
// the chart; the chart's close box closes the chart while the polar plot,
// opened after it, stays open.
TEST_F(WindowManagerTest, PolarPlotOpensAboveTheSmithChartAndTheChartStillCloses) {
  StartProgram("load", {std::string(VNA_SOURCE_DIR) + "/tests/scan_files/data/port_a.scn"});
  const XWin chart = OpenSmithChart();
  ASSERT_NE(chart, 0u) << "no Smith chart; stack:" << Titles();
  Shot("smith_chart");
  PickMenu(4, 2, {"Right"});  // Markers -> Polar Plot -> SWR
  XWin polar = x_->WaitFor("Polar Plot", 20s);
  Shot("polar_plot");
  ASSERT_NE(polar, 0u) << "no polar plot; stack:" << Titles();
  ExpectAbove(polar, chart, "the polar plot over the Smith chart");
  // Its scale buttons draw it anew in a window of its own: still above.
  // The fourth of five (35 x 20 at the chart's scale, the last ending 10
  // pixels from the right edge).
  const int before = x_->StackIndex(polar);
  ClickIn(polar, x_->Rect(polar).width() - 60, 13);
  for (int i = 0; i < 100 && x_->Find("Polar Plot") == polar; ++i)
    std::this_thread::sleep_for(50ms);
  const XWin again = x_->WaitFor("Polar Plot", 10s);
  Shot("polar_scale_4");
  ASSERT_NE(again, 0u) << "no polar plot after its scale button; stack:" << Titles();
  EXPECT_NE(again, polar) << "the scale button did not draw the plot anew (stack index " << before
                          << ")";
  ExpectAbove(again, chart, "the polar plot drawn anew over the Smith chart");
  polar = again;
  ClickCloseBox(chart);
  EXPECT_TRUE(x_->WaitGone(" VNA Smith Chart", 10s))
      << "the chart's close box did nothing while the polar plot is open";
  Shot("chart_closed");
  EXPECT_NE(x_->Find("Polar Plot"), 0u) << "the polar plot went with the chart";
  if (XWin p = x_->Find("Polar Plot")) {
    ClickCloseBox(p);
    EXPECT_TRUE(x_->WaitGone("Polar Plot", 10s));
  }
  QuitWithQ();
}

// The marker window opened from the menu while the Smith chart is shown
// opens above the chart, and its Recall opens " Load Markers" above it.
// Recall opens the window anew, cancelled or with a file loaded: each time
// above the chart and with the focus, though the window re-creates itself
// while handling its own button.
TEST_F(WindowManagerTest, MarkerWindowAndItsFileDialogOpenAboveTheSmithChart) {
  StartProgram("load", {std::string(VNA_SOURCE_DIR) + "/tests/scan_files/data/port_a.scn"});
  // A marker file as the program writes one: four header lines, then eight
  // values for each of 20 markers (markers 1 and 2 at 1.2 and 1.8 MHz).
  std::string file =
      "Marker data for VNA. ::  DataFileFormat = 120716 :: Prog version = 636A\r\n"
      "Dec 12, 2025   10:00:00\r\n"
      "Data for Port A: Freq, Rs, Xs, Phase(deg), SWR, Return_Loss\r\n"
      "Data for Port B: s21mag, s21phase(deg)\r\n";
  for (int i = 1; i <= 20; ++i) {
    const char* freq = i == 1 ? "1.2" : i == 2 ? "1.8" : "0";
    file += std::string(freq) + "\r\n";
    for (int v = 1; v < 8; ++v) file += "0\r\n";
  }
  dir_.Write("two.mrk", file);
  // A marker to list: a right click in the graph of the main window.
  const QRect m = x_->Rect(main_);
  ClickIn(main_, m.width() / 3, m.height() / 3, 3);
  ASSERT_NE(ExpectFocusedWindow(" Marker", "marker_dialog"), 0u);
  x_->Keys({"ctrl+a"});
  x_->Type("1.5");
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Marker", 10s));
  const XWin chart = OpenSmithChart();
  ASSERT_NE(chart, 0u) << "no Smith chart; stack:" << Titles();
  PickMenu(4, 0, {"Right"});  // Markers -> Markers -> Display Marker Data
  XWin list = ExpectFocusedWindow("Port A Marker Data", "marker_window");
  ASSERT_NE(list, 0u);
  ExpectAbove(list, chart, "the marker window over the Smith chart");
  struct Recall {
    const char* what;
    std::vector<std::string> answer;  // keys in " Load Markers"
  };
  const std::string path = dir_ / "two.mrk";
  const Recall recalls[] = {
      {"cancelled", {}},
      {"loaded", {path}},
  };
  for (const Recall& recall : recalls) {
    SCOPED_TRACE(recall.what);
    const QRect r = x_->Rect(list);
    ClickIn(list, r.width() - 240 + 35, 3 + 11);  // Recall (W - 240, 3, 70 x 23)
    const XWin load =
        ExpectFocusedWindow(" Load Markers", std::string("load_markers_") + recall.what);
    ASSERT_NE(load, 0u);
    ExpectAbove(load, list, "the file dialog over the marker window");
    ExpectAbove(load, chart, "the file dialog over the Smith chart");
    for (const std::string& text : recall.answer) x_->Type(text);
    x_->Keys({recall.answer.empty() ? "Escape" : "Return"});
    ASSERT_TRUE(x_->WaitGone(" Load Markers", 10s));
    // Recall opens the list again: the old one, which has the focus back
    // for a moment, closes first.
    ASSERT_TRUE(WaitLeft(list, 10s)) << "the marker window was not opened anew";
    list = ExpectFocusedWindow("Port A Marker Data", std::string("recalled_") + recall.what);
    ASSERT_NE(list, 0u);
    ExpectAbove(list, chart, "the marker window opened again over the Smith chart");
  }
  ClickCloseBox(list);
  EXPECT_TRUE(x_->WaitGone("Port A Marker Data", 10s));
  ClickCloseBox(chart);
  EXPECT_TRUE(x_->WaitGone(" VNA Smith Chart", 10s));
  QuitWithQ();
}

// Message boxes over a dialog: the frequency calibration, started from the
// Constant Test Frequency panel, asks in boxes of the main window while the
// panel is up. Each box has the focus and takes keys, and the panel's step
// buttons keep working under the box that asks to use them.
TEST_F(WindowManagerTest, BoxesOverADialogHaveTheFocusAndTheDialogStaysUsable) {
  StartProgram("load");
  PickMenu(1, 2);  // Functions -> Constant Freq
  const XWin panel = ExpectFocusedWindow("Constant Test Frequency", "panel");
  ASSERT_NE(panel, 0u);
  ClickIn(panel, 350, 335);  // Cal (300, 320, 100 x 30)
  const XWin ask = ExpectFocusedWindow(" Freq Cal", "freq_cal_question");
  ASSERT_NE(ask, 0u);
  ExpectAbove(ask, panel, "the question over the panel");
  x_->Keys({"Return"});  // Yes
  const XWin adjust = ExpectFocusedWindow(" Adjust freq", "adjust_freq");
  ASSERT_NE(adjust, 0u);
  ExpectAbove(adjust, panel, "the adjust box over the panel");
  // "Use the buttons on the Constant Freq dialog box": 1 MHz up.
  StepPanelUp(panel);
  Shot("stepped");
  EXPECT_NE(x_->Find(" Adjust freq"), 0u);
  ClickTitle(adjust);
  ASSERT_TRUE(x_->WaitFocus(adjust, 5s));
  x_->Keys({"Return"});  // OK
  const XWin reference = ExpectFocusedWindow(" Enter Standard (Reference) Frequency", "reference");
  ASSERT_NE(reference, 0u);
  ExpectAbove(reference, panel, "the number box over the panel");
  x_->Keys({"Escape"});
  const XWin not_done = ExpectFocusedWindow(" Freq Cal", "not_done");
  ASSERT_NE(not_done, 0u);
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Freq Cal", 10s));
  ASSERT_TRUE(x_->WaitFocus(panel, 10s))
      << "the panel did not get the focus back; it is on \"" << x_->Title(x_->Focused()) << "\"";
  x_->Keys({"Escape"});
  ASSERT_TRUE(x_->WaitGone("Constant Test Frequency", 10s));
  QuitWithQ();
}

// The frequency calibration's boxes ask the person to set the frequency
// with the Constant Test Frequency panel's buttons: each opens beside the
// panel, which stays wholly in view and takes the clicks, on the model with
// two oscillators through both steps.
TEST_F(WindowManagerTest, TheFrequencyCalibrationBoxesLeaveThePanelInView) {
  StartProgram("load");
  PickMenu(1, 2);  // Functions -> Constant Freq
  const XWin panel = ExpectFocusedWindow("Constant Test Frequency", "panel");
  ASSERT_NE(panel, 0u);
  ClickIn(panel, 350, 335);  // Cal (300, 320, 100 x 30)
  ASSERT_NE(ExpectFocusedWindow(" Freq Cal", "question"), 0u);
  x_->Keys({"Return"});  // Yes
  const XWin step1 = ExpectFocusedWindow(" Adjust freq, step 1", "step_1");
  ASSERT_NE(step1, 0u);
  ExpectAbove(step1, panel, "the first step's box");
  ExpectUncovered(panel);
  const double reference = StepPanelUp(panel);
  ClickTitle(step1);
  ASSERT_TRUE(x_->WaitFocus(step1, 5s));
  x_->Keys({"Return"});  // OK
  ASSERT_NE(ExpectFocusedWindow(" Enter Standard (Reference) Frequency", "reference"), 0u);
  x_->Keys({"ctrl+a"});
  x_->Type(std::to_string(reference));
  x_->Keys({"Return"});
  const XWin step2 = ExpectFocusedWindow(" Freq cal, step 2", "step_2");
  ASSERT_NE(step2, 0u);
  ExpectAbove(step2, panel, "the second step's box");
  ExpectUncovered(panel);
  StepPanelUp(panel);
  StepPanelUp(panel);
  Shot("step_2_stepped");
  ClickTitle(step2);
  ASSERT_TRUE(x_->WaitFocus(step2, 5s));
  x_->Keys({"Escape"});  // Cancel: the first oscillator's factor stands
  const XWin done = ExpectFocusedWindow(" Freq Cal", "done");
  ASSERT_NE(done, 0u);
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(done, 10s));
  if (const XWin not_done = x_->WaitFor(" Freq Cal", 3s)) {  // "was not done"
    x_->Keys({"Return"});
    ASSERT_TRUE(WaitLeft(not_done, 10s));
  }
  ASSERT_TRUE(x_->WaitFocus(panel, 10s))
      << "the panel did not get the focus back; it is on \"" << x_->Title(x_->Focused()) << "\"";
  x_->Keys({"Escape"});
  ASSERT_TRUE(x_->WaitGone("Constant Test Frequency", 10s));
  QuitWithQ();
}

// Captions are shown whole in openbox's title bar, in its own title font
// beside its buttons: a dialog defined narrower than its caption and boxes
// with a short text under a longer caption are widened to it.
TEST_F(WindowManagerTest, CaptionsOfDialogsAndBoxesAreShownWhole) {
  StartProgram("series:r=20,l=2u,c=56p");
  PickMenu(3, 6);  // Setup -> Enter Comm Port
  const XWin port = ExpectFocusedWindow(" Enter Comm Port", "comm_port");
  ASSERT_NE(port, 0u);
  ExpectWholeCaption(port, "comm_port_caption");
  x_->Keys({"Escape"});
  ASSERT_TRUE(x_->WaitGone(" Enter Comm Port", 10s));
  PickMenu(1, 4);  // Functions -> Measure Crystal
  const XWin crystal = ExpectFocusedWindow(" Crystal Measurement", "crystal");
  ASSERT_NE(crystal, 0u);
  ExpectWholeCaption(crystal, "crystal_caption");
  x_->Keys({"Escape"});
  ASSERT_TRUE(x_->WaitGone(" Crystal Measurement", 10s));
  // A resonance to measure Q of: Scan A over the calibrated range.
  ASSERT_TRUE(x_->WaitFocus(main_, 10s));
  ClickBarButton(1);
  std::this_thread::sleep_for(1s);
  const auto end = std::chrono::steady_clock::now() + 120s;
  while (!MenusEnabled()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the scan did not end";
    std::this_thread::sleep_for(200ms);
  }
  Shot("scanned");
  PickMenu(1, 6);  // Functions -> Q Measurement
  const XWin q = ExpectFocusedWindow(" Q Measurement", "q");
  ASSERT_NE(q, 0u);
  ExpectWholeCaption(q, "q_caption");
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Q Measurement", 10s));
  // The Port B calibration: its notice, its prompt (the calibration dialog
  // retitled) and the box that says it is done.
  PickMenu(2, 11);  // Calibrate -> PORT B CAL
  const XWin only = ExpectFocusedWindow(" Cal Port B only", "port_b_only");
  ASSERT_NE(only, 0u);
  ExpectWholeCaption(only, "port_b_only_caption");
  x_->Keys({"Return"});
  const XWin prompt = ExpectFocusedWindow(" Port B Cal", "port_b_prompt");
  ASSERT_NE(prompt, 0u);
  ExpectWholeCaption(prompt, "port_b_prompt_caption");
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Port B Cal", 10s));
  const XWin done = ExpectFocusedWindow(" Port B Cal", "port_b_done");
  ASSERT_NE(done, 0u);
  ExpectWholeCaption(done, "port_b_done_caption");
  x_->Keys({"Return"});
  ASSERT_NE(ExpectFocusedWindow(" Enter a comment", "cal_comment"), 0u);
  x_->Keys({"Return"});
  ASSERT_NE(ExpectFocusedWindow(" Save Calibration File", "cal_file"), 0u);
  x_->Type(dir_ / "port_b.vcal");
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Save Calibration File", 10s));
  // Port B: the filter bandwidth with no ruler set says so in a box of its own.
  ASSERT_TRUE(x_->WaitFocus(main_, 10s))
      << "the focus is on \"" << x_->Title(x_->Focused()) << "\"";
  // Port A/B, again while its menu stays grey (a click while the bar is
  // still greyed goes nowhere).
  for (int attempt = 0; attempt < 5 && !x_->PopupShown(); ++attempt) {
    ClickBarButton(0);
    std::this_thread::sleep_for(2s);
    x_->Click(MenuTitleCentres(x_->Grab(), x_->Rect(main_))[7], x_->Rect(main_).top() + 9);
    x_->WaitPopup(2s);
  }
  ASSERT_TRUE(x_->PopupShown()) << "no Port B Functions menu";
  x_->Keys({"Down", "Down", "Down", "Down", "Down", "Return"});  // Filter Bandwidth
  const XWin band = ExpectFocusedWindow(" Bandwidth Data", "bandwidth");
  ASSERT_NE(band, 0u);
  ExpectWholeCaption(band, "bandwidth_caption");
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Bandwidth Data", 10s));
  QuitWithQ();
}

// In Port A mode "Port B Functions" and "Multi Channel" (titles 7 and 8) are
// greyed: a click on either opens nothing, at start and after each kind of
// modal window over the main window has come and gone, while a menu that is
// not greyed (TDR) opens on the same click.
TEST_F(WindowManagerTest, GreyedMenusOpenNothingAfterEveryKindOfModalWindow) {
  StartProgram("load");
  const std::string refused = dir_.Write("refused.scn", "not a scan\r\n");
  auto expect_greyed = [&](const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(x_->WaitFocus(main_, 10s))
        << "the focus is on \"" << x_->Title(x_->Focused()) << "\"";
    EXPECT_FALSE(MenuOpensOnClick(7, when + "_port_b_functions")) << "\"Port B Functions\" opened";
    EXPECT_FALSE(MenuOpensOnClick(8, when + "_multi_channel")) << "\"Multi Channel\" opened";
    EXPECT_TRUE(MenuOpensOnClick(9, when + "_tdr")) << "\"TDR\" did not open";
  };
  // A window comes with the focus and goes with a key.
  auto answer = [&](const std::string& title, const std::string& shot,
                    const std::vector<std::string>& keys) {
    ASSERT_NE(ExpectFocusedWindow(title, shot), 0u);
    x_->Keys(keys);
    ASSERT_TRUE(x_->WaitGone(title, 10s)) << title;
  };
  expect_greyed("started");
  PickMenu(10, 3);  // Help -> About
  answer(" VNA", "about", {"Escape"});
  expect_greyed("about");
  PickMenu(2, 4);  // Calibrate -> Band 1
  answer(" Cal Limits", "cal_limits", {"Escape"});
  expect_greyed("cal_limits");
  PickMenu(3, 5);  // Setup -> Recycle Depth
  answer(" Recycle Depth", "number_entry", {"Escape"});
  expect_greyed("number_entry");
  PickMenu(0, 0);  // File -> Load Port A Graph
  answer(" Load Scan File", "file_dialog", {"Escape"});
  expect_greyed("file_dialog");
  PickMenu(0, 0);
  ASSERT_NE(ExpectFocusedWindow(" Load Scan File", "file_dialog_again"), 0u);
  x_->Type(refused);
  x_->Keys({"Return"});
  answer("Port A - Invalid Scan File", "refused_box", {"Return"});
  expect_greyed("refused_box");
  QuitWithQ();
}

// A box or dialog opened while one of the program's windows that stay on
// top is shown stands above that window, whoever owns it: it opens above it
// with the focus, no window above it covers it, and it comes up again when
// raised after the window it must stand above was brought forward.
TEST_F(WindowManagerTest, BoxesStandAboveTheWindowsThatStayOnTop) {
  StartProgram("load", {std::string(VNA_SOURCE_DIR) + "/tests/scan_files/data/port_a.scn"});
  struct Case {
    std::string what, over, box;
    std::function<void()> open_over, open_box;
    std::vector<std::string> answer;  // keys that close the box
  };
  const Case cases[] = {
      // The point window (topmost, no owner) and a silent instrument's
      // question, a box of the main window shown from inside the reading.
      {"point_data_silent",
       " Point Data",
       " Hardware Reset",
       [&] { SilentSingleShot(); },
       [] {},
       {"Escape"}},  // Ignore: Abort would end the program
      // The Smith chart (topmost) and a number entry of the main window
      // picked from its menu.
      {"smith_number_entry",
       " VNA Smith Chart",
       " Recycle Depth",
       [&] { ASSERT_NE(OpenSmithChart(), 0u) << "no Smith chart; stack:" << Titles(); },
       [&] { PickMenu(3, 5); },  // Setup -> Recycle Depth, the chart keeping the focus
       {"Escape"}},
      // The Smith chart and a file dialog of the main window.
      {"smith_file_dialog",
       " VNA Smith Chart",
       " Load Scan File",
       [&] { ASSERT_NE(OpenSmithChart(), 0u) << "no Smith chart; stack:" << Titles(); },
       [&] { PickMenu(0, 0); },  // File -> Load Port A Graph
       {"Escape"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open_over();
    c.open_box();
    const XWin box = ExpectFocusedWindow(c.box, c.what + "_opened");
    ASSERT_NE(box, 0u);
    const XWin over = x_->Find(c.over);
    ASSERT_NE(over, 0u) << "no \"" << c.over << "\"; stack:" << Titles();
    ExpectAbove(box, over, "opened");
    ExpectUncovered(box);
    // Brought forward, the window that stays on top may cover the box; the
    // box raised comes above it again with the focus.
    ClickTitle(over);
    std::this_thread::sleep_for(500ms);
    Shot(c.what + "_other_forward");
    ASSERT_EQ(x_->Xdo({"windowactivate", std::to_string(box)}), 0);
    EXPECT_TRUE(x_->WaitFocus(box, 5s))
        << "the box raised has no focus; it is on \"" << x_->Title(x_->Focused()) << "\"";
    std::this_thread::sleep_for(300ms);
    Shot(c.what + "_raised");
    ExpectAbove(box, over, "raised");
    ExpectUncovered(box);
    x_->Keys(c.answer);
    ASSERT_TRUE(x_->WaitGone(c.box, 10s));
    if (XWin still = x_->Find(c.over)) {
      ClickCloseBox(still);
      EXPECT_TRUE(x_->WaitGone(c.over, 10s));
    }
  }
  QuitWithQ();
}

// PORT B CAL with a 40 dB path where the through cable belongs: the box
// that asks whether to go on with so weak a signal answers No to Return, so
// the calibration ends refused and nothing is offered for saving.
TEST_F(WindowManagerTest, ReturnOnAWeakThroughRefusesThePortBCalibration) {
  StartProgram("load");
  sim_->SetDutB("atten:db=40");
  const std::string cal_before = dir_.Read(kCalName);
  PickMenu(2, 11);  // Calibrate -> PORT B CAL
  ASSERT_NE(ExpectFocusedWindow(" Cal Port B only", "port_b_only"), 0u);
  x_->Keys({"Return"});
  const XWin prompt = ExpectFocusedWindow(" Port B Cal", "through_prompt");
  ASSERT_NE(prompt, 0u);
  x_->Keys({"Return"});  // Continue
  ASSERT_TRUE(WaitLeft(prompt, 10s));
  const XWin check = ExpectFocusedWindow(" Check through cable", "check_through_cable");
  ASSERT_NE(check, 0u);
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(check, 10s)) << "Return did not answer the box";
  // Refused at once, or (Yes) measured through to its end.
  XWin refused = 0, completed = 0;
  const auto end = std::chrono::steady_clock::now() + 120s;
  while (!refused && !completed && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    refused = x_->Find(" Cal Problem");
    completed = x_->Find(" Port B Cal");
  }
  Shot("answered");
  ASSERT_EQ(completed, 0u) << "Return answered Yes: the weak path was taken as the through";
  ASSERT_NE(refused, 0u) << "no word that the calibration was aborted; stack:" << Titles();
  ASSERT_TRUE(x_->WaitFocus(refused, 5s));
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(refused, 10s));
  std::this_thread::sleep_for(2s);
  Shot("after");
  EXPECT_EQ(x_->Find(" Enter a comment"), 0u) << "a refused calibration is offered for saving";
  EXPECT_EQ(x_->Find(" Save Calibration File"), 0u);
  EXPECT_EQ(dir_.Read(kCalName), cal_before) << "the calibration file was written";
  QuitWithQ();
}

// A silent instrument's " Hardware Reset" box over the point window, whose
// reading asked it. The point window brought forward covers the box; a
// click on the main window the box belongs to brings it back above with
// the focus. Return keeps the program (its default loses nothing), the
// focus goes back to the point window, and Alt+F4 there closes that window
// alone.
TEST_F(WindowManagerTest, TheHardwareResetBoxOverThePointWindow) {
  // The main window taller than the point window (700), so part of it shows
  // below that one to be clicked.
  StartProgram("load", {std::string(VNA_SOURCE_DIR) + "/tests/scan_files/data/port_a.scn"}, 1000,
               900);
  SilentSingleShot();
  const XWin box = ExpectFocusedWindow(" Hardware Reset", "box");
  ASSERT_NE(box, 0u);
  const XWin point = x_->Find(" Point Data");
  ASSERT_NE(point, 0u) << "no point window; stack:" << Titles();
  ExpectAbove(box, point, "opened");
  ClickTitle(point);
  std::this_thread::sleep_for(500ms);
  Shot("point_window_forward");
  // The part of the main window below the point window.
  const QRect m = x_->Rect(main_);
  const int below = x_->FrameRect(point).bottom() + 1 - m.top();
  ASSERT_LT(below + 40, m.height()) << "the main window does not show below the point window";
  ClickIn(main_, m.width() / 2, (below + m.height()) / 2);
  const bool back = x_->WaitFocus(box, 5s);
  Shot("owner_clicked");
  EXPECT_TRUE(back) << "a click on the main window left the box hidden; the focus is on \""
                    << x_->Title(x_->Focused()) << "\"";
  ExpectAbove(box, point, "after a click on its owner");
  ExpectUncovered(box);
  ASSERT_NO_FATAL_FAILURE(AnswerThenCloseWithAltF4(box, point, "point window"));
  QuitWithQ();
}

// The Status window's supply query finding the instrument silent: its
// " Batt Voltage Data Error" box belongs to the Status window, which stays
// on top of the main window. A click on the Status title leaves the box
// above it; once answered, the focus is back on the Status window, and
// Alt+F4 there closes that window alone.
TEST_F(WindowManagerTest, TheSupplyBoxOverTheStatusWindow) {
  StartProgram("load");
  // The menus are live between the steps of start-up, whose last is its own
  // supply query: had the silence met that query, its box would come before
  // the Status window.
  const auto end = std::chrono::steady_clock::now() + 20s;
  auto supply_asked = [&] {
    for (const auto& c : sim_->Commands())
      if (c == std::vector<uint8_t>{'B'}) return true;
    return false;
  };
  while (!supply_asked()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "start-up never asked for the supply";
    std::this_thread::sleep_for(50ms);
  }
  sim_->Fault("silence 1 on B");
  ClickBarButton(9);  // Status
  const XWin box = ExpectFocusedWindow(" Batt Voltage Data Error", "box");
  ASSERT_NE(box, 0u);
  const XWin status = x_->WaitFor(" Status", 10s);
  ASSERT_NE(status, 0u) << "the Status window is not listed; stack:" << Titles();
  ExpectAbove(box, status, "opened");
  ClickTitle(status);
  std::this_thread::sleep_for(500ms);
  Shot("status_title_clicked");
  ExpectAbove(box, status, "after a click on the Status title");
  ExpectUncovered(box);
  ASSERT_NO_FATAL_FAILURE(AnswerThenCloseWithAltF4(box, status, "Status window"));
  QuitWithQ();
}

// The most memory a process has held at once (kB), -1 when unknown.
long PeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A window manager's resize of the main window to 16384 x 16384 pixels
// (xdotool; X allows 32767 a side) is held to the largest size the program
// keeps an image for, the screen's, and costs the program a few pictures of
// the screen, not the gigabyte a picture of that size takes: the window
// manager was told that size, and no image is made for more. The next mouse
// move re-creates the main window at the size it has.
TEST_F(WindowManagerTest, AHugeResizeByTheWindowManagerTakesNoHugeImage) {
  StartProgram("load");
  const QRect screen = x_->ScreenRect();
  const QRect opened = x_->Rect(main_);
  const long before = PeakKb(app_);
  ASSERT_GT(before, 0) << "no peak memory read for the program";
  ASSERT_EQ(x_->Xdo({"windowsize", std::to_string(main_), "16384", "16384"}), 0);
  QRect resized = opened;
  for (int i = 0; i < 100 && resized.size() == opened.size(); ++i) {
    std::this_thread::sleep_for(50ms);
    resized = x_->Rect(main_);
  }
  Shot("resized");
  EXPECT_NE(resized.size(), opened.size()) << "the window manager did not resize the window";
  EXPECT_LE(resized.width(), screen.width());
  EXPECT_LE(resized.height(), screen.height());
  // The program saw the new size (it prints it); a move over the window
  // then re-creates it.
  std::this_thread::sleep_for(1s);
  x_->Xdo({"mousemove", "400", "300"});
  x_->Xdo({"mousemove", "410", "310"});
  const XWin again = x_->WaitFor("VNA-Zelmar", 20s);
  ASSERT_NE(again, 0u) << "the main window was not re-created; stack:" << Titles();
  ASSERT_TRUE(x_->WaitFocus(again, 10s));
  main_ = again;
  Shot("recreated");
  const long picture_kb = long(screen.width()) * screen.height() * 4 / 1024;
  EXPECT_LT(PeakKb(app_) - before, 8 * picture_kb)
      << "kB more at the program's peak; a picture of the screen is " << picture_kb << " kB";
  QuitWithQ();
}

// Every window keeps its whole frame on the screen, title bar included:
// dialogs centred over a main window lower than themselves would start
// above the screen's top, and the Smith chart placed where it was last
// (its saved place, 50 pixels from the top; 873 pixels high at the chart
// scale of the config file) would reach below the screen's bottom.
TEST_F(WindowManagerTest, CentredAndPlacedWindowsKeepTheirFrameOnTheScreen) {
  x_ = std::make_unique<XSession>(1280, 920);
  ASSERT_TRUE(x_->Ready()) << x_->Why();
  StartProgram("load", {std::string(VNA_SOURCE_DIR) + "/tests/scan_files/data/port_a.scn"}, 1000,
               500);
  auto expect_on_screen = [&](XWin w) {
    const QRect frame = x_->FrameRect(w);
    ASSERT_FALSE(frame.isEmpty()) << "no frame extents";
    EXPECT_GE(frame.top(), 0) << "the title bar is off the top of the screen";
    EXPECT_TRUE(x_->ScreenRect().contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " is not on the " << x_->ScreenRect().width() << "x"
        << x_->ScreenRect().height() << " screen";
  };
  struct Case {
    std::string title;
    std::function<void()> open;
  };
  const Case cases[] = {
      {" Graph  Scales", [&] { ClickBarButton(6); }},
      {" Scan Limits", [&] { ClickBarButton(5); }},
      {"Parameters to Plot", [&] { PickMenu(3, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(x_->WaitFocus(main_, 10s));
    c.open();
    const XWin w = ExpectFocusedWindow(c.title, "opened");
    ASSERT_NE(w, 0u);
    expect_on_screen(w);
    x_->Keys({"Escape"});
    ASSERT_TRUE(x_->WaitGone(c.title, 10s));
  }
  const XWin chart = OpenSmithChart();
  Shot("smith_chart");
  ASSERT_NE(chart, 0u) << "no Smith chart; stack:" << Titles();
  expect_on_screen(chart);
  ClickCloseBox(chart);
  EXPECT_TRUE(x_->WaitGone(" VNA Smith Chart", 10s));
  QuitWithQ();
}

// A first calibration of Port A and B, not saved (Cancel at "Save cal
// data"): one box says that a calibration is required, it has the focus
// and Return closes it, and the main window takes keys again.
TEST_F(WindowManagerTest, AnUnsavedFirstCalibrationSaysOnceThatOneIsRequired) {
  StartProgram("short", {}, 1000, 700, false);
  // The start-up's own word that no calibration was found.
  const XWin start = ExpectFocusedWindow(" Cal Required", "start");
  ASSERT_NE(start, 0u);
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(start, 5s)) << "Return did not close the start-up's box";
  ASSERT_TRUE(x_->WaitFocus(main_, 10s));
  WaitMenus();
  PickMenu(2, 5);  // Calibrate -> band 2
  const XWin limits = ExpectFocusedWindow(" Cal Limits", "limits");
  ASSERT_NE(limits, 0u);
  // Start, stop and step: five points.
  const std::pair<int, std::string> fields[] = {{30, "1"}, {75, "5"}, {120, "1"}};
  for (const auto& [y, text] : fields) {
    ClickIn(limits, 165, y + 12);
    x_->Keys({"ctrl+a"});
    x_->Type(text);
  }
  x_->Keys({"Return"});  // Enter
  ASSERT_TRUE(x_->WaitGone(" Cal Limits", 10s));
  // The limits as the calibration holds them (the band's entry renamed).
  if (const XWin adjusted = x_->WaitFor(" Cal limits have been adjusted", 3s)) {
    Shot("adjusted");
    x_->Keys({"Return"});
    ASSERT_TRUE(WaitLeft(adjusted, 5s));
  }
  // The three standards, each connected at its prompt, then Continue.
  for (const char* standard : {"short", "open", "load"}) {
    const XWin prompt = ExpectFocusedWindow(" Calibrate Port A", standard);
    ASSERT_NE(prompt, 0u) << standard;
    sim_->SetDut(standard);
    x_->Keys({"Return"});
    ASSERT_TRUE(WaitLeft(prompt, 60s)) << standard;
  }
  const XWin rstd = ExpectFocusedWindow(" Cal Standard (ohms)", "standard_resistor");
  ASSERT_NE(rstd, 0u);
  x_->Keys({"ctrl+a"});
  x_->Type("50");
  x_->Keys({"Return"});
  const XWin port_b = ExpectFocusedWindow(" Cal B Option ", "port_b_question");
  ASSERT_NE(port_b, 0u);
  x_->Keys({"Return"});  // Yes
  const XWin through = ExpectFocusedWindow(" Port B Cal", "through_prompt");
  ASSERT_NE(through, 0u);
  sim_->SetDutB("thru");
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(through, 60s));
  const XWin done = ExpectFocusedWindow(" Port B Cal", "port_b_done");
  ASSERT_NE(done, 0u);
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(done, 10s));
  const XWin save = ExpectFocusedWindow(" Save cal data", "save_prompt");
  ASSERT_NE(save, 0u);
  ClickIn(save, 300, 90);  // Cancel (250, 75, 100 x 30)
  const XWin required = ExpectFocusedWindow(" Cal Required", "cal_required");
  ASSERT_NE(required, 0u);
  x_->Keys({"Return"});
  EXPECT_TRUE(WaitLeft(required, 5s)) << "Return did not close the box";
  // No second box follows, now or once the main window is active again.
  std::this_thread::sleep_for(2s);
  Shot("after");
  EXPECT_EQ(x_->Find(" Cal Required"), 0u) << "another box; stack:" << Titles();
  QuitWithQ();
}

// ---- Runs that read the instrument, and what reaches them ----

// The simulator's count of readings taken.
int Readings(test::SimRunner& sim) {
  return std::stoi(sim.Status("readings"));
}

// Waits until the simulator has taken `more` readings beyond `from`.
bool WaitReadings(test::SimRunner& sim, int from, int more, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (Readings(sim) < from + more) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Waits until no reading came for `quiet`: the run has ended.
void WaitRunEnded(test::SimRunner& sim, std::chrono::milliseconds quiet,
                  std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int last = Readings(sim);
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    const int now = Readings(sim);
    if (now != last) {
      last = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= quiet) {
      return;
    }
  }
}

// The lines of the Port A scan the program saved at its end: its point
// count and the frequency of each point.
std::vector<double> SavedScanFreqs(const std::filesystem::path& path, int& count) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  count = lines.size() > 17 ? std::stoi(lines[2]) : -1;
  std::vector<double> freqs;
  for (int i = 0; i < count && 17 + 3 * i < static_cast<int>(lines.size()); ++i)
    freqs.push_back(std::stod(lines[17 + 3 * i]));
  return freqs;
}

// A Port A scan of 2001 points from the button bar; in the middle of it a
// right click on the graph, and a resize of the main window by the window
// manager followed by mouse moves over it. No marker box opens, the window
// is not made anew while the scan reads, and the scan stores and saves its
// 2001 points at its own frequencies; the first move after the scan makes
// the window anew at its new size.
TEST_F(WindowManagerTest, ARightClickAndAResizeInTheMiddleOfAScanLeaveItsPoints) {
  init_lines_ = {{"start_freq", "1"}, {"end_freq", "30"}, {"delta_freq", "0.0145"}};
  sim_args_ = {"--pace"};  // replies at the line's own speed: the scan lasts seconds
  StartProgram("z=20,56.1");
  const int first = Readings(*sim_);
  ClickBarButton(1);  // Scan
  ASSERT_TRUE(WaitReadings(*sim_, first, 40, 30s)) << "the scan did not start";
  const QRect m = x_->Rect(main_);
  ClickIn(main_, m.width() / 2, m.height() / 3, 3);
  std::this_thread::sleep_for(1s);
  Shot("right_click");
  EXPECT_EQ(x_->Find(" Marker"), 0u) << "the marker box opened in the middle of the scan";
  if (x_->Find(" Marker")) {
    x_->Keys({"Escape"});
    x_->WaitGone(" Marker", 5s);
  }
  ASSERT_EQ(x_->Xdo({"windowsize", std::to_string(main_), "900", "650"}), 0);
  std::this_thread::sleep_for(500ms);
  x_->Xdo({"mousemove", std::to_string(m.left() + 300), std::to_string(m.top() + 200)});
  x_->Xdo({"mousemove", std::to_string(m.left() + 320), std::to_string(m.top() + 210)});
  std::this_thread::sleep_for(500ms);
  Shot("resized_during_scan");
  EXPECT_GE(x_->StackIndex(main_), 0) << "the main window was made anew during the scan";
  EXPECT_LT(Readings(*sim_), first + 2001) << "the scan ended before the resize";
  WaitRunEnded(*sim_, 2s, 120s);
  Shot("scan_done");
  EXPECT_GE(Readings(*sim_) - first, 2001) << "readings the scan took";
  // After the scan the next move makes the window anew, at its size.
  x_->Xdo({"mousemove", std::to_string(m.left() + 330), std::to_string(m.top() + 220)});
  x_->Xdo({"mousemove", std::to_string(m.left() + 340), std::to_string(m.top() + 230)});
  const XWin again = x_->WaitFor("VNA-Zelmar", 20s);
  EXPECT_NE(again, 0u) << "the resize was not done after the scan; stack:" << Titles();
  if (again) main_ = again;
  Shot("after_scan");
  QuitWithQ();
  // The scan the program saved at its end.
  int count = 0;
  const std::vector<double> freqs = SavedScanFreqs(dir_ / "ZiviRURGraph.scn", count);
  ASSERT_EQ(count, 2001) << "no saved scan, or one of another length";
  for (int i = 0; i < count && i < static_cast<int>(freqs.size()); ++i)
    EXPECT_NEAR(freqs[i], 1 + 0.0145 * i, 1e-4) << "row " << i;
}

// The marker window open, a scan started from the button bar reads inside
// its wait; the marker window's close box in the middle of the scan closes
// the window at once and leaves the scan to read all its points.
TEST_F(WindowManagerTest, TheMarkerWindowsCloseBoxInTheMiddleOfAScanLeavesTheScan) {
  init_lines_ = {{"start_freq", "1"}, {"end_freq", "30"}, {"delta_freq", "0.0145"}};
  sim_args_ = {"--pace"};
  StartProgram("z=20,56.1");
  const QRect m = x_->Rect(main_);
  ClickIn(main_, m.width() / 3, m.height() / 3, 3);  // a marker to list
  ASSERT_NE(ExpectFocusedWindow(" Marker", "marker_dialog"), 0u);
  x_->Keys({"ctrl+a"});
  x_->Type("10");
  x_->Keys({"Return"});
  ASSERT_TRUE(x_->WaitGone(" Marker", 10s));
  PickMenu(4, 0, {"Right"});  // Markers -> Markers -> Display Marker Data
  const XWin list = ExpectFocusedWindow("Port A Marker Data", "marker_window");
  ASSERT_NE(list, 0u);
  // The list reads its markers first: a click before it is done is refused.
  WaitRunEnded(*sim_, 1s, 30s);
  const int first = Readings(*sim_);
  ClickBarButton(1);  // Scan
  ASSERT_TRUE(WaitReadings(*sim_, first, 40, 30s)) << "the scan did not start";
  ClickCloseBox(list);
  EXPECT_TRUE(WaitLeft(list, 3s)) << "the marker window stayed while the scan read";
  Shot("marker_window_closed");
  EXPECT_LT(Readings(*sim_), first + 2001) << "the scan ended before the close box";
  WaitRunEnded(*sim_, 2s, 120s);
  Shot("scan_done");
  QuitWithQ();
  int count = 0;
  const std::vector<double> freqs = SavedScanFreqs(dir_ / "ZiviRURGraph.scn", count);
  ASSERT_EQ(count, 2001) << "points the scan stored";
  for (int i = 0; i < count && i < static_cast<int>(freqs.size()); ++i)
    EXPECT_NEAR(freqs[i], 1 + 0.0145 * i, 1e-4) << "row " << i;
}

// A calibration's prompt between two of its passes waits for an answer;
// the main window's close box clicked meanwhile ends the prompt and the
// calibration, without a box of its own, and the program, as Quit does in a
// run. The time from the click to the end of the process is printed; the
// limit only catches a program that hangs.
TEST_F(WindowManagerTest, TheMainWindowsCloseBoxDuringARunsBoxEndsTheProgram) {
  StartProgram("short");
  PickMenu(2, 4);  // Calibrate -> Band 1
  ASSERT_NE(ExpectFocusedWindow(" Cal Limits", "limits"), 0u);
  x_->Keys({"Return"});
  if (x_->WaitFor(" Cal limits have been adjusted", 3s)) x_->Keys({"Return"});
  const XWin short_prompt = ExpectFocusedWindow(" Calibrate Port A", "short_prompt");
  ASSERT_NE(short_prompt, 0u);
  x_->Keys({"Return"});
  ASSERT_TRUE(WaitLeft(short_prompt, 10s));
  const XWin open_prompt = ExpectFocusedWindow(" Calibrate Port A", "open_prompt");
  ASSERT_NE(open_prompt, 0u);
  const auto clicked = std::chrono::steady_clock::now();
  ClickCloseBox(main_);
  const int code = test::WaitProcess(app_, 30s);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - clicked)
                      .count();
  if (code < 0) Shot("still_running");
  app_ = -1;
  std::printf(
      "[close-box-time] %lld ms from the click on the close box to the end of the program\n",
      static_cast<long long>(ms));
  EXPECT_EQ(code, 0) << "the program did not end within 30 s of the close box";
}

// Point Data's frequency box waits over the point window, which stays on
// top, so the main window is not blocked by it: the main window's close box,
// or Quit, clicked meanwhile ends the box, the point window and the program.
class EndWhilePointDatasBoxWaits : public WindowManagerTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(EndWhilePointDatasBoxWaits, EndsTheProgram) {
  const bool quit = GetParam();
  sim_args_ = {"--pace"};
  init_lines_ = {{"start_freq", "1"}, {"end_freq", "30"}, {"delta_freq", "0.0145"}};
  StartProgram("z=20,56.1");
  // A click that comes before start-up has loaded the calibration is told
  // that the instrument needs one: answered, and clicked again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ClickBarButton(4);  // Point Data
    if (x_->WaitFor(" Enter Frequency (MHz)", 4s)) break;
    if (const XWin early = x_->Find("Cal Problem  3377")) {
      x_->Keys({"Return"});
      WaitLeft(early, 5s);
      std::this_thread::sleep_for(1s);
    }
  }
  const XWin box = ExpectFocusedWindow(" Enter Frequency (MHz)", "frequency_box");
  ASSERT_NE(box, 0u);
  // The point window, which stays on top over the whole main window, moved
  // off its title bar and its button bar.
  const XWin point = x_->Find(" Point Data");
  ASSERT_NE(point, 0u);
  x_->Xdo({"windowmove", std::to_string(point), "300", "760"});
  std::this_thread::sleep_for(500ms);
  Shot(quit ? "before_quit" : "before_close_box");
  const auto clicked = std::chrono::steady_clock::now();
  if (quit) {
    ClickBarButton(11);  // Quit
  } else {
    ClickCloseBox(main_);
  }
  const int code = test::WaitProcess(app_, 30s);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - clicked)
                      .count();
  if (code < 0) {
    Shot("still_running");  // TearDown ends it
  } else {
    app_ = -1;
  }
  std::printf("[point-data-box-end] %s: %lld ms from the click to the end of the program\n",
              quit ? "Quit" : "close box", static_cast<long long>(ms));
  EXPECT_EQ(code, 0) << "the program did not end within 30 s";
}

INSTANTIATE_TEST_SUITE_P(ByCloseBoxOrQuit, EndWhilePointDatasBoxWaits, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Quit" : "CloseBox");
                         });

// A run a person starts, and how.
struct QuitRun {
  const char* name;
  const char* model;  // of the simulated instrument
  const char* dut;
  std::function<void(WindowManagerTest&)> start;
  int readings = 3;  // taken before Quit: early, so that the run is still reading
};

class QuitDuringARun : public WindowManagerTest, public ::testing::WithParamInterface<int> {
 public:
  // What the fixture offers a run's start.
  void Pick(int menu, int item, const std::vector<std::string>& more = {}) {
    PickMenu(menu, item, more);
  }
  XWin Expect(const std::string& title) { return ExpectFocusedWindow(title, "asked"); }
  void Bar(int slot) { ClickBarButton(slot); }
  void In(XWin w, int x, int y) { ClickIn(w, x, y); }
  XSession& X() { return *x_; }
  test::SimRunner& Sim() { return *sim_; }
};

const QuitRun kQuitRuns[] = {
    {"ScanA", "uhf", "z=20,56.1",
     [](WindowManagerTest& t) { static_cast<QuitDuringARun&>(t).Bar(1); }, 30},
    {"Recycle", "uhf", "z=20,56.1",
     [](WindowManagerTest& t) { static_cast<QuitDuringARun&>(t).Bar(3); }, 30},
    {"PointDataTune", "uhf", "z=20,56.1",
     [](WindowManagerTest& t) {
       auto& q = static_cast<QuitDuringARun&>(t);
       q.Bar(4);
       const XWin d = q.Expect(" Enter Frequency (MHz)");
       ASSERT_NE(d, 0u);
       q.X().Keys({"ctrl+a"});
       q.X().Type("10");
       q.In(d, 164 + 44, 110 + 14);  // Tune (164, 110, 89 x 28)
       // The point window, which stays on top, moved off the button bar.
       const XWin point = q.X().WaitFor(" Point Data", 10s);
       ASSERT_NE(point, 0u);
       q.X().Xdo({"windowmove", std::to_string(point), "300", "760"});
     }},
    {"Crystal", "uhf", "crystal:fs=10M,r=20,c1=20f,c0=5p",
     [](WindowManagerTest& t) {
       auto& q = static_cast<QuitDuringARun&>(t);
       q.Pick(1, 4);  // Functions -> Measure Crystal
       ASSERT_NE(q.Expect(" Crystal Measurement"), 0u);
       q.X().Keys({"ctrl+a"});
       q.X().Type("10");
       q.X().Keys({"Return"});
     }},
    {"Stub", "7306", "line:z0=50,vf=0.66,len=10,end=open",
     [](WindowManagerTest& t) {
       auto& q = static_cast<QuitDuringARun&>(t);
       q.Pick(1, 5);  // Functions -> 1/4Wave Stub
       const XWin d = q.Expect("1/4 Wave Tuning Stub");
       ASSERT_NE(d, 0u);
       q.X().Keys({"ctrl+a"});
       q.X().Type("7.1");
       q.In(d, 205 + 48, 77 + 15);  // the length (205, 77, 97 x 30), in metres
       q.X().Keys({"ctrl+a"});
       q.X().Type("10");
       q.X().Keys({"Return"});
     }},
    {"BandScan", "uhf", "z=20,56.1",
     [](WindowManagerTest& t) {
       static_cast<QuitDuringARun&>(t).Pick(1, 3, {"Right"});  // Band Scan -> Normal
     },
     30},
    {"PortACalibration", "uhf", "short",
     [](WindowManagerTest& t) {
       auto& q = static_cast<QuitDuringARun&>(t);
       q.Pick(2, 4);  // Calibrate -> Band 1
       ASSERT_NE(q.Expect(" Cal Limits"), 0u);
       q.X().Keys({"Return"});
       if (q.X().WaitFor(" Cal limits have been adjusted", 3s)) q.X().Keys({"Return"});
       ASSERT_NE(q.Expect(" Calibrate Port A"), 0u);
       q.X().Keys({"Return"});
     }},
    {"DistanceToFault", "7306", "line:z0=50,vf=0.66,len=10,end=open",
     [](WindowManagerTest& t) {
       auto& q = static_cast<QuitDuringARun&>(t);
       q.Pick(1, 0);  // Functions -> Distance to Fault
       ASSERT_NE(q.Expect("Distance to Fault"), 0u);
       q.X().Keys({"Return"});
       ASSERT_NE(q.Expect(" Velocity Factor"), 0u);
       q.X().Keys({"Return"});
     }},
};

// Quit from the button bar in the middle of each run ends the program: no
// box of the run's waits for an answer. The time from the click to the
// end of the process is printed; the limit only catches a run that hangs.
TEST_P(QuitDuringARun, EndsTheProgram) {
  const QuitRun& run = kQuitRuns[GetParam()];
  model_ = run.model;
  sim_args_ = {"--pace"};  // replies at the line's own speed, as the instrument sends them
  init_lines_ = {{"start_freq", "1"}, {"end_freq", "30"}, {"delta_freq", "0.0145"}};
  StartProgram(run.dut);
  const int first = Readings(*sim_);
  run.start(*this);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitReadings(*sim_, first, run.readings, 60s))
      << run.name << " did not start reading";
  Shot("running");
  const auto clicked = std::chrono::steady_clock::now();
  ClickBarButton(11);  // Quit
  const int code = test::WaitProcess(app_, 30s);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - clicked)
                      .count();
  if (code < 0) Shot("still_running");
  app_ = -1;
  std::printf("[quit-time] %s: %lld ms from the click on Quit to the end of the program\n",
              run.name, static_cast<long long>(ms));
  EXPECT_EQ(code, 0) << run.name << ": the program did not end within 30 s of Quit";
}

INSTANTIATE_TEST_SUITE_P(Runs, QuitDuringARun,
                         ::testing::Range(0, static_cast<int>(std::size(kQuitRuns))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kQuitRuns[info.param].name);
                         });

}  // namespace
}  // namespace vna
