// The exported functions as another program uses them: a plain C program
// loads libvna.so with dlopen and drives the simulator of each model (see
// exports_client.c). This side makes the calibration it loads, on the real
// bridge, and reads the simulator's byte log afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/state.h"
#include "platform/serial.h"
#include "platform/testhook.h"
#include "scan/scan_sim.h"
#include "shell/vna_exports.h"
#include "support/file_lines.h"
#include "support/process.h"

namespace vna {
namespace {

struct ModelCase {
  const char* model;
  const char* maxfreq;
};

class ExportsTest : public ScanSim, public ::testing::WithParamInterface<ModelCase> {
 protected:
  ExportsTest() { model_ = GetParam().model; }

  // Both ports calibrated on the real bridge, as a person calibrates them,
  // into a file for the client.
  std::string CalibrateAndSave(double start = 1, double end = 100, double step = 1) {
    Calibrate(start, end, step);
    cal_delta_freq = step;
    PortB_on = transmission_mode = 1;
    RunThroughCal();
    return SavedAs("real_bridge.vcal");
  }
  // The calibration in force saved as `name` in the test's folder.
  std::string SavedAs(const std::string& name) {
    const std::string cal = dir_ / name;
    testhook::QueueFileAnswer(cal);
    EXPECT_TRUE(SaveCalFile());
    return cal;
  }

  // The port handed to the client (it is exclusive), which runs `part` of
  // its checks against the simulator: an ideal bridge, r=75 on Port A, a
  // through connection on Port B.
  void RunClient(const std::string& part, const std::string& cal,
                 std::vector<std::string> env = {}) {
    SerialClose(hcom);
    hcom = kInvalidPort;
    Sim().Control("bridge ideal");
    Sim().SetDut("r=75");
    Sim().SetDutB("thru");
    env.insert(env.end(),
               {"VNA_COM1=" + Sim().Link(), "VNA_COM99=" + (dir_ / "no-device"),
                "VNA_PROGRAM_DIR=" + dir_.path(), "VNA_DRIVE_ROOT=" + (dir_ / "drives")});
    const pid_t pid =
        test::StartProcess({EXPORTS_CLIENT, LIBVNA_FILE, VNA_BINARY_DIR "/bin/vna-sim",
                            Sim().Folder() + "/control", GetParam().maxfreq, cal, part},
                           env);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(test::WaitProcess(pid, std::chrono::seconds(200)), 0)
        << "the client's FAIL lines say what went wrong";
    EXPECT_EQ(Sim().Status("protocolerrors"), "0") << Sim().StderrText();
  }

