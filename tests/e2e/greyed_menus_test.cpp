// What the program greys on its menu bar stays greyed whatever modal window
// opens over the main window and closes again, until the program rebuilds
// its menus: the started program against the simulator, read from the menu
// bar's widgets as a person meets them.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "files/settings.h"
#include "instrument/state.h"
#include "platform/events.h"
#include "platform/qt_internal.h"
#include "platform/testhook.h"
#include "shell/main_program.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "support/menu_state.h"
#include "support/sim_runner.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace vna {
namespace {

using vna::testing::ScopedEnv;
using vna::testing::TempDir;

std::vector<std::string> Shown() {
  return testing::ShownMenuState(main_win);
}
std::vector<std::string> Asked() {
  std::vector<std::string> out;
  testing::AskedMenuState(GetMenuBar(main_win), "", out);
  return out;
}

// The entries shown otherwise than built ("shown ... / built ..."); the
// whole lists when they differ in length.
std::vector<std::string> Differences(const std::vector<std::string>& shown,
                                     const std::vector<std::string>& built) {
  std::vector<std::string> out;
  if (shown.size() != built.size()) {
    for (const std::string& s : shown) out.push_back("shown " + s);
    for (const std::string& s : built) out.push_back("built " + s);
    return out;
  }
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != built[i]) out.push_back("shown " + shown[i] + " / built " + built[i]);
  return out;
}

void PickMenu(int id) {
  auto it = main_win.impl->actions.find(id);
  ASSERT_NE(it, main_win.impl->actions.end()) << id;
  it->second->trigger();
  PumpEvents();
}

void CloseNextWithItsCloseBox() {
  testhook::Answer closed;
  closed.close_box = true;
  testhook::QueueAnswer(closed);
}

// The button bar's buttons a person can press, by id (the program disables
// Port A/B without a Port B calibration).
std::vector<int> EnabledButtons() {
  std::vector<int> ids;
  for (int id : {20192, 201, 202, 204, 31, 203, 205, 208, 207, 4332, 210, 209})
    if (IsCtlEnabled(main_win, id)) ids.push_back(id);
  return ids;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Port A mode without a Port B calibration greys "Port B Functions" and
// "Multi Channel" as a whole; every kind of modal window a person meets
// from the menus leaves them greyed, and leaves every other item, and the
// buttons, as built.
TEST(GreyedMenusE2E, PortAModesGreyedMenusStayGreyedAfterEveryModalWindow) {
  TempDir dir(true);
  ScopedEnv program_dir("VNA_PROGRAM_DIR", dir.path());
  ScopedEnv drive_root("VNA_DRIVE_ROOT", dir / "drives");
  test::SimRunner sim({"--model", "uhf"});
  StartUp();
  ASSERT_EQ(vna_present, 1);
  ASSERT_EQ(PortB_on, 0);
  const std::vector<std::string> asked = Asked();
  ASSERT_TRUE(Has(asked, "/Port B Functions greyed"));
  ASSERT_TRUE(Has(asked, "/Multi Channel greyed"));
  // Start-up has already shown a box over the main window (" Cal Required").
  const std::vector<std::string> none;
  EXPECT_EQ(Differences(Shown(), asked), none) << "as start-up leaves them";
  dir.Write("refused.scn", "not a scan\r\n");

  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Escape at Help > About",
       [] {
         CloseNextWithItsCloseBox();
         PickMenu(42);
       }},
      {"Escape at \" Cal Limits\" (Calibrate > Band 1)",
       [] {
         CloseNextWithItsCloseBox();
         PickMenu(21335);
       }},
      {"Escape at the number entry of Setup > Recycle Depth",
       [] {
         CloseNextWithItsCloseBox();
         PickMenu(4373);
       }},
      {"the box refusing a file (File > Load Port A Graph)",
       [&dir] {
         testhook::QueueFileAnswer(dir / "refused.scn");
         PickMenu(1);
       }},
  };
  test::Watchdog watchdog(std::chrono::seconds(60), "modal windows over the main window");
  for (const Case& c : cases) {
    BuildMenus();  // each case from a fresh bar
    ASSERT_EQ(Differences(Shown(), asked), none) << "rebuilt before " << c.what;
    const std::vector<int> buttons = EnabledButtons();
    ASSERT_FALSE(IsCtlEnabled(main_win, 20192)) << "Port A/B without a Port B calibration";
    testhook::ClearLogs();
    c.run();
    PumpEvents();
    EXPECT_EQ(testhook::Dialogs().size() + testhook::MsgBoxes().size(), 1u)
        << c.what << ": one modal window";
    EXPECT_EQ(Asked(), asked) << c.what << " rebuilt the menus";
    EXPECT_EQ(Differences(Shown(), asked), none) << "after " << c.what;
    EXPECT_EQ(EnabledButtons(), buttons) << "after " << c.what;
  }
  for (const std::string& p : testhook::Problems()) ADD_FAILURE() << p;
  main_loop_on = 0;
  ExitSequence();
}

}  // namespace
}  // namespace vna
