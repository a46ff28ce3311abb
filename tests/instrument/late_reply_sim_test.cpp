// A reply that comes after its reader gave up, from the simulator's late
// fault: the read fails, and from then on every reader takes only its own
// command's reply. Each later reading is the device's value or fails with a
// status, never the late reply with status 0, whether the late reply lands
// before the next command or after it was written. Both models.
#include <complex>
#include <string>
#include <vector>

#include "instrument/commands.h"
#include "instrument/measurement_reply.h"
#include "instrument/point_reads.h"
#include "instrument/serial_link.h"
#include "instrument/supply.h"
#include "instrument/told_state.h"
#include "instrument/version.h"
#include "platform/clock.h"
#include "platform/testhook.h"
#include "platform/ui.h"
#include "point_sim.h"
#include "shell/vna_exports.h"

namespace vna {
namespace {

// Past the 500 empty reads a measurement reply gets, well before a second wait.
constexpr int kLateMs = 800;

class LateReply : public PointSim, public ::testing::WithParamInterface<const char*> {
 protected:
  void Begin() {
    Start(GetParam(),
          {"--bridge", "ideal", "--dut", "series:r=33,l=0.47u", "--dut-b", "atten:db=20"});
    average = 1;
    AverageADC(average);
    // What a person answers to the boxes of a failed reading.
    testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
    testhook::AnswerAlways(" Batt Voltage Data Error", kIdOk);
    testhook::AnswerAlways(" Comm Port Problem 2951", kIdOk);
    testhook::AnswerAlways(" Comm Port Problem 3742", kIdOk);
  }

