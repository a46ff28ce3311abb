// A reply damaged on the line during a calibration: one stray byte in one
// measurement reply of "PORT B CAL" or of a Port A calibration, at places
// spread over the gain ranges and the passes. The reply fails its checksum
// and is asked for again, as anywhere else: the calibration measures the
// same records as one on a clean line, or it fails and says so. It never
// saves a false record as complete, nor blames the RF input for a shifted
// reply. Both models.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

class DamagedReplyCal : public CalSim, public ::testing::WithParamInterface<std::string> {
 protected:
  void BeginModel() {
    Begin(GetParam());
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
    AnswerBox(kIdNo, " Cal B Option ");
    AnswerPrompt("");  // save
    AnswerDialog(" Enter a comment", {{1, "line"}}, 2);
    testhook::QueueFileAnswer(dir / file);
    RunBandCal();
    return vna_status == 0 && PortA_cal == 1 && cal_unsaved == 0 && testhook::PendingAnswers() == 0;
  }

  // The measurement replies the simulator sent so far.
  long Readings() { return std::stol(Sim().Status("measurements")); }
  // Six readings spread over a calibration of n readings, its first and its
  // last among them.
  static std::vector<int> Spread(long n) {
    std::vector<int> at;
    for (int k = 0; k < 6; ++k) at.push_back(static_cast<int>(k * (n - 1) / 5));
    return at;
  }

  // Whether any box was shown but the ones a complete calibration shows.
  bool SaidAFailure(const std::vector<std::string>& complete) const {
    for (const std::string& c : Captions()) {
      if (std::find(complete.begin(), complete.end(), c) == complete.end()) return true;
    }
    return false;
  }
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

// One stray zero byte in one reply of "PORT B CAL": ahead of it (every word
// shifted by a byte) or inside it, in the gain ranges at 1 MHz or in the
// through passes. Each calibration is either the clean one, record for
// record, or a failure said in a box that keeps the Port B calibration
// before it.
TEST_P(DamagedReplyCal, AStrayByteInPortBCalIsAskedForAgain) {
  BeginModel();
  ASSERT_TRUE(RunPortBOnly());  // the multipliers' first change read over
  const long before = Readings();
  ASSERT_TRUE(RunPortBOnly());
  const std::vector<CalPointB> clean(CalDataB, CalDataB + kPoints);
  const std::vector<double> clean_gain(RngGain + 1, RngGain + 6);
  int complete = 0, failed = 0, false_records = 0;
  for (int after : Spread(Readings() - before)) {
    for (int at : {0, 37}) {
      SCOPED_TRACE("stray byte at " + std::to_string(at) + " of reading " +
                   std::to_string(after + 1));
      Sim().Fault("stray 1 " + std::to_string(at) + " after " + std::to_string(after));
      const bool done = RunPortBOnly();
      EXPECT_FALSE(Blamed(kOverload));
      if (done) {
        ++complete;
        int wrong = 0;
        for (int i = 0; i < kPoints; ++i) wrong += !SameRecordB(CalDataB[i], clean[i]);
        for (int r = 1; r <= 5; ++r) wrong += std::abs(RngGain[r] - clean_gain[r - 1]) > 1e-9;
        false_records += wrong;
        EXPECT_EQ(wrong, 0) << "a complete calibration with false records";
      } else {
        ++failed;
        EXPECT_TRUE(SaidAFailure({" Cal Port B only ", " Port B Cal"})) << "failed without a word";
        EXPECT_EQ(CalDataB[3].ratio_low, 7) << "the calibration before it is kept";
      }
      EXPECT_EQ(Sim().Status("faults"), "none") << "the fault never struck";
      Sim().Fault("none");
    }
  }
  std::printf("[ stray ] PORT B CAL %s: complete %d, failed %d, false records %d\n",
              GetParam().c_str(), complete, failed, false_records);
}

// One stray zero byte in one reply of a Port A calibration, in its short,
// open and standard-resistor passes: the tables are the clean
// calibration's, or the calibration failed and said so; the RF input is
// never blamed.
TEST_P(DamagedReplyCal, AStrayByteInAPortACalibrationIsAskedForAgain) {
  BeginModel();
  ASSERT_TRUE(RunPortA("clean.vcal"));  // the multipliers' first change read over
  const long before = Readings();
  ASSERT_TRUE(RunPortA("clean.vcal"));
  const int points = cal_points;
  const std::vector<CalPointA> clean(CalDataA, CalDataA + points);
  int complete = 0, failed = 0, false_records = 0;
  for (int after : Spread(Readings() - before)) {
    for (int at : {0, 37}) {
      SCOPED_TRACE("stray byte at " + std::to_string(at) + " of reading " +
                   std::to_string(after + 1));
      Sim().Fault("stray 1 " + std::to_string(at) + " after " + std::to_string(after));
      const bool done = RunPortA("stray.vcal");
      EXPECT_FALSE(Blamed(kOverload));
      if (done) {
        ++complete;
        int wrong = cal_points != points;
        for (int i = 0; i < std::min(points, cal_points); ++i) {
          const CalPointA& a = CalDataA[i];
          const CalPointA& b = clean[i];
          wrong += a.freq != b.freq || std::abs(a.shortR - b.shortR) > 1e-9 ||
                   std::abs(a.shortX - b.shortX) > 1e-9 || std::abs(a.openR - b.openR) > 1e-6 ||
                   std::abs(a.openX - b.openX) > 1e-6 || std::abs(a.stdR - b.stdR) > 1e-9 ||
                   std::abs(a.stdX - b.stdX) > 1e-9;
        }
        false_records += wrong;
        EXPECT_EQ(wrong, 0) << "a complete calibration with false records";
      } else {
        ++failed;
        EXPECT_TRUE(SaidAFailure({" Cal B Option ", " Calibration"})) << "failed without a word";
      }
      EXPECT_EQ(Sim().Status("faults"), "none") << "the fault never struck";
      Sim().Fault("none");
    }
  }
  std::printf("[ stray ] Port A calibration %s: complete %d, failed %d, false records %d\n",
              GetParam().c_str(), complete, failed, false_records);
}

}  // namespace
}  // namespace vna::test
