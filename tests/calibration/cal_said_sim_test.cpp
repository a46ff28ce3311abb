// What the person is told when a calibration does not complete, against the
// simulator: each box says what became of the calibration (the one before
// it used again, none there to use, a new one for Port A only), what it
// says is what is then in force, and an instrument found silent is said
// once: no box follows it for the same silence, and no query waits on it
// again.
#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/in_force_sim.h"
#include "files/init_file.h"
#include "files/settings.h"
#include "platform/paths.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "support/file_lines.h"
#include "support/shell_fixture.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

constexpr int kCalPortB = 39179;         // "PORT B CAL"
constexpr int kCalBand2 = 21336;         // Calibrate: Band 2
constexpr int kCalMultiChannel = 23497;  // "Cal MultiChannel"
constexpr int kLoadCalFile = 5;
constexpr int kTdrMode = 32191;

const char kNoReferenceAt4[] = "There is no reference signal from the VNA at 4 MHz.   //66232\r\n";

// The boxes shown since the logs were cleared, as "caption|text"; a text
// that depends on the instrument or the files is given as "*".
Strings Said(const Strings& expected) {
  Strings out;
  for (const auto& b : testhook::MsgBoxes()) {
    const bool varies = out.size() < expected.size() && expected[out.size()] == b.caption + "|*";
    out.push_back(b.caption + (varies ? "|*" : "|" + b.text));
  }
  return out;
}

class CalSaidSim : public InForceSim {
 protected:
  // The queries the instrument was sent since `mark`: the commands it
  // answers (version, supply, temperature, a measurement and its resend,
  // the band scan, the external port).
  int QueriesSince(const std::string& mark) {
    int n = 0;
    for (const auto& c : Sim().CommandsSince(mark)) {
      if (c.empty()) continue;
      const char k = static_cast<char>(c[0]);
      const bool temperature = k == 'Z' && c.size() > 1 && (c[1] == 'T' || c[1] == 'U');
      if (temperature || std::string("VBETUGRNL").find(k) != std::string::npos) ++n;
    }
    return n;
  }
  void PowerOff(const std::string& mark) {
    Sim().Mark(mark);
    Sim().Control("power off");
  }

  // The HF band's Port A calibration from the menu, with an open circuit
  // where the short belongs, refused at its alert; then the boxes of its
  // end, answered with OK.
  void RefusedShort(const Strings& end_boxes) {
    AnswerLimits("1", "30", "1");
    AnswerPrompt("open");  // not the short the prompt asks for
    AnswerBox(kIdNo, "  Cal Alert 26");
    AnswerBox(kIdOk, "  Cal Problem 27");
    for (const std::string& caption : end_boxes) AnswerBox(kIdOk, caption);
    Watchdog dog(100s, "a band calibration");
    DispatchCommand(kCalBand2);
  }
  // Runs `act`, the seconds it took kept with the test's record.
  void Timed(const std::function<void()>& act) {
    const auto start = std::chrono::steady_clock::now();
    act();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    RecordProperty("seconds", std::to_string(took.count()));
  }
};

// ---- What the abort says ----

// Once: no box of a calibration file that could not be read follows.
TEST_F(CalSaidSim, AFirstCalibrationRefusedSaysThereIsNoneToUse) {
  Begin("uhf");
  SetScanCaptions();
  RefusedShort({});
  ExpectScriptFollowed();
  const Strings want = {
      "  Cal Alert 26|*",
      "  Cal Problem 27|Calibration has been aborted. There is no previous cal data to use."};
  EXPECT_EQ(Said(want), want);
  EXPECT_EQ(PortA_cal, 0);
  EXPECT_EQ(cal_file_path, "");
}

TEST_F(CalSaidSim, ACalibrationRefusedOverOneInForceUsesIt) {
  BeginInForce("uhf");
  const CalSnapshot cal = CalSnapshot::Take();
  RefusedShort({" Calibration"});  // the file in force read back
  ExpectScriptFollowed();
  const Strings want = {
      "  Cal Alert 26|*",
      "  Cal Problem 27|Calibration has been aborted. Previous cal data will be used.",
      " Calibration|*"};
  EXPECT_EQ(Said(want), want);
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
}

