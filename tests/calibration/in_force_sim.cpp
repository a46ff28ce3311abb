#include "calibration/in_force_sim.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/cal_port_b.h"
#include "calibration/multichannel.h"
#include "files/settings.h"
#include "graph/state.h"
#include "instrument/commands.h"
#include "scan/state.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "support/shell_fixture.h"
#include "support/sim_calibration.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;

std::string MenuLines(const std::vector<MenuItem>& items, const std::string& path) {
  std::string out;
  for (const MenuItem& m : items) {
    out += path + m.caption + " " + std::to_string(m.id) + (m.greyed ? " greyed" : "") +
           (m.checked ? " checked" : "") + "\n";
    out += MenuLines(m.items, path + m.caption + " / ");
  }
  return out;
}

}  // namespace

// The calibration in force, made on the simulator and loaded from its
// file as start-up loads it: Port A from 1 to 33 MHz in 1 MHz steps and
// Port B through. The person works in Port B mode with the 5x gain step.
void InForceSim::BeginInForce(const std::string& model) {
  Begin(model);
  CalibratePortAOnSim(Sim(), CalFrequencies(1, 33, 1));
  cal_start_freq = 1;
  cal_end_freq = 33;
  cal_delta_freq = 1;
  std_cal = 0;
  cal_comment = "in force";
  Sim().SetDutB("thru");
  calB_only = 0;
  average = 4;
  AverageADC(4);
  AnswerPrompt("");
  AnswerBox(kIdOk, " Port B Cal");
  {
    Watchdog dog(100s, "the Port B calibration in force");
    CalB();
  }
  ASSERT_EQ(PortB_cal, 1);
  testhook::QueueFileAnswer(dir / "in_force.vcal");
  ASSERT_TRUE(SaveCalFile());
  file_name = cal_file_path = dir / "in_force.vcal";
  GetPortACal(0);
  ASSERT_EQ(vna_status, 0);
  ASSERT_EQ(PortB_cal, 1);
  ExpectScriptFollowed();

  cal_band = 2;  // the HF band's limits, as the dialog will confirm them
  HFcalStart = 1;
  HFcalEnd = 30;
  HFcalDelta = 1;
  start_freq = 2;
  end_freq = 12;
  delta_freq = 1;
  smoothing = 0;
  DDS_Amplitude = 100;
  ExtensionLength = 0;
  ExtensionFlag = 0;
  freq = const_freq_prev = freqcal_ref = 10;
  freq_comp = freq_comp1 = freq_comp2 = 1;
  PortB_on = 1;
  transmission_mode = 0;
  PortB_Sens = 1;
  PortB_Gain = 2;
  ProgGain();
  PortA_title = "dipole";
  PortB_title = "filter";
  GetDayNumber();
  Mux_Cal = day_number;  // a single cleaning cycle
  SetScanCaptions();
  ASSERT_TRUE(IsCtlEnabled(main_win, kBtnPortAB));
  testhook::ClearLogs();
}

// What a cancelled calibration must leave as it was, besides the
// calibration itself.
std::vector<std::string> InForceSim::State() const {
  std::ostringstream s;
  s.precision(17);
  s << "PortB_on " << PortB_on << "\ntransmission_mode " << transmission_mode << "\ntdr_mode "
    << tdr_mode << "\nmux_chan " << mux_chan << "\nmux_select " << mux_select << "\nPortA_Sens "
    << PortA_Sens << "\nPortB_Sens " << PortB_Sens << "\nPortA_Gain " << PortA_Gain
    << "\nPortB_Gain " << PortB_Gain << "\naverage " << average << "\nsmoothing " << smoothing
    << "\nDDS_Amplitude " << DDS_Amplitude << "\ncalB_only " << calB_only << "\nCalinProgress "
    << CalinProgress << "\nscan_running " << scan_running << "\nfreq_comp1 " << freq_comp1
    << "\nfreq_comp2 " << freq_comp2 << "\nPortA_title " << PortA_title << "\nPortB_title "
    << PortB_title << "\n";
  s << MenuLines(GetMenuBar(main_win), "");
  for (int id : {kBtnPortAB, kBtnScan, kBtnRescan, kBtnRecycle, kBtnPointData, kBtnLimits,
                 kBtnScales, kBtnSmith, kBtnComment, kBtnStatus, kBtnHalt, kBtnQuit}) {
    s << "button " << id << " " << GetCtlText(main_win, id)
      << (IsCtlEnabled(main_win, id) ? "" : " off") << "\n";
  }
  // The calibration files of the folder, whole.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.find(".vcal") == std::string::npos && name.find(".chan") == std::string::npos)
      continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    s << "file " << name << " " << std::hash<std::string>{}(bytes.str()) << "\n";
  }
  std::vector<std::string> lines;
  std::string line;
  std::istringstream all(s.str());
  while (std::getline(all, line)) lines.push_back(line);
  return lines;
}

// The lines that differ, each with what it was.
void InForceSim::ExpectSameLines(const std::vector<std::string>& before,
                                 const std::vector<std::string>& now) {
  EXPECT_EQ(now.size(), before.size());
  for (size_t i = 0; i < std::min(before.size(), now.size()); ++i)
    EXPECT_EQ(now[i], before[i]) << "line " << i;
}

// The scans a person makes next read true: Port B in the mode the
// calibration found, then Port A.
void InForceSim::ExpectScansReadTrue() {
  Sim().SetDut("r=75");
  Sim().SetDutB("atten:db=20");
  testhook::ClearLogs();
  ASSERT_EQ(PortB_on, 1);
  {
    Watchdog dog(100s, "a Port B scan");
    DispatchCommand(kBtnScan);
  }
  EXPECT_EQ(vna_status, 0);
  ASSERT_EQ(scanB_npoints, 11);
  for (int k : {0, 5, 10}) EXPECT_NEAR(s21_dB[k], -20, 0.3) << scanB_freq[k] << " MHz";
  DispatchCommand(kBtnPortAB);
  ASSERT_EQ(PortB_on, 0);
  {
    Watchdog dog(100s, "a Port A scan");
    DispatchCommand(kBtnScan);
  }
  EXPECT_EQ(vna_status, 0);
  ASSERT_EQ(scanA_npoints, 11);
  for (int k : {0, 5, 10}) {
    EXPECT_NEAR(scanA_Rs[k], 75, 1) << scanA_freq[k] << " MHz";
    EXPECT_NEAR(scanA_Xs[k], 0, 1) << scanA_freq[k] << " MHz";
  }
  for (const auto& b : testhook::MsgBoxes()) ADD_FAILURE() << "box " << b.caption;
}

}  // namespace vna::test
