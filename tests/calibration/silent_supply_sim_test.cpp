// The supply check of a calibration after the instrument was found silent:
// a scan with the instrument switched off says so in its " Hardware Reset"
// box; the person answers it, switches the instrument on and calibrates.
// The calibration's supply check asks the instrument again and judges what
// it says: too high switches it off and ends "PORT B CAL" with its error,
// too low is said before a Port A calibration. Both models.
#include <algorithm>
#include <string>
#include <vector>

#include "calibration/in_force_sim.h"
#include "files/settings.h"
#include "instrument/state.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;

class SilentSupplySim : public InForceSim, public ::testing::WithParamInterface<const char*> {
 protected:
  // A scan with the instrument off: its box is answered, and the
  // instrument switched on with its supply at `volts`.
  void SilentScanThenOn(const std::string& volts) {
    Sim().Control("power off");
    AnswerBox(kIdIgnore, " Hardware Reset");
    {
      Watchdog dog(60s, "a scan of a silent instrument");
      DispatchCommand(kBtnScan);
    }
    ASSERT_EQ(vna_status, 10);
    ExpectScriptFollowed();
    Sim().Control("power on");
    Sim().Control("supply " + volts);
    testhook::ClearLogs();
  }
  bool Shown(const std::string& caption) const {
    const auto c = Captions();
    return std::find(c.begin(), c.end(), caption) != c.end();
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, SilentSupplySim, ::testing::Values("uhf", "7306"));

TEST_P(SilentSupplySim, PortBCalSwitchesOffAnInstrumentBackAtTooHighASupply) {
  BeginInForce(GetParam());
  SilentScanThenOn("17");
  const long supplies = std::stol(Sim().Status("supplies"));
  testhook::AnswerAlways(" Hardware Reset", kIdIgnore);  // the instrument is off after "Q"
  AnswerBox(kIdOk, " Cal Port B only ");
  AnswerPrompt("");
  AnswerBox(kIdOk, " WARNING: HIGH DC VOLTAGE ");
  AnswerBox(kIdOk, " Port B cal error  19");
  {
    Watchdog dog(200s, "a Port B calibration");
    DispatchCommand(39179);
  }
  EXPECT_GE(std::stol(Sim().Status("supplies")) - supplies, 1) << "the supply was asked";
  EXPECT_TRUE(Shown(" WARNING: HIGH DC VOLTAGE "));
  EXPECT_EQ(Sim().Status("power"), "off") << "switched off";
  EXPECT_EQ(calB_error, 19);
  EXPECT_FALSE(Shown(" Port B Cal")) << "never called complete";
  EXPECT_FALSE(Shown(" Enter a comment"));
}

TEST_P(SilentSupplySim, PortACalSaysTheLowSupplyOfAnInstrumentBack) {
  BeginInForce(GetParam());
  SilentScanThenOn("7");
  AnswerBox(kIdOk, " Low voltage");
  AnswerBandCal("1", "30", "1", "low.vcal");
  RunBandCal();
  ExpectScriptFollowed();
  EXPECT_TRUE(Shown(" Low voltage"));
}

}  // namespace
}  // namespace vna::test
