// Replies the line repeats or disturbs, from the simulator's twice and
// stray faults: a copy of a reply that lands behind a later command at the
// same frequency, or many replies later; a stray byte inside a measurement
// reply, ahead of the temperature's two bytes, and in the band scan's
// stream (on a paced line too). Every reading is the device's or fails with
// its status; none is a copy or a shifted reply taken with status 0. Equal
// replies the instrument sends itself, at every gain step of a Port B read
// with nothing on the port, cost one "R" at most. Both models.
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "instrument/measurement_reply.h"
#include "instrument/supply.h"
#include "scan/scan_sim.h"
#include "shell/vna_exports.h"

namespace vna {
namespace {

class RepeatedReply : public ScanSimModels {
 protected:
  void BeginRepeated(std::vector<std::string> more = {}) {
    // An instrument that lets its synthesizer settle before it samples, as
    // a real one does: a copy may land between a command and its reply.
    std::vector<std::string> args = {
        "--bridge", "ideal", "--settle", "--dut", "series:r=33,l=0.47u", "--dut-b", "atten:db=40"};
    args.insert(args.end(), more.begin(), more.end());
    Begin(args);
    testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
  }

  // The raw Port A read needs a calibration loaded, which the real bridge
  // gives; the reads themselves go through the ideal one.
  void CalibrateRaw() {
    Sim().Control("bridge real");
    Calibrate(49, 51, 1);
    Sim().Control("bridge ideal");
    Sim().SetDut("series:r=33,l=0.47u");
  }