  testing::TempDir dir_;
};

bool HasCommand(const std::vector<Command>& sent, const Command& c) {
  return std::find(sent.begin(), sent.end(), c) != sent.end();
}

TEST_P(ExportsTest, AProgramLoadingTheLibraryDrivesTheInstrument) {
  Begin();
  const std::string cal = CalibrateAndSave();
  RunClient("tour", cal);
  // Opening switches the automatic power-down off; closing sends nothing.
  const std::vector<Command> opened = Sim().CommandsSince("open");
  const std::vector<Command> until_opened(
      opened.begin(), opened.end() - static_cast<long>(Sim().CommandsSince("opened").size()));
  EXPECT_TRUE(HasCommand(until_opened, Cmd("D0")));
  EXPECT_FALSE(HasCommand(Sim().CommandsSince("close"), Cmd("D0")));
}

// VNA_ReadPointB reads Port B as the Port B scan does: the gain ranged from
// step 1 whatever step the application's last scan left on the instrument,
// this point's ratio corrected; and after VNA_InitVars the instrument runs
// what the settings say (the oscillator the frequency is programmed for).
TEST_P(ExportsTest, PortBReadsRangeTheGainWhateverStepTheInstrumentWasLeftOn) {
  Begin();
  const std::string cal = CalibrateAndSave();
  // A Port B scan of a weak signal leaves the instrument on a high gain step
  // (at high sensitivity on the single-DDS model) for the next program.
  PortBMode();
  Sim().SetDutB("atten:db=70");
  ScanButton(1, 59, 2);
  ASSERT_EQ(vna_status, 0);
  ASSERT_GE(std::stoi(Sim().Status("gainB")), 4);
  RunClient("port-b", cal);
}

// NULL outputs and frequencies the model cannot measure are refused before
// anything is measured.
TEST_P(ExportsTest, PointReadsRefuseNullOutputsAndUnmeasurableFrequencies) {
  Begin();
  RunClient("refused", CalibrateAndSave());
}

// Before any open, after an open that failed and after the close, every
// function that addresses the instrument fails and writes nothing.
TEST_P(ExportsTest, WithoutAnInstrumentNothingReportsSuccess) {
  Begin();
  RunClient("no-instrument", "");
}

// A read that fails hands out its status and nothing else.
TEST_P(ExportsTest, AFailedReadWritesNothing) {
  Begin();
  RunClient("failed-reads", CalibrateAndSave());
}

// A program that opens the port again may find another instrument there
// (here the other model): the library identifies it anew instead of
// programming it as the first.
TEST_P(ExportsTest, AnotherInstrumentOpenedIsIdentifiedAnew) {
  Begin();
  const std::string cal = CalibrateAndSave();
  test::SimSettings other;
  other.args = {"--model", std::string(GetParam().model) == "uhf" ? "7306" : "uhf"};
  other.com_port = 2;
  other.set_env = false;
  test::SimRunner second(other);
  RunClient("reopen", cal, {"VNA_COM2=" + second.Link()});
}

// What the library computes with is what the instrument runs: from the
// first open, after a power cycle between reads and after a read the
// switched-off instrument did not answer.
TEST_P(ExportsTest, TheInstrumentRunsWhatTheLibraryComputesWith) {
  Begin();
  RunClient("told", CalibrateAndSave());
}

// Whatever relays or port an earlier call left (ConstantFreq switches
// relay A alone, ProgRelay 0 and an overload switch both off), every read
// switches on what it measures through.
TEST_P(ExportsTest, EveryReadSetsTheRelaysAndPathItNeeds) {
  Begin();
  RunClient("relays", CalibrateAndSave());
}

// An overloaded reply is reported as the overload it is, also where its
// clipped words fail the reference check as well.
TEST_P(ExportsTest, AnOverloadedReadReturnsTheOverload) {
  Begin();
  RunClient("overload", CalibrateAndSave());
}

// A calibration is checked against the instrument's model and range: before
// an open has found one, loading a good file says no instrument is open.
TEST_P(ExportsTest, ACalibrationLoadedBeforeAnyOpenSaysNoInstrumentIsOpen) {
  Begin();
  RunClient("load-before-open", CalibrateAndSave());
}

// A Port B read corrects with the Port B calibration in force, and with no
// other: a file without Port B data that replaced a two-port one leaves
// the reads uncorrected, as before any Port B calibration, not corrected
// (or extrapolated) with the table it replaced. A file whose Port B ratio
// is 0, which would correct nothing (or divide a reading by nearly
// nothing), is refused as a gain of 0 is, and the calibration in force
// stays.
TEST_P(ExportsTest, PortBReadsCorrectOnlyWithThePortBCalibrationInForce) {
  Begin();
  const std::string cal = CalibrateAndSave();
  ASSERT_LT(CalDataB[MaxCalBNdx].freq, 150);  // the client reads past it there
  PortB_cal = 0;
  const std::string port_a_only = SavedAs("port_a_only.vcal");
  // Row 10 of the low range, at 11 MHz: its ratio 0.
  std::vector<std::string> lines = testing::FileCrLfLines(cal);
  size_t row = 0;
  while (row < lines.size() && lines[row].rfind("B Low range", 0) != 0) ++row;
  ASSERT_LT(row + 11, lines.size());
  std::string& line = lines[row + 11];
  const size_t ratio = line.find_first_not_of(' ', line.find(' ', line.find('.')));
  line.replace(ratio, line.find(' ', ratio) - ratio, "0.0000000");
  const std::string zero_ratio = dir_.Write("zero_ratio.vcal", testing::JoinCrLf(lines));
  RunClient("port-b-cal", cal,
            {"VNA_TEST_PORT_A_ONLY_CAL=" + port_a_only, "VNA_TEST_ZERO_RATIO_CAL=" + zero_ratio});
}

// A single-precision client names a record of the calibration by the float
// nearest to it, which may lie a little more than a hertz from it: read
// there, at both ends of each port's calibration, as on the record.
TEST_P(ExportsTest, ASinglePrecisionClientReadsAtTheEndsOfTheCalibration) {
  Begin();
  const std::string cal = CalibrateAndSave(32.1, 34.9, 0.1);
  const double first = CalDataA[0].freq, last = CalDataA[MaxCalANdx].freq;
  EXPECT_EQ(CalDataB[0].freq, first);
  EXPECT_EQ(CalDataB[MaxCalBNdx].freq, last);
  // Floats this far off are what the check is about.
  ASSERT_LT(static_cast<float>(first), first - 1e-6);
  ASSERT_GT(static_cast<float>(last), last + 1e-6);
  char ends[100];
  std::snprintf(ends, sizeof ends, "VNA_TEST_CAL_ENDS=%.17g %.17g", first, last);
  RunClient("single-precision", cal, {ends});
}

// A reply that comes after its read gave up is never taken by a later read.
TEST_P(ExportsTest, ALateReplyIsNoLaterReadsReply) {
  Begin();
  RunClient("late", CalibrateAndSave());
}

// The defaults VNA_InitVars puts back leave the open port the one in use:
// its messages name the port the instrument is on, not the default one.
TEST_P(ExportsTest, InitVarsKeepsThePortInUse) {
  Begin();
  const int in_use = commport;
  commport = in_use == 1 ? 2 : 1;  // as if that port had been opened
  const int opened = commport;
  EXPECT_EQ(VNA_InitVars(0), 0);
  EXPECT_EQ(commport, opened);
  commport = in_use;
}

INSTANTIATE_TEST_SUITE_P(BothModels, ExportsTest,
                         ::testing::Values(ModelCase{"uhf", "1200"}, ModelCase{"7306", "180"}),
                         [](const auto& info) { return std::string(info.param.model); });

}  // namespace
}  // namespace vna
