// The told-state table's fixture: the program against the simulator on
// either model, both ports calibrated over 5 to 15 MHz, holding values the
// instrument does not come up with (amplitude 50 %, auto power-down on, a
// 20 dB path on Port B that ranges its gain above 1), and the runs a row
// takes, each able to switch the instrument off and on at one of its waits.
// A row ends with what the program holds against what the instrument was
// told, and with no reading taken before it was told (the simulator counts
// those).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "graph/markers.h"
#include "graph/state.h"
#include "instrument/serial_link.h"
#include "platform/store.h"
#include "scan/point_data.h"
#include "scan/scan_a.h"
#include "scan/scan_sim.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/mailbox.h"
#include "shell/setup_dialogs.h"
#include "shell/vna_exports.h"
#include "support/mailbox_request.h"
#include "support/shell_fixture.h"
#include "support/sim_calibration.h"
#include "support/told_state.h"
#include "support/watchdog.h"
#include "tools/crystal.h"
#include "tools/distance_to_fault.h"
#include "tools/tdr.h"

namespace vna {

class ToldStateSim;

struct Row {
  const char* path;
  std::function<void(ToldStateSim&)> run;
  // What else the path must leave, beside what the instrument was told.
  std::function<void()> also = nullptr;
};

// A row is printed by its path, not as the bytes of its record.
inline void PrintTo(const Row& row, std::ostream* os) {
  *os << row.path;
}

// How a Port A calibration run from the Calibrate menu ends.
enum class CalEnd { kSaved, kSavedWithPortB, kCancelled, kSilent, kPortBNoReference };

// The waits of a Port A calibration, in the order it meets them.
enum class CalWait {
  kNone,
  kLimits,
  kShort,
  kOpen,
  kResistor,
  kResistorValue,
  kPortBOption,
  kThrough
};

class ToldStateSim : public ScanSim,
                     public ::testing::WithParamInterface<std::tuple<Row, const char*>> {
 public:
  static constexpr int kTdrMode = 32191;
  static constexpr int kSingleShot = 7, kTune = 2;
  // The tools measure at averaging counts of their own: the user's comes back.
  static constexpr int kToolUserAverage = 8;

  void PowerCycle() { test::PowerCycle(Sim(), off_ms_); }
  // From here on the instrument resets in an instant instead (off and on
  // again at once): a gap the link cannot tell from a live one, so only a
  // box or a failed reply betrays it.
  void ResetsInAnInstant() { off_ms_ = 0; }
  test::SimRunner& Simulator() { return Sim(); }
  // What a person does at a box or dialog: `act`, and with `cycle` the
  // instrument switched off and on before the answer.
  std::function<void()> AtWait(bool cycle, std::function<void()> act = nullptr) {
    return [this, cycle, act] {
      if (act) act();
      if (cycle) PowerCycle();
    };
  }
  void Queue(testhook::Answer a, bool cycle) {
    a.act = AtWait(cycle, a.act);
    testhook::QueueAnswer(a);
  }
  void QueueBox(int button, const std::string& caption, bool cycle = false) {
    testhook::Answer a;
    a.caption = caption;
    a.press = button;
    Queue(a, cycle);
  }
  void QueueDialog(const std::string& title, std::vector<std::pair<int, std::string>> texts,
                   int press, bool cycle = false) {
    testhook::Answer a;
    a.caption = title;
    a.texts = std::move(texts);
    a.press = press;
    Queue(a, cycle);
  }

  void ScanA() { ScanButton(5, 15, 0.5); }
  static void EnterPortBMode() { PortBMode(); }
  // Port A calibrated at the points of these scan limits.
  void CalibrateA(double start, double end, double step) { Calibrate(start, end, step); }
  void ScanB() {
    PortBMode();
    ScanButton(5, 15, 0.5);
    PortB_on = transmission_mode = 0;
  }
  void PortBCal() { RunThroughCal(); }
  // Port A calibrated at these frequencies, a device connected, and the
  // user's averaging in force.
  void ToolSetUp(const std::vector<double>& freqs, const char* device) {
    test::CalibratePortAOnSim(Sim(), freqs);
    cal_start_freq = freqs.front();
    cal_end_freq = freqs.back();
    cal_delta_freq = freqs.back() - freqs[freqs.size() - 2];
    Sim().SetDut(device);
    average = kToolUserAverage;
    AverageADC(average);
  }
  // A grid of 90 steps from `first` to the model's top.
  static std::vector<double> Grid(std::vector<double> first) {
    for (int k = 1; k <= 90; ++k) first.push_back(maximumfreq * k / 90);
    return first;
  }
  // In Port B mode the tool reads Port A at Port A's own averaging (4) and
  // gives Port B's (the user's) back.
  void Crystal(bool port_b = false, bool cycle = false) {
    ToolSetUp(List(7.5, 10.6, 0.05), "crystal:fs=10M,r=10,c1=10f,c0=5p");
    if (port_b) {
      PortBMode();
      average_other = 4;
    }
    xtal_cp_warned = 0;
    QueueDialog(GetTitle(dlg_crystal_meas), {{1, "10"}}, 8, cycle);
    xtal_Fs = -1;
    MeasureCrystal();
    EXPECT_NEAR(xtal_Fs, 10, 0.01) << "the crystal measured on Port A";
  }
  void DistanceToFault(bool cycle = false) {
    ToolSetUp(Grid({0.05, 0.1}), "line:z0=50,vf=0.66,len=10,end=open");
    testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
    QueueDialog(" Velocity Factor", {{1, "0.66"}}, 2, cycle);
    DistanceToFaultCheck();
    bool said = false;
    for (const auto& b : testhook::MsgBoxes()) said |= b.text.starts_with(" Distance to fault =");
    EXPECT_TRUE(said) << "the distance measured";
  }
  void Tdr() {
    ToolSetUp(Grid({0.1}), "line:z0=50,vf=0.66,len=10,end=r=100");
    DispatchCommand(kTdrMode);
    DXscale = 100;
    tdr_zmax = 200;
    tdr_range_factor = 1;
    tdr_zo = 50;
    tdr_high_res = tdr_smoothing = 0;
    tdr_dist_factor = 1;
    VF = 0.66;
    RunTDR();
    EXPECT_EQ(vna_status, 0) << "the TDR sweep measured";
    DispatchCommand(kTdrMode);
  }
  // A raw reading through an exported function at `mhz`, as a program
  // loading the library takes it.
  void ExportRead(bool port_b, double mhz = 10) {
    double out1 = 0, out2 = 0;
    const int status =
        port_b ? VNA_ReadPointB(0, mhz, &out1, &out2) : VNA_ReadPointA(0, mhz, &out1, &out2);
    EXPECT_EQ(status, 0) << (port_b ? "Port B" : "Port A") << " read";
  }
  // A Port B read through an exported function at 10 MHz reading `ratio`
  // within 2.5 %, from an instrument holding the gain step it was read at.
  void ExportReadB(double ratio) {
    double out1 = 0, out2 = 0;
    EXPECT_EQ(VNA_ReadPointB(0, 10, &out1, &out2), 0) << "Port B read";
    EXPECT_NEAR(out1 / ratio, 1, 0.025) << "Port B ratio";
    EXPECT_EQ(std::to_string(PortB_Gain), Sim().Status("gainB")) << "the gain step read at";
  }
  // "PORT B CAL" cancelled at its through prompt, or ended by the reference
  // lost a few readings into its first pass.
  void PortBCalEnds(bool cancel) {
    calB_only = 0;
    mux_chan = Mux_Cal = 0;
    ExtensionLength = 0;
    delay_offset = 0;
    testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
    testhook::Answer through;
    through.press = cancel ? 2 : 1;
    through.act = [this, cancel] {
      Sim().SetDutB("thru");
      if (!cancel) Sim().Fault(kLostReference);
    };
    testhook::QueueAnswer(through);
    test::Watchdog dog(std::chrono::seconds(120), "a Port B calibration");
    DispatchCommand(39179);
    Sim().Fault("none");
  }
  // "PORT B CAL" of Port B alone, completed; the instrument switched off and
  // on at its first box or at its through prompt.
  void PortBCalOnly(bool cycle_at_box, bool cycle_at_through) {
    calB_only = 1;
    mux_chan = Mux_Cal = 0;
    ExtensionLength = 0;
    delay_offset = 0;
    DDS_Amplitude = 100;
    QueueBox(kIdOk, " Cal Port B only ", cycle_at_box);
    testhook::Answer through;
    through.press = kIdOk;
    through.act = [this] { Sim().SetDutB("thru"); };
    Queue(through, cycle_at_through);
    QueueBox(kIdOk, " Port B Cal");
    test::Watchdog dog(std::chrono::seconds(120), "a Port B calibration");
    CalB();
    calB_only = 0;
    EXPECT_EQ(calB_error, 0);
    EXPECT_EQ(PortB_cal, 1);
  }
  // The gain steps are read first (seven readings), then the passes from
  // 5 MHz: the reference goes at 7 MHz.
  static constexpr char kLostReference[] = "nosignal 1 under 10 after 11";
  // The HF band calibration over 5 to 15 MHz, the averaging in its limits
  // dialog left as offered, the standards connected at their prompts; the
  // instrument switched off and on at the wait `cycle`.
  void PortACal(CalEnd end, CalWait cycle = CalWait::kNone) {
    Rbridge = 50;  // the bridge resistor start-up reads from the configuration
    cal_folder = Folder();
    HFcalStart = 5;
    HFcalEnd = 15;
    HFcalDelta = 0.5;
    QueueDialog(" Cal Limits", {{2, "5"}, {3, "15"}, {4, "0.5"}}, 7, cycle == CalWait::kLimits);
    auto prompt = [this, cycle](const char* device, bool go_on, CalWait wait) {
      testhook::Answer a;
      a.press = go_on ? 1 : 2;
      a.act = [this, device] {
        if (device != nullptr) Sim().SetDut(device);
      };
      Queue(a, cycle == wait && wait != CalWait::kNone);
    };
    const bool port_b = end == CalEnd::kSavedWithPortB || end == CalEnd::kPortBNoReference;
    if (end == CalEnd::kCancelled) {
      prompt("short", false, CalWait::kShort);
    } else if (end == CalEnd::kSilent) {
      // The instrument falls silent a few readings into the open's pass;
      // every box that says so is answered with OK.
      prompt("short", true, CalWait::kShort);
      testhook::Answer open;
      open.press = 1;
      open.act = [this] {
        Sim().SetDut("open");
        Sim().Fault("silence after 4");
      };
      testhook::QueueAnswer(open);
    } else {
      prompt("short", true, CalWait::kShort);
      prompt("open", true, CalWait::kOpen);
      prompt("load", true, CalWait::kResistor);
      QueueDialog(" Cal Standard (ohms)", {{1, "50"}}, 2, cycle == CalWait::kResistorValue);
      QueueBox(port_b ? kIdYes : kIdNo, " Cal B Option ", cycle == CalWait::kPortBOption);
      if (port_b) {
        testhook::Answer through;
        through.press = 1;
        const bool lose = end == CalEnd::kPortBNoReference;
        through.act = [this, lose] {
          Sim().SetDutB("thru");
          if (lose) Sim().Fault(kLostReference);
        };
        Queue(through, cycle == CalWait::kThrough);
      }
      if (end == CalEnd::kPortBNoReference) {
        testhook::QueueMsgBoxAnswer(kIdOk, " Cal Problem");
        prompt(nullptr, false, CalWait::kNone);  // Port A alone not saved
      } else {
        if (port_b) QueueBox(kIdOk, " Port B Cal");
        prompt(nullptr, true, CalWait::kNone);  // save the calibration
        QueueDialog(" Enter a comment", {{1, "told"}}, 2);
        testhook::QueueFileAnswer(Folder() + "/told.vcal");
      }
      testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");
    }
    test::Watchdog dog(std::chrono::seconds(120), "a Port A calibration");
    DispatchCommand(21336);
    testhook::SetPumpHook(nullptr);
    Sim().Fault("none");
  }
  // A Port A request over 5 to 15 MHz written into the mailbox as a client
  // writes it, its answer emptied first.
  static void WriteMailboxRequest() {
    const std::string& key = testing::kMailboxKey;
    StoreWrite(key, "csvready", "");
    for (const auto& [name, text] : std::map<std::string, std::string>{
             {"startfreq", "5"}, {"endfreq", "15"}, {"deltafreq", "0.5"}, {"scanport", "0"}}) {
      StoreWrite(key, name, text);
    }
    StoreWrite(key, "dataready", "1");
  }
  // Port A requests over 5 to 15 MHz answered one after the other by the
  // mailbox's polling loop, a Hardware Reset box answered Retry: each answer
  // goes to `answered` (its count from 1, and whether it failed, with the
  // scan it answered in the scan arrays), which says whether another request
  // follows; the loop ends after the first answer it says no to.
  static void MailboxRequestsInARow(const std::function<bool(int, bool)>& answered) {
    const std::string& key = testing::kMailboxKey;
    StoreWrite(key, "dataready", "null");
    main_loop_on = 1;
    regctl_mode = 2;
    testhook::AnswerAlways(" Hardware Reset", kIdRetry);
    int count = 0;
    WriteMailboxRequest();
    testhook::SetPumpHook([&] {
      if (ScanAInProgress()) return;
      const std::string ready = StoreRead(key, "csvready", "");
      if (ready.empty()) return;
      StoreWrite(key, "csvready", "");
      if (answered(++count, ready.starts_with("error") || scana_ok != 1)) {
        WriteMailboxRequest();
      } else {
        main_loop_on = 0;
      }
    });
    test::Watchdog dog(std::chrono::seconds(60), "the mailbox");
    RegistryControl();
    testhook::SetPumpHook(nullptr);
    testhook::AnswerAlways(" Hardware Reset", 0);
    main_loop_on = 1;
  }
  // A Port A scan over 5 to 15 MHz with markers 1 to 3 at 6, 10 and 14 MHz,
  // the marker window set to measure them anew, Rs among its columns.
  void ThreeMarkersOnAScan() {
    ScanA();
    ClearMarkers();
    const double at[] = {6, 10, 14};
    for (int i = 1; i <= 3; ++i) markers[i].Freq = at[i - 1];
    plot_rsA = 1;
    marker_measure = 1;
  }
  void Mailbox(const char* port) {
    testing::MailboxRequest(
        {{"startfreq", "5"}, {"endfreq", "15"}, {"deltafreq", "0.5"}, {"scanport", port}});
  }
  // Point Data at 12 MHz, Single Shot, the window closed once its reading
  // (or its failure) is shown; `fault` is injected just before, and the
  // instrument switched off and on at the frequency box with `cycle`.
  void PointData(const std::string& fault, int reset_answer, bool cycle = false) {
    PointWinWidth = 800;
    PointWinHeight = 600;
    pointwin_run = pointdata_on = 0;
    point_smith = point_smith_new = tone_on = voice = 0;
    QueueDialog(" Enter Frequency (MHz)", {{1, "12"}}, kSingleShot, cycle);
    if (reset_answer != 0) testhook::QueueMsgBoxAnswer(reset_answer, " Hardware Reset");
    Sim().Fault(fault);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Watch([&] {
      if (pointwin_run == 0 || pointdata_on == 0) {
        return std::chrono::steady_clock::now() > deadline;
      }
      PostEvent(point_win, kEvClose);
      return true;
    });
    PointDataMode();
    StopWatch();
    Sim().Fault("none");
  }

 protected:
  void SetUp() override {
    model_ = std::get<1>(GetParam());
    Begin();
    Calibrate(5, 15, 0.5);
    CalibrateThrough(5, 15, 0.5);
    PortB_on = transmission_mode = 0;
    cal_end_freq = 15.5;
    Sim().SetDut("r=75");
    Sim().SetDutB("atten:db=20");
    average = 4;
    AverageADC(average);
    DDS_Amplitude = 50;
    DDSAmplitude(DDS_Amplitude);
    autopoweroff = 1;
    SetAutoPowerDown(autopoweroff);
  }

  // A path that reads nothing after the power cycle leaves the instrument
  // to be told with the next command that depends on its state: one such
  // (a frequency set, as a relay switch or a panel sets it) comes first.
  void ExpectTold() {
    const double kept = freq;
    freq = 10;
    Send_Freq(1);
    freq = kept;
    test::ExpectToldState(Sim());
  }

 private:
  int off_ms_ = test::kPowerCycleMs;
  // The mailbox's store, in the test's own folder.
  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", Folder() + "/registry.ini"};
};

// The user's averaging came back after a tool.
inline void ExpectUserAveraging() {
  EXPECT_EQ(average, ToldStateSim::kToolUserAverage) << "the user's averaging";
}

// The path ended where it was meant to: its box was shown.
inline void ExpectBoxShown(const std::string& caption) {
  int n = 0;
  for (const auto& b : testhook::MsgBoxes()) n += b.caption == caption ? 1 : 0;
  EXPECT_EQ(n, 1) << caption;
}

// Each row on both models, named after its path.
inline std::string RowName(const ::testing::TestParamInfo<std::tuple<Row, const char*>>& info) {
  std::string name = std::string(std::get<0>(info.param).path) + "_" + std::get<1>(info.param);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace vna
