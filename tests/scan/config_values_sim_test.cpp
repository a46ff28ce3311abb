// Config values far beyond any a user would choose, then what they size,
// against the simulator: the pen width of the traces and a Port A scan of a
// circuit whose traces slope (the scan ends, and its traces stay on the
// graph as the widest pen the program takes draws them, leaving the
// window's top and bottom edges alone); a long pause between Recycle passes,
// kept as written, and a Halt in it (Recycle ends at once).
#include <chrono>
#include <fstream>
#include <string>

#include "files/config_file.h"
#include "scan/scan_a.h"
#include "scan/scan_sim.h"
#include "support/shipped_config.h"
#include "support/trace_pixels.h"
#include "support/watchdog.h"

namespace vna {
namespace {

using namespace std::chrono_literals;

class ConfigValuesSim : public ScanSim {
 protected:
  void TearDown() override {
    testhook::SetPumpHook(nullptr);
    ScanSim::TearDown();
  }
  // The program's own config file with position `pos` holding `value`.
  void LoadConfigWith(int pos, const std::string& value) {
    const std::string path = Folder() + "/edited.cfg";
    std::ofstream(path, std::ios::binary) << test::ShippedConfigWith({{pos, value}});
    file_name = path;
    LoadConfig();
    ASSERT_EQ(config_loaded, 1);
  }
};

TEST_F(ConfigValuesSim, AWidePenForTheTracesStillLetsAScanEndInsideTheGraph) {
  Begin();
  Calibrate(1, 3.05, 0.05);
  Sim().SetDut("series:r=10,l=10u,c=100p");
  plot_swrA = plot_zmagA = plot_rsA = plot_ZphaseA = plot_rt = 1;
  int w = 0, h = 0;
  ClientSize(main_win, w, h);
  for (const char* width : {"20000", "1000000000"}) {
    SCOPED_TRACE(width);
    LoadConfigWith(18, width);
    {
      test::Watchdog dog(30s, std::string("a scan with the pen width ") + width);
      ScanButton(1, 3, 0.05);
    }
    test::SaveMainWindowPng(std::string("pen_width_") + width);
    ASSERT_EQ(vna_status, 0);
    EXPECT_EQ(scan_npoints, 41);
    // The window's top edge (the top row of the first text line) and its
    // bottom edge (under the button bar) are no place of a trace.
    EXPECT_EQ(test::TracePixelsInRow(0), 0);
    EXPECT_EQ(test::TracePixelsInRow(h - 1), 0);
  }
}

// The pause between Recycle passes is the config file's, up to the most
// the setting holds: two hours to watch an antenna stay two hours. A Halt
// during the pause ends Recycle there.
TEST_F(ConfigValuesSim, ALongPauseBetweenRecyclePassesIsKeptAndAHaltInItEndsRecycle) {
  Begin();
  Calibrate(1, 2.05, 0.05);
  const struct {
    const char* written;
    int kept;
  } cases[] = {{"7200000", 7200000}, {"10000000000", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    LoadConfigWith(46, c.written);
    EXPECT_EQ(recycle_delay, c.kept);
    start_freq = 1;
    end_freq = 2;
    delta_freq = 0.1;
    bool halted = false;
    testhook::SetPumpHook([&halted] {
      if (!halted && recycle_scans_done == 1 && !ScanAInProgress()) {  // between the passes
        DispatchCommand(kBtnHalt);
        halted = true;
      }
    });
    {
      test::Watchdog dog(20s, "Recycle halted in its pause");
      DispatchCommand(kBtnRecycle);
    }
    testhook::SetPumpHook(nullptr);
    EXPECT_TRUE(halted);
    EXPECT_EQ(recycle_scans_done, 1);
    EXPECT_EQ(recycle_on, 0);
    EXPECT_EQ(vna_status, 0);
  }
}

}  // namespace
}  // namespace vna
