// Commands that reach the program while a run reads the instrument (through
// the window events every run lets through between its readings): each one
// that would change what the run computes with is refused and leaves all of
// it as it was; Halt and what only looks still act. Both ports calibrated on
// the 180 MHz model, as the cable tools need.
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/cal_port_a.h"
#include "calibration/cal_port_b.h"
#include "files/state.h"
#include "graph/redraw.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/main_program.h"
#include "shell/menus.h"
#include "support/mailbox_request.h"
#include "support/shell_fixture.h"
#include "support/through_cal.h"
#include "support/watchdog.h"
#include "scan/scan_a.h"
#include "tdr_sim/tdr_sim_fixture.h"
#include "tools/crystal.h"
#include "tools/tuning_stub.h"

namespace vna::test {
namespace {

// What a person does at a window: a button, a menu pick or a key, handled
// as the window's events are, in the middle of whatever runs.
struct Action {
  const char* name;
  int event;  // kEvCommand, kEvMenu or kEvKeyDown
  int id;     // control id, menu id or key code
  Form* form = &main_win;
};

void Deliver(const Action& a) {
  Form* const form = msg_form;
  const int id = msg_id, ctl = msg_ctl_id, menu = msg_menu_id, wparam = msg_wparam;
  msg_form = a.form;
  msg_id = a.event;
  msg_ctl_id = a.event == kEvCommand ? a.id : 0;
  msg_menu_id = a.event == kEvMenu ? a.id : 0;
  msg_wparam = a.event == kEvKeyDown ? a.id : 0;
  if (a.form == &main_win) {
    MainWindowHandler();
  } else {
    a.form->handler();
  }
  msg_form = form;
  msg_id = id;
  msg_ctl_id = ctl;
  msg_menu_id = menu;
  msg_wparam = wparam;
}

Action Button(const char* name, int id) {
  return {name, kEvCommand, id};
}
Action Menu(const char* name, int id) {
  return {name, kEvMenu, id};
}
Action Key(const char* name, int code) {
  return {name, kEvKeyDown, code};
}

// Every command that would change what a run computes with, or would start
// another reading, wait or window inside it.
const std::vector<Action>& RefusedActions() {
  static const std::vector<Action> actions = {
      Button("Port A/B", kBtnPortAB),
      Button("Scan", kBtnScan),
      Button("Rescan", kBtnRescan),
      Button("Point Data", kBtnPointData),
      Button("Limits", kBtnLimits),
      Button("Scales", kBtnScales),
      Button("Smith", kBtnSmith),
      Button("Comment", kBtnComment),
      Button("Status", kBtnStatus),
      Button("averaging", kInfoAverage),
      Button("settling time", kInfoSettling),
      Button("smoothing", kInfoSmoothing),
      Button("line extension", kInfoExtension),
      Button("Zref", kInfoZref),
      Menu("Load Graph", 1),
      Menu("Save Graph", 2),
      Menu("Overlay", 27932),
      Menu("Swap Graphs", 2914),
      Menu("Load Calibration File", 5),
      Menu("Load Config File", 8),
      Menu("Save State", 2196),
      Menu("Recall State", 21971),
      Menu("DC Power Off", 3057),
      Menu("Distance to Fault", 40),
      Menu("Refer to Antenna", 38),
      Menu("Constant Freq", 34),
      Menu("Band Scan", 212),
      Menu("Measure Crystal", 36),
      Menu("1/4Wave Stub", 213),
      Menu("Q Measurement", 2139),
      Menu("Antenna Bandwidth", 2141),
      Menu("Line Extension", 2143),
      Menu("DSP Filter 1", 2193),
      Menu("Plot MagRef", 2347),
      Menu("STANDARD CAL", 39177),
      Menu("Band 1 cal", 21335),
      Menu("Restore Default Freq Ranges", 21205),
      Menu("PORT B CAL", 39179),
      Menu("Plot Parameters", 3195),
      Menu("Graph style SWR", 3021),
      Menu("Clear all styles", 3027),
      Menu("Legend", 3028),
      Menu("Grid Highlight", 3165),
      Menu("SWR Ruler", 147),
      Menu("Recycle Depth", 4373),
      Menu("Enter Comm Port", 44),
      Menu("Voice Output", 4473),
      Menu("Tone SWR", 4505),
      Menu("Batt automatic off", 46),
      Menu("Low current mode", 3058),
      Menu("Default Graph Size", 27103),
      Menu("Cal Compensation", 30177),
      Menu("Read Temperature", 27041),
      Menu("Display Marker Data", 3081),
      Menu("Toggle Markers", 3085),
      Menu("Rotate Smith Chart", 2191),
      Menu("Polar Plot SWR", 4793),
      Menu("Highlight Bands", 67),
      Menu("band preset 160 m", 51),
      Menu("L-C Matching Networks", 217),
      Menu("Autoranging", 23348),
      Menu("Point data - A/B", 23349),
      Menu("Port B RF Gain +12 dB", 23346),
      Menu("Port B AF Gain 5x", 23341),
      Menu("Use S11=0.5", 23351),
      Menu("Averaging Weight Low", 25317),
      Menu("Fixed Avg", 25320),
      Menu("Delay Offset", 23328),
      Menu("Rulers", 23446),
      Menu("Filter Bandwidth", 23448),
      Menu("VNA Test", 2147),
      Menu("Vector Scope", 28362),
      Menu("MUX Control", 28361),
      Menu("Scan Chan 1", 23491),
      Menu("Cal MultiChannel", 23497),
      Menu("Clean MUX Contacts", 23499),
      Menu("TDR Mode on/off", 32191),
      Menu("High Resolution", 32194),
      Menu("Meters/feet", 32198),
      Menu("Velocity Factor", 3867),
      Menu("Manual", 41272),
      Menu("Edit Config File", 4331),
      Menu("About", 42),
      Key("S", 'S'),
      Key("R", 'R'),
      Key("U", 'U'),
      Key("L", 'L'),
      Key("D", 'D'),
      Key("Up", kVkUp),
      Key("2", '2'),
      // The panels, open beside the run.
      {"VNA Test: Port A relay open", kEvCommand, 23, &dlg_vna_test},
      {"VNA Test: 10 MHz", kEvCommand, 11, &dlg_vna_test},
      {"VNA Test: Port B gain 5x", kEvCommand, 45, &dlg_vna_test},
      {"VNA Test: Exit/DDS off", kEvCommand, 35, &dlg_vna_test},
      {"MUX: channel 2", kEvCommand, 4, &dlg_mux},
  };
  return actions;
}

// What a run computes with and what it has told the instrument, and what a
// person would see of a command: read before and after each one.
struct Snapshot {
  std::vector<std::pair<std::string, double>> values;
  std::vector<std::pair<std::string, std::string>> texts;
};

Snapshot Take(SimRunner& sim) {
  Snapshot s;
  auto v = [&s](const char* name, double x) { s.values.push_back({name, x}); };
  v("PortB_on", PortB_on);
  v("transmission_mode", transmission_mode);
  v("average", average);
  v("average_other", average_other);
  v("relayA", relayA);
  v("relayB", relayB);
  v("relay_state", relay_state);
  v("last_dds_amp", last_dds_amp);
  v("DDS_Amplitude", DDS_Amplitude);
  v("PortA_Gain", PortA_Gain);
  v("PortA_Sens", PortA_Sens);
  v("PortB_Gain", PortB_Gain);
  v("PortB_Sens", PortB_Sens);
  v("OSC", OSC);
  v("mux_chan", mux_chan);
  v("mux_select", mux_select);
  v("PortA_cal", PortA_cal);
  v("PortB_cal", PortB_cal);
  v("cal_points", cal_points);
  v("Rstd", Rstd);
  v("cal_start_freq", cal_start_freq);
  v("cal_end_freq", cal_end_freq);
  v("cal_delta_freq", cal_delta_freq);
  v("start_freq", start_freq);
  v("end_freq", end_freq);
  v("delta_freq", delta_freq);
  v("tdr_mode", tdr_mode);
  v("tdr_high_res", tdr_high_res);
  v("smoothing", smoothing);
  v("DDSdelay", DDSdelay);
  v("Zref", Zref);
  v("Z0imag", Z0imag);
  v("VF", VF);
  v("metric", metric);
  v("ExtensionFlag", ExtensionFlag);
  v("ExtensionLength", ExtensionLength);
  v("autorange", autorange);
  v("std_comp", std_comp);
  v("avgweight", avgweight);
  v("fixed_avg", fixed_avg);
  v("autopoweroff", autopoweroff);
  v("full_current_mode", full_current_mode);
  v("commport", commport);
  v("baudrate", baudrate);
  v("no_cal_comp", no_cal_comp);
  v("ref_to_antenna", ref_to_antenna);
  v("dsp_filter", dsp_filter);
  v("interpolate", interpolate);
  v("highlight", highlight);
  v("grid_highlight", grid_highlight);
  v("markerena", markerena);
  v("swrstyle", swrstyle);
  v("cursorena", cursorena);
  v("scan_from_file", scan_from_file);
  v("vna_present", vna_present);
  v("vna_status", vna_status);
  v("voice", voice);
  v("graph redraws", graph_redraws);
  v("main window opened", main_win.instance);
  v("main_loop_on", main_loop_on);
  v("boxes", testhook::MsgBoxes().size());
  v("dialogs", testhook::Dialogs().size());
  v("file dialogs", testhook::FileDialogs().size());
  v("documents", testhook::OpenedDocuments().size());
  v("sounds", testhook::SoundsPlayed().size());
  v("windows printed", testhook::PrintedWindows().size());
  for (const char* counter :
       {"measurements", "readings", "versions", "supplies", "temperatures", "extports"})
    s.texts.push_back({counter, sim.Status(counter)});
  s.texts.push_back({"PortA_title", PortA_title});
  s.texts.push_back({"PortB_title", PortB_title});
  s.texts.push_back({"cal_file_name", cal_file_name});
  return s;
}

// The names of the values that differ.
std::string Changed(const Snapshot& a, const Snapshot& b) {
  std::string out;
  for (size_t i = 0; i < a.values.size(); ++i)
    if (a.values[i].second != b.values[i].second)
      out += " " + a.values[i].first + " " + ::testing::PrintToString(a.values[i].second) + " -> " +
             ::testing::PrintToString(b.values[i].second);
  for (size_t i = 0; i < a.texts.size(); ++i)
    if (a.texts[i].second != b.texts[i].second)
      out += " " + a.texts[i].first + " \"" + a.texts[i].second + "\" -> \"" + b.texts[i].second +
             "\"";
  return out;
}

// A command that acted inside the run may have opened a window with a loop
// of its own or started another run: the first time it lets events through,
// this ends it (as its window's close box and Halt would), so the test goes
// on to say what acted.
bool pumped = false;
void EndWhatActed() {
  pumped = true;
  scan_running = 0;
  recycle_on = 0;
  pointwin_run = smith_open = polar_open = legend_open = markerwin_open = 0;
  help_open = vscope_open = arrayscan_open = cfg_editor_running = 0;
  WakeEvents();
}

class WhileReading : public TdrSim {
 public:
  using TdrSim::Line;
  SimRunner& Instrument() { return Sim(); }

