// A reply damaged or repeated on the line during a calibration: one stray
// byte in one measurement reply of "PORT B CAL" or of a Port A
// calibration, a damaged checksum, or a copy landing late, at places spread
// over the gain ranges and the passes. A damaged reply fails its checksum
// and is asked for again, as anywhere else; a copy is recognised however
// many replies came between: the calibration measures the same records as
// one on a clean line, or it fails and says so. It never saves a false
// record as complete, nor blames the RF input for a shifted reply. Both
// models; each prints its row of true, failed with a word, and false runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calibration/cal_port_b.h"
#include "calibration/cal_sim.h"
#include "instrument/commands.h"
#include "shell/state.h"
#include "support/shell_fixture.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

constexpr int kPoints = 12;  // 1 .. 28.5 MHz in 2.5 MHz steps

// The caption of the box that blames the RF input.
const char kOverload[] = "  RF INPUT OVERLOAD ";

// The faults, as the simulator's control channel takes them, before their
// placement: one stray zero byte ahead of a reply (every word shifted by a
// byte) or inside it, a damaged checksum, and a reply sent twice, its copy
// landing 100 or 170 ms after the next command, behind several replies.
struct Fault {
  const char* name;
  const char* fault;
};
using Faults = std::vector<Fault>;
const Faults kDamaged = {
    {"stray byte ahead", "stray 1 0"},
    {"stray byte inside", "stray 1 37"},
    {"damaged checksum", "checksum 1"},
};
const Faults kCopied = {
    {"copy 100 ms late", "twice 1 100"},
    {"copy 170 ms late", "twice 1 170"},
};

class DamagedReplyCal : public CalSim, public ::testing::WithParamInterface<std::string> {
 protected:
  // A simulator that paces its bytes at the line's speed and lets its
  // synthesizer settle, as an instrument does: a copy may land between a
  // command and its reply.
  void BeginModel() {
    Begin(GetParam(), {"--pace", "--settle"});
    average = 16;
    AverageADC(16);
    DDS_Amplitude = 100;
    ExtensionLength = 0;
    ExtensionFlag = 0;
    calB_only = 0;
    autorange = 0;
    delay_offset = 0;
  }
  void TearDown() override {
    calB_only = 0;
    CalSim::TearDown();
  }

  // A Port A calibration in force, as the Port B one is combined with, and
  // a Port B calibration before it that no record measured here equals.
  static void PortAInForce() {
    for (int i = 0; i < kPoints; ++i) {
      CalDataA[i].freq = 1 + 2.5 * i;
      CalDataB[i] = CalPointB{CalDataA[i].freq, 7, 7, 1, 1};
    }
    cal_points = kPoints;
    MaxCalANdx = kPoints - 1;
    cal_start_freq = 1;
    cal_end_freq = CalDataA[kPoints - 1].freq;
    PortA_cal = cal_valid = 1;
    PortB_cal = 0;
    RngGain[2] = 5.25;
    Rng[2] = 0.125;
  }

  // "PORT B CAL" as the Calibrate menu runs it, the through connected at
  // its prompt; every box it may end with is answered. True when it ended
  // complete.
  bool RunPortBOnly() {
    PortAInForce();
    testhook::Reset();  // what a run before left unanswered
    AnswerBox(kIdOk, " Cal Port B only ");
    AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
    testhook::AnswerAlways(" Port B Cal", kIdOk);
    testhook::AnswerAlways(" Cal Problem", kIdOk);
    testhook::AnswerAlways(" Check through cable", kIdNo);
    testhook::AnswerAlways(kOverload, kIdOk);
    testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
    calB_only = 1;
    {
      Watchdog dog(std::chrono::seconds(100), "a Port B calibration");
      CalB();
    }
    calB_only = 0;
    return calB_error == 0 && PortB_cal == 1;
  }

  // A band calibration from 1 to 21 MHz by 1 as a person takes it, Port A
  // only, saved; every box it may end with is answered. True when it ended
  // complete.
  bool RunPortA(const std::string& file) {
    testhook::Reset();  // what a run before left unanswered
    testhook::AnswerAlways(" Calibration", kIdOk);
    testhook::AnswerAlways("  Cal Problem", kIdOk);
    testhook::AnswerAlways(kOverload, kIdOk);
    testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
    AnswerLimits("1", "21", "1");
    AnswerPrompt("short");
    AnswerPrompt("open");
    AnswerPrompt("load");
    AnswerRstd("50");
    AnswerSave("line", file);
    RunBandCal();
    return vna_status == 0 && PortA_cal == 1 && cal_unsaved == 0 && testhook::PendingAnswers() == 0;
  }

  // The measurement replies the simulator sent so far.
  long Readings() { return std::stol(Sim().Status("readings")); }
  // Four readings spread over a calibration of n readings, its first and
  // its last among them.
  static std::vector<int> Spread(long n) {
    std::vector<int> at;
    for (int k = 0; k < 4; ++k) at.push_back(static_cast<int>(k * (n - 1) / 3));
    return at;
  }

