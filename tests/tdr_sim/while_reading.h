// What the tests of runs that read the instrument share: a person's action
// handed to a window's handler in the middle of a run, what a run computes
// with read before and after it, the fixture (both ports calibrated on the
// 180 MHz model, as the cable tools need) and every run a person can start,
// each started as a person does.
#pragma once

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
#include "graph/state.h"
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
namespace while_reading {

// What a person does at a window: a button, a menu pick or a key, handled
// as the window's events are, in the middle of whatever runs.
struct Action {
  const char* name;
  int event;  // kEvCommand, kEvMenu or kEvKeyDown
  int id;     // control id, menu id or key code
  Form* form = &main_win;
};

// One event handed to a form's handler as the platform hands it over: its
// fields set for the handler, and those of the event being handled around
// it given back afterwards.
inline void DeliverEvent(Form& form, int event, int ctl, int menu, int wparam, int x, int y) {
  Form* const s_form = msg_form;
  const int s_id = msg_id, s_ctl = msg_ctl_id, s_menu = msg_menu_id, s_wparam = msg_wparam,
            s_x = msg_mouse_x, s_y = msg_mouse_y;
  msg_form = &form;
  msg_id = event;
  msg_ctl_id = ctl;
  msg_menu_id = menu;
  msg_wparam = wparam;
  msg_mouse_x = x;
  msg_mouse_y = y;
  if (&form == &main_win) {
    MainWindowHandler();
  } else {
    form.handler();
  }
  msg_form = s_form;
  msg_id = s_id;
  msg_ctl_id = s_ctl;
  msg_menu_id = s_menu;
  msg_wparam = s_wparam;
  msg_mouse_x = s_x;
  msg_mouse_y = s_y;
}

inline void Deliver(const Action& a) {
  DeliverEvent(*a.form, a.event, a.event == kEvCommand ? a.id : 0, a.event == kEvMenu ? a.id : 0,
               a.event == kEvKeyDown ? a.id : 0, msg_mouse_x, msg_mouse_y);
}

inline Action Button(const char* name, int id) {
  return {name, kEvCommand, id};
}
inline Action Menu(const char* name, int id) {
  return {name, kEvMenu, id};
}
inline Action Key(const char* name, int code) {
  return {name, kEvKeyDown, code};
}

// What a run computes with and what it has told the instrument, and what a
// person would see of a command: read before and after each one.
struct Snapshot {
  std::vector<std::pair<std::string, double>> values;
  std::vector<std::pair<std::string, std::string>> texts;
};

inline Snapshot Take(SimRunner& sim) {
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
inline std::string Changed(const Snapshot& a, const Snapshot& b) {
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
inline bool pumped = false;
inline void EndWhatActed() {
  pumped = true;
  scan_running = 0;
  recycle_on = 0;
  pointwin_run = smith_open = smith2_open = polar_open = legend_open = markerwin_open = 0;
  help_open = vscope_open = arrayscan_open = cfg_editor_running = 0;
  WakeEvents();
}

class WhileReading : public TdrSim {
 public:
  using TdrSim::Line;
  SimRunner& Instrument() { return Sim(); }
  std::string Folder() const { return folder_.path(); }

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
inline int ProgressPoints() {
  static const std::regex line(" ?-?[0-9]+ {2,3}-?[0-9.]+ {2,3}-?[0-9.]+ {12}");
  int n = 0;
  for (const auto& p : testhook::Prints())
    n += p.window == main_win.name && std::regex_match(p.text, line);
  return n;
}

// Metres, quarter-wave MHz and Zo of the distance to fault's result.
inline void ExpectTenMetresOfFiftyOhms(const std::string& text) {
  const std::vector<double> n = NumbersIn(text);
  ASSERT_EQ(n.size(), 5u) << text;
  EXPECT_NEAR(n[0], 10, 0.05) << text;
  EXPECT_NEAR(n[3], 0.66 * 299.792458 / 40, 0.025) << text;
  EXPECT_NEAR(n[4], 50, 1) << text;
}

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

inline void Halt() {
  Deliver(Button("Halt", kBtnHalt));
}

// Starts the run with `at_pump` called at every pump, and fails a run that
// hangs; then says, when the run ended before the moment `reached` marks,
// what it showed.
inline void RunToItsEnd(const ReadingRun& run, const std::function<void()>& at_pump,
                        const bool& reached) {
  {
    const Watchdog dog(std::chrono::seconds(100), run.name);
    run.start(at_pump);
  }
  testhook::SetPumpHook(nullptr);
  std::string boxes;
  for (const auto& b : testhook::MsgBoxes()) boxes += " [" + b.caption + "|" + b.text + "]";
  ASSERT_TRUE(reached) << "the run ended before its readings:" << boxes;
}

// PORT B CAL as a person runs it: the notice taken, the through connected.
inline void PreparePortBCal(WhileReading& f) {
  testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
  testhook::Answer through;
  through.press = kIdOk;
  through.act = [&f] { f.Instrument().SetDutB("thru"); };
  testhook::QueueAnswer(through);
}

inline std::function<void(const std::function<void()>&)> Starts(Action a) {
  return [a](const std::function<void()>& at_pump) {
    testhook::SetPumpHook(at_pump);
    Deliver(a);
  };
}

inline void AnswerEnterFrequency(int button) {
  AnswerDialog(" Enter Frequency (MHz)", {{1, "10"}}, button);
}

// A person who connects the standard the prompt asks for and continues.
inline void AnswerPrompt(WhileReading& f, const char* device) {
  testhook::Answer a;
  a.press = 1;
  a.act = [&f, device] { f.Instrument().SetDut(device); };
  testhook::QueueAnswer(a);
}

inline const ReadingRun kRuns[] = {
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
    {"PortBCalibration", PreparePortBCal, Starts(Menu("PORT B CAL", 39179)), 5, Halt},
    {"PlotMagRef", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     Starts(Menu("Plot MagRef", 2347)), 5},
    {"MailboxRequest", [](WhileReading& f) { f.Instrument().SetDut("z=75,-30"); },
     [](const std::function<void()>& at_pump) {
       testing::MailboxRequest(
           {{"startfreq", "5"}, {"endfreq", "20"}, {"deltafreq", "0.5"}, {"scanport", "0"}},
           at_pump);
     },
     5},
    {"MarkerListing",
     [](WhileReading& f) {
       f.Instrument().SetDut("z=75,-30");
       for (int i = 1; i <= kMaxMarkers; ++i) markers[i].Freq = 10000;
       markers[1].Freq = 5;
       markers[2].Freq = 10;
       markers[3].Freq = 15;
       markerena = 1;
     },
     Starts(Menu("Display Marker Data", 3081)), 1, [] { PostEvent(marker_win, kEvClose); }},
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

// The name of a test of every run: the run's own.
inline std::string RunName(const ::testing::TestParamInfo<int>& info) {
  return kRuns[info.param].name;
}

}  // namespace while_reading
}  // namespace vna::test