  struct Reading {
    int status;
    std::complex<double> value;  // Port A: the raw impedance; Port B: the raw ratio B/A
  };
  static Reading Measure(char port, double mhz) {
    freq = mhz;
    if (port == 'A') {
      ReadPoint_A(0);
      return {vna_status, {Rsm, Xsm}};
    }
    transmission_mode = 1;
    ReadPoint_B(0);
    transmission_mode = 0;
    return {vna_status, std::polar(MagLoad / MagRef, Delta_Phase)};
  }
  // A reading that is the one taken before any fault, or a failure.
  static void TrueOrFailed(const Reading& r, const Reading& clean, const std::string& what) {
    if (r.status != 0) return;
    EXPECT_LT(std::abs(r.value - clean.value), 1e-3 * std::abs(clean.value))
        << what << ": " << r.value << " with status 0, the device gives " << clean.value;
  }
  // The measurement whose reply the simulator holds back; it fails (the fit
  // of the words still held may add its weak-reference flag).
  void LateMeasurement(char port, double mhz, int late_ms = kLateMs) {
    Sim().Fault("late 1 " + std::to_string(late_ms));
    EXPECT_EQ(Measure(port, mhz).status & ~kStatusWeakReference, kStatusNoData);
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, LateReply, ::testing::Values("uhf", "7306"));

// The measurement reply: the late reply lands before the next command, or
// behind it, at another frequency or at the same one on the other port.
TEST_P(LateReply, MeasurementsAfterALateReplyAreTrue) {
  Begin();
  const std::vector<std::pair<char, double>> points = {{'A', 50}, {'A', 100}, {'B', 100}};
  std::vector<Reading> clean;
  for (const auto& [port, mhz] : points) {
    clean.push_back(Measure(port, mhz));
    ASSERT_EQ(clean.back().status, 0);
  }
  const struct {
    const char* what;
    int late;     // index of the point whose reply comes late
    int wait_ms;  // before the next command
    std::vector<int> next;
  } cases[] = {
      {"landing before the next command", 0, 600, {1, 2, 0}},
      {"landing behind the next command", 0, 0, {1, 1}},
      {"behind a read of the other port at its frequency", 1, 0, {2, 2}},
      {"of Port B, behind a read of Port A", 2, 0, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LateMeasurement(points[c.late].first, points[c.late].second);
    if (c.wait_ms > 0) DelayMs(c.wait_ms);
    Reading last{};
    for (int i : c.next) {
      last = Measure(points[i].first, points[i].second);
      TrueOrFailed(
          last, clean[i],
          std::string(1, points[i].first) + " at " + std::to_string(points[i].second) + " MHz");
    }
    EXPECT_EQ(last.status, 0) << "the link is in step again";
  }
}

// The short replies, each late itself: the value changes meanwhile, and the
// next query gives the new one (or fails), never the late reply's.
struct ShortReader {
  const char* name;
  const char* on;      // the command the fault waits for (the model's own for "Z")
  int late_ms;         // past the reader's own wait
  const char* change;  // the simulator's value set meanwhile
  void (*read)();
  double (*value)();  // what the reader read
  double want;        // the value set, as the reader gives it
  double within;      // the reply's resolution
  int failed;         // the reader's status for a missing reply
};

double Supply() {
  return dc_voltage;
}
double Temperature() {
  return temperature_F;
}
double ExtPortVolts() {
  return extport_volts;
}
const ShortReader kShortReaders[] = {
    {"supply", "B", 5600, "supply 12.5", GetBattV, Supply, 12.5, 0.01, 171},
    {"temperature", "Z", 10600, "temp 40", ReadTemperature, Temperature, 104, 0.5, 34516},
    {"external port", "L", 5600, "extport 2.5", ExternalPort, ExtPortVolts, 2.5, 0.002, 10},
};

class LateShortReply : public LateReply {
 protected:
  void Check(const ShortReader& r) {
    SCOPED_TRACE(r.name);
    const std::string on = std::string(r.on) == "Z" ? (model_uhf ? "ZU" : "ZT") : r.on;
    Sim().Fault("late 1 " + std::to_string(r.late_ms) + " on " + on);
    vna_status = 0;
    r.read();
    EXPECT_EQ(vna_status, r.failed);
    Sim().Control(r.change);
    vna_status = 0;
    r.read();
    if (vna_status == 0) {
      EXPECT_NEAR(r.value(), r.want, r.within);
    }
    vna_status = 0;
    r.read();
    EXPECT_EQ(vna_status, 0);
    EXPECT_NEAR(r.value(), r.want, r.within);
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, LateShortReply, ::testing::Values("uhf", "7306"));

TEST_P(LateShortReply, Supply) {
  Begin();
  Check(kShortReaders[0]);
}

TEST_P(LateShortReply, Temperature) {
  Begin();
  Check(kShortReaders[1]);
}

TEST_P(LateShortReply, ExternalPort) {
  Begin();
  Check(kShortReaders[2]);
}

// A late measurement reply landing while another reader waits for its own:
// the supply, the temperature, the external port and the version query.
// At these frequencies the reply begins with the byte "@" (its tuning word
// is a quarter of the clock): the version query must not end there.
TEST_P(LateReply, OtherReadersAfterALateMeasurementAreTrue) {
  Begin();
  const double at = model_uhf ? 175 : 100;
  ASSERT_EQ(Measure('A', at).status, 0);
  ASSERT_EQ(rx_buf[0], '@');
  GetVersion(0);
  ASSERT_EQ(comm_ok, 1);
  const std::string version = msg_text;
  const struct {
    const char* name;
    void (*read)();
    double (*value)();
    double want, within;
  } readers[] = {
      {"supply", GetBattV, Supply, 13.8, 0.01},
      {"temperature", ReadTemperature, Temperature, 77, 0.5},
      {"external port", ExternalPort, ExtPortVolts, 1.65, 0.002},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    LateMeasurement('A', at);
    vna_status = 0;
    dc_voltage = temperature_F = extport_volts = -1;
    r.read();
    if (vna_status == 0) {
      EXPECT_NEAR(r.value(), r.want, r.within);
    }
  }
  // The version query gives up 200 ms after its command: the late reply
  // lands within them.
  LateMeasurement('A', at, 650);
  GetVersion(0);
  if (vna_status == 0) {
    EXPECT_EQ(comm_ok, 1);
    EXPECT_EQ(msg_text, version);
  }
  // The version query's own reply late, landing behind the supply query.
  Sim().Fault("late 1 400 on V");
  GetVersion(0);
  EXPECT_EQ(vna_status, 10137);
  vna_status = 0;
  GetBattV();
  if (vna_status == 0) {
    EXPECT_NEAR(dc_voltage, 13.8, 0.01);
  }
  EXPECT_EQ(Measure('A', at).status, 0);
}

// On a link raised to 115000 baud a telling first asks the version at the
// link's speed; a reply later than that query's 200 ms lands behind the
// telling, or behind the command of the reading after it: the reading is
// the device's.
TEST_P(LateReply, AVersionReplyLateInATellingLeavesTheNextReadingTrue) {
  Begin();
  highbaud = 1;
  CheckComm();
  ASSERT_EQ(baudrate, kBaudHigh);
  relayA = relayB = 1;
  ProgRelay(3);
  const Reading clean = Measure('A', 50);
  ASSERT_EQ(clean.status, 0);
  for (int late_ms : {250, 400, 700}) {
    SCOPED_TRACE("the version reply " + std::to_string(late_ms) + " ms late");
    Sim().Fault("late 1 " + std::to_string(late_ms) + " on V");
    InstrumentStateUntold();  // as after a box: the next reading tells it first
    const Reading r = Measure('A', 50);
    EXPECT_EQ(r.status, 0);
    TrueOrFailed(r, clean, "A at 50 MHz");
    EXPECT_EQ(Measure('A', 50).status, 0);
  }
  EXPECT_EQ(baudrate, kBaudHigh);
}

// An instrument that falls silent: the read that finds it so gives up,
// and the version query of the next read's telling waits long for the
// reply it may still owe (an instrument that stalled answers that first).
// Once that wait got no byte at all, the instrument is silent, not
// stalled: each later read's query waits as for any version reply, not the
// owed reply's time again. Once the instrument answers, a read is taken.
TEST_P(LateReply, ASilentInstrumentIsNotWaitedForAsOwingAReply) {
  Begin();
  double out1 = 0, out2 = 0;
  ASSERT_EQ(VNA_ReadPointB(0, 50, &out1, &out2), 0);
  Sim().Fault("silence");
  EXPECT_EQ(VNA_ReadPointB(0, 50, &out1, &out2), kStatusNoData);  // found silent
  EXPECT_EQ(VNA_ReadPointB(0, 50, &out1, &out2), kStatusNoData);  // the owed reply waited for
  for (int read = 0; read < 3; ++read) {
    const uint64_t start = TickMs64();
    EXPECT_EQ(VNA_ReadPointB(0, 50, &out1, &out2), kStatusNoData);
    EXPECT_LT(TickMs64() - start, static_cast<uint64_t>(kOwedReplyWaitMs))
        << "a silent instrument waited for as owing a reply";
  }
  Sim().Fault("none");
  EXPECT_EQ(VNA_ReadPointB(0, 50, &out1, &out2), 0);
  EXPECT_NEAR(out1, 0.1, 0.005);
}

}  // namespace
}  // namespace vna
