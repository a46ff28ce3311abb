// Every way a Port B calibration ends without completing, against the
// simulator, from the Calibrate menu's "PORT B CAL" and as the Port B part
// of a Port A and B calibration: the Port B calibration in force before it
// (its records, gain steps and flag, the port and mode, the gains and
// menus) is the one in force after, the scans that follow read true, and
// the end is said once, in a box, never followed by a box that calls the
// calibration complete.
#include <regex>
#include <string>
#include <vector>

#include "calibration/in_force_sim.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

enum class From { kPortBOnly, kPortAandB };
enum class Exit {
  kNoRefLow,   // no reference signal in the low-sensitivity pass
  kNoRefHigh,  // no reference signal in the high-sensitivity pass
  kWeak,       // a weak through refused at the question
  kHalt,
  kStatus,  // a reading the instrument failed
  kSupply,  // the supply voltage low
  kGain1,   // gain range 1 reads too high
  kGain2,   // gain range 2 out of its range
  kCancel,  // the prompt cancelled
};

struct Row {
  From from;
  Exit exit;
};

const char* Name(From f) {
  return f == From::kPortBOnly ? "PortBOnly" : "PortAandB";
}
const char* Name(Exit e) {
  const char* names[] = {"NoRefLow", "NoRefHigh", "Weak",  "Halt",  "Status",
                         "Supply",   "Gain1",     "Gain2", "Cancel"};
  return names[static_cast<int>(e)];
}
void PrintTo(const Row& r, std::ostream* os) {
  *os << Name(r.from) << " " << Name(r.exit);
}

// Every exit from "PORT B CAL"; the Port A and B calibration's Cancel of
// its Port B prompt is among the stopped calibrations' rows.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (From f : {From::kPortBOnly, From::kPortAandB}) {
    for (int e = 0; e <= static_cast<int>(Exit::kCancel); ++e) {
      if (f == From::kPortAandB && static_cast<Exit>(e) == Exit::kCancel) continue;
      rows.push_back({f, static_cast<Exit>(e)});
    }
  }
  return rows;
}

// The points the passes have shown so far.
int PointsShown() {
  static const std::regex point("  [0-9]+ +-?[0-9.]+ +-?[0-9.]+ {9}");
  int n = 0;
  for (const auto& p : testhook::Prints()) n += std::regex_match(p.text, point) ? 1 : 0;
  return n;
}

const char kAborted[] = "\r\nCalibration has been aborted. Previous cal data will be used.";
// The Port B part of a Port A and B calibration: the Port A part goes on.
const char kPortBPartAborted[] =
    "Calibration of Port B has been aborted. The new cal data is for Port A only.";

class PortBExitsSim : public InForceSim, public ::testing::WithParamInterface<Row> {
 protected:
  // The fault, device or act of the exit, done as the person presses
  // Continue at the through prompt; the answers of the boxes it brings.
  // The gain steps are read at 1 MHz first (seven readings), then the
  // passes from 1 MHz in 1 MHz steps: the faults "under 10" fall at 4 MHz,
  // the reference lost above 10 MHz at 11 MHz.
  void QueueExit(Exit e) {
    auto at_continue = [this, e] {
      switch (e) {
        case Exit::kNoRefLow:
          Sim().Fault("nosignal 1 under 10 after 10");
          break;
        case Exit::kNoRefHigh:
          Sim().Fault("nosignal 1 under 10 after 19");
          break;
        case Exit::kWeak:
          Sim().SetDutB("atten:db=40");
          break;
        case Exit::kHalt: {
          const int shown = PointsShown();
          OnPump([shown] { return PointsShown() >= shown + 4; }, PressHalt);
          break;
        }
        case Exit::kStatus:
          Sim().Fault("noref 1 after 17");  // at 11 MHz
          break;
        case Exit::kSupply:
          Sim().Control("supply 9");
          break;
        case Exit::kGain1:
          Sim().SetDutB("atten:db=-12");
          break;
        case Exit::kGain2:
          Sim().Fault("clip 1 after 1");
          break;
        case Exit::kCancel:
          break;
      }
    };
    AnswerPrompt("", e != Exit::kCancel, at_continue);
    switch (e) {
      case Exit::kWeak:
        AnswerBox(kIdNo, " Check through cable");
        AnswerBox(kIdOk, " Cal Problem");
        break;
      case Exit::kSupply:
        AnswerBox(kIdOk, " Low voltage");
        AnswerBox(kIdOk, " Port B cal error  13");
        break;
      case Exit::kStatus:
        AnswerBox(kIdOk, " Port B cal error  1");
        break;
      case Exit::kGain1:
        AnswerBox(kIdOk, " Port B cal error  20");
        break;
      case Exit::kGain2:
        AnswerBox(kIdOk, " Port B gain error  //7723");
        AnswerBox(kIdOk, " Port B cal error  30");
        break;
      case Exit::kNoRefLow:
      case Exit::kNoRefHigh:
        AnswerBox(kIdOk, " Cal Problem");
        break;
      default:
        break;
    }
  }

