// Every event the platform delivers to every window of the program, in the
// middle of every run that reads the instrument: the run reads on with what
// it set out with (no reading at a frequency it did not ask for, its scan
// flag and its repeat flag kept, its stored data its own), and what only
// looks (the cursor readout, a chart's close box) changes nothing it reads
// with. A window's own controls of a run (the point window's during Point
// Data, the marker window's during its listing) and what ends a run (Quit,
// tested on its own) are the only events that act on it.
#include <filesystem>
#include <set>

#include "graph/chart_handlers.h"
#include "graph/cursor_data.h"
#include "graph/legend.h"
#include "platform/paths.h"
#include "scan/point_win.h"
#include "scan/stored_scan_files.h"
#include "tdr_sim/while_reading.h"

namespace vna::test {
namespace {

using namespace while_reading;

// One window the events go to, opened with its own handler as its drawing
// procedure opens it, flags, buttons and all (without the procedure's wait
// loop: the run reads inside that loop as it would, and the handler is what
// counts).
struct EventWindow {
  const char* name;
  Form* form;
  std::function<void()> open;  // nullptr: the run opens it itself
  std::vector<int> commands;   // the control ids of its buttons
};

void OpenChart(Window& win, const char* title, Handler handler) {
  OpenWindow(win, 620, 40, 380, 380, kWinCaption | kWinSysMenu | kWinMin, title,
             std::move(handler));
}

void AddButtons(Window& win, const std::vector<int>& ids) {
  int x = 0;
  for (int id : ids) {
    AddControl(win, {CtlKind::Button, std::to_string(id), x, 0, 40, 20, 0, id});
    x += 40;
  }
}

const std::vector<EventWindow>& Windows() {
  static const std::vector<EventWindow> windows = {
      {"main", &main_win, nullptr, {}},
      {"Smith",
       &smith_win,
       [] {
         OpenChart(smith_win, " VNA Smith Chart", SmithHandler);
         AddButtons(smith_win, {2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208});
         smith_open = smith_drawn = smith_active = 1;
         smith_closed = 0;
       },
       {2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208}},
      {"Smith2",
       &smith2_win,
       [] {
         OpenChart(smith2_win, " Smith Chart 2", Smith2Handler);
         AddButtons(smith2_win, {2301, 2302, 2303, 2304, 2305, 2306});
         smith2_open = smith2_active = 1;
         smith2_closed = 0;
       },
       {2301, 2302, 2303, 2304, 2305, 2306}},
      {"polar",
       &polar_win,
       [] {
         OpenChart(polar_win, " Polar Plot", PolarHandler);
         AddButtons(polar_win, {2201, 2202, 2203, 2204, 2205, 2206});
         polar_open = polar_active = 1;
         polar_closed = 0;
       },
       {2201, 2202, 2203, 2204, 2205, 2206}},
      {"markers",
       &marker_win,
       [] {
         OpenChart(marker_win, "Port A Marker Data", MarkerWindowHandler);
         AddButtons(marker_win, {3174, 3193, 3176, 3177, 3178, 3175});
         markerwin_open = 1;
       },
       {3174, 3193, 3176, 3177, 3178, 3175}},
      {"legend",
       &legend_win,
       [] {
         OpenChart(legend_win, " Legend", LegendHandler);
         legend_open = 1;
       },
       {}},
      {"cursor data",
       &cursor_win,
       [] {
         OpenChart(cursor_win, " Cursor Data", CursorDataHandler);
         cursordata_open = 1;
       },
       {}},
      {"hidden",
       &hidden_win,
       [] { OpenWindow(hidden_win, -5000, 5000, 10, 10, 0, "", HiddenWindowHandler); },
       {}},
      // The " Status" window holds the point window outside Point Data;
      // during Point Data it is the run's own.
      {"point",
       &point_win,
       [] {
         OpenChart(point_win, " Status", PointWinHandler);
         pointwin_run = 1;
       },
       {174, 190, 1984, 3179, 3180, 176, 177, 179, 180, 182, 183, 185, 186, 188, 189}},
  };
  return windows;
}

struct Input {
  std::string name;
  int event;
  int ctl = 0;
  int wparam = 0;
};

// Every input the platform delivers, for this window: the main window's
// close is Quit, whose own table is elsewhere.
std::vector<Input> InputsOf(const EventWindow& w) {
  std::vector<Input> in = {
      {"mouse move", kEvMouseMove},     {"left button down", kEvLButtonDown},
      {"mouse drag", kEvMouseMove},     {"left button up", kEvLButtonUp},
      {"right button", kEvRButtonDown}, {"key S down", kEvKeyDown, 0, 'S'},
      {"key S up", kEvKeyUp, 0, 'S'},
  };
  if (w.form == &main_win) {
    in.insert(in.begin(), {"resize", kEvResize});
    in.push_back({"menu Toggle Markers", kEvMenu, 3085});
    in.push_back({"command Smith", kEvCommand, kBtnSmith});
    return in;
  }
  in.push_back({"menu", kEvMenu, 3085});
  // The platform delivers a command only for a button the window has.
  for (int id : w.commands)
    if (HasControl(*w.form, id)) in.push_back({"command " + std::to_string(id), kEvCommand, id});
  in.push_back({"close", kEvClose});
  return in;
}

// Hands one input to the window's handler as the platform does, in the
// middle of the run. A resize is one the window manager made: the window's
// size then differs from the size of its last layout.
void DeliverInput(const EventWindow& w, const Input& in) {
  if (in.event == kEvResize) last_WinWidth -= 100;
  // Over the plot box, further right for a drag.
  DeliverEvent(*w.form, in.event, in.event == kEvCommand ? in.ctl : 0,
               in.event == kEvMenu ? in.ctl : 0, in.wparam,
               graph_left + (in.name == "mouse drag" ? 300 : 200), (graph_top + graph_bottom) / 2);
}

// A sum over the stored scans that any changed value changes.
double StoredScans() {
  double sum = 0;
  for (int i = 0; i < 2000; ++i) {
    const double k = 1 + i % 97;
    sum += k * (scanA_freq[i] + 3 * scanA_Rs[i] + 5 * scanA_Xs[i] + 7 * scanA_swr[i]) +
           k * (scanB_freq[i] + 11 * s21_dB[i] + 13 * scanB_phase[i]);
  }
  return sum;
}

// What the run reads with and has stored, beside what Take reads.
Snapshot TakeAll(SimRunner& sim) {
  Snapshot s = Take(sim);
  auto v = [&s](const char* name, double x) { s.values.push_back({name, x}); };
  v("freq", freq);
  v("scan_running", scan_running);
  v("recycle_on", recycle_on);
  v("pointwin_run", pointwin_run);
  v("scanloop", scanloop);
  v("number_decimals", number_decimals);
  v("stored scans", StoredScans());
  double m = 0;
  for (int i = 1; i <= kMaxMarkers; ++i) m += i * markers[i].Freq;
  v("markers", m);
  return s;
}

// The window the run opens itself: the point window of Point Data, the
// marker window of its listing.
bool RunsOwnWindow(const std::string& run, const EventWindow& w) {
  return (w.form == &point_win && run.starts_with("PointData")) ||
         (w.form == &marker_win && run == "MarkerListing");
}

// The window's controls of the run itself, and what a person does to end
// it: a stop of its own, or a control that is the run's to act on.
bool RunsOwn(const std::string& run, const EventWindow& w, const Input& in) {
  const bool point_data = run.starts_with("PointData");
  if (point_data && w.form == &point_win) return in.event == kEvCommand || in.event == kEvClose;
  if (run == "MarkerListing" && w.form == &marker_win) {
    return in.event == kEvClose || in.ctl == 3175 || in.ctl == 3193 || in.ctl == 3174 ||
           in.ctl == 3178;
  }
  // Closing the chart the Recycle loop redraws ends the loop, as its
  // second click does.
  if (run == "Recycle") {
    return (w.form == &smith_win && (in.event == kEvClose || in.ctl == 2208)) ||
           (w.form == &polar_win && in.event == kEvClose);
  }
  return false;
}

// Values an input may change because it only looks: what it prints or
// writes of the view, never what the run reads.
std::set<std::string> LooksAt(const EventWindow& w, const Input& in) {
  // The " Status" window that holds the point window closes.
  if (w.form == &point_win && in.event == kEvClose) return {"pointwin_run"};
  // Printing says once when there is no printer.
  if (in.ctl == 2206 || in.ctl == 2306 || in.ctl == 3176) return {"windows printed", "boxes"};
  if (in.ctl == 3177) return {"file dialogs"};  // the marker list written to a file
  return {};
}

std::string ChangedBeyond(const Snapshot& a, const Snapshot& b, const std::set<std::string>& ok) {
  std::string out;
  for (size_t i = 0; i < a.values.size(); ++i)
    if (a.values[i].second != b.values[i].second && !ok.contains(a.values[i].first))
      out += " " + a.values[i].first + " " + ::testing::PrintToString(a.values[i].second) + " -> " +
             ::testing::PrintToString(b.values[i].second);
  for (size_t i = 0; i < a.texts.size(); ++i)
    if (a.texts[i].second != b.texts[i].second && !ok.contains(a.texts[i].first))
      out += " " + a.texts[i].first + " \"" + a.texts[i].second + "\" -> \"" + b.texts[i].second +
             "\"";
  return out;
}

// The Port A scan the run auto-saved (of the two names it takes in turn,
// the one it wrote): "" when none.
std::string SavedScan() {
  for (const char* n : {"0", "1"}) {
    const std::string path = ProgramFolder() + "ZiviRURGraph" + n + ".scn";
    if (std::filesystem::exists(path)) return path;
  }
  return "";
}

class EveryWindowEventWhileReading : public WhileReading,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(EveryWindowEventWhileReading, LeavesTheRunItsReadingsAndItsData) {
  const ReadingRun& run = kRuns[GetParam()];
  const std::string name = run.name;
  last_WinWidth = WinWidth;
  last_WinHeight = WinHeight;
  resize_pending = 0;
  cursorena = 1;
  autosave_graph = 1;
  // A scan stored before, as a person has one: the charts draw it, and a
  // redraw replays it.
  Sim().SetDut("z=40,25");
  Deliver(Button("Scan", kBtnScan));
  ASSERT_GT(scanA_npoints, 50);
  for (const char* n : {"0", "1"})
    std::filesystem::remove(ProgramFolder() + "ZiviRURGraph" + n + ".scn");
  for (const EventWindow& w : Windows())
    if (w.open && !RunsOwnWindow(name, w)) w.open();
  PumpEvents();
  run.prepare(*this);
  testhook::ClearLogs();
  const int target = std::stoi(Sim().Status("readings")) + run.readings;
  bool reached = false, checking = false;
  std::vector<std::string> acted;
  // A scan's list of frequencies, as it set out to read them.
  const bool scan = name == "ScanA" || name == "Rescan" || name == "ScanB";
  std::vector<double> list;
  const int main_opened = main_win.instance;
  auto at_pump = [&] {
    if (checking) {
      EndWhatActed();
      return;
    }
    if (reached || std::stoi(Sim().Status("readings")) < target) return;
    reached = true;
    checking = true;
    if (scan) {
      const double* f = name == "ScanB" ? scanB_freq : scanA_freq;
      list.assign(f, f + Numscanpts);
    }
    // The windows open at this moment of the run (a scan closes the Smith
    // charts as it starts).
    std::set<const Form*> open;
    for (const EventWindow& w : Windows())
      if (w.form->IsOpen()) open.insert(w.form);
    // The run's own stops last: what comes after them still counts.
    for (int own_pass = 0; own_pass < 2; ++own_pass) {
      for (const EventWindow& w : Windows()) {
        if (!open.contains(w.form)) continue;
        // Each input as if it was the first the window got: one an input
        // closed (its own close box, the main window made anew closing the
        // marker window) is open again, as the person had it.
        const auto reopen = [&] {
          if (!w.form->IsOpen() && w.open && !RunsOwnWindow(name, w)) w.open();
        };
        reopen();
        for (const Input& in : InputsOf(w)) {
          if (RunsOwn(name, w, in) != (own_pass == 1)) continue;
          reopen();
          if (!w.form->IsOpen()) continue;
          const Snapshot before = TakeAll(Sim());
          pumped = false;
          DeliverInput(w, in);
          const std::string changed = ChangedBeyond(before, TakeAll(Sim()), LooksAt(w, in));
          if (own_pass == 0 && (pumped || !changed.empty()))
            acted.push_back(std::string(w.name) + " " + in.name + ":" +
                            (pumped ? " let events through;" : "") + changed);
        }
      }
    }
    checking = false;
    last_WinWidth = WinWidth;
    last_WinHeight = WinHeight;
    if (run.then) run.then();
  };
  RunToItsEnd(run, at_pump, reached);
  if (HasFatalFailure()) return;
  for (const std::string& a : acted) ADD_FAILURE() << a;
  EXPECT_EQ(main_win.instance, main_opened) << "the main window was made anew during the run";

