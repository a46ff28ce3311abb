// Resets that no check can see do not last. The instrument is switched off
// and on for 0 to 100 ms at a random moment of a loop that reads on (a
// client polling the exported reads at 0 to 140 ms, repeated mailbox
// requests, Point Data's Tune with and without its chart, Recycle, the
// marker window's Recycle), or resets right behind one of the commands of a
// telling; a reset shorter than the gap between two readings that follow
// each other is not seen. Whatever it was, every reading begun more than a
// second after the instrument came on again is the device's own or failed
// with a status, and the simulator took no reading more than a second after
// it came on from an instrument not told its state.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "graph/marker_commands.h"
#include "graph/markers.h"
#include "graph/smith_chart.h"
#include "graph/state.h"
#include "platform/store.h"
#include "scan/point_display.h"
#include "scan/scan_a.h"
#include "shell/mailbox.h"
#include "scan/told_state_sim.h"

namespace vna {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What "later than a second" is measured against: when the instrument came
// on again.
constexpr milliseconds kToldWithin{1000};
// How long a loop goes on reading after that.
constexpr milliseconds kReadOnFor{2400};

unsigned Seed() {
  static std::random_device device;
  return device();
}

// The instrument off for `off_ms` from a moment drawn at random between
// `from_ms` and `to_ms` after this is made, then on again, from a thread of
// its own; joined on destruction.
class RandomReset {
 public:
  RandomReset(test::SimRunner& sim, int from_ms, int to_ms, int off_ms, unsigned seed) {
    std::mt19937 random(seed);
    at_ms_ = std::uniform_int_distribution<int>(from_ms, to_ms)(random);
    thread_ = std::thread([this, &sim, off_ms] {
      const auto at = Clock::now() + milliseconds(at_ms_);
      while (!stop_ && Clock::now() < at) std::this_thread::sleep_for(milliseconds(1));
      if (stop_) return;
      sim.Control("power off");
      if (off_ms > 0) std::this_thread::sleep_for(milliseconds(off_ms));
      sim.Control("power on");
      on_ = Clock::now();
      done_ = true;
    });
  }
  ~RandomReset() {
    stop_ = true;
    thread_.join();
  }
  RandomReset(const RandomReset&) = delete;
  RandomReset& operator=(const RandomReset&) = delete;
  bool Done() const { return done_.load(); }
  // When it came on again (valid once Done).
  Clock::time_point On() const { return on_; }
  // The loop has read long enough after it.
  bool ReadLongEnough() const { return Done() && Clock::now() > on_ + kToldWithin + kReadOnFor; }
  int AtMs() const { return at_ms_; }

 private:
  int at_ms_ = 0;
  Clock::time_point on_{};
  std::atomic<bool> done_{false}, stop_{false};
  std::thread thread_;
};

struct Reading {
  Clock::time_point begun;
  bool is_true = false;
  int status = 0;  // 0: handed out as a reading
  std::string what;
};

// Every reading of a loop, judged once it has ended.
struct Readings {
  std::vector<Reading> list;
  void Add(Clock::time_point begun, bool is_true, int status, std::string what) {
    list.push_back({begun, is_true, status, std::move(what)});
  }
  // Each reading begun more than a second after the instrument came on is
  // true or failed; at least `at_least` of them, unless one failed (the
  // loop may end at a failure).
  void Expect(const RandomReset& reset, int at_least) const {
    ASSERT_TRUE(reset.Done()) << "the instrument was not reset";
    int judged = 0, failed = 0, false_before = 0, false_after = 0;
    std::string first_false;
    for (const Reading& r : list) {
      const bool late = r.begun > reset.On() + kToldWithin;
      if (r.status != 0) {
        ++failed;
        continue;
      }
      if (!late) {
        false_before += r.is_true ? 0 : 1;
        continue;
      }
      ++judged;
      false_after += r.is_true ? 0 : 1;
      if (!r.is_true && first_false.empty()) {
        first_false =
            r.what + ", " +
            std::to_string(std::chrono::duration_cast<milliseconds>(r.begun - reset.On()).count()) +
            " ms after the instrument came on";
      }
    }
    EXPECT_TRUE(first_false.empty())
        << "a false reading more than a second after the reset: " << first_false;
    if (failed == 0) {
      EXPECT_GE(judged, at_least) << "readings more than a second after the reset";
    }
    // For the record: what the reset falsified within its second.
    std::printf(
        "[ readings ] %zu in all, %d failed, %d false within the second, %d judged, %d false "
        "after it\n",
        list.size(), failed, false_before, judged, false_after);
  }
};

bool PortAIsTrue(double rs, double xs) {
  return std::abs(rs - 75) < 2 && std::abs(xs) < 2;
}
bool PortBIsTrue(double db, double want_db = -20) {
  return std::abs(db - want_db) < 0.3;
}
std::string Text(double a, double b) {
  return std::to_string(a) + " / " + std::to_string(b);
}

class UnseenResets : public ToldStateSim {
 protected:
  void SetUp() override {
    ToldStateSim::SetUp();
    // A little noise: every reading differs from the one before, so a
    // window's values show when a reading came.
    Simulator().Control("noise 0.5");
  }
  void TearDown() override {
    // No reading was taken more than a second after the instrument came on
    // from one that was not told its state since.
    EXPECT_EQ(Simulator().Status("untold_late"), "0")
        << "untold readings a second after the reset (seed " << seed_ << ")";
    ToldStateSim::TearDown();
  }

