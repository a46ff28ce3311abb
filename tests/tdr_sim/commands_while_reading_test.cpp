// Commands that reach the program while a run reads the instrument (through
// the window events every run lets through between its readings): each one
// that would change what the run computes with is refused and leaves all of
// it as it was; Halt and what only looks still act. Both ports calibrated on
// the 180 MHz model, as the cable tools need.
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/store.h"
#include "shell/run_reading.h"
#include "shell/mailbox.h"
#include "graph/geometry.h"
#include "support/glyphs.h"
#include "tdr_sim/while_reading.h"

namespace vna::test {
namespace {

using namespace while_reading;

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

// The mailbox's values as another program leaves them between requests,
// polled from here on.
void IdleMailbox() {
  StoreWrite(testing::kMailboxKey, "dataready", "null");
  StoreWrite(testing::kMailboxKey, "csvready", "");
  main_loop_on = 1;
  regctl_mode = 2;
}

// A client's request for a Port A scan of 5 to 20 MHz.
void WriteRequest() {
  StoreWrite(testing::kMailboxKey, "startfreq", "5");
  StoreWrite(testing::kMailboxKey, "endfreq", "20");
  StoreWrite(testing::kMailboxKey, "deltafreq", "0.5");
  StoreWrite(testing::kMailboxKey, "scanport", "0");
  StoreWrite(testing::kMailboxKey, "dataready", "1");
}

// A request written while a person's own run reads (Recycle here), with the
// mailbox's loop waiting under the run as the program's main loop: dropped
// and answered at once, while the run reads on; never scanned afterwards.
TEST_F(WhileReading, AMailboxRequestDuringAPersonsRunIsAnsweredAtOnce) {
  Sim().SetDut("z=75,-30");
  const double limits[] = {start_freq, end_freq, delta_freq};
  IdleMailbox();
  const int first = std::stoi(Sim().Status("readings"));
  int written = -1, answered = -1;
  std::string answer;
  std::chrono::steady_clock::time_point written_time;
  bool started = false;
  auto during_recycle = [&] {
    const int n = std::stoi(Sim().Status("readings"));
    if (written < 0 && n >= first + 20) {
      WriteRequest();
      written = n;
      written_time = std::chrono::steady_clock::now();
    }
    if (written >= 0 && answered < 0) {
      answer = StoreRead(testing::kMailboxKey, "csvready", "");
      if (!answer.empty()) answered = n;
    }
    // The run reads on after the answer; a request left unanswered for 10 s
    // is not waited for longer.
    if ((answered >= 0 && n >= answered + 20) ||
        (written >= 0 &&
         std::chrono::steady_clock::now() - written_time > std::chrono::seconds(10)))
      Halt();
  };
  testhook::SetPumpHook([&] {
    if (started) return;
    started = true;
    testhook::SetPumpHook(during_recycle);
    Deliver(Button("Recycle", kBtnRecycle));
    testhook::SetPumpHook(nullptr);
    main_loop_on = 0;  // the program's loop ends with the run
  });
  {
    const Watchdog dog(std::chrono::seconds(100), "the mailbox's loop");
    RegistryControl();
  }
  main_loop_on = 1;
  ASSERT_TRUE(started);
  ASSERT_GE(written, 0) << "Recycle ended before the request was written";
  EXPECT_EQ(answer, "error 7");
  EXPECT_GE(answered, written) << "not answered while the run read";
  EXPECT_EQ(StoreRead(testing::kMailboxKey, "dataready", "null"), "null");
  EXPECT_EQ(start_freq, limits[0]);
  EXPECT_EQ(end_freq, limits[1]);
  EXPECT_EQ(delta_freq, limits[2]);
}

// A request written while Point Data's Single Shot window holds its
// reading (a person's run that reads no more, under the mailbox's loop) is
// answered at once as during any person's run: not left waiting for the
// window, and not scanned once the window has closed.
TEST_F(WhileReading, AMailboxRequestWhileASingleShotHoldsItsReadingIsAnsweredAtOnce) {
  Sim().SetDut("z=75,-30");
  const double limits[] = {start_freq, end_freq, delta_freq};
  IdleMailbox();
  bool written = false, held_answer = false;
  std::string answer;
  std::chrono::steady_clock::time_point written_time;
  int readings_at_close = -1;
  AnswerEnterFrequency(7);  // Single Shot
  auto during_hold = [&] {
    // Held: its one reading taken, the relays off, nothing reading.
    if (pointwin_run == 0 || RunReads() || relay_state != 0) return;
    if (!written) {
      WriteRequest();
      written = true;
      written_time = std::chrono::steady_clock::now();
      return;
    }
    answer = StoreRead(testing::kMailboxKey, "csvready", "");
    held_answer = !answer.empty();
    // A client that has no answer in 10 s gives up; the person closes the
    // window either way.
    if (held_answer || std::chrono::steady_clock::now() - written_time > std::chrono::seconds(10)) {
      readings_at_close = std::stoi(Sim().Status("readings"));
      PostEvent(point_win, kEvClose);
    }
  };
  bool started = false;
  testhook::SetPumpHook([&] {
    if (started) return;
    started = true;
    testhook::SetPumpHook(during_hold);
    {
      // The mailbox's poll wakes the window's wait as a person's events would.
      const Watchdog dog(std::chrono::seconds(60), "Point Data");
      Deliver(Button("Point Data", kBtnPointData));
    }
    // The mailbox's loop polls once more after the window closed, then ends.
    const auto closed = std::chrono::steady_clock::now();
    testhook::SetPumpHook([closed] {
      if (std::chrono::steady_clock::now() - closed > std::chrono::milliseconds(1200))
        main_loop_on = 0;
    });
  });
  {
    const Watchdog dog(std::chrono::seconds(100), "the mailbox's loop");
    RegistryControl();
  }
  testhook::SetPumpHook(nullptr);
  main_loop_on = 1;
  ASSERT_TRUE(started);
  ASSERT_TRUE(written) << "the Single Shot never held its reading";
  EXPECT_TRUE(held_answer) << "no answer while the window held its reading";
  EXPECT_EQ(answer, "error 7");
  EXPECT_EQ(StoreRead(testing::kMailboxKey, "csvready", ""), "error 7");
  EXPECT_EQ(StoreRead(testing::kMailboxKey, "dataready", "null"), "null");
  EXPECT_EQ(std::stoi(Sim().Status("readings")), readings_at_close)
      << "the request was scanned after the window closed";
  EXPECT_EQ(start_freq, limits[0]);
  EXPECT_EQ(end_freq, limits[1]);
  EXPECT_EQ(delta_freq, limits[2]);
}

// The picture of a window other than the main one, beside SavePng's.
void SaveWindowPng(Window& w, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "tdr";
  std::filesystem::create_directories(dir);
  w.impl->image.save(QString::fromStdString((dir / (name + ".png")).string()));
}

// The notes that say a command was refused because a run reads.
int RefusalNotes() {
  int n = 0;
  for (const auto& p : testhook::Prints())
    n += p.window == main_win.name && p.text.find("Busy reading") != std::string::npos;
  return n;
}

// Buttons, menus and keys refused in the middle of a scan say so, once in
// the scan, on the main window's status line; the next scan says it again
// once; with no run reading nothing is refused and nothing is said.
TEST_F(WhileReading, ARefusalIsSaidOnceInTheRun) {
  Sim().SetDut("z=75,-30");
  for (int scan = 0; scan < 2; ++scan) {
    testhook::ClearLogs();
    const int first = std::stoi(Sim().Status("readings"));
    int during = -1;
    OnPump([this, first] { return std::stoi(Sim().Status("readings")) >= first + 5; },
           [&during] {
             Deliver(Button("Limits", kBtnLimits));
             Deliver(Key("S", 'S'));
             Deliver(Menu("Load Graph", 1));
             during = RefusalNotes();
           });
    Deliver(Button("Scan", kBtnScan));
    EXPECT_EQ(during, 1) << "scan " << scan;
    EXPECT_EQ(RefusalNotes(), 1) << "scan " << scan;
  }
  testhook::ClearLogs();
  const int metric_before = metric;
  Deliver(Menu("Meters/feet", 32198));
  EXPECT_NE(metric, metric_before);
  EXPECT_EQ(RefusalNotes(), 0);
}

// A command refused in the middle of a Port A scan says so on the first
// line; the scan's results then take that line ("Min SWR = ..." at
// graph_left + 25, line0_y), and the end of the run, which takes the
// refusal away, leaves them whole and nothing of the refusal beside them.
// In a window of 1024 pixels the refusal stands after the calibration's
// range, clear of the results; in one of 1600 it stands at the line's
// start, where the results are printed.
TEST_F(WhileReading, TheEndOfARefusalLeavesTheScansResults) {
  Sim().SetDut("z=75,-30");
  plot_swrA = 1;
  for (const int width : {1024, 1600}) {
    SCOPED_TRACE("main window " + std::to_string(width) + " pixels wide");
    // Opened as the fixture opens it, at that width.
    CloseWindow(main_win);
    WinWidth = width;
    OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu | kWinSizing, "",
               MainWindowHandler);
    SetTextBackground(main_win, true, bg_color);
    MeasureGraphLayout();
    testhook::ClearLogs();
    const int first = std::stoi(Sim().Status("readings"));
    OnPump([this, first] { return std::stoi(Sim().Status("readings")) >= first + 5; },
           [] { Deliver(Button("Limits", kBtnLimits)); });
    Deliver(Button("Scan", kBtnScan));
    SavePng("refusal_then_results_" + std::to_string(width));
    ASSERT_EQ(RefusalNotes(), 1);
    std::string results;
    for (const auto& p : testhook::Prints())
      if (p.window == main_win.name && p.text.starts_with("Min SWR = ")) results = p.text;
    ASSERT_FALSE(results.empty()) << "no results printed";
    // The results are printed in the graph's text font, one point larger
    // than the files panel's: every pixel their letters ink is ink still.
    const TextFont font{"arial", font_size + 1, font_weight};
    int wiped = 0, inked = 0;
    ForEachInk(font, results, graph_left + 25, line0_y, [&](int x, int y) {
      ++inked;
      wiped += ReadPixel(main_win, x, y) == bg_color;
    });
    ASSERT_GT(inked, 50);
    EXPECT_EQ(wiped, 0) << "of " << inked << " pixels of \"" << results << "\"";
    // Left of the results, where a refusal at the line's start begins
    // (x = 20), the line is background.
    EXPECT_EQ(NotColor(main_win, 20, line0_y, graph_left + 25 - 20, LineHeight(font), bg_color), 0);
  }
}

// A resize of the main window in the middle of a run is made once the run
// has ended, at the first mouse move after it: meanwhile nothing of it is
// printed over the run's graph ("  Width = ..."), where it would stay
// over the traces until then.
TEST_F(WhileReading, AResizeDuringARunPrintsNothingOverItsGraph) {
  Sim().SetDut("z=75,-30");
  last_WinWidth = WinWidth;
  last_WinHeight = WinHeight;
  resize_pending = 0;
  const int first = std::stoi(Sim().Status("readings"));
  OnPump([this, first] { return std::stoi(Sim().Status("readings")) >= first + 5; },
         [] {
           last_WinWidth -= 100;  // the window manager made it 100 pixels wider
           DeliverEvent(main_win, kEvResize, 0, 0, 0, 0, 0);
         });
  Deliver(Button("Scan", kBtnScan));
  SavePng("resized_during_scan");
  EXPECT_EQ(resize_pending, 1);
  for (const auto& p : testhook::Prints())
    EXPECT_EQ(p.text.find("Width ="), std::string::npos) << p.window << ": " << p.text;
  const int opened = main_win.instance;
  DeliverEvent(main_win, kEvMouseMove, 0, 0, 0, graph_left + 100, graph_top + 100);
  EXPECT_EQ(resize_pending, 0);
  EXPECT_NE(main_win.instance, opened) << "not made anew at the first move after the run";
  last_WinWidth = WinWidth;
  last_WinHeight = WinHeight;
}

// A zoom of the Smith chart in the middle of Recycle redraws the chart in
// place at the new zoom (its grid of zoom 2, whose circles include 0.3;
// clicked in the middle of a pass, which has no stored scan to draw, once
// the pass has stored it), and Recycle goes on; nothing the pass reads
// changes, and the grid is drawn anew though Recycle keeps the traces of
// its passes (recycle_count 0).
TEST_F(WhileReading, ASmithZoomDuringRecycleRedrawsTheChartAndRecycleGoesOn) {
  Sim().SetDut("z=75,-30");
  Deliver(Button("Scan", kBtnScan));  // the scan the chart shows
  ASSERT_GT(scanA_npoints, 50);
  smith_zoom = 1;
  recycle_count = 0;
  enum Stage { kChart, kRecycle, kZoomed, kHalted } stage = kChart;
  int at_zoom = -1;
  bool zoomed_values_kept = false;
  std::string changed = "not zoomed";
  size_t prints_before = 0;
  testhook::SetPumpHook([&] {
    const int n = std::stoi(Sim().Status("readings"));
    switch (stage) {
      case kChart: {
        // The chart waits; Recycle from the button bar.
        if (smith_open == 0 || smith_drawn <= 0) return;
        stage = kRecycle;
        at_zoom = n + 30;
        Deliver(Button("Recycle", kBtnRecycle));
        stage = kHalted;
        PostEvent(smith_win, kEvClose);
        break;
      }
      case kRecycle:
        if (n < at_zoom || smith_drawn <= 0) return;
        {
          const Snapshot before = Take(Sim());
          const double rs = point_Rs, xs = point_Xs;
          const int decimals = number_decimals;
          prints_before = testhook::Prints().size();
          DeliverEvent(smith_win, kEvCommand, 2202, 0, 0, 0, 0);  // 2X
          changed = Changed(before, Take(Sim()));
          zoomed_values_kept = point_Rs == rs && point_Xs == xs && number_decimals == decimals;
          at_zoom = n;
          stage = kZoomed;
        }
        break;
      case kZoomed:
        // Two passes more (55 points each); the chart as they left it.
        if (n >= at_zoom + 120) {
          SaveWindowPng(smith_win, "smith_zoomed_during_recycle");
          Halt();
        }
        break;
      case kHalted:
        break;
    }
  });
  {
    const Watchdog dog(std::chrono::seconds(100), "Smith with Recycle");
    Deliver(Button("Smith", kBtnSmith));
  }
  testhook::SetPumpHook(nullptr);
  ASSERT_EQ(stage, kHalted);
  EXPECT_EQ(smith_zoom, 2);
  EXPECT_EQ(changed, "");
  EXPECT_TRUE(zoomed_values_kept) << "the point or the decimals the pass reads changed";
  EXPECT_GE(std::stoi(Sim().Status("readings")), at_zoom + 120) << "Recycle did not go on";
  bool grid_of_2x = false;
  const auto& prints = testhook::Prints();
  for (size_t i = prints_before; i < prints.size(); ++i)
    grid_of_2x |= prints[i].window == smith_win.name && prints[i].text == " 0.3";
  EXPECT_TRUE(grid_of_2x) << "the chart was not drawn at zoom 2";
  EXPECT_EQ(RefusalNotes(), 0);
}

// A Single Shot's window that only holds its reading reads no more: the
// commands act while it shows it, and they meet the user's own averaging.
// A Tune window reads on, and refuses them.
TEST_F(WhileReading, APointWindowHoldingItsReadingRefusesNothing) {
  Sim().SetDut("z=75,-30");
  average = 4;
  AverageADC(4);
  for (const int button : {7, 2}) {  // Single Shot, Tune
    SCOPED_TRACE(button == 7 ? "Single Shot" : "Tune");
    const int metric_before = metric;
    const int first = std::stoi(Sim().Status("readings"));
    int average_seen = -1;
    bool acted = false;
    AnswerEnterFrequency(button);
    // Held: its one reading taken, the relays off and nothing reading any
    // more (a window that never stops reading ends at the watchdog); in
    // Tune, a few readings in.
    OnPump(
        [this, first, button] {
          if (pointwin_run == 0) return false;
          if (button == 2) return std::stoi(Sim().Status("readings")) >= first + 3;
          return std::stoi(Sim().Status("readings")) >= first + 1 && relay_state == 0 &&
                 !RunReads();
        },
        [&] {
          average_seen = average;
          Deliver(Menu("Meters/feet", 32198));
          acted = metric != metric_before;
          metric = metric_before;
          PostEvent(point_win, kEvClose);
        });
    {
      // A window that waits for a person wakes at the person's events: a
      // tick stands in for them.
      const int tick = StartRepeating(50, [] {});
      const Watchdog dog(std::chrono::seconds(60), "Point Data");
      Deliver(Button("Point Data", kBtnPointData));
      StopRepeating(tick);
    }
    EXPECT_EQ(acted, button == 7);
    EXPECT_EQ(average_seen, button == 7 ? 4 : 16);
    EXPECT_EQ(average, 4);
  }
}

// ---- Every run x every command ----

// Commands that act in the middle of a run: they only look.
const Action kAllowed[] = {
    Menu("Print", 3),
    Menu("Save Image BitMap", 2173),
    Menu("Cursor Normally ON", 3163),
};

// The runs that repeat with recycle_on set, which the Recycle button ends
// as Halt does (its second click); in every other run it is refused, as
// its first click would start a loop of scans inside the run.
bool RecycleEnds(const std::string& run) {
  return run == "Recycle" || run == "DistanceToFault" || run == "Stub";
}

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
    // The Recycle button last: where it acts it ends the run.
    const Snapshot before = Take(Sim());
    const int recycle_before = recycle_on;
    Deliver(Button("Recycle", kBtnRecycle));
    if (RecycleEnds(run.name)) {
      if (recycle_before == 0 || recycle_on != 0) acted.push_back("Recycle did not end the run");
    } else if (const std::string changed = Changed(before, Take(Sim()));
               !changed.empty() || recycle_on != recycle_before) {
      acted.push_back("Recycle" + changed + " recycle_on " + std::to_string(recycle_before) +
                      " -> " + std::to_string(recycle_on));
    }
    if (run.then) run.then();
  };
  RunToItsEnd(run, at_pump, reached);
  if (HasFatalFailure()) return;
  for (const std::string& a : acted) ADD_FAILURE() << a;
  // What the refusal says is true: it names no commands as the only ones
  // that act where others act too, and it stands whole on the line.
  int notes = 0;
  for (const auto& p : testhook::Prints()) {
    if (p.window != main_win.name || p.text.find("Busy reading") == std::string::npos) continue;
    ++notes;
    EXPECT_EQ(p.text.find("..."), std::string::npos) << "cut on the line: " << p.text;
    if (p.text.find("only") == std::string::npos) continue;
    std::vector<std::string> acting = {
        "Halt", "Quit", "Print", "Save Image BitMap", "Cursor Normally ON", "close"};
    if (RecycleEnds(run.name)) acting.push_back("Recycle");
    for (const std::string& name : acting)
      EXPECT_NE(p.text.find(name), std::string::npos)
          << "it says only some act, and not \"" << name << "\", which acts: " << p.text;
  }
  EXPECT_GE(notes, 1) << "no refusal said";
  testhook::Reset();
  CloseDialog(dlg_vna_test, 2);
  CloseDialog(dlg_mux, 2);
  PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(Runs, EveryCommandWhileReading,
                         ::testing::Range(0, static_cast<int>(std::size(kRuns))), RunName);

}  // namespace
}  // namespace vna::test