  // A scan's stored points stand at the frequencies it set out to read, and
  // so do the rows of the file it saved.
  if (scan) {
    ASSERT_GT(list.size(), 50u);
    const bool port_b = name == "ScanB";
    const double* f = port_b ? scanB_freq : scanA_freq;
    const int n = port_b ? scanB_npoints : scanA_npoints;
    EXPECT_EQ(n, static_cast<int>(list.size())) << "points stored";
    for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i)
      EXPECT_EQ(f[i], list[i]) << "point " << i;
    if (!port_b) {
      const FileScanA saved = ReadScanA(SavedScan());
      ASSERT_EQ(saved.count, static_cast<int>(list.size())) << "rows saved in " << SavedScan();
      for (int i = 0; i < saved.count; ++i) EXPECT_NEAR(saved.freq[i], list[i], 1e-4) << i;
    }
  }

  // A resize made during the run re-creates the window at the first mouse
  // move after it.
  int w = 0, h = 0;
  OuterSize(main_win, w, h);
  if (resize_pending == 1) {
    last_WinWidth = w - 100;
    DeliverInput(Windows()[0], {"mouse move", kEvMouseMove});
    EXPECT_EQ(resize_pending, 0);
    EXPECT_NE(main_win.instance, main_opened) << "the resize was not done after the run";
  }

  testhook::Reset();
  for (const EventWindow& win : Windows())
    if (win.form != &main_win && win.form != &point_win)
      CloseWindow(*static_cast<Window*>(win.form));
  smith_open = smith2_open = polar_open = markerwin_open = legend_open = cursordata_open = 0;
  PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(Runs, EveryWindowEventWhileReading,
                         ::testing::Range(0, static_cast<int>(std::size(kRuns))), RunName);

}  // namespace
}  // namespace vna::test
