// The tools that measure a device on Port A, run in either port mode on the
// same devices: both ports calibrated, the tool's results those of Port A
// through its own correction, and the mode in force, its averaging and its
// graph as they were when the tool ends.
#include <QImage>

#include <functional>
#include <regex>

#include "calibration/state.h"
#include "graph/redraw.h"
#include "instrument/commands.h"
#include "platform/draw.h"
#include "shell/dialogs.h"
#include "shell/main_program.h"
#include "support/shell_fixture.h"
#include "tdr_sim/tdr_sim_fixture.h"
#include "tools/crystal.h"
#include "tools/distance_to_fault.h"
#include "tools/tuning_stub.h"

namespace vna::test {
namespace {

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

class PortATools : public TdrSim {
 protected:
  static void SetUpTestSuite() {
    SetProgramVersion();
    DefineDialogs();
  }
  void SetUp() override {
    TdrSim::SetUp();
    tdr_mode = 0;
    start_freq = 3;
    end_freq = 30;
    delta_freq = 0.5;
    interpolate = 0;
    CalibrateThrough();
    testhook::ClearLogs();
  }

  // Port B's through at the Port A calibration's frequencies.
  void CalibrateThrough() {
    const std::vector<double> freqs = CalFrequencies();
    Sim().SetDutB("thru");
    PortB_Gain = PortB_Sens = 1;
    ProgGain();
    relayA = relayB = 1;
    ProgRelay(3);
    CalinProgress = 1;
    for (size_t i = 0; i < freqs.size(); ++i) {
      freq = freqs[i];
      ReadPoint_B(0);
      ASSERT_EQ(vna_status, 0) << "through at " << freqs[i];
      CalPointB& p = CalDataB[i];
      p.freq = freq;
      p.ratio_low = p.ratio_high = MagLoad / MagRef;
      p.phase_low = p.phase_high = Delta_Phase;
      p.multstate = 1000 * OSC + mult_code;
      p.gainB = gain_factor_B;
      p.osc = OSC;
    }
    CalinProgress = 0;
    MaxCalBNdx = static_cast<int>(freqs.size()) - 1;
    PortB_cal = 1;
    Sim().SetDutB("atten:db=6");
    relayA = relayB = 0;
    ProgRelay(0);
  }

