// What the program scales and measures with against what the instrument was
// last told (the simulator's own status line), after every path that sets a
// value or makes the instrument forget it: averaging and the ADC scale that
// follows it, amplitude, gain steps and sensitivities, relays, DDS outputs,
// oscillator and auto power-down.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "scan/point_data.h"
#include "scan/scan_sim.h"
#include "shell/commands.h"
#include "shell/setup_dialogs.h"
#include "shell/vna_exports.h"
#include "shell/dialogs.h"
#include "tools/crystal.h"
#include "tools/distance_to_fault.h"
#include "tools/tdr.h"
#include "support/mailbox_request.h"
#include "support/shell_fixture.h"
#include "support/sim_calibration.h"
#include "support/told_state.h"
#include "support/watchdog.h"

namespace vna {
namespace {

constexpr int kTdrMode = 32191;
constexpr int kSingleShot = 7;

struct Row {
  const char* path;
  std::function<void(class ToldStateSim&)> run;
  // What else the path must leave, beside what the instrument was told.
  std::function<void()> also = nullptr;
};

// The user's averaging and smoothing before TDR mode, which any way out of
// TDR mode gives back.
constexpr int kUserAverage = 8, kUserSmoothing = 3;
void TdrOnWithUserSettings() {
  average = kUserAverage;
  AverageADC(average);
  smoothing = kUserSmoothing;
  DispatchCommand(kTdrMode);
}
void ExpectOutOfTdrWithUserSettings() {
  EXPECT_EQ(tdr_mode, 0);
  EXPECT_EQ(average, kUserAverage) << "the user's averaging";
  EXPECT_EQ(smoothing, kUserSmoothing) << "the user's smoothing";
}

// The path ended where it was meant to: its box was shown.
void ExpectBoxShown(const std::string& caption) {
  int n = 0;
  for (const auto& b : testhook::MsgBoxes()) n += b.caption == caption ? 1 : 0;
  EXPECT_EQ(n, 1) << caption;
}

// The tools measure at averaging counts of their own: the user's comes back.
constexpr int kToolUserAverage = 8;
void ExpectUserAveraging() {
  EXPECT_EQ(average, kToolUserAverage) << "the user's averaging";
}

// How a Port A calibration run from the Calibrate menu ends.
enum class CalEnd { kSaved, kCancelled, kSilent, kPortBNoReference };

class ToldStateSim : public ScanSim,
                     public ::testing::WithParamInterface<std::tuple<Row, const char*>> {
 public:
  void PowerCycle() {
    Sim().Control("power off");
    Sim().Control("power on");
  }
  void ScanA() { ScanButton(5, 15, 0.5); }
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
  void Crystal(bool port_b = false) {
    ToolSetUp(List(7.5, 10.6, 0.05), "crystal:fs=10M,r=10,c1=10f,c0=5p");
    if (port_b) {
      PortBMode();
      average_other = 4;
    }
    xtal_cp_warned = 0;
    test::AnswerDialog(GetTitle(dlg_crystal_meas), {{1, "10"}}, 8);
    xtal_Fs = -1;
    MeasureCrystal();
    EXPECT_NEAR(xtal_Fs, 10, 0.01) << "the crystal measured on Port A";
  }
  void DistanceToFault() {
    ToolSetUp(Grid({0.05, 0.1}), "line:z0=50,vf=0.66,len=10,end=open");
    testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
    test::AnswerDialog(" Velocity Factor", {{1, "0.66"}}, 2);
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
  // A raw reading through an exported function at 10 MHz, as a program
  // loading the library takes it.
  void ExportRead(bool port_b) {
    double out1 = 0, out2 = 0;
    const int status =
        port_b ? VNA_ReadPointB(0, 10, &out1, &out2) : VNA_ReadPointA(0, 10, &out1, &out2);
    EXPECT_EQ(status, 0) << (port_b ? "Port B" : "Port A") << " read";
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
  // The gain steps are read first (seven readings), then the passes from
  // 5 MHz: the reference goes at 7 MHz.
  static constexpr char kLostReference[] = "nosignal 1 under 10 after 11";
  // The HF band calibration over 5 to 15 MHz, the averaging in its limits
  // dialog left as offered, the standards connected at their prompts.
  void PortACal(CalEnd end) {
    using test::AnswerDialog;
    Rbridge = 50;  // the bridge resistor start-up reads from the configuration
    cal_folder = Folder();
    HFcalStart = 5;
    HFcalEnd = 15;
    HFcalDelta = 0.5;
    AnswerDialog(" Cal Limits", {{2, "5"}, {3, "15"}, {4, "0.5"}}, 7);
    auto prompt = [this](const char* device, bool go_on) {
      testhook::Answer a;
      a.press = go_on ? 1 : 2;
      a.act = [this, device] {
        if (device != nullptr) Sim().SetDut(device);
      };
      testhook::QueueAnswer(a);
    };
    if (end == CalEnd::kCancelled) {
      prompt("short", false);
    } else if (end == CalEnd::kSilent) {
      // The instrument falls silent a few readings into the open's pass;
      // every box that says so is answered with OK.
      prompt("short", true);
      testhook::Answer open;
      open.press = 1;
      open.act = [this] {
        Sim().SetDut("open");
        Sim().Fault("silence after 4");
      };
      testhook::QueueAnswer(open);
    } else if (end == CalEnd::kPortBNoReference) {
      prompt("short", true);
      prompt("open", true);
      prompt("load", true);
      AnswerDialog(" Cal Standard (ohms)", {{1, "50"}}, 2);
      testhook::QueueMsgBoxAnswer(kIdYes, " Cal B Option ");
      testhook::Answer through;
      through.press = 1;
      through.act = [this] {
        Sim().SetDutB("thru");
        Sim().Fault(kLostReference);
      };
      testhook::QueueAnswer(through);
      testhook::QueueMsgBoxAnswer(kIdOk, " Cal Problem");
      prompt(nullptr, false);  // Port A alone not saved
      testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");
    } else {
      prompt("short", true);
      prompt("open", true);
      prompt("load", true);
      AnswerDialog(" Cal Standard (ohms)", {{1, "50"}}, 2);
      testhook::QueueMsgBoxAnswer(kIdNo, " Cal B Option ");
      prompt(nullptr, true);  // save the calibration
      AnswerDialog(" Enter a comment", {{1, "told"}}, 2);
      testhook::QueueFileAnswer(Folder() + "/told.vcal");
      testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");
    }
    test::Watchdog dog(std::chrono::seconds(120), "a Port A calibration");
    DispatchCommand(21336);
    testhook::SetPumpHook(nullptr);
    Sim().Fault("none");
  }
  void Mailbox(const char* port) {
    testing::MailboxRequest(
        {{"startfreq", "5"}, {"endfreq", "15"}, {"deltafreq", "0.5"}, {"scanport", port}});
  }
  // Point Data at 12 MHz, Single Shot, the window closed once its reading
  // (or its failure) is shown; `fault` is injected just before.
  void PointData(const std::string& fault, int reset_answer) {
    PointWinWidth = 800;
    PointWinHeight = 600;
    pointwin_run = pointdata_on = 0;
    point_smith = point_smith_new = tone_on = voice = 0;
    testhook::Answer a;
    a.caption = " Enter Frequency (MHz)";
    a.texts = {{1, "12"}};
    a.press = kSingleShot;
    testhook::QueueAnswer(a);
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
    Sim().SetDutB("atten:db=6");
    average = 4;
    AverageADC(average);
  }

  void ExpectTold() { test::ExpectToldState(Sim()); }
};

const Row kRows[] = {
    {"power cycle, Scan A",
     [](ToldStateSim& t) {
       t.ScanA();
       t.PowerCycle();
       t.ScanA();
     }},
    {"power cycle, Scan B",
     [](ToldStateSim& t) {
       t.ScanB();
       t.PowerCycle();
       t.ScanB();
     }},
    {"power cycle, Point Data",
     [](ToldStateSim& t) {
       t.PowerCycle();
       t.PointData("none", 0);
     }},
    {"power cycle, PORT B CAL",
     [](ToldStateSim& t) {
       t.PowerCycle();
       t.PortBCal();
     }},
    {"power cycle, mailbox Port A request",
     [](ToldStateSim& t) {
       t.PowerCycle();
       t.Mailbox("0");
     }},
    {"power cycle, mailbox Port B request",
     [](ToldStateSim& t) {
       t.PowerCycle();
       t.Mailbox("1");
     }},
    {"power cycle, export Port A read",
     [](ToldStateSim& t) {
       t.ExportRead(false);
       t.PowerCycle();
       t.ExportRead(false);
     }},
    {"power cycle, export Port B read",
     [](ToldStateSim& t) {
       t.ExportRead(true);
       t.PowerCycle();
       t.ExportRead(true);
     }},
    {"VNA_InitVars with the port open",
     [](ToldStateSim& t) {
       t.ExportRead(false);
       average = 16;  // the user's, which the defaults replace
       AverageADC(average);
       PortB_Gain = 3;
       ProgGain();
       EXPECT_EQ(VNA_InitVars(0), 0);
     }},
    {"power cycle, reconnect at the same port",
     [](ToldStateSim& t) {
       // The instrument switched off and on while the program ran: the user
       // enters the port again, as the Hardware Reset box leads to.
       test::AnswerDialog(" Enter Comm Port", {{1, std::to_string(commport)}}, 2);
       t.PowerCycle();
       EnterCommPort();
       EXPECT_EQ(vna_status, 0);
       EXPECT_EQ(vna_present, 1);
     }},
    {"crystal tool", [](ToldStateSim& t) { t.Crystal(); }, ExpectUserAveraging},
    {"crystal tool in Port B mode", [](ToldStateSim& t) { t.Crystal(true); },
     [] {
       ExpectUserAveraging();
       EXPECT_EQ(PortB_on, 1);
       EXPECT_EQ(average_other, 4) << "Port A's averaging";
     }},
    {"Port A/B into Port B mode",
     [](ToldStateSim&) {
       main_loop_on = 1;  // the program at its window, where each port keeps its count
       average_other = 16;
       DispatchCommand(kBtnPortAB);
       main_loop_on = 0;
     },
     [] {
       EXPECT_EQ(PortB_on, 1);
       EXPECT_EQ(average, 16) << "Port B's averaging";
     }},
    {"distance to fault", [](ToldStateSim& t) { t.DistanceToFault(); }, ExpectUserAveraging},
    {"TDR on, TDR run, TDR off", [](ToldStateSim& t) { t.Tdr(); }, ExpectUserAveraging},
    {"TDR on", [](ToldStateSim&) { DispatchCommand(kTdrMode); }},
    {"TDR on and off",
     [](ToldStateSim&) {
       DispatchCommand(kTdrMode);
       DispatchCommand(kTdrMode);
     }},
    {"Port A calibration", [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved); }},
    {"Port A calibration cancelled", [](ToldStateSim& t) { t.PortACal(CalEnd::kCancelled); }},
    {"Port A calibration ended by a silent instrument",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSilent); }, [] { ExpectBoxShown("  Cal Problem"); }},
    {"Port A and B calibration, Port B ended by a lost reference",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kPortBNoReference); },
     [] { ExpectBoxShown(" Cal Problem"); }},
    {"PORT B CAL cancelled", [](ToldStateSim& t) { t.PortBCalEnds(true); }},
    {"PORT B CAL ended by a lost reference", [](ToldStateSim& t) { t.PortBCalEnds(false); },
     [] { ExpectBoxShown(" Cal Problem"); }},
    {"TDR on, Port A calibration",
     [](ToldStateSim& t) {
       TdrOnWithUserSettings();
       t.PortACal(CalEnd::kSaved);
     },
     ExpectOutOfTdrWithUserSettings},
    {"TDR on, Port A calibration cancelled",
     [](ToldStateSim& t) {
       TdrOnWithUserSettings();
       t.PortACal(CalEnd::kCancelled);
     },
     ExpectOutOfTdrWithUserSettings},
    {"Point Data ended by a zero reply", [](ToldStateSim& t) { t.PointData("nosignal 1", 0); }},
    {"Point Data ended by a silent instrument",
     [](ToldStateSim& t) { t.PointData("silence 1", kIdRetry); }},
};

TEST_P(ToldStateSim, ProgramHoldsWhatTheInstrumentWasTold) {
  const Row& row = std::get<0>(GetParam());
  row.run(*this);
  ExpectTold();
  if (row.also) row.also();
}

INSTANTIATE_TEST_SUITE_P(Paths, ToldStateSim,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values("uhf", "7306")),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param).path) + "_" +
                                              std::get<1>(info.param);
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vna
