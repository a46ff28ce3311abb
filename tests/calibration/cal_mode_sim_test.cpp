// What the main window's buttons say and allow after a calibration on the
// simulator: a calibration started on the TDR plot leaves TDR mode and gives
// back the buttons TDR mode took away (as the temperature drift test does,
// the other way out of TDR mode); a Port A and Port B calibration made in
// Port A mode leaves the Scan and Rescan buttons naming Port A, the port they
// then scan; a calibration made after Point Data in Port B mode measures
// its standards on Port A.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "calibration/cal_sim.h"
#include "files/settings.h"
#include "graph/state.h"
#include "instrument/supply.h"
#include "platform/events.h"
#include "scan/point_data.h"
#include "scan/state.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using Strings = std::vector<std::string>;

// The buttons that make no sense on the TDR plot.
constexpr int kTdrOffButtons[] = {kBtnRecycle, kBtnPointData, kBtnLimits, kBtnSmith};

const MenuItem* FindItem(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& m : items) {
    if (m.items.empty() && m.id == id) return &m;
    if (const MenuItem* sub = FindItem(m.items, id)) return sub;
  }
  return nullptr;
}

bool Checked(int id) {
  const MenuItem* m = FindItem(GetMenuBar(main_win), id);
  return m && m->checked;
}

class CalModeSim : public CalSim {
 protected:
  // The instrument, the main window with its menus and buttons as start-up
  // leaves them, in Port A mode.
  void BeginWithButtons() {
    Begin("uhf");
    PortB_on = 0;
    BuildMenus();
    SetScanCaptions();
    testhook::ClearLogs();
  }

  static void TdrModeOn() {
    DispatchCommand(32191);
    ASSERT_EQ(tdr_mode, 1);
    for (int id : kTdrOffButtons) ASSERT_FALSE(IsCtlEnabled(main_win, id)) << id;
  }

  // The HF band calibration from the Calibrate menu, as a person starts it.
  static void CalibrateFromTheMenu() {
    Watchdog dog(std::chrono::seconds(100), "a band calibration");
    DispatchCommand(21336);
  }

  // The Scan button over 2 .. 10 MHz of `device` on Port A.
  void ScanPortA(const std::string& device) {
    Sim().SetDut(device);
    start_freq = 2;
    end_freq = 10;
    delta_freq = 1;
    Watchdog dog(std::chrono::seconds(100), "a scan");
    DispatchCommand(kBtnScan);
  }

  static void ExpectTdrModeOff() {
    EXPECT_EQ(tdr_mode, 0);
    EXPECT_FALSE(Checked(32191));
    for (int id : kTdrOffButtons) EXPECT_TRUE(IsCtlEnabled(main_win, id)) << id;
  }

  // Short, open and load on Port A from 1 to 30 MHz; then Port B with the
  // through connection when port_b, and the calibration saved.
  void AnswerCalibration(bool port_b) {
    AnswerLimits("1", "30", "1");
    AnswerPrompt("short");
    AnswerPrompt("open");
    AnswerPrompt("load");
    AnswerRstd("50");
    if (port_b) {
      AnswerBox(kIdYes, " Cal B Option ");
      AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
      AnswerBox(kIdOk, " Port B Cal");
      AnswerPrompt("");  // save
      AnswerDialog(" Enter a comment", {{1, "A and B"}}, 2);
      testhook::QueueFileAnswer(dir / "ab.vcal");
    } else {
      AnswerSave("A only", "a.vcal");
    }
    AnswerBox(kIdOk, " Calibration");
  }
};

TEST_F(CalModeSim, ACalibrationStartedOnTheTdrPlotGivesBackTheButtons) {
  BeginWithButtons();
  TdrModeOn();
  AnswerCalibration(false);
  CalibrateFromTheMenu();
  ExpectScriptFollowed();
  ASSERT_EQ(PortA_cal, 1);
  ExpectTdrModeOff();
  KeepPicture(main_win, "cal_after_tdr_mode");
}

TEST_F(CalModeSim, TheTemperatureDriftTestStartedOnTheTdrPlotGivesBackTheButtons) {
  const vna::testing::TempDir here(true);  // the test's log goes to the current folder
  BeginWithButtons();
  TdrModeOn();
  // The person halts the test once it has shown its first line.
  OnPump(
      [] {
        for (const auto& p : testhook::Prints())
          if (p.text.find("//72332") != std::string::npos) return true;
        return false;
      },
      [] { scan_running = 0; });
  {
    Watchdog dog(std::chrono::seconds(100), "the temperature drift test");
    DispatchCommand(30182);
  }
  ExpectTdrModeOff();
}