  // Port B mode as the Port A/B button leaves it: Port B's averaging (16)
  // in force, Port A's (4) kept aside.
  void EnterPortB() {
    PortB_on = 1;
    AverageADC(16);
    average_other = 4;
    RedrawGraph();
  }

 protected:
  static void SetUpTestSuite() {
    SetProgramVersion();
    DefineDialogs();
  }
  void SetUp() override {
    TdrSim::SetUp();
    tdr_mode = 0;
    control_csv = folder_.path() + "/result.csv";
    cal_folder = folder_.path();
    PointWinWidth = 1024;
    PointWinHeight = 700;
    point_smith = tone_on = voice = 0;
    std_comp = 1;  // the simulator's ports are 50 ohms
    start_freq = 3;
    end_freq = 30;
    delta_freq = 0.5;
    interpolate = 0;
    test::RunThroughCal(Sim());
    PortB_on = transmission_mode = 0;
    Sim().SetDutB("atten:db=6");
    relayA = relayB = 0;
    ProgRelay(0);
    testhook::ClearLogs();
  }
  void TearDown() override {
    testhook::SetPumpHook(nullptr);
    CloseWindow(point_win);
    pointwin_run = 0;
    TdrSim::TearDown();
  }

  // The calibration in force written without its Port B part.
  std::string PortAOnlyFile() {
    const std::string path = folder_.path() + "/port_a_only.vcal";
    PortB_cal = 0;
    testhook::QueueFileAnswer(path);
    EXPECT_TRUE(SaveCalFile());
    PortB_cal = 1;
    testhook::ClearLogs();
    return path;
  }