  // What the person is told of the exit: the boxes, as "caption|text",
  // with a value that depends on the instrument as "*".
  static Strings Said(From f, Exit e) {
    const bool part = f == From::kPortAandB;
    const std::string aborted = part ? "\r\n" + std::string(kPortBPartAborted) : kAborted;
    switch (e) {
      case Exit::kNoRefLow:
        return {" Cal Problem|There is no reference signal from the VNA at 4 MHz.   //66232" +
                aborted};
      case Exit::kNoRefHigh:
        return {" Cal Problem|There is no reference signal from the VNA at 4 MHz.   //30432" +
                aborted};
      case Exit::kWeak:
        return {" Check through cable|*",
                " Cal Problem|" +
                    std::string(part ? kPortBPartAborted : "Calibration has been aborted.")};
      case Exit::kStatus:
        return {
            " Port B cal error  1|Port B cal error : the instrument failed to measure at 11 MHz "
            "(status 128)."};
      case Exit::kSupply:
        return {" Low voltage|*", " Port B cal error  13|Port B cal error : DC Voltage too low."};
      case Exit::kGain1:
        return {" Port B cal error  20|Port B cal error : BGain range 1 error"};
      case Exit::kGain2:
        return {" Port B gain error  //7723|*",
                " Port B cal error  30|Port B cal error : BGain range 2 error"};
      case Exit::kHalt:
        // Said as a halted Port A calibration says it: the calibration in
        // force stays.
        return {"  Cal Halted|" +
                std::string(part ? "Calibration of Port B has been halted. The new cal data is "
                                   "for Port A only."
                                 : "Calibration has been halted. Previous cal data will be used.")};
      case Exit::kCancel:
        return {};
    }
    return {};
  }

  // The boxes of the Port B calibration, without those of the way to it
  // and of the Port A calibration around it; a varying text as "*".
  static Strings PortBBoxes(const Strings& expected) {
    Strings out;
    for (const auto& b : testhook::MsgBoxes()) {
      if (b.caption == " Cal Port B only " || b.caption == " Cal B Option " ||
          b.caption == " Calibration")
        continue;
      const std::string line = b.caption + "|" + b.text;
      const bool varies = out.size() < expected.size() && expected[out.size()] == b.caption + "|*";
      out.push_back(varies ? b.caption + "|*" : line);
    }
    return out;
  }

  void Run(const Row& r) {
    if (r.from == From::kPortBOnly) {
      AnswerBox(kIdOk, " Cal Port B only ");
      QueueExit(r.exit);
      Watchdog dog(200s, "a Port B calibration");
      DispatchCommand(39179);
      return;
    }
    AnswerLimits("1", "30", "1");
    AnswerPrompt("short");
    AnswerPrompt("open");
    AnswerPrompt("load");
    AnswerRstd("50");
    AnswerBox(kIdYes, " Cal B Option ");
    QueueExit(r.exit);
    if (r.exit == Exit::kHalt) AnswerBox(kIdOk, "  Cal Halted");
    // Port A alone is offered for saving, and not saved: the calibration in
    // force is read back.
    testhook::Answer save;
    save.caption = " Save cal data";
    save.act = [] {
      const std::string prompt = GetCtlText(dlg_calibration, 3);
      EXPECT_NE(prompt.find("for Port A?"), std::string::npos) << prompt;
    };
    save.press = 2;
    testhook::QueueAnswer(save);
    AnswerBox(kIdOk, " Calibration");
    Watchdog dog(300s, "a Port A and B calibration");
    DispatchCommand(21336);  // Calibrate: Band 2
  }
};

TEST_P(PortBExitsSim, TheCalibrationInForceStaysAndTheEndIsSaidOnce) {
  const Row& r = GetParam();
  BeginInForce("7306");
  const CalSnapshot cal = CalSnapshot::Take();
  const std::vector<std::string> state = State();
  Run(r);
  ExpectScriptFollowed();
  const Strings said = Said(r.from, r.exit);
  EXPECT_EQ(PortBBoxes(said), said);
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
  ExpectSameLines(state, State());
  KeepPicture(main_win, std::string("port_b_exit_") + Name(r.from) + "_" + Name(r.exit));
  Sim().Fault("none");
  Sim().Control("supply 13.8");
  ExpectScansReadTrue();
}

INSTANTIATE_TEST_SUITE_P(EveryExit, PortBExitsSim, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(Name(info.param.from)) + "_" + Name(info.param.exit);
                         });

}  // namespace
}  // namespace vna::test
