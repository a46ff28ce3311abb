// The instrument going away while the program measures: the loss is said
// once, in one box, and no later box contradicts it.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "calibration/state.h"
#include "files/settings.h"
#include "graph/state.h"
#include "platform/draw.h"
#include "platform/qt_internal.h"
#include "instrument/commands.h"
#include "instrument/state.h"
#include "platform/events.h"
#include "platform/testhook.h"
#include "scan/state.h"
#include "shell/menus.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "support/glyphs.h"
#include "support/sim_calibration.h"
#include "support/sim_runner.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"
#include "support/when.h"

namespace vna {
namespace {

using vna::testing::ScopedEnv;
using vna::testing::TempDir;

class LostInstrumentE2E : public ::testing::TestWithParam<std::string> {};

// A scan's point read offers the " Hardware Reset" box on a read without
// data; a read that finds the instrument gone must not add it to the notice
// of the loss (its Abort would even end the program).
TEST_P(LostInstrumentE2E, ALossInTheMiddleOfAScanIsSaidOnce) {
  TempDir dir(true);
  ScopedEnv program_dir("VNA_PROGRAM_DIR", dir.path());
  ScopedEnv drive_root("VNA_DRIVE_ROOT", dir / "drives");
  test::SimRunner sim({"--model", GetParam()});
  StartUp();
  ASSERT_EQ(vna_present, 1);
  ASSERT_EQ(model, GetParam() == "uhf" ? "Zelmar" : "7306");
  relayA = relayB = 1;  // as a scan switches them
  ProgRelay(3);
  test::CalibratePortAOnSim(sim, test::CalFrequencies(1, 31, 1));
  cal_start_freq = 1;
  cal_end_freq = 31;
  sim.SetDut("r=75");
  start_freq = 1;
  end_freq = 30;
  delta_freq = 0.1;
  testhook::ClearLogs();
  testhook::SetPumpHook([&sim] {
    if (scan_running == 0 || scanloop < 20) return;
    testhook::SetPumpHook(nullptr);
    // The link goes at the next point, after its command and before the
    // reply: the read finds the instrument gone.
    sim.Fault("hangup");
  });
  {
    test::Watchdog watchdog(std::chrono::seconds(60), "a scan that loses its instrument");
    DispatchCommand(kBtnScan);
  }
  testhook::SetPumpHook(nullptr);
  EXPECT_EQ(vna_present, 0);
  EXPECT_EQ(scan_running, 0);
  // Everything said after the loss: the one box, and nothing offering to
  // abort the program or to reset the instrument.
  std::vector<std::string> captions;
  for (const auto& b : testhook::MsgBoxes()) captions.push_back(b.caption);
  EXPECT_EQ(captions, std::vector<std::string>{" VNA connection lost"});
  // Above the graph the red "=== No data" line stays whole on a clean
  // background: nothing of the failed scan's results is printed over it.
  // It stands on the first text line from the top left, in the small font
  // of that line's notes, clear of the SWR title under it. Its cell (its
  // advance wide, the rows its font inks high) holds its own ink in red and
  // the window's background, nothing else.
  // The minimum SWR of the scan before, still shown, stays whole beside it.
  const std::string no_data = "  === No data from I/O port. ===        ";
  int printed = 0, at = 0;
  testhook::PrintRecord min_swr;
  for (const auto& p : testhook::Prints()) {
    if (p.window != main_win.name) continue;
    if (p.text == no_data) {
      ++printed;
      EXPECT_GE(p.x, 20);
      EXPECT_EQ(p.y, line0_y);
      at = p.x;
    }
    if (p.text.starts_with("Min SWR = ")) min_swr = p;
    EXPECT_EQ(p.text.rfind("Resonant freq", 0), std::string::npos) << p.text;
  }
  ASSERT_GE(printed, 1);
  const test::TextFont title{"Arial", font_size + 1, 700};
  EXPECT_EQ(test::MissingInk(main_win, title, "SWR", graph_left - 20, line1_y, RedColor), 0);
  if (!min_swr.text.empty()) {
    const test::TextFont results{"arial", font_size + 1, font_weight};
    const std::string letters = min_swr.text.substr(0, min_swr.text.find_last_not_of(' ') + 1);
    EXPECT_EQ(test::MissingInk(main_win, results, letters, min_swr.x, min_swr.y, Black), 0);
  }
  const test::TextFont font{"arial", font_size, font_weight};
  QImage want(test::Advance(font, no_data), FontInkLineHeight(font.face, font.points, font.weight),
              QImage::Format_RGB32);
  want.fill(qt::Color(bg_color));
  test::ForEachInk(font, no_data, 0, 0, [&](int x, int y) {
    if (want.valid(x, y)) want.setPixel(x, y, qt::Color(RedColor).rgb());
  });
  int wrong = 0;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      wrong += ReadPixel(main_win, at + x, line0_y + y) != qt::Packed(QColor(want.pixel(x, y)));
  EXPECT_EQ(wrong, 0) << "pixels of the No data line not as its text makes them";
  const std::string pictures = VNA_BINARY_DIR "/lost_instrument";
  std::filesystem::create_directories(pictures);
  main_win.impl->image.save(
      QString::fromStdString(pictures + "/after_loss_" + GetParam() + ".png"));
  EXPECT_EQ(main_loop_on, 1);
  main_loop_on = 0;
  ExitSequence();
  for (const std::string& p : testhook::Problems()) ADD_FAILURE() << p;
}

INSTANTIATE_TEST_SUITE_P(BothModels, LostInstrumentE2E, ::testing::Values("uhf", "7306"));

// The supply and temperature queries outside a measurement (those of the
// measurements are in the measuring table), each with the link hanging up in
// place of the query's reply: the loss is said once, in its own box, and
// nothing shows a value the query did not read.
struct QueryCase {
  const char* name;
  bool temperature;  // the temperature query, else the supply's
  bool at_start;     // the query of start-up itself
  std::function<void()> run;
};
const QueryCase kQueryCases[] = {
    {"StartUp", false, true, [] {}},
    {"StatusWindow", false, false,
     [] {
       test::When([] { return pointwin_run != 0; }, [] { PostEvent(point_win, kEvClose); });
       DispatchCommand(kBtnStatus);
       for (const auto& p : testhook::Prints()) {
         EXPECT_EQ(p.text.rfind("DC Input Voltage", 0), std::string::npos) << p.text;
       }
     }},
    {"ReadTemperature", true, false, [] { DispatchCommand(27041); }},
};

class QueryHangUpE2E : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(QueryHangUpE2E, AHangUpAtAQueryIsSaidOnce) {
  const std::string model = std::get<0>(GetParam());
  const QueryCase& c = kQueryCases[std::get<1>(GetParam())];
  TempDir dir(true);
  ScopedEnv program_dir("VNA_PROGRAM_DIR", dir.path());
  ScopedEnv drive_root("VNA_DRIVE_ROOT", dir / "drives");
  test::SimRunner sim({"--model", model});
  const char* query = !c.temperature ? "B" : model == "uhf" ? "ZU" : "ZT";
  const std::string fault = std::string("hangup on ") + query;
  if (c.at_start) sim.Fault(fault);
  {
    test::Watchdog watchdog(std::chrono::seconds(60), c.name);
    StartUp();
    if (!c.at_start) {
      ASSERT_EQ(vna_present, 1);
      testhook::ClearLogs();
      sim.Fault(fault);
      c.run();
    }
  }
  EXPECT_EQ(vna_present, 0) << "the link never hung up";
  // From the loss on (a first start's notices come before it), its box alone.
  std::vector<std::string> captions;
  for (const auto& b : testhook::MsgBoxes()) {
    if (!captions.empty() || b.caption == " VNA connection lost") captions.push_back(b.caption);
  }
  EXPECT_EQ(captions, std::vector<std::string>{" VNA connection lost"});
  EXPECT_EQ(main_loop_on, 1);
  main_loop_on = 0;
  ExitSequence();
  for (const std::string& p : testhook::Problems()) ADD_FAILURE() << p;
}

INSTANTIATE_TEST_SUITE_P(
    EveryQuery, QueryHangUpE2E,
    ::testing::Combine(::testing::Values("uhf", "7306"),
                       ::testing::Range(0, static_cast<int>(std::size(kQueryCases)))),
    [](const auto& info) {
      return std::get<0>(info.param) + "_" + kQueryCases[std::get<1>(info.param)].name;
    });

}  // namespace
}  // namespace vna