 public:
  unsigned seed_ = Seed();
};

// A client reading Port A (or Port B) with `gap_ms` between two reads.
void ExportReads(UnseenResets& t, bool port_b, int gap_ms, int off_ms) {
  Readings seen;
  RandomReset reset(t.Simulator(), 100, 1200, off_ms, t.seed_);
  SCOPED_TRACE("reset " + std::to_string(reset.AtMs()) + " ms into the loop, seed " +
               std::to_string(t.seed_));
  const auto cap = Clock::now() + std::chrono::seconds(15);
  for (int k = 0; !reset.ReadLongEnough() && Clock::now() < cap; ++k) {
    double out1 = 0, out2 = 0;
    const auto begun = Clock::now();
    const int status =
        port_b ? VNA_ReadPointB(1, 12, &out1, &out2) : VNA_ReadPointA(1, 12, &out1, &out2);
    seen.Add(begun, port_b ? PortBIsTrue(20 * std::log10(out1)) : PortAIsTrue(out1, out2), status,
             "read " + std::to_string(k) + ": " + Text(out1, out2));
    if (gap_ms > 0) std::this_thread::sleep_for(milliseconds(gap_ms));
  }
  seen.Expect(reset, 3);
}

// Mailbox requests of Port A one after the other over 5 to 15 MHz.
void MailboxRequests(UnseenResets& t, int off_ms) {
  Readings seen;
  RandomReset reset(t.Simulator(), 100, 1500, off_ms, t.seed_);
  SCOPED_TRACE("reset " + std::to_string(reset.AtMs()) + " ms into the loop, seed " +
               std::to_string(t.seed_));
  const auto cap = Clock::now() + std::chrono::seconds(20);
  auto begun = Clock::now();
  ToldStateSim::MailboxRequestsInARow([&](int answered, bool failed) {
    for (int i = 0; i < scan_npoints; ++i) {
      seen.Add(begun, PortAIsTrue(scanA_Rs[i], scanA_Xs[i]), failed ? 1 : 0,
               "request " + std::to_string(answered) + " at " + std::to_string(scanA_freq[i]) +
                   " MHz: " + Text(scanA_Rs[i], scanA_Xs[i]));
    }
    if (reset.ReadLongEnough() || Clock::now() > cap) return false;
    begun = Clock::now();
    return true;
  });
  seen.Expect(reset, 2 * 21);
}

enum class Tune { kPortA, kPortAWithChart, kPortB };

// Point Data at 12 MHz in Tune until it has read long enough after the
// reset, the window closed then. A reading is judged from when the one
// before it was shown.
void PointDataTune(UnseenResets& t, Tune mode, int off_ms) {
  PointWinWidth = 800;
  PointWinHeight = 600;
  pointwin_run = pointdata_on = 0;
  point_smith = point_smith_new = tone_on = voice = 0;
  if (mode == Tune::kPortAWithChart) {
    t.ScanA();  // the chart opens with a Port A scan in memory
    point_smith = 1;
    smith_open = smith_drawn = 0;
    Smith();
    point_smith_new = 1;
    ASSERT_TRUE(smith_win.IsOpen());
  }
  const bool port_b = mode == Tune::kPortB;
  if (port_b) t.EnterPortBMode();
  t.QueueDialog(" Enter Frequency (MHz)", {{1, "12"}}, ToldStateSim::kTune);
  testhook::AnswerAlways(" Hardware Reset", kIdRetry);
  Readings seen;
  std::unique_ptr<RandomReset> reset;
  auto shown = Clock::now();
  double last_a = 0, last_b = 0;
  bool closed = false;
  testhook::SetPumpHook([&] {
    if (pointwin_run == 0 || pointdata_on == 0 || closed) return;
    if (!reset) reset = std::make_unique<RandomReset>(t.Simulator(), 100, 1200, off_ms, t.seed_);
    // A reading shown (the window's values change with every reading).
    const double a = port_b ? point_s21_db : point_Rs;
    const double b = port_b ? point_s21_deg : point_Xs;
    if (a == last_a && b == last_b) return;
    last_a = a;
    last_b = b;
    seen.Add(shown, port_b ? PortBIsTrue(a) : PortAIsTrue(a, b), vna_status,
             "reading " + std::to_string(seen.list.size()) + ": " + Text(a, b));
    shown = Clock::now();
    if (reset->ReadLongEnough()) {
      closed = true;
      PostEvent(point_win, kEvClose);
    }
  });
  test::Watchdog dog(std::chrono::seconds(60), "Point Data in Tune");
  PointDataMode();
  testhook::SetPumpHook(nullptr);
  testhook::AnswerAlways(" Hardware Reset", 0);
  ASSERT_TRUE(reset);
  SCOPED_TRACE("reset " + std::to_string(reset->AtMs()) + " ms into the loop, seed " +
               std::to_string(t.seed_));
  if (vna_status != 0) seen.Add(shown, false, vna_status, "the reading that ended the loop");
  seen.Expect(*reset, 3);
  PortB_on = transmission_mode = 0;
  if (point_smith != 0) CloseWindow(smith_win);
  point_smith = point_smith_new = 0;
}

// Recycle over 5 to 15 MHz with a pause of `pause_ms`, halted once it has
// read long enough after the reset. A pass is judged from when the pass
// before it ended.
void Recycle(UnseenResets& t, int pause_ms, int off_ms) {
  recycle_delay = pause_ms;
  start_freq = 5;
  end_freq = 15;
  delta_freq = 0.5;
  testhook::AnswerAlways(" Hardware Reset", kIdRetry);
  Readings seen;
  RandomReset reset(t.Simulator(), 100, 1500, off_ms, t.seed_);
  SCOPED_TRACE("reset " + std::to_string(reset.AtMs()) + " ms into the loop, seed " +
               std::to_string(t.seed_));
  int passes = 0;
  auto begun = Clock::now();
  bool halted = false, scanning = false;
  testhook::SetPumpHook([&] {
    if (halted) return;
    if (ScanAInProgress()) {
      scanning = true;
      return;
    }
    // A pass ended (whatever the loop's count says after a failure).
    if (scanning) {
      scanning = false;
      ++passes;
      const int status = scana_ok != 1 || vna_status != 0 ? 1 : 0;
      for (int i = 0; i < scan_npoints; ++i) {
        seen.Add(begun, PortAIsTrue(scanA_Rs[i], scanA_Xs[i]), status,
                 "pass " + std::to_string(passes) + " at " + std::to_string(scanA_freq[i]) +
                     " MHz: " + Text(scanA_Rs[i], scanA_Xs[i]));
      }
      begun = Clock::now();
    }
    if (reset.ReadLongEnough()) {
      halted = true;
      DispatchCommand(kBtnHalt);
    }
  });
  test::Watchdog dog(std::chrono::seconds(60), "Recycle");
  DispatchCommand(kBtnRecycle);
  testhook::SetPumpHook(nullptr);
  testhook::AnswerAlways(" Hardware Reset", 0);
  // The pass that ended the loop, when a reading failed in it, or a query
  // of the instrument's after it (its supply) failed with a box.
  if (scana_ok != 1 || vna_status != 0 || !testhook::MsgBoxes().empty()) {
    seen.Add(begun, false, 1, "the pass that ended it");
  }
  seen.Expect(reset, 21);
}

// The Port A marker window's Recycle over three markers, closed once it has
// read long enough after the reset. A marker's reading is judged from when
// its value before was seen.
void MarkerRecycle(UnseenResets& t, int off_ms) {
  t.ThreeMarkersOnAScan();
  testhook::AnswerAlways(" Hardware Reset", kIdRetry);
  Readings seen;
  std::unique_ptr<RandomReset> reset;
  double last_rs[4] = {0, 0, 0, 0};
  auto seen_at = Clock::now();
  bool started = false, closed = false;
  testhook::SetPumpHook([&] {
    if (markerwin_open == 0 || !marker_win.IsOpen() || closed) return;
    if (!started) {
      started = true;
      reset = std::make_unique<RandomReset>(t.Simulator(), 100, 1200, off_ms, t.seed_);
      PostEvent(marker_win, kEvCommand, 3193);  // Recycle
      return;
    }
    for (int i = 1; i <= 3; ++i) {
      if (markers[i].Rs == last_rs[i]) continue;
      last_rs[i] = markers[i].Rs;
      seen.Add(seen_at, PortAIsTrue(markers[i].Rs, markers[i].Xs), vna_status,
               "marker " + std::to_string(i) + ": " + Text(markers[i].Rs, markers[i].Xs));
    }
    seen_at = Clock::now();
    if (recycle_on == 0 && vna_status != 0) seen.Add(seen_at, false, vna_status, "failed");
    if (reset->ReadLongEnough() || recycle_on == 0) {
      closed = true;
      PostEvent(marker_win, kEvCommand, 3175);  // Exit
    }
  });
  test::Watchdog dog(std::chrono::seconds(60), "the marker window's Recycle");
  MarkerCommand(1);
  testhook::SetPumpHook(nullptr);
  testhook::AnswerAlways(" Hardware Reset", 0);
  ASSERT_TRUE(reset);
  SCOPED_TRACE("reset " + std::to_string(reset->AtMs()) + " ms into the loop, seed " +
               std::to_string(t.seed_));
  seen.Expect(*reset, 3);
}

// A client reading Port B back to back through multiplexer channel 2 (a
// 6 dB pad), the instrument reset right behind the `command` of a telling
// (with `after` such commands before it): the next telling, made for a
// wait of the program's own, or for age alone. A reading is judged from
// when the reset came.
void ResetInsideTheTelling(UnseenResets& t, const char* command, int after, bool for_a_wait) {
  if (command == std::string("O") && two_osc == 0) GTEST_SKIP() << "no second oscillator";
  if (command == std::string("V") && !for_a_wait) GTEST_SKIP() << "told for age unasked";
  t.Simulator().Control("chan 2 atten:db=6");
  mux_select = 2;
  ExternalPort();
  ASSERT_EQ(vna_status, 0);
  double out1 = 0, out2 = 0;
  ASSERT_EQ(VNA_ReadPointB(1, 12, &out1, &out2), 0);
  ASSERT_TRUE(PortBIsTrue(20 * std::log10(out1), -6)) << out1;
  t.Simulator().Fault("reset on " + std::string(command) +
                      (after > 0 ? " after " + std::to_string(after) : ""));
  if (for_a_wait) DelayMs(1);
  Readings seen;
  Clock::time_point reset_at{};
  const auto cap = Clock::now() + std::chrono::seconds(15);
  for (int k = 0; Clock::now() < cap; ++k) {
    const auto begun = Clock::now();
    const int status = VNA_ReadPointB(1, 12, &out1, &out2);
    const double db = 20 * std::log10(out1);
    seen.Add(begun, PortBIsTrue(db, -6), status,
             "read " + std::to_string(k) + ": " + Text(db, out2));
    if (reset_at == Clock::time_point{} && t.Simulator().Status("faults") == "none") {
      reset_at = begun;
    }
    if (reset_at != Clock::time_point{} && Clock::now() > reset_at + kToldWithin + kReadOnFor)
      break;
  }
  ASSERT_NE(reset_at, Clock::time_point{}) << "no telling reset the instrument";
  int judged = 0;
  for (const Reading& r : seen.list) {
    if (r.begun <= reset_at + kToldWithin || r.status != 0) continue;
    ++judged;
    EXPECT_TRUE(r.is_true) << r.what;
  }
  EXPECT_GE(judged, 3);
  EXPECT_EQ(t.Simulator().Status("mux"), "2") << "the channel told again";
}

constexpr int kResets[] = {0, 10, 20, 50, 100};

std::vector<Row> Rows() {
  static std::deque<std::string> names;
  std::vector<Row> rows;
  auto add = [&rows](std::string name, std::function<void(ToldStateSim&)> run) {
    names.push_back(std::move(name));
    rows.push_back({names.back().c_str(), std::move(run)});
  };
  auto as = [](ToldStateSim& t) -> UnseenResets& { return static_cast<UnseenResets&>(t); };
  for (int off : kResets) {
    const std::string ms = ", reset " + std::to_string(off) + " ms";
    for (int gap : {0, 20, 50, 100, 140}) {
      const std::string g = " reads " + std::to_string(gap) + " ms apart";
      add("exported Port A" + g + ms,
          [=](ToldStateSim& t) { ExportReads(as(t), false, gap, off); });
      add("exported Port B" + g + ms, [=](ToldStateSim& t) { ExportReads(as(t), true, gap, off); });
    }
    add("mailbox requests in a row" + ms, [=](ToldStateSim& t) { MailboxRequests(as(t), off); });
    add("Point Data Tune, Port A" + ms,
        [=](ToldStateSim& t) { PointDataTune(as(t), Tune::kPortA, off); });
    add("Point Data Tune, Port A with its chart" + ms,
        [=](ToldStateSim& t) { PointDataTune(as(t), Tune::kPortAWithChart, off); });
    add("Point Data Tune, Port B" + ms,
        [=](ToldStateSim& t) { PointDataTune(as(t), Tune::kPortB, off); });
    add("Recycle, 300 ms pause" + ms, [=](ToldStateSim& t) { Recycle(as(t), 300, off); });
    add("marker window Recycle" + ms, [=](ToldStateSim& t) { MarkerRecycle(as(t), off); });
  }
  struct Step {
    const char* name;
    const char* command;
    int after;
  };
  // The telling's commands in the order it sends them ("O" on the
  // two-multiplier model alone): its version query, oscillator, averaging,
  // amplitude, gains, relays, DDS outputs, auto power-down, multiplexer.
  const Step steps[] = {{"V", "V", 0},     {"O", "O", 0}, {"J", "J", 0},
                        {"M", "M", 0},     {"A", "A", 0}, {"K relays", "K", 0},
                        {"K DDS", "K", 1}, {"D", "D", 0}, {"L", "L", 0}};
  for (const Step& s : steps) {
    for (bool wait : {true, false}) {
      add(std::string("inside the telling after ") + s.name +
              (wait ? ", told for a wait" : ", told for age"),
          [=](ToldStateSim& t) { ResetInsideTheTelling(as(t), s.command, s.after, wait); });
    }
  }
  return rows;
}

TEST_P(UnseenResets, NoReadingASecondAfterTheResetIsFalse) {
  const Row& row = std::get<0>(GetParam());
  SCOPED_TRACE("seed " + std::to_string(seed_));
  row.run(*this);
}

INSTANTIATE_TEST_SUITE_P(Loops, UnseenResets,
                         ::testing::Combine(::testing::ValuesIn(Rows()),
                                            ::testing::Values("uhf", "7306")),
                         RowName);

}  // namespace
}  // namespace vna