  // The mode as the Port A/B button leaves it: Port B with its own
  // averaging (16), Port A's (4) kept aside; the mode's graph drawn.
  void EnterMode(int port_b) {
    PortB_on = port_b;
    AverageADC(port_b ? 16 : 4);
    average_other = port_b ? 4 : 16;
    RedrawGraph();
  }
  QImage Graph() const {
    return main_win.impl->image.copy(graph_left, graph_top, graph_right - graph_left + 1,
                                     graph_bottom - graph_top + 1);
  }
};

// What one tool gave, as numbers to hold against the device's own.
struct Outcome {
  std::vector<double> values;
  std::string last_box;
};

struct Tool {
  const char* name;
  std::string device;
  std::function<Outcome()> run;
  std::vector<double> expected;  // each within `tolerance` (a fraction)
  double tolerance;
};

Outcome Crystal() {
  AnswerDialog(GetTitle(dlg_crystal_meas), {{1, "10"}}, 8, {{4, true}});
  AnswerDialog(GetTitle(dlg_crystal_params), {}, 18);
  MeasureCrystal();
  // L1 in mH, C1 and the holder's capacitance in pF
  return {{xtal_Ls / 1000, xtal_Cs, xtal_Cp}, ""};
}

Outcome DistanceToFault() {
  testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
  AnswerDialog(" Velocity Factor", {{1, "0.66"}}, 2);
  testhook::QueueMsgBoxAnswer(kIdOk, " Distance to Fault");
  DistanceToFaultCheck();
  const std::string text = testhook::MsgBoxes().empty() ? "" : testhook::MsgBoxes().back().text;
  const std::vector<double> n = Numbers(text);
  // metres, quarter-wave MHz, Zo
  if (n.size() != 5) return {{}, text};
  return {{n[0], n[3], n[4]}, text};
}

Outcome Stub() {
  metric = 0;
  AnswerDialog(GetTitle(dlg_tuning_stub), {{1, "4"}, {4, "32.808"}}, 5);
  testhook::QueueMsgBoxAnswer(kIdOk);
  MeasureVelocityFactor();
  const std::string text = testhook::MsgBoxes().empty() ? "" : testhook::MsgBoxes().back().text;
  if (!text.starts_with("Sorry, the cable is ")) return {{}, text};
  // the velocity factor, and how many feet the cable falls short of the stub
  return {{VF, Numbers(text)[0]}, text};
}

const Tool kTools[] = {
    // Cp read at 0.78 fs, where the motional arm adds 2.55 C1 to the holder.
    {"crystal", "crystal:fs=10M,r=10,c1=10f,c0=5p", Crystal, {25.33, 0.01, 5.0255}, 0.02},
    {"distance to fault",
     "line:z0=50,vf=0.66,len=10,end=open",
     DistanceToFault,
     {10, 0.66 * 299.792458 / 40, 50},
     0.01},
    // 4 MHz wants 12.37 m of it: 32.808 ft is 7.76 ft too short.
    {"1/4-wave stub", "line:z0=50,vf=0.66,len=10,end=open", Stub, {0.66, 7.76}, 0.01},
};

TEST_F(PortATools, MeasurePortAThroughItsOwnCorrectionInEitherMode) {
  for (const Tool& t : kTools) {
    for (int port_b : {0, 1}) {
      SCOPED_TRACE(std::string(t.name) + (port_b ? " in Port B mode" : " in Port A mode"));
      Sim().SetDut(t.device);
      EnterMode(port_b);
      const QImage before = Graph();
      testhook::ClearLogs();
      const Outcome o = t.run();
      ASSERT_EQ(o.values.size(), t.expected.size()) << o.last_box;
      for (size_t i = 0; i < o.values.size(); ++i)
        EXPECT_NEAR(o.values[i], t.expected[i], t.tolerance * t.expected[i])
            << i << " " << o.last_box;
      EXPECT_EQ(testhook::PendingAnswers(), 0u);
      // The mode, its averaging and, in Port B mode, its graph as they were.
      EXPECT_EQ(PortB_on, port_b);
      EXPECT_EQ(average, port_b ? 16 : 4);
      EXPECT_EQ(Sim().Status("avg"), port_b ? "16" : "4");
      EXPECT_EQ(average_other, port_b ? 4 : 16);
      EXPECT_EQ(Sim().Status("relays"), "0");
      if (port_b) {
        EXPECT_TRUE(Graph() == before) << "the Port B graph is not back";
      }
    }
  }
}

// Port B mode without a Port A calibration (a Port-B-only file): each tool
// says once that it cannot measure, before asking anything, and changes
// nothing.
TEST_F(PortATools, WithoutAPortACalibrationInPortBModeNothingIsMeasured) {
  using Start = void (*)();
  const std::pair<const char*, Start> starts[] = {{"crystal", MeasureCrystal},
                                                  {"distance to fault", DistanceToFaultCheck},
                                                  {"1/4-wave stub", MeasureVelocityFactor}};
  EnterMode(1);
  PortA_cal = 0;
  const double vf = VF = 0.8;
  for (const auto& [name, start] : starts) {
    SCOPED_TRACE(name);
    testhook::ClearLogs();
    const std::string measurements = Sim().Status("measurements");
    const QImage before = Graph();
    testhook::QueueMsgBoxAnswer(kIdOk, " Cal Required");
    start();
    ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
    EXPECT_EQ(testhook::MsgBoxes()[0].text, "Port A needs to be calibrated for this measurement.");
    EXPECT_TRUE(testhook::Dialogs().empty());
    EXPECT_EQ(Sim().Status("measurements"), measurements);
    EXPECT_EQ(PortB_on, 1);
    EXPECT_EQ(average, 16);
    EXPECT_EQ(average_other, 4);
    EXPECT_EQ(VF, vf);
    EXPECT_TRUE(Graph() == before);
  }
}

}  // namespace
}  // namespace vna::test