  // Runs `act` once, at the first pump at which ready() holds.
  static void OnPump(std::function<bool()> ready, std::function<void()> act) {
    testhook::SetPumpHook([ready, act] {
      if (!ready()) return;
      testhook::SetPumpHook(nullptr);
      act();
    });
  }

  // The distance to fault of the 10 m open cable, VF 0.66, as the menu
  // starts it; the result box's text.
  std::string DistanceToFault() {
    Sim().SetDut(Line(50, 0.66, 10, "open"));
    testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
    AnswerDialog(" Velocity Factor", {{1, "0.66"}}, 2);
    testhook::QueueMsgBoxAnswer(kIdOk, " Distance to Fault");
    Deliver(Menu("Distance to Fault", 40));
    return testhook::MsgBoxes().empty() ? "" : testhook::MsgBoxes().back().text;
  }
};

// Points the distance to fault's searches have shown so far.
int ProgressPoints() {
  static const std::regex line(" ?-?[0-9]+ {2,3}-?[0-9.]+ {2,3}-?[0-9.]+ {12}");
  int n = 0;
  for (const auto& p : testhook::Prints())
    n += p.window == main_win.name && std::regex_match(p.text, line);
  return n;
}

// Metres, quarter-wave MHz and Zo of the distance to fault's result.
void ExpectTenMetresOfFiftyOhms(const std::string& text) {
  const std::vector<double> n = NumbersIn(text);
  ASSERT_EQ(n.size(), 5u) << text;
  EXPECT_NEAR(n[0], 10, 0.05) << text;
  EXPECT_NEAR(n[3], 0.66 * 299.792458 / 40, 0.025) << text;
  EXPECT_NEAR(n[4], 50, 1) << text;
}

TEST_F(WhileReading, PortABDuringDistanceToFaultInPortBModeChangesNothing) {
  EnterPortB();
  OnPump([] { return ProgressPoints() >= 5; }, [] { Deliver(Button("Port A/B", kBtnPortAB)); });
  ExpectTenMetresOfFiftyOhms(DistanceToFault());
  EXPECT_EQ(PortB_on, 1);
  EXPECT_EQ(average, 16);
  EXPECT_EQ(average_other, 4);
  EXPECT_EQ(Sim().Status("avg"), "16");
}

TEST_F(WhileReading, PortABDuringTheStubsTrimmingChangesNothing) {
  // 10 m of cable with VF 0.66 for a stub at 7.1 MHz (6.967 m): 3.03 m,
  // 9 ft 11.4 in, to cut at every pass.
  EnterPortB();
  metric = 0;
  stub_freq = 7.1;
  Sim().SetDut(Line(50, 0.66, 10, "open"));
  AnswerDialog(GetTitle(dlg_tuning_stub), {{1, "7.1"}, {4, "32.808"}}, 5);
  auto excess = [] {
    std::vector<std::string> out;
    for (const auto& p : testhook::Prints())
      if (p.window == main_win.name && p.text.starts_with("Excess Length =")) out.push_back(p.text);
    return out;
  };
  // Clicked while the second pass searches its quarter wave; Halt after
  // the fourth pass.
  OnPump([excess] { return excess().size() >= 1 && !ScanAInProgress(); },
         [excess] {
           Deliver(Button("Port A/B", kBtnPortAB));
           OnPump([excess] { return excess().size() >= 4; },
                  [] { Deliver(Button("Halt", kBtnHalt)); });
         });
  {
    const Watchdog dog(std::chrono::seconds(100), "the stub's trimming");
    Deliver(Menu("1/4Wave Stub", 213));
  }
  const std::vector<std::string> texts = excess();
  ASSERT_GE(texts.size(), 4u);
  for (const std::string& t : texts) {
    EXPECT_TRUE(std::regex_match(t, std::regex("Excess Length =   9 ft   1[01]\\.[0-9] in    ")))
        << t;
  }
  for (const auto& b : testhook::MsgBoxes()) ADD_FAILURE() << b.caption << "|" << b.text;
  EXPECT_EQ(PortB_on, 1);
  EXPECT_EQ(average, 16);
  EXPECT_EQ(average_other, 4);
}

TEST_F(WhileReading, LoadingACalibrationFileDuringARunLeavesTheCalibrationInForce) {
  const std::string port_a_only = PortAOnlyFile();
  EnterPortB();
  OnPump([] { return ProgressPoints() >= 5; },
         [port_a_only] {
           testhook::QueueFileAnswer(port_a_only);
           Deliver(Menu("Load Calibration File", 5));
         });
  ExpectTenMetresOfFiftyOhms(DistanceToFault());
  EXPECT_TRUE(testhook::FileDialogs().empty());
  EXPECT_EQ(PortB_cal, 1);
  EXPECT_EQ(PortB_on, 1);
  testhook::Reset();  // the file answer no dialog took

  // The next Scan measures Port B through its own calibration: the 6 dB pad.
  testhook::ClearLogs();
  start_freq = 3;
  end_freq = 30;
  delta_freq = 0.5;
  Deliver(Button("Scan", kBtnScan));
  EXPECT_EQ(vna_status, 0);
  for (const auto& b : testhook::MsgBoxes()) ADD_FAILURE() << b.caption << "|" << b.text;
  ASSERT_GT(scanB_npoints, 10);
  EXPECT_NEAR(s21_dB[scanB_npoints / 2], -6, 0.2);
}

// Another program's request that comes while a tool reads is dropped, and
// the client is told so at once; the tool measures on with what it had.
TEST_F(WhileReading, AMailboxRequestDuringAToolIsAnsweredAsDropped) {
  EnterPortB();
  const double limits[] = {start_freq, end_freq, delta_freq};
  std::string answer;
  OnPump([] { return ProgressPoints() >= 5; },
         [&answer] {
           answer = testing::MailboxRequest(
               {{"startfreq", "5"}, {"endfreq", "20"}, {"deltafreq", "0.5"}, {"scanport", "0"}});
         });
  ExpectTenMetresOfFiftyOhms(DistanceToFault());
  EXPECT_EQ(answer, "error 7");
  EXPECT_EQ(start_freq, limits[0]);
  EXPECT_EQ(end_freq, limits[1]);
  EXPECT_EQ(delta_freq, limits[2]);
  EXPECT_EQ(PortB_on, 1);
  EXPECT_EQ(average, 16);
}

// ---- Every run x every command ----

// Commands that act in the middle of a run: they only look.
const Action kAllowed[] = {
    Menu("Print", 3),
    Menu("Save Image BitMap", 2173),
    Menu("Cursor Normally ON", 3163),
};

struct ReadingRun {
  const char* name;
  // Puts the run's mode and devices in place and queues the answers it asks
  // for before it reads.
  std::function<void(WhileReading&)> prepare;
  // Starts it as a person does, with `at_pump` to be called at every pump;
  // returns when it has ended.
  std::function<void(const std::function<void()>& at_pump)> start;
  // Readings (measurements and band-scan levels) after which the commands
  // come.
  int readings;
  // Done after the commands: ends a run that would go on.
  std::function<void()> then = nullptr;
};

void Halt() {
  Deliver(Button("Halt", kBtnHalt));
}

std::function<void(const std::function<void()>&)> Starts(Action a) {
  return [a](const std::function<void()>& at_pump) {
    testhook::SetPumpHook(at_pump);
    Deliver(a);
  };
}

void AnswerEnterFrequency(int button) {
  AnswerDialog(" Enter Frequency (MHz)", {{1, "10"}}, button);
}

// A person who connects the standard the prompt asks for and continues.
void AnswerPrompt(WhileReading& f, const char* device) {
  testhook::Answer a;
  a.press = 1;
  a.act = [&f, device] { f.Instrument().SetDut(device); };
  testhook::QueueAnswer(a);
}

const ReadingRun kRuns[] = {
    {"ScanA", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     Starts(Button("Scan", kBtnScan)), 5},
    {"ScanB", [](WhileReading& f) { f.EnterPortB(); }, Starts(Button("Scan", kBtnScan)), 5},
    {"Rescan", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     Starts(Button("Rescan", kBtnRescan)), 5},
    {"Recycle", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     Starts(Button("Recycle", kBtnRecycle)), 70, Halt},
    {"PointDataSingleShot", [](WhileReading&) { AnswerEnterFrequency(7); },
     Starts(Button("Point Data", kBtnPointData)), 1, [] { PostEvent(point_win, kEvClose); }},
    {"PointDataTune",
     [](WhileReading& f) {
       f.EnterPortB();
       AnswerEnterFrequency(2);
     },
     Starts(Button("Point Data", kBtnPointData)), 5, [] { PostEvent(point_win, kEvClose); }},
    {"DistanceToFault",
     [](WhileReading& f) {
       f.EnterPortB();
       f.Instrument().SetDut(WhileReading::Line(50, 0.66, 10, "open"));
       testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
       AnswerDialog(" Velocity Factor", {{1, "0.66"}}, 2);
     },
     Starts(Menu("Distance to Fault", 40)), 10},
    {"Stub",
     [](WhileReading& f) {
       f.Instrument().SetDut(WhileReading::Line(50, 0.66, 10, "open"));
       metric = 1;
       AnswerDialog(GetTitle(dlg_tuning_stub), {{1, "7.1"}, {4, "10"}}, 5);
     },
     Starts(Menu("1/4Wave Stub", 213)), 60, Halt},
    {"Crystal",
     [](WhileReading& f) {
       f.Instrument().SetDut("crystal:fs=10M,r=10,c1=10f,c0=5p");
       AnswerDialog(GetTitle(dlg_crystal_meas), {{1, "10"}}, 8, {{4, true}});
       AnswerDialog(GetTitle(dlg_crystal_params), {}, 18);
     },
     Starts(Menu("Measure Crystal", 36)), 10},
    {"Tdr",
     [](WhileReading& f) {
       f.Instrument().SetDut(WhileReading::Line(50, 0.66, 10, "open"));
       tdr_mode = 1;
     },
     Starts(Button("Scan", kBtnScan)), 10},
    {"BandScan", [](WhileReading&) {}, Starts(Menu("Band Scan", 212)), 50},
    {"PortACalibration",
     [](WhileReading& f) {
       AnswerDialog(" Cal Limits", {{2, "3"}, {3, "30"}, {4, "0.5"}, {5, "100"}, {21, "4"}}, 7);
       AnswerPrompt(f, "short");
     },
     Starts(Menu("Band 1 cal", 21335)), 5, Halt},
    {"PortBCalibration",
     [](WhileReading& f) {
       testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
       testhook::Answer through;
       through.press = kIdOk;
       through.act = [&f] { f.Instrument().SetDutB("thru"); };
       testhook::QueueAnswer(through);
     },
     Starts(Menu("PORT B CAL", 39179)), 5, Halt},
    {"PlotMagRef", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     Starts(Menu("Plot MagRef", 2347)), 5},
    {"MailboxRequest", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     [](const std::function<void()>& at_pump) {
       testing::MailboxRequest(
           {{"startfreq", "5"}, {"endfreq", "20"}, {"deltafreq", "0.5"}, {"scanport", "0"}},
           at_pump);
     },
     5},
    {"ConstantFreqPanel", [](WhileReading&) {},
     [](const std::function<void()>& at_pump) {
       testhook::Answer a;
       a.caption = GetTitle(dlg_const_freq);
       a.act = at_pump;
       a.press = 34;  // Exit
       testhook::QueueAnswer(a);
       Deliver(Menu("Constant Freq", 34));
     },
     0},
};

class EveryCommandWhileReading : public WhileReading, public ::testing::WithParamInterface<int> {};

TEST_P(EveryCommandWhileReading, IsRefusedUnlessItOnlyLooks) {
  const ReadingRun& run = kRuns[GetParam()];
  ShowModeless(dlg_vna_test, &main_win);
  ShowModeless(dlg_mux, &main_win);
  PumpEvents();
  run.prepare(*this);
  testhook::ClearLogs();
  const int target = std::stoi(Sim().Status("readings")) + run.readings;
  bool reached = false, checking = false;
  std::vector<std::string> acted;
  pumped = false;
  auto at_pump = [&] {
    if (checking) {
      EndWhatActed();
      return;
    }
    if (reached || std::stoi(Sim().Status("readings")) < target) return;
    reached = true;
    checking = true;
    for (const Action& a : RefusedActions()) {
      const Snapshot before = Take(Sim());
      pumped = false;
      Deliver(a);
      const std::string changed = Changed(before, Take(Sim()));
      if (pumped || !changed.empty())
        acted.push_back(std::string(a.name) + (pumped ? " let events through;" : "") + changed);
    }
    checking = false;
    focus_win = 1;  // Print prints the main window when it had the focus last
    for (const Action& a : kAllowed) {
      const Snapshot before = Take(Sim());
      Deliver(a);
      if (Changed(before, Take(Sim())).empty())
        acted.push_back(std::string(a.name) + " did nothing");
    }
    Deliver(Menu("Cursor Normally ON", 3163));  // back as it was
    if (run.then) run.then();
  };
  {
    const Watchdog dog(std::chrono::seconds(100), run.name);
    run.start(at_pump);
  }
  testhook::SetPumpHook(nullptr);
  std::string boxes;
  for (const auto& b : testhook::MsgBoxes()) boxes += " [" + b.caption + "|" + b.text + "]";
  ASSERT_TRUE(reached) << "the run ended before its readings:" << boxes;
  for (const std::string& a : acted) ADD_FAILURE() << a;
  testhook::Reset();
  CloseDialog(dlg_vna_test, 2);
  CloseDialog(dlg_mux, 2);
  PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(Runs, EveryCommandWhileReading,
                         ::testing::Range(0, static_cast<int>(std::size(kRuns))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kRuns[info.param].name);
                         });

}  // namespace
}  // namespace vna::test