  // Whether any box was shown but the ones a complete calibration shows.
  bool SaidAFailure(const std::vector<std::string>& complete) const {
    for (const std::string& c : Captions()) {
      if (std::find(complete.begin(), complete.end(), c) == complete.end()) return true;
    }
    return false;
  }
  void Survey(const char* reader, const Faults& faults, long readings,
              const std::function<bool()>& run, const std::function<int()>& judge,
              const std::function<bool()>& kept, const std::vector<std::string>& complete);
  void PortACalibration(const Faults& faults);
  bool Blamed(const std::string& caption) const {
    for (const std::string& c : Captions()) {
      if (c == caption) return true;
    }
    return false;
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, DamagedReplyCal, ::testing::Values("uhf", "7306"));

bool SameRecordB(const CalPointB& a, const CalPointB& b) {
  auto same = [](double x, double y) { return std::abs(x - y) <= 1e-9 * (std::abs(y) + 1e-9); };
  return same(a.freq, b.freq) && same(a.ratio_low, b.ratio_low) && same(a.phase_low, b.phase_low) &&
         same(a.ratio_high, b.ratio_high) && same(a.phase_high, b.phase_high);
}

// Each fault at four readings spread over a calibration: `run` runs it and
// says whether it ended complete, `judge` counts the records that differ
// from the clean calibration's, `kept` whether a failed one left the
// calibration in force before it; `complete` lists the boxes a complete
// calibration shows. Prints a row per fault.
void DamagedReplyCal::Survey(const char* reader, const Faults& faults, long readings,
                             const std::function<bool()>& run, const std::function<int()>& judge,
                             const std::function<bool()>& kept,
                             const std::vector<std::string>& complete) {
  for (const Fault& f : faults) {
    int true_runs = 0, said = 0, false_runs = 0;
    for (int after : Spread(readings)) {
      SCOPED_TRACE(std::string(f.name) + " at reading " + std::to_string(after + 1));
      Sim().Fault(std::string(f.fault) + " after " + std::to_string(after));
      const bool done = run();
      EXPECT_FALSE(Blamed(kOverload)) << "the RF input blamed";
      if (done) {
        const int wrong = judge();
        EXPECT_EQ(wrong, 0) << "a complete calibration with false records";
        (wrong == 0 ? true_runs : false_runs) += 1;
      } else {
        EXPECT_TRUE(SaidAFailure(complete)) << "failed without a word";
        EXPECT_TRUE(kept()) << "the calibration before it lost";
        said += SaidAFailure(complete);
      }
      EXPECT_EQ(Sim().Status("faults"), "none") << "the fault never struck";
      DelayMs(250);  // a copy is in, whatever took it
      Sim().Fault("none");
    }
    std::printf("[ table ] %s | %s | %s: true %d, failed with a word %d, false %d\n", reader,
                GetParam().c_str(), f.name, true_runs, said, false_runs);
  }
}

// "PORT B CAL": a fault in the gain ranges at 1 MHz or in the through
// passes. Each calibration is the clean one, record for record, or a
// failure said in a box that keeps the Port B calibration before it.
TEST_P(DamagedReplyCal, PortBCal) {
  BeginModel();
  ASSERT_TRUE(RunPortBOnly());  // the multipliers' first change read over
  const long before = Readings();
  ASSERT_TRUE(RunPortBOnly());
  const std::vector<CalPointB> clean(CalDataB, CalDataB + kPoints);
  const std::vector<double> clean_gain(RngGain + 1, RngGain + 6);
  Faults faults = kDamaged;
  faults.insert(faults.end(), kCopied.begin(), kCopied.end());
  Survey(
      "PORT B CAL", faults, Readings() - before, [this] { return RunPortBOnly(); },
      [&] {
        int wrong = 0;
        for (int i = 0; i < kPoints; ++i) wrong += !SameRecordB(CalDataB[i], clean[i]);
        for (int r = 1; r <= 5; ++r) wrong += std::abs(RngGain[r] - clean_gain[r - 1]) > 1e-9;
        return wrong;
      },
      [] { return CalDataB[3].ratio_low == 7; }, {" Cal Port B only ", " Port B Cal"});
}

// A Port A calibration: a fault in its short, open or standard-resistor
// pass. The tables are the clean calibration's, or the calibration failed
// and said so, the calibration before it read back. The damaged replies
// and the copies in two tests, each within a test's time.
void DamagedReplyCal::PortACalibration(const Faults& faults) {
  BeginModel();
  ASSERT_TRUE(RunPortA("clean.vcal"));  // the multipliers' first change read over
  const long before = Readings();
  ASSERT_TRUE(RunPortA("clean.vcal"));
  const int points = cal_points;
  const std::vector<CalPointA> clean(CalDataA, CalDataA + points);
  Survey(
      "Port A calibration", faults, Readings() - before, [this] { return RunPortA("faulty.vcal"); },
      [&] {
        int wrong = cal_points != points;
        for (int i = 0; i < std::min(points, cal_points); ++i) {
          const CalPointA& a = CalDataA[i];
          const CalPointA& b = clean[i];
          wrong += a.freq != b.freq || std::abs(a.shortR - b.shortR) > 1e-9 ||
                   std::abs(a.shortX - b.shortX) > 1e-9 || std::abs(a.openR - b.openR) > 1e-6 ||
                   std::abs(a.openX - b.openX) > 1e-6 || std::abs(a.stdR - b.stdR) > 1e-9 ||
                   std::abs(a.stdX - b.stdX) > 1e-9;
        }
        return wrong;
      },
      [&] { return cal_points == points && CalDataA[5].stdR == clean[5].stdR; },
      {" Cal B Option ", " Calibration"});
}

TEST_P(DamagedReplyCal, PortACalibrationDamaged) {
  PortACalibration(kDamaged);
}

TEST_P(DamagedReplyCal, PortACalibrationCopied) {
  PortACalibration(kCopied);
}

}  // namespace
}  // namespace vna::test