// The Port B part of a Port A and B calibration ends without a reference;
// the calibration saved then is the new one for Port A alone, as the box
// says: the Port B calibration before it is gone.
TEST_F(CalSaidSim, APortBPartAbortedSaysTheNewCalibrationIsForPortAOnly) {
  BeginInForce("uhf");
  AnswerUpToPortB();
  AnswerPrompt("", true, [this] { Sim().Fault("nosignal 1 under 10 after 10"); });
  AnswerBox(kIdOk, " Cal Problem");
  AnswerPrompt("");  // save
  AnswerDialog(" Enter a comment", {{1, "A only"}}, 2);
  testhook::QueueFileAnswer(dir / "new.vcal");
  AnswerBox(kIdOk, " Calibration");
  {
    Watchdog dog(300s, "a Port A and B calibration");
    DispatchCommand(kCalBand2);
  }
  ExpectScriptFollowed();
  const Strings want = {" Cal B Option |*",
                        " Cal Problem|" + std::string(kNoReferenceAt4) +
                            "Calibration of Port B has been aborted. The new cal data is for "
                            "Port A only.",
                        " Calibration|*"};
  EXPECT_EQ(Said(want), want);
  EXPECT_EQ(PortA_cal, 1);
  EXPECT_EQ(PortB_cal, 0);
  EXPECT_EQ(cal_file_path, dir / "new.vcal");
}

// "PORT B CAL" over a calibration of Port A alone, ended without a
// reference: there was no Port B calibration to use.
TEST_F(CalSaidSim, APortBCalibrationAbortedWithoutOneBeforeSaysPortBIsNotCalibrated) {
  Begin("uhf");
  LoadPrevious();
  SetScanCaptions();
  ASSERT_EQ(PortB_cal, 0);
  AnswerBox(kIdOk, " Cal Port B only ");
  AnswerPrompt("", true, [this] { Sim().Fault("nosignal 1 under 10 after 10"); });
  AnswerBox(kIdOk, " Cal Problem");
  {
    Watchdog dog(100s, "a Port B calibration");
    DispatchCommand(kCalPortB);
  }
  ExpectScriptFollowed();
  const Strings want = {
      " Cal Port B only |*",
      " Cal Problem|There is no reference signal from the VNA at 3 MHz.   //66232\r\n"
      "Calibration has been aborted. Port B is not calibrated."};
  EXPECT_EQ(Said(want), want);
  EXPECT_EQ(PortB_cal, 0);
  EXPECT_EQ(PortA_cal, 1);
}

// A multichannel calibration whose channel 2 ends without a reference:
// channel 2's file holds Port A only, as the end says, and the calibration
// in force is channel 1's, the one the init file names.
TEST_F(CalSaidSim, AMultichannelCalibrationFailingAtChannel2LeavesChannel1InForce) {
  BeginInForce("uhf");
  DispatchCommand(kBtnPortAB);
  AnswerUpToPortB();
  AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
  AnswerPrompt("");  // save
  AnswerDialog(" Enter a comment", {{1, "array"}}, 2);
  testhook::QueueFileAnswer(dir / "array.vcal");
  AnswerBox(kIdOk, " Calibration");
  testhook::Answer chan2;
  chan2.caption = " Chan 2 ";
  chan2.press = kIdYes;
  chan2.act = [this] { Sim().Fault("nosignal 1 under 10 after 10"); };
  testhook::QueueAnswer(chan2);
  AnswerBox(kIdOk, " Cal Problem");
  AnswerBox(kIdOk, " Multichan Cal Complete");
  {
    Watchdog dog(300s, "a multichannel calibration");
    DispatchCommand(kCalMultiChannel);
  }
  ExpectScriptFollowed();
  const Strings want = {
      " Cal B Option |*", " Calibration|*", " Chan 2 |*",
      " Cal Problem|" + std::string(kNoReferenceAt4) +
          "Calibration of MUX Chan 2 has been aborted.",
      " Multichan Cal Complete| Multichannel cal for 1 channels is complete.\rMUX Chan 2 was not "
      "calibrated: its cal file holds Port A only."};
  EXPECT_EQ(Said(want), want);

  const std::string chan1 = dir / "array.chan1";
  EXPECT_EQ(cal_file_path, chan1) << "the calibration in force";
  EXPECT_EQ(PortB_cal, 1) << "channel 1's reference line";
  EXPECT_EQ(mux_chan, 1);
  CalSnapshot in_force = CalSnapshot::Take();
  file_name = chan1;
  GetPortACal(0);
  ASSERT_EQ(vna_status, 0);
  EXPECT_TRUE(SameCalibration(CalSnapshot::Take(), in_force)) << "channel 1's file";
  // The init file written at the calibration's end names the same file.
  bool named = false;
  for (const std::string& line : testing::FileCrLfLines(ProgramFolder() + InitFileName()))
    named = named || line.find(chan1) != std::string::npos;
  EXPECT_TRUE(named) << "the init file names " << chan1;
}

