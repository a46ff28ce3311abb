// The mode a calibration leaves is put in force as Port A/B puts it: each
// port keeps its own averaging count (the one shown and told to the
// instrument is the port's own), and the Scan button and the Port B menus
// name the port in force. Against the simulator, from the mode each
// calibration can change: "PORT B CAL" from Port A mode ends in Port B
// mode; a Port A calibration from Port B mode ends in Port A mode.
#include <chrono>
#include <string>
#include <vector>

#include "calibration/in_force_sim.h"
#include "calibration/multichannel.h"
#include "files/settings.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "support/shell_fixture.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;

constexpr int kCalPortB = 39179;         // "PORT B CAL"
constexpr int kCalBand2 = 21336;         // Calibrate: Band 2
constexpr int kCalMultiChannel = 23497;  // "Cal MultiChannel"

// Each port's own averaging count, set before the calibration.
constexpr int kCountA = 4;
constexpr int kCountB = 16;

enum class Cal { kPortBCal, kPortACal, kPortAandBCal, kMultiChannel };

struct ModeCase {
  const char* name;
  const char* model;
  int from;  // the mode the calibration starts in
  Cal run;
  int to;  // the mode it leaves
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

bool MenuGreyed(const std::string& caption) {
  for (const MenuItem& m : GetMenuBar(main_win))
    if (m.caption == caption) return m.greyed;
  ADD_FAILURE() << "no menu " << caption;
  return false;
}

class CalPortModeSim : public InForceSim, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // The calibration as a person runs it from the menu, each part connected
  // at its prompt and the result saved.
  void RunCalibration(Cal run) {
    switch (run) {
      case Cal::kPortBCal:
        AnswerBox(kIdOk, " Cal Port B only ");
        AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
        AnswerBox(kIdOk, " Port B Cal");
        AnswerDialog(" Enter a comment", {{1, "B again"}}, 2);
        testhook::QueueFileAnswer(dir / "b_again.vcal");
        break;
      case Cal::kPortACal:
        AnswerBandCal("1", "30", "1", "a_only.vcal");
        break;
      case Cal::kPortAandBCal:
      case Cal::kMultiChannel:
        AnswerUpToPortB();
        AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
        if (run == Cal::kPortAandBCal) AnswerBox(kIdOk, " Port B Cal");
        AnswerPrompt("");  // save
        AnswerDialog(" Enter a comment", {{1, "A and B"}}, 2);
        testhook::QueueFileAnswer(dir / "ab.vcal");
        AnswerBox(kIdOk, " Calibration");
        if (run == Cal::kMultiChannel) {
          AnswerBox(kIdYes, " Chan 2 ");
          AnswerBox(kIdNo, " Chan 3 ");
          AnswerBox(kIdOk, " Multichan Cal Complete");
        }
        break;
    }
    Watchdog dog(300s, "a calibration");
    DispatchCommand(run == Cal::kPortBCal       ? kCalPortB
                    : run == Cal::kMultiChannel ? kCalMultiChannel
                                                : kCalBand2);
  }
};

TEST_P(CalPortModeSim, TheModeLeftHasItsOwnCountCaptionsAndMenus) {
  const ModeCase& c = GetParam();
  BeginInForce(c.model);
  AverageADC(kCountB);  // Port B's own, in Port B mode
  if (c.from == 0) DispatchCommand(kBtnPortAB);
  ASSERT_EQ(PortB_on, c.from);
  ASSERT_EQ(average, c.from != 0 ? kCountB : kCountA);
  ASSERT_EQ(average_other, c.from != 0 ? kCountA : kCountB);
  testhook::ClearLogs();

  RunCalibration(c.run);
  ExpectScriptFollowed();
  KeepPicture(main_win, std::string("cal_port_mode_") + c.name);

  ASSERT_EQ(PortB_on, c.to);
  const int own = c.to != 0 ? kCountB : kCountA;
  EXPECT_EQ(average, own) << "the count of the port in force";
  EXPECT_EQ(average_other, c.to != 0 ? kCountA : kCountB) << "the other port's own";
  EXPECT_EQ(Sim().Status("avg"), std::to_string(own)) << "the count the instrument was told";
  EXPECT_EQ(GetCtlText(main_win, kBtnScan), c.to != 0 ? "Scan B" : "Scan A");
  EXPECT_EQ(GetCtlText(main_win, kBtnRescan), c.to != 0 ? "Rescan B" : "Rescan A");
  EXPECT_EQ(MenuGreyed("Port B Functions"), c.to == 0);

  // Back in the other mode (where Port B is calibrated), each port still has
  // its own.
  if (PortB_cal == 0) return;
  DispatchCommand(kBtnPortAB);
  EXPECT_EQ(average, c.to != 0 ? kCountA : kCountB);
  EXPECT_EQ(average_other, own);
}

// clang-format off
const ModeCase kCases[] = {
    {"port_b_cal_from_port_a", "uhf", 0, Cal::kPortBCal, 1},
    {"port_b_cal_from_port_a_7306", "7306", 0, Cal::kPortBCal, 1},
    {"port_b_cal_in_port_b", "uhf", 1, Cal::kPortBCal, 1},
    {"port_a_cal_from_port_b", "uhf", 1, Cal::kPortACal, 0},
    {"port_a_cal_from_port_b_7306", "7306", 1, Cal::kPortACal, 0},
    {"port_a_and_b_cal_from_port_b", "uhf", 1, Cal::kPortAandBCal, 0},
    {"port_a_and_b_cal_in_port_a", "7306", 0, Cal::kPortAandBCal, 0},
    {"multichannel_cal_from_port_a", "uhf", 0, Cal::kMultiChannel, 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Calibrations, CalPortModeSim, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vna::test
