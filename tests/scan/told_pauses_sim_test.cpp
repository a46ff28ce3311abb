// The instrument switched off and on from a thread of its own while the
// program runs, as a person or a supply glitch does it, for 0, 50, 200 and
// 500 ms: inside every pause of a run (Point Data's Tune in either port,
// Recycle's pause between passes, a client's gap between two exported
// reads, the mailbox's polling between two requests), between two readings
// of a scan and between two runs. Every reading after it is the device's
// own or failed with a word, none was taken from an instrument not told its
// state since it came back on (the simulator counts those), and the run
// ends with the program holding what the instrument was told.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instrument/told_state.h"
#include "platform/store.h"
#include "scan/point_display.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "shell/mailbox.h"
#include "scan/told_state_sim.h"

namespace vna {
namespace {

using test::PowerCycler;

constexpr int kCycles[] = {0, 50, 200, 500};

// The device on Port A (75 ohm) and on Port B (a 20 dB pad), as the
// fixture connects them.
bool PortAIsTrue(double rs, double xs) {
  return std::abs(rs - 75) < 2 && std::abs(xs) < 2;
}
bool PortBIsTrue(double db) {
  return std::abs(db + 20) < 0.3;
}

long Measurements(ToldStateSim& t) {
  return std::stol(t.Simulator().Status("measurements"));
}

// What a user or a client was handed: each reading true, or a failure
// that was said (a status the caller sees, and in a window a box).
struct Seen {
  int true_readings = 0;
  std::vector<std::string> false_readings;
  bool failed = false;
  void Reading(bool is_true, const std::string& what) {
    if (is_true) {
      ++true_readings;
    } else {
      false_readings.push_back(what);
    }
  }
  // No reading false; without a failure at least `after` true ones, and a
  // failure in a window said in a box.
  void Expect(int after, bool window) const {
    EXPECT_TRUE(false_readings.empty())
        << false_readings.size() << " false readings, the first: " << false_readings.front();
    if (!failed) {
      EXPECT_GE(true_readings, after) << "true readings";
    } else if (window) {
      EXPECT_FALSE(testhook::MsgBoxes().empty()) << "a failed reading said nothing";
    }
  }
};

std::string Text(double a, double b) {
  return std::to_string(a) + " / " + std::to_string(b);
}

// Point Data at 12 MHz in Tune, in Port A or Port B mode: switched off and
// on inside the pause after its third reading, the window closed once five
// readings were taken after it.
void PointDataTune(ToldStateSim& t, bool port_b, int off_ms, bool tone = false) {
  PointWinWidth = 800;
  PointWinHeight = 600;
  pointwin_run = pointdata_on = 0;
  point_smith = point_smith_new = tone_on = voice = 0;
  tone_on = tone ? 1 : 0;  // the tone's own pause (100 ms) replaces the 300 ms one
  if (port_b) {
    t.EnterPortBMode();
  }
  t.QueueDialog(" Enter Frequency (MHz)", {{1, "12"}}, ToldStateSim::kTune);
  testhook::AnswerAlways(" Hardware Reset", kIdRetry);
  PowerCycler cycler(t.Simulator(), 3, 40, off_ms);
  Seen seen;
  long after = -1, judged = Measurements(t);
  testhook::SetPumpHook([&] {
    if (pointwin_run == 0 || pointdata_on == 0) return;
    // Judged once a reading further: what the window shows by then.
    const long now = Measurements(t);
    if (now == judged) return;
    judged = now;
    const double a = port_b ? point_s21_db : point_Rs;
    const double b = port_b ? point_s21_deg : point_Xs;
    if (vna_status != 0) {
      seen.failed = true;
    } else {
      seen.Reading(port_b ? PortBIsTrue(a) : PortAIsTrue(a, b), Text(a, b));
    }
    if (!cycler.Done()) return;
    if (after < 0) after = now;
    if (now >= after + 5) PostEvent(point_win, kEvClose);
  });
  test::Watchdog dog(std::chrono::seconds(60), "Point Data in Tune");
  PointDataMode();
  testhook::SetPumpHook(nullptr);
  testhook::AnswerAlways(" Hardware Reset", 0);
  if (vna_status != 0) seen.failed = true;  // the reading that ended the loop
  ASSERT_TRUE(cycler.Done());
  seen.Expect(3, true);
  PortB_on = transmission_mode = tone_on = 0;
}

// Recycle over 5 to 15 MHz with this pause: switched off and on inside the
// pause after the first pass, halted after the third once it is on again.
void Recycle(ToldStateSim& t, int pause_ms, int off_ms) {
  recycle_delay = pause_ms;
  start_freq = 5;
  end_freq = 15;
  delta_freq = 0.5;
  testhook::AnswerAlways(" Hardware Reset", kIdRetry);
  PowerCycler cycler(t.Simulator(), 21, std::min(60, pause_ms / 5), off_ms);
  Seen seen;
  int judged = 0;
  testhook::SetPumpHook([&] {
    if (ScanAInProgress() || ScanBInProgress()) return;
    if (recycle_scans_done > judged) {
      judged = recycle_scans_done;
      for (int i = 0; i < scan_npoints; ++i) {
        seen.Reading(PortAIsTrue(scanA_Rs[i], scanA_Xs[i]),
                     "pass " + std::to_string(judged) + " at " + std::to_string(scanA_freq[i]) +
                         " MHz: " + Text(scanA_Rs[i], scanA_Xs[i]));
      }
      if (scana_ok != 1) seen.failed = true;
    }
    if (recycle_scans_done >= 3 && cycler.Done()) DispatchCommand(kBtnHalt);
  });
  test::Watchdog dog(std::chrono::seconds(90), "Recycle");
  DispatchCommand(kBtnRecycle);
  testhook::SetPumpHook(nullptr);
  testhook::AnswerAlways(" Hardware Reset", 0);
  if (scana_ok != 1 || vna_status != 0) seen.failed = true;  // the pass that ended it
  ASSERT_TRUE(cycler.Done());
  seen.Expect(2 * 21, true);
}

// A client reading Port A (or Port B) every `gap_ms`, the instrument
// switched off and on in the gap after its second read.
void ExportReads(ToldStateSim& t, bool port_b, int gap_ms, int off_ms) {
  Seen seen;
  int last_status = -1;
  std::unique_ptr<std::thread> cycle;
  for (int k = 0; k < 6; ++k) {
    double out1 = 0, out2 = 0;
    const int status =
        port_b ? VNA_ReadPointB(1, 12, &out1, &out2) : VNA_ReadPointA(1, 12, &out1, &out2);
    last_status = status;
    if (status != 0) {
      seen.failed = true;
    } else {
      seen.Reading(port_b ? PortBIsTrue(20 * std::log10(out1)) : PortAIsTrue(out1, out2),
                   "read " + std::to_string(k) + ": " + Text(out1, out2));
    }
    if (k == 1) {
      // Off as the client's pause begins, on again from another thread.
      t.Simulator().Control("power off");
      cycle = std::make_unique<std::thread>([&t, off_ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(off_ms));
        t.Simulator().Control("power on");
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
  }
  cycle->join();
  seen.Expect(3, false);
  EXPECT_EQ(last_status, 0) << "the last read, long after the instrument came back";
}

// As ExportReads, on a link raised to 115000 baud: the instrument comes
// back at 57600, and the link is raised again before it is read.
void ExportReadsRaised(ToldStateSim& t, int off_ms) {
  t.ExportRead(false);  // a loading program's first call takes the defaults
  highbaud = 1;
  CheckComm();
  ASSERT_EQ(baudrate, kBaudHigh);
  ExportReads(t, false, 200, off_ms);
  EXPECT_EQ(baudrate, kBaudHigh);
}

// Two mailbox requests in a row, the instrument switched off and on while
// the mailbox polls between them.
void MailboxInARow(ToldStateSim& t, int off_ms) {
  Seen seen;
  int answers = 0;
  std::unique_ptr<PowerCycler> cycler;
  ToldStateSim::MailboxRequestsInARow([&](int answered, bool failed) {
    answers = answered;
    if (failed) seen.failed = true;
    for (int i = 0; i < scan_npoints; ++i) {
      seen.Reading(PortAIsTrue(scanA_Rs[i], scanA_Xs[i]),
                   "request " + std::to_string(answered) + " at " + std::to_string(scanA_freq[i]) +
                       " MHz: " + Text(scanA_Rs[i], scanA_Xs[i]));
    }
    if (answered > 1) return false;
    cycler = std::make_unique<PowerCycler>(t.Simulator(), 0, 20, off_ms);
    return true;
  });
  ASSERT_EQ(answers, 2);
  ASSERT_TRUE(cycler->Done());
  seen.Expect(2 * 21, true);
}

// A scan of 101 points switched off and on after its 30th reading.
void BetweenTwoReadings(ToldStateSim& t, int off_ms) {
  testhook::AnswerAlways(" Hardware Reset", kIdRetry);
  {
    PowerCycler cycler(t.Simulator(), 30, 2, off_ms);
    test::Watchdog dog(std::chrono::seconds(60), "a scan");
    ScanButton(5, 15, 0.1);
    cycler.Wait();
  }
  testhook::AnswerAlways(" Hardware Reset", 0);
  Seen seen;
  seen.failed = scana_ok != 1 || vna_status != 0;
  for (int i = 0; i < scan_npoints; ++i) {
    seen.Reading(PortAIsTrue(scanA_Rs[i], scanA_Xs[i]),
                 std::to_string(scanA_freq[i]) + " MHz: " + Text(scanA_Rs[i], scanA_Xs[i]));
  }
  seen.Expect(101, true);
}

// Scan A, the instrument switched off and on as the user reaches for the
// Scan button again (300 ms), Scan A again.
void BetweenTwoRuns(ToldStateSim& t, int off_ms) {
  ScanButton(5, 15, 0.5);
  std::thread person([&t, off_ms] { test::PowerCycle(t.Simulator(), off_ms); });
  DelayMs(300);
  person.join();
  ScanButton(5, 15, 0.5);
  Seen seen;
  for (int i = 0; i < scan_npoints; ++i) {
    seen.Reading(PortAIsTrue(scanA_Rs[i], scanA_Xs[i]),
                 std::to_string(scanA_freq[i]) + " MHz: " + Text(scanA_Rs[i], scanA_Xs[i]));
  }
  seen.Expect(21, false);
  EXPECT_EQ(scana_ok, 1);
}

// The rows: every pause x every cycle length.
std::vector<Row> Rows() {
  static std::deque<std::string> names;
  std::vector<Row> rows;
  auto add = [&rows](std::string name, std::function<void(ToldStateSim&)> run) {
    names.push_back(std::move(name));
    rows.push_back({names.back().c_str(), std::move(run)});
  };
  for (int off : kCycles) {
    const std::string ms = " off " + std::to_string(off) + " ms";
    add("Point Data Tune, Port A," + ms, [off](ToldStateSim& t) { PointDataTune(t, false, off); });
    add("Point Data Tune, Port B," + ms, [off](ToldStateSim& t) { PointDataTune(t, true, off); });
    add("Point Data Tune with its tone," + ms,
        [off](ToldStateSim& t) { PointDataTune(t, false, off, true); });
    // A pause shorter than an idle link: only the pause itself betrays a
    // power cycle in it (a longer one fails the next pass's readings).
    if (off < 100) {
      add("Recycle, 100 ms pause," + ms, [off](ToldStateSim& t) { Recycle(t, 100, off); });
    }
    add("Recycle, 300 ms pause," + ms, [off](ToldStateSim& t) { Recycle(t, 300, off); });
    add("Recycle, 900 ms pause," + ms, [off](ToldStateSim& t) { Recycle(t, 900, off); });
    add("exported Port A reads 200 ms apart," + ms,
        [off](ToldStateSim& t) { ExportReads(t, false, 200, off); });
    add("exported Port B reads 200 ms apart," + ms,
        [off](ToldStateSim& t) { ExportReads(t, true, 200, off); });
    add("exported Port A reads 900 ms apart," + ms,
        [off](ToldStateSim& t) { ExportReads(t, false, 900, off); });
    add("exported Port A reads 200 ms apart on the raised link," + ms,
        [off](ToldStateSim& t) { ExportReadsRaised(t, off); });
    add("mailbox requests in a row," + ms, [off](ToldStateSim& t) { MailboxInARow(t, off); });
    add("between two runs," + ms, [off](ToldStateSim& t) { BetweenTwoRuns(t, off); });
    // An instant reset between two readings that follow each other on a
    // live link cannot be seen; one that outlasts the gap fails the reading.
    if (off > 0) {
      add("between two readings of a scan," + ms,
          [off](ToldStateSim& t) { BetweenTwoReadings(t, off); });
    }
  }
  // The idle link's limit out of reach: the pause alone betrays an instant
  // reset inside it.
  const auto idle_aside = [&add](const std::string& name, std::function<void(ToldStateSim&)> run) {
    add(name + ", off 0 ms, the idle limit at 10 s", [run](ToldStateSim& t) {
      struct Limit {
        Limit() { SetIdleLinkMs(10000); }
        ~Limit() { SetIdleLinkMs(kIdleLinkMs); }
      } limit;
      run(t);
    });
  };
  idle_aside("Point Data Tune, Port A", [](ToldStateSim& t) { PointDataTune(t, false, 0); });
  idle_aside("Point Data Tune with its tone",
             [](ToldStateSim& t) { PointDataTune(t, false, 0, true); });
  idle_aside("Recycle, 300 ms pause", [](ToldStateSim& t) { Recycle(t, 300, 0); });
  idle_aside("mailbox requests in a row", [](ToldStateSim& t) { MailboxInARow(t, 0); });
  // A query answered between the power cycle and the read: the link is no
  // longer idle when the read comes, yet the instrument forgot everything.
  add("exported Port B read after a temperature query", [](ToldStateSim& t) {
    t.ExportReadB(0.1);
    test::PowerCycle(t.Simulator());
    VNA_GetTemperature(0);
    t.ExportReadB(0.1);
  });
  return rows;
}

class ToldPauses : public ToldStateSim {};

TEST_P(ToldPauses, EveryReadingAfterAPowerCycleIsTrueOrSaidToHaveFailed) {
  const Row& row = std::get<0>(GetParam());
  row.run(*this);
  ExpectTold();
}

// A client's armed sync goes out just before the point it marks: after the
// telling a read that follows a pause begins with, not ahead of it.
class SyncAfterTelling : public ScanSimModels {};

TEST_P(SyncAfterTelling, TheSyncMarkGoesJustBeforeThePoint) {
  Begin();
  Calibrate(5, 15, 0.5);
  Sim().SetDut("r=75");
  double out1 = 0, out2 = 0;
  ASSERT_EQ(VNA_ReadPointA(1, 10, &out1, &out2), 0);
  ASSERT_EQ(VNA_Sync(2), 0);
  test::PowerCycle(Sim(), 200);
  Sim().Mark("read");
  ASSERT_EQ(VNA_ReadPointA(1, 10, &out1, &out2), 0);
  EXPECT_NEAR(out1, 75, 2);
  VNA_Sync(0);
  const std::vector<Command> sent = SentSince("read");
  std::string letters;
  for (const Command& c : sent) letters += static_cast<char>(c[0]);
  const std::string measure = model_ == "uhf" ? "E" : "U";
  // The telling (from the version query to the auto power-down), the sync,
  // the point.
  EXPECT_EQ(letters.front(), 'V') << letters;
  const size_t sync = letters.find('Z');
  ASSERT_NE(sync, std::string::npos) << letters;
  EXPECT_EQ(sent[sync], Command({'Z', '2'}));
  EXPECT_LT(letters.rfind('D'), sync) << letters;
  EXPECT_EQ(letters.substr(sync + 1), measure) << letters;
  EXPECT_EQ(Sim().Status("untold"), "0");
}

INSTANTIATE_TEST_SUITE_P(BothModels, SyncAfterTelling, ::testing::Values("uhf", "7306"));

INSTANTIATE_TEST_SUITE_P(Pauses, ToldPauses,
                         ::testing::Combine(::testing::ValuesIn(Rows()),
                                            ::testing::Values("uhf", "7306")),
                         RowName);

}  // namespace
}  // namespace vna