TEST_F(CalModeSim, APortAAndBCalibrationInPortAModeLeavesTheButtonsOnPortA) {
  BeginWithButtons();
  ASSERT_EQ(GetCtlText(main_win, kBtnScan), "Scan A");
  AnswerCalibration(true);
  CalibrateFromTheMenu();
  ExpectScriptFollowed();
  ASSERT_EQ(PortA_cal, 1);
  ASSERT_EQ(PortB_cal, 1);
  EXPECT_EQ(PortB_on, 0);
  EXPECT_EQ(GetCtlText(main_win, kBtnScan), "Scan A");
  EXPECT_EQ(GetCtlText(main_win, kBtnRescan), "Rescan A");
  // The button scans the port it names: Port A, not Port B.
  scana_ok = scanb_ok = 0;
  ScanPortA("r=75");
  EXPECT_EQ(scana_ok, 1);
  EXPECT_EQ(scanb_ok, 0);
  EXPECT_NEAR(scanA_Rs[3], 75, 1);
  KeepPicture(main_win, "cal_a_and_b_then_scan");
}

// Point Data in Port B mode switches the single-DDS model to its Port B
// path for its reading; back in Port A mode, the Port A calibration reads
// its short, open and load on Port A (the "U" command), and the scan it
// corrects reads the device.
TEST_F(CalModeSim, APortACalibrationAfterPointDataInPortBModeMeasuresPortA) {
  Begin("7306");
  PortB_on = 0;
  BuildMenus();
  SetScanCaptions();
  AnswerCalibration(true);
  CalibrateFromTheMenu();
  ExpectScriptFollowed();
  ASSERT_EQ(PortB_cal, 1);
  DispatchCommand(kBtnPortAB);
  ASSERT_EQ(PortB_on, 1);
  // Point Data's Single Shot at 10 MHz; its window closed once it shows.
  PointWinWidth = 1024;
  PointWinHeight = 700;
  point_smith = tone_on = voice = 0;
  pointdata_on = 0;
  AnswerDialog(" Enter Frequency (MHz)", {{1, "10"}}, 7);
  testhook::SetPumpHook([] {
    if (pointwin_run != 0 && pointdata_on != 0) PostEvent(point_win, kEvClose);
  });
  DispatchCommand(kBtnPointData);
  testhook::SetPumpHook(nullptr);
  ASSERT_EQ(vna_status, 0);
  DispatchCommand(kBtnPortAB);
  ASSERT_EQ(PortB_on, 0);
  ExpectScriptFollowed();

  testhook::ClearLogs();
  Mark();
  AnswerCalibration(false);
  CalibrateFromTheMenu();
  ExpectScriptFollowed();
  ASSERT_EQ(PortA_cal, 1);
  int port_a = 0, port_b = 0;
  for (const Command& c : Sent()) {
    if (c.size() == 10 && c[0] == 'U') ++port_a;
    if (c.size() == 10 && c[0] == 'T') ++port_b;
  }
  EXPECT_GE(port_a, 90) << "30 frequencies, three standards";
  EXPECT_EQ(port_b, 0);
  ScanPortA("z=75,-30");
  ASSERT_EQ(scana_ok, 1);
  EXPECT_NEAR(scanA_Rs[3], 75, 1);
  EXPECT_NEAR(scanA_Xs[3], -30, 1);
}

// "PORT B CAL" calibrates Port B alone; a Port A and Port B calibration
// made after it is none of that kind: it shows no " Cal Port B only " box
// and runs over its own limits. Like a Port A calibration, it gives back
// the scan settings it borrowed.
TEST_F(CalModeSim, APortAAndBCalibrationAfterPortBAloneIsNotOneOfPortBAlone) {
  BeginWithButtons();
  AnswerCalibration(false);
  CalibrateFromTheMenu();
  ExpectScriptFollowed();
  ASSERT_EQ(PortA_cal, 1);
  testhook::ClearLogs();
  AnswerBox(kIdOk, " Cal Port B only ");
  AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
  AnswerBox(kIdOk, " Port B Cal");
  AnswerDialog(" Enter a comment", {{1, "B alone"}}, 2);
  testhook::QueueFileAnswer(dir / "b_alone.vcal");
  {
    Watchdog dog(std::chrono::seconds(100), "a Port B calibration");
    DispatchCommand(39179);
  }
  ExpectScriptFollowed();
  ASSERT_EQ(PortB_cal, 1);
  testhook::ClearLogs();
  start_freq = 3;
  end_freq = 9;
  delta_freq = 0.5;
  smoothing = 3;
  AnswerCalibration(true);
  CalibrateFromTheMenu();
  ExpectScriptFollowed();
  EXPECT_EQ(Captions(), (Strings{" Cal B Option ", " Port B Cal", " Calibration"}));
  EXPECT_EQ(PortB_cal, 1);
  EXPECT_EQ(start_freq, 3);
  EXPECT_EQ(end_freq, 9);
  EXPECT_EQ(delta_freq, 0.5);
  EXPECT_EQ(smoothing, 3);
  KeepPicture(main_win, "cal_a_and_b_after_b_alone");
  EXPECT_EQ(cal_end_freq, CalDataA[cal_points - 1].freq);
  EXPECT_NEAR(cal_end_freq, 30, 3);
}

}  // namespace
}  // namespace vna::test
