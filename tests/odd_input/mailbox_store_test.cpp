// The mailbox's registry file: polling it reads the file again only when it
// changed, and a file that grows far beyond the values it holds ends the
// mailbox with its own message instead of being read at every poll.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRect>

#include <regex>
#include <string>

#include "graph/geometry.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "instrument/scripted_port.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "odd_input/odd_input_fixture.h"
#include "platform/draw.h"
#include "platform/qt_internal.h"
#include "platform/serial.h"
#include "platform/store.h"
#include "shell/mailbox.h"
#include "shell/state.h"
#include "support/glyphs.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;
using test::MissingInk;
using test::TextFont;

const std::string kKey = "hkey_current_user\\software\\TARVOVNA\\";

class MailboxStoreTest : public OddInputTest {
 protected:
  testing::ScopedEnv store{"VNA_REGISTRY_FILE", dir / "registry.ini"};
};

TEST_F(MailboxStoreTest, AnUnchangedStoreIsNotReadAgain) {
  ASSERT_TRUE(StoreWrite(kKey, "dataready", "null"));
  EXPECT_EQ(StoreRead(kKey, "dataready", "x"), "null");
  const int loads = StoreLoads();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(StoreRead(kKey, "dataready", "x"), "null");
  EXPECT_EQ(StoreLoads(), loads);
  // Another program's change is seen at the next read, by one load.
  dir.Write("registry.ini",
            "[HKEY_CURRENT_USER]\nsoftware\\TARVOVNA\\dataready=go\n"
            "software\\TARVOVNA\\startfreq=1.5\n");
  EXPECT_EQ(StoreRead(kKey, "dataready", "x"), "go");
  EXPECT_EQ(StoreRead(kKey, "startfreq", "x"), "1.5");
  EXPECT_EQ(StoreLoads(), loads + 1);
}

TEST_F(MailboxStoreTest, AStoreThatGrowsFarBeyondItsValuesEndsTheMailbox) {
  ASSERT_TRUE(StoreWrite(kKey, "dataready", "null"));
  regctl_mode = 2;
  // After the first poll another program fills the file with a megabyte.
  int polls = 0;
  testhook::SetPumpHook([&] {
    if (++polls == 1) {
      EXPECT_EQ(truncate((dir / "registry.ini").c_str(), 1 << 20), 0);
    }
  });
  {
    Watchdog dog(30s, "the mailbox's polling");
    RegistryControl();
  }
  testhook::SetPumpHook(nullptr);
  EXPECT_EQ(regctl_mode, 1);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{" Cannot use registry external control|The registry file "
                                     "named: " +
                                     dir / "registry.ini" +
                                     "\rIt is 1048576 bytes long, larger than the mailbox's "
                                     "registry file can be.\rExternal control is switched off."});
}

// In its third mode the mailbox shows the time at the top left of the
// first text line while it polls, twice a second, whatever font the last
// drawing left, in the small font of that line's notes: over the SWR title
// of the graph under it, which stays whole. The line saying the port was
// opened stands there from start-up on: the time stands beside it and
// leaves it whole.
TEST_F(MailboxStoreTest, TheClockAtTheTopLeftLeavesTheTextsAroundItWhole) {
  const TextFont title{"Arial", font_size + 1, 700};
  const TextFont panel{"arial", font_size, font_weight};
  bg_color = ReadPixel(main_win, 2, 2);
  SetTextBackground(main_win, true, bg_color);
  MeasureGraphLayout();
  for (bool port_line : {false, true}) {
    SCOPED_TRACE(port_line ? "with the port's line" : "alone");
    ASSERT_TRUE(StoreWrite(kKey, "dataready", "null"));
    plot_swrA = 1;
    DrawGraph();
    std::string line;
    if (port_line) {
      testing::ScriptedPort port(12);
      commport = 12;
      OpenCommPort();
      ASSERT_NE(hcom, kInvalidPort);
      line = CommPortName(12) + " port open";
      SerialClose(hcom);
      hcom = kInvalidPort;
    }
    // As a scan leaves it.
    SetFont(main_win, "arial", font_size + 1, font_weight);
    testhook::ClearLogs();
    regctl_mode = 3;
    int polls = 0;
    testhook::SetPumpHook([&] {
      if (++polls == 2) regctl_mode = 1;
    });
    {
      Watchdog dog(30s, "the mailbox's polling");
      RegistryControl();
    }
    testhook::SetPumpHook(nullptr);
    testhook::PrintRecord time;
    for (const auto& p : testhook::Prints())
      if (std::regex_match(p.text, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2} +"))) time = p;
    const std::string letters = time.text.substr(0, time.text.find_last_not_of(' ') + 1);
    ASSERT_EQ(letters.size(), 8u) << letters;
    const QRect ink = test::InkBox(panel, letters, time.x, time.y).adjusted(-1, -1, 1, 1);
    EXPECT_EQ(MissingInk(main_win, panel, letters, time.x, time.y, Green), 0);
    EXPECT_EQ(MissingInk(main_win, title, "SWR", graph_left - 20, line1_y, RedColor), 0);
    EXPECT_FALSE(ink.intersects(test::InkBox(title, "SWR", graph_left - 20, line1_y)));
    if (port_line) {
      EXPECT_EQ(MissingInk(main_win, panel, line, 20, line0_y, Black), 0);
      EXPECT_FALSE(ink.intersects(test::InkBox(panel, line, 20, line0_y)));
    } else {
      EXPECT_EQ(time.x, 1);  // the top left, where the line is free
    }
    const QString dir = QString(VNA_BINARY_DIR) + "/odd_input";
    QDir().mkpath(dir);
    main_win.impl->image.save(dir + (port_line ? "/mailbox_clock_beside_the_port_line.png"
                                               : "/mailbox_clock.png"));
  }
}

}  // namespace
}  // namespace vna::test