  struct Reading {
    int status;
    std::complex<double> value;
  };
  // The exported reads a client makes: Port B raw (its ratio B/A and
  // phase), Port A raw (its impedance).
  static Reading ReadB(double mhz) {
    double out1 = 0, out2 = 0;
    const int status = VNA_ReadPointB(0, mhz, &out1, &out2);
    return {status, std::polar(out1, out2)};
  }
  static Reading ReadA(double mhz) {
    double out1 = 0, out2 = 0;
    const int status = VNA_ReadPointA(2, mhz, &out1, &out2);
    return {status, {out1, out2}};
  }
  // A reading taken with status 0 that is not the device's.
  static bool False(const Reading& r, const Reading& clean) {
    return r.status == 0 && std::abs(r.value - clean.value) > 2e-3 * std::abs(clean.value);
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, RepeatedReply, ::testing::Values("uhf", "7306"));

// A client's Port B read through a 40 dB pad, and the Port A read after it
// at the same frequency. Each of the first readings (the gain ranging's) in
// turn is sent twice, its copy landing 0 to 5 ms after the next command the
// instrument answers came in: ahead of that command's reply, or behind it
// and ahead of a later one.
TEST_P(RepeatedReply, ExportedReadsAfterADoubledReplyAreTrue) {
  BeginRepeated();
  CalibrateRaw();
  const Reading clean_b = ReadB(50), clean_a = ReadA(50);
  ASSERT_EQ(clean_b.status, 0);
  ASSERT_EQ(clean_a.status, 0);
  ASSERT_NEAR(std::abs(clean_b.value), 0.01, 0.0005);
  ASSERT_NEAR(clean_a.value.imag(), 147.6, 0.5);
  int false_b = 0, false_a = 0, runs = 0, failed = 0;
  for (int copy_ms : {0, 1, 2, 5}) {
    for (int after = 0; after < 3; ++after) {
      SCOPED_TRACE("copy " + std::to_string(copy_ms) + " ms after reading " +
                   std::to_string(after));
      Sim().Fault("twice 1 " + std::to_string(copy_ms) + " after " + std::to_string(after));
      const Reading b = ReadB(50), a = ReadA(50);
      ++runs;
      false_b += False(b, clean_b);
      false_a += False(a, clean_a);
      failed += (b.status != 0) + (a.status != 0);
      EXPECT_FALSE(False(b, clean_b)) << "Port B " << std::abs(b.value);
      EXPECT_FALSE(False(a, clean_a)) << "Port A " << a.value;
      DelayMs(copy_ms + 60);  // the copy is in, whatever read took it
    }
  }
  std::printf("[ twice ] %s: %d runs, false Port B reads %d, false Port A reads %d, failed %d\n",
              GetParam(), runs, false_b, false_a, failed);
  // The link is in step again.
  EXPECT_FALSE(False(ReadB(50), clean_b));
  EXPECT_EQ(ReadA(50).status, 0);
}

// A Port B scan with the S11 trace reads Port A and then Port B at each
// point: the Port A reply sent twice must not stand for the Port B point.
TEST_P(RepeatedReply, APortBScanTakesNoPortAReplyForItsPoint) {
  BeginRepeated();
  Sim().Control("bridge real");
  CalibrateBoth(10);
  Sim().SetDutB("atten:db=20");
  PortBMode();
  plot_s11 = 1;
  int false_first = 0, runs = 0;
  int failed = 0;
  for (int copy_ms : {0, 1, 2, 5}) {
    // The scan's settling reading, then the first point's Port A and Port B
    // readings, then the second point's.
    for (int after = 0; after < 4; ++after) {
      SCOPED_TRACE("copy " + std::to_string(copy_ms) + " ms after the command after reading " +
                   std::to_string(after + 1));
      Sim().Fault("twice 1 " + std::to_string(copy_ms) + " after " + std::to_string(after));
      ScanButton(1, 10, 0.5);
      ++runs;
      failed += vna_status != 0;
      if (scanloop > 0 && std::abs(s21_dB[0] + 20) > 0.2) ++false_first;
      EXPECT_EQ(vna_status, 0);
      for (int i = 0; i < scanloop; ++i) EXPECT_NEAR(s21_dB[i], -20, 0.2) << scanB_freq[i];
      DelayMs(copy_ms + 60);
    }
  }
  std::printf("[ twice ] %s: %d Port B scans, first point false in %d, failed %d\n", GetParam(),
              runs, false_first, failed);
  plot_s11 = 0;
  PortB_on = transmission_mode = 0;
}

// A copy that lands many replies after its original: a Port B read through
// 80 dB ranges the gain through five or six readings at one frequency, and
// a copy sent 100 to 170 ms after the next command lands behind several of
// them. Every read (Port B, and the Port A read after it) is the device's
// or fails with its status: no copy is taken, however many replies came
// between, and no reply of the instrument's own is left for the next
// command.
TEST_P(RepeatedReply, ACopyManyRepliesLateIsNoReading) {
  BeginRepeated();
  CalibrateRaw();
  Sim().SetDutB("atten:db=80");
  const Reading clean_b = ReadB(50), clean_a = ReadA(50);
  ASSERT_EQ(clean_b.status, 0);
  ASSERT_EQ(clean_a.status, 0);
  ASSERT_NEAR(std::abs(clean_b.value), 1e-4, 1e-5);
  const long per_pair = [this] {
    const long before = std::stol(Sim().Status("measurements"));
    ReadB(50);
    ReadA(50);
    return std::stol(Sim().Status("measurements")) - before;
  }();
  ASSERT_GE(per_pair, 6);
  int runs = 0, false_reads = 0, failed = 0;
  for (int copy_ms : {100, 130, 170}) {
    for (long after = 0; after < per_pair; ++after) {
      SCOPED_TRACE("copy " + std::to_string(copy_ms) + " ms after the command after reading " +
                   std::to_string(after + 1));
      Sim().Fault("twice 1 " + std::to_string(copy_ms) + " after " + std::to_string(after));
      // Reads for longer than the copy takes to land.
      for (int pair = 0; pair < 3; ++pair) {
        const Reading b = ReadB(50), a = ReadA(50);
        ++runs;
        false_reads += False(b, clean_b) + False(a, clean_a);
        failed += (b.status != 0) + (a.status != 0);
        EXPECT_FALSE(False(b, clean_b)) << "Port B " << 20 * std::log10(std::abs(b.value)) << " dB";
        EXPECT_FALSE(False(a, clean_a)) << "Port A " << a.value;
      }
      DelayMs(copy_ms + 60);  // the copy is in, whatever read took it
    }
  }
  std::printf("[ twice late ] %s: %d read pairs, false reads %d, failed %d\n", GetParam(), runs,
              false_reads, failed);
  EXPECT_FALSE(False(ReadB(50), clean_b));
  EXPECT_FALSE(False(ReadA(50), clean_a));
}

// Scan B with the S11 trace stored reads Port A and Port B at each point,
// Port B ranging through 80 dB: a copy landing 100 to 170 ms late, behind
// many replies, stands for no point of either trace.
TEST_P(RepeatedReply, ACopyManyRepliesLateStandsForNoPointOfAPortBScan) {
  // At the line's pace the gain ranging of the first point spans the
  // copy's delay.
  BeginRepeated({"--pace"});
  Sim().Control("bridge real");
  CalibrateBoth(10);
  Sim().SetDutB("atten:db=80");
  PortBMode();
  plot_s11 = 1;
  ScanButton(1, 4, 0.5);
  ASSERT_EQ(vna_status, 0);
  const int points = scanloop;
  const std::vector<double> clean_s21(s21_dB, s21_dB + points);
  const std::vector<double> clean_s11(scanB_s11rl, scanB_s11rl + points);
  int runs = 0, false_points = 0, failed = 0;
  for (int copy_ms = 100; copy_ms <= 170; copy_ms += 10) {
    for (int after = 0; after < 4; ++after) {
      SCOPED_TRACE("copy " + std::to_string(copy_ms) + " ms after the command after reading " +
                   std::to_string(after + 1));
      Sim().Fault("twice 1 " + std::to_string(copy_ms) + " after " + std::to_string(after));
      Sim().Mark("dbg");
      ScanButton(1, 4, 0.5);
      ++runs;
      failed += vna_status != 0;
      for (int i = 0; i < scanloop && i < points; ++i) {
        const bool wrong = std::abs(s21_dB[i] - clean_s21[i]) > 0.5 ||
                           std::abs(scanB_s11rl[i] - clean_s11[i]) > 0.1;
        false_points += wrong && vna_status == 0;
        EXPECT_FALSE(wrong && vna_status == 0)
            << scanB_freq[i] << " MHz: " << s21_dB[i] << " dB, S11 " << scanB_s11rl[i] << " dB";
      }
      DelayMs(copy_ms + 60);
    }
  }
  std::printf("[ twice late ] %s: %d Port B scans, false points %d, failed %d\n", GetParam(), runs,
              false_points, failed);
  plot_s11 = 0;
  PortB_on = transmission_mode = 0;
}

// Nothing on Port B: every gain step reads the same reply, byte for byte.
// One step's reply asked for again and sent as the instrument's own shows
// that the gain does not change it: the later steps' equal replies are
// taken without asking again. An exported read asks "R" once at most.
TEST_P(RepeatedReply, EqualRepliesAtEveryGainStepCostOneResendAtMost) {
  BeginRepeated();
  CalibrateRaw();
  Sim().SetDutB("isolated");
  for (double mhz : {50.0, 50.0, 50.0, 20.0, 20.0, 7.5}) {
    SCOPED_TRACE(std::to_string(mhz) + " MHz");
    Sim().Mark("read");
    const long before = std::stol(Sim().Status("measurements"));
    const Reading b = ReadB(mhz);
    EXPECT_EQ(b.status, 0);
    EXPECT_LT(std::abs(b.value), 1e-5);
    EXPECT_GE(std::stol(Sim().Status("measurements")) - before, 4) << "the gain ranged through";
    int resends = 0;
    for (const auto& c : Sim().WaitForCommands(1, "read")) resends += c.size() == 1 && c[0] == 'R';
    EXPECT_LE(resends, 1);
  }
}

// A stray byte inside a measurement reply fails its checksum, and so does a
// damaged one: the reply asked for again is the instrument's whole reply,
// also when that one comes twice (right behind, or ahead of the next
// reply), and the reads after it are the device's.
TEST_P(RepeatedReply, RepliesAskedForAgainAreTheInstrumentsOwn) {
  BeginRepeated();
  CalibrateRaw();
  const Reading clean_a = ReadA(50), clean_b = ReadB(50);
  ASSERT_EQ(clean_a.status, 0);
  ASSERT_EQ(clean_b.status, 0);
  const std::vector<std::vector<const char*>> cases = {
      {"stray 1 0"},
      {"stray 1 30"},
      {"stray 1 71"},
      {"checksum 1", "twice 1 on R"},
      {"checksum 1", "twice 1 0 on R"},
  };
  for (const auto& faults : cases) {
    std::string what;
    for (const char* f : faults) {
      what += std::string(what.empty() ? "" : ", ") + f;
      Sim().Fault(f);
    }
    SCOPED_TRACE(what);
    const Reading a = ReadA(50), b = ReadB(50);
    EXPECT_EQ(a.status, 0);
    EXPECT_FALSE(False(a, clean_a)) << a.value;
    EXPECT_EQ(b.status, 0);
    EXPECT_FALSE(False(b, clean_b)) << std::abs(b.value);
    EXPECT_FALSE(False(ReadA(50), clean_a));
  }
}

// A stray byte ahead of the temperature's two bytes: the reply read is the
// stray byte and the first of them, a voltage near the sensor's zero that
// no instrument reads (-276.65 degrees C on the single-DDS model, -34.70 on
// the two-multiplier model). The query gives the true temperature, or
// fails with its status; it never hands out that value.
TEST_P(RepeatedReply, AStrayByteAheadOfTheTemperatureIsNoTemperature) {
  BeginRepeated();
  const std::string query = std::string(GetParam()) == "uhf" ? "ZU" : "ZT";
  for (const char* temp : {"25", "-10", "60"}) {
    SCOPED_TRACE(std::string(temp) + " degrees C");
    Sim().Control(std::string("temp ") + temp);
    const double clean = VNA_GetTemperature(0);
    ASSERT_NEAR(clean, std::stod(temp), 0.3);
    for (int strays = 1; strays <= 2; ++strays) {
      Sim().Fault("stray " + std::to_string(strays) + " 0 on " + query);
      const double t = VNA_GetTemperature(0);
      EXPECT_EQ(Sim().Status("faults"), "none");
      Sim().Fault("none");
      if (strays == 1) {
        EXPECT_NEAR(t, clean, 0.3) << "asked again, the reply is the instrument's own";
      } else {
        EXPECT_TRUE(std::abs(t - clean) < 0.3 || t == kStatusImpossibleTemperature) << t;
      }
      EXPECT_NEAR(VNA_GetTemperature(0), clean, 0.3) << "the next query is in step";
    }
  }
}

// A stray byte in the band scan's stream (ahead of a level, inside it,
// behind it), or a level sent twice: the pass ends at the level where the
// stream lost step, says so at that frequency, and every level drawn
// before it is the device's.
TEST_P(RepeatedReply, ABandScanThatLosesStepEndsThere) {
  BeginRepeated();
  Sim().SetDut("series:r=5,l=2u,c=240p");
  freq = 10;
  Send_Freq(1);  // the multipliers the sweep's clock depends on
  const std::vector<double> clean = BandLevels();
  ASSERT_EQ(vna_status, 0);
  ASSERT_GT(clean.size(), 400u);

  for (const char* fault : {"stray 1 0", "stray 1 1", "stray 1 2", "twice 1"}) {
    SCOPED_TRACE(fault);
    testhook::ClearLogs();
    Sim().Fault(std::string(fault) + " after 100");  // the 101st level, at 7.100 MHz
    const std::vector<double> levels = BandLevels();
    int wrong = 0;
    for (size_t i = 0; i < levels.size(); ++i) wrong += levels[i] != clean[i];
    std::printf("[ %s ] %s: %zu levels drawn, %d of them wrong\n", fault, GetParam(), levels.size(),
                wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(levels.size(), 100u) << "the pass ends at the level that lost step";
    EXPECT_EQ(vna_status, kStatusBadChecksums);
    const auto boxes = testhook::MsgBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, " Hardware Reset");
    EXPECT_NE(boxes[0].text.find("Freq =  7.100 Turn"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(BandLevels(), clean) << "the next pass is the device's again";
  }
  bandscan_mode = 0;  // else the next test's Rescan would be a band scan
}

// On a line at its own pace the stream's bytes trickle in: a stray byte
// ahead of the first level, inside it or behind it may still be on its way
// when the level's two bytes are read. The pass ends at that level all the
// same, drawing nothing.
TEST_P(RepeatedReply, ABandScanOnAPacedLineDrawsNoLevelOutOfStep) {
  BeginRepeated({"--pace"});
  Sim().SetDut("series:r=5,l=2u,c=240p");
  freq = 10;
  Send_Freq(1);
  const std::vector<double> clean = BandLevels();
  ASSERT_EQ(vna_status, 0);
  ASSERT_GT(clean.size(), 400u);
  int drawn = 0;
  for (int round = 0; round < 5; ++round) {
    for (const char* fault : {"stray 1 0", "stray 1 1", "stray 1 2"}) {
      SCOPED_TRACE(std::string(fault) + ", round " + std::to_string(round));
      testhook::ClearLogs();
      Sim().Fault(std::string(fault) + " after 0");  // the first level, at 7.000 MHz
      const std::vector<double> levels = BandLevels();
      drawn += static_cast<int>(levels.size());
      EXPECT_EQ(levels.size(), 0u) << "a level drawn from bytes out of step: " << levels[0];
      EXPECT_EQ(vna_status, kStatusBadChecksums);
      const auto boxes = testhook::MsgBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("Freq =  7 Turn"), std::string::npos) << boxes[0].text;
    }
  }
  std::printf("[ stray, paced ] %s: %d levels drawn out of step\n", GetParam(), drawn);
  EXPECT_EQ(BandLevels(), clean) << "the next pass is the device's again";
  bandscan_mode = 0;
}

}  // namespace
}  // namespace vna