// Start-up with no calibration file named, and with one that is missing.
TEST_F(CalSaidSim, CalRequiredSaysWhetherAFileWasNamed) {
  Begin("uhf");
  const std::string missing = dir / "gone.vcal";
  const std::pair<std::string, std::string> rows[] = {
      {"", "No calibration file has been loaded."},
      {missing, "The calibration file was not found."},
  };
  for (const auto& [name, first] : rows) {
    testhook::ClearLogs();
    AnswerBox(kIdOk, " Cal Required");
    file_name = cal_file_path = name;
    GetPortACal(0);
    EXPECT_EQ(vna_status, 34508);
    const Strings want = {" Cal Required|" + first +
                          "\rPlease run the calibration procedure before doing any tests."};
    EXPECT_EQ(Said(want), want) << "named: " << name;
  }
  ExpectScriptFollowed();
}

// ---- An instrument found silent is said once ----

struct SilentCase {
  const char* name;
  const char* model;
};
void PrintTo(const SilentCase& c, std::ostream* os) {
  *os << c.name;
}

class SilentCalSim : public CalSaidSim, public ::testing::WithParamInterface<SilentCase> {};

// "PORT B CAL" with the instrument switched off at the through prompt: its
// supply query finds it silent and says so; the calibration ends there,
// the one in force kept, and nothing waits on the instrument again.
TEST_P(SilentCalSim, PortBCalibrationWithTheInstrumentOff) {
  BeginInForce(GetParam().model);
  const CalSnapshot cal = CalSnapshot::Take();
  const std::vector<std::string> state = State();
  AnswerBox(kIdOk, " Cal Port B only ");
  AnswerPrompt("", true, [this] { PowerOff("off at the through"); });
  AnswerBox(kIdOk, " Batt Voltage Data Error");
  {
    Watchdog dog(100s, "a Port B calibration");
    Timed([] { DispatchCommand(kCalPortB); });
  }
  ExpectScriptFollowed();
  EXPECT_EQ(Captions(), (Strings{" Cal Port B only ", " Batt Voltage Data Error"}));
  EXPECT_EQ(QueriesSince("off at the through"), 1);
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
  ExpectSameLines(state, State());
  Sim().Control("power on");
  ExpectScansReadTrue();
}

// The Port A calibration with the instrument switched off at the short's
// prompt: the first query (the temperature on the 180 MHz model, the gain
// check's reading on the other) finds it silent and says so; the
// calibration says it was aborted, and the calibration in force is read
// back.
TEST_P(SilentCalSim, PortACalibrationWithTheInstrumentOffAtTheShort) {
  BeginInForce(GetParam().model);
  const CalSnapshot cal = CalSnapshot::Take();
  const std::string aborted = "Calibration has been aborted. Previous cal data will be used.";
  const Strings boxes =
      model_uhf != 0
          ? Strings{"  Cal Problem|No data from the VNA at 1 MHz.\r\n" + aborted, " Calibration|*"}
          : Strings{" Comm Port Problem 2951|*", "  Cal Problem|" + aborted, " Calibration|*"};
  AnswerLimits("1", "30", "1");
  AnswerPrompt("short", true, [this] { PowerOff("off at the short"); });
  for (const std::string& box : boxes) AnswerBox(kIdOk, box.substr(0, box.find('|')));
  {
    Watchdog dog(100s, "a band calibration");
    Timed([] { DispatchCommand(kCalBand2); });
  }
  ExpectScriptFollowed();
  EXPECT_EQ(Said(boxes), boxes);
  EXPECT_EQ(QueriesSince("off at the short"), 1);
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
}

// Started with the instrument off: the supply query finds it silent, and
// the calibration ends before it asks for anything.
TEST_P(SilentCalSim, PortACalibrationStartedWithTheInstrumentOff) {
  BeginInForce(GetParam().model);
  const CalSnapshot cal = CalSnapshot::Take();
  PowerOff("off before");
  AnswerBox(kIdOk, " Batt Voltage Data Error");
  {
    Watchdog dog(100s, "a band calibration");
    Timed([] { DispatchCommand(kCalBand2); });
  }
  ExpectScriptFollowed();
  EXPECT_EQ(Captions(), (Strings{" Batt Voltage Data Error"}));
  EXPECT_TRUE(testhook::Dialogs().empty()) << testhook::Dialogs().front().title;
  EXPECT_EQ(QueriesSince("off before"), 1);
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
}

INSTANTIATE_TEST_SUITE_P(BothModels, SilentCalSim,
                         ::testing::Values(SilentCase{"uhf", "uhf"}, SilentCase{"f180", "7306"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What redraws the stored Port A scan in Port A mode asks the supply
// voltage; once the instrument has been found silent, it asks no more and
// says nothing more.
enum class Redraw { kPortAB, kTdrOff, kLoadPortAOnlyCal };
struct RedrawCase {
  const char* name;
  Redraw how;
};
void PrintTo(const RedrawCase& c, std::ostream* os) {
  *os << c.name;
}

class SilentRedrawSim : public CalSaidSim, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(SilentRedrawSim, AnInstrumentFoundSilentIsNotAskedAgain) {
  BeginInForce("uhf");
  // A stored Port A scan, which Port A mode redraws.
  DispatchCommand(kBtnPortAB);
  Sim().SetDut("r=75");
  {
    Watchdog dog(100s, "a Port A scan");
    DispatchCommand(kBtnScan);
  }
  ASSERT_EQ(scana_ok, 1);
  DispatchCommand(kBtnPortAB);
  const std::string a_only = dir / "a_only.vcal";
  PortB_cal = 0;
  testhook::QueueFileAnswer(a_only);
  ASSERT_TRUE(SaveCalFile());
  file_name = cal_file_path = dir / "in_force.vcal";
  GetPortACal(0);
  ASSERT_EQ(PortB_cal, 1);
  ASSERT_EQ(PortB_on, 1);

  // Switched off; Port A/B finds it silent, and says so, once.
  PowerOff("off");
  testhook::ClearLogs();
  AnswerBox(kIdOk, " Batt Voltage Data Error");
  DispatchCommand(kBtnPortAB);
  ASSERT_EQ(Captions(), (Strings{" Batt Voltage Data Error"}));
  DispatchCommand(kBtnPortAB);
  ASSERT_EQ(PortB_on, 1);

  testhook::ClearLogs();
  Sim().Mark("found silent");
  Timed([this, &a_only] {
    switch (GetParam().how) {
      case Redraw::kPortAB:
        DispatchCommand(kBtnPortAB);
        break;
      case Redraw::kTdrOff:
        DispatchCommand(kTdrMode);
        DispatchCommand(kTdrMode);
        break;
      case Redraw::kLoadPortAOnlyCal:
        testhook::QueueFileAnswer(a_only);
        AnswerBox(kIdOk, " Calibration");
        DispatchCommand(kLoadCalFile);
        ASSERT_EQ(PortB_cal, 0);
        break;
    }
  });
  ExpectScriptFollowed();
  EXPECT_EQ(PortB_on, 0);
  EXPECT_EQ(QueriesSince("found silent"), 0);
  for (const auto& b : testhook::MsgBoxes())
    if (b.caption != " Calibration") ADD_FAILURE() << "box " << b.caption;
}

INSTANTIATE_TEST_SUITE_P(Redraws, SilentRedrawSim,
                         ::testing::Values(RedrawCase{"port_ab", Redraw::kPortAB},
                                           RedrawCase{"tdr_off", Redraw::kTdrOff},
                                           RedrawCase{"load_port_a_only_cal",
                                                      Redraw::kLoadPortAOnlyCal}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vna::test
