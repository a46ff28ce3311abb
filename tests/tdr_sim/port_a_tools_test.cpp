// The tools and commands that read a port, run in either port mode on the
// same devices (a known impedance on Port A, a 6 dB pad between the ports):
// both ports calibrated, each result that of the port it reads through that
// port's own correction, and the mode in force, its averaging and its graph
// as they were when the tool ends; a tool that works on one mode's graph
// changes nothing in the other. On both instrument models, and after runs
// that switched the instrument to Port B before them: a tool that measures
// Port A has the instrument measure Port A alone.
#include <QImage>

#include <functional>
#include <regex>

#include "calibration/cal_port_b.h"
#include "calibration/state.h"
#include "graph/redraw.h"
#include "instrument/commands.h"
#include "instrument/diag_graph.h"
#include "platform/draw.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "shell/main_program.h"
#include "scan/point_data.h"
#include "scan/point_display.h"
#include "shell/mailbox.h"
#include "support/file_lines.h"
#include "support/mailbox_request.h"
#include "support/shell_fixture.h"
#include "support/text_numbers.h"
#include "support/through_cal.h"
#include "tdr_sim/tdr_sim_fixture.h"
#include "tools/bandwidth.h"
#include "tools/crystal.h"
#include "tools/distance_to_fault.h"
#include "tools/q_measurement.h"
#include "tools/tuning_stub.h"

namespace vna::test {
namespace {

class PortATools : public TdrSim {
 protected:
  static void SetUpTestSuite() {
    SetProgramVersion();
    DefineDialogs();
  }
  void SetUp() override {
    TdrSim::SetUp();
    tools_sim = &Sim();
    tdr_mode = 0;
    control_csv = folder_.path() + "/result.csv";
    PointWinWidth = 1024;
    PointWinHeight = 700;
    point_smith = tone_on = voice = 0;
    std_comp = 1;  // the simulator's ports are 50 ohms: no port mismatch to correct
    start_freq = 3;
    end_freq = 30;
    delta_freq = 0.5;
    interpolate = 0;
    CalibrateThrough();
    testhook::ClearLogs();
  }

  // Port B's through calibration as PORT B CAL runs it, over the Port A
  // calibration's frequencies.
  void CalibrateThrough() {
    test::RunThroughCal(Sim());
    PortB_on = transmission_mode = 0;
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
  void TearDown() override {
    tools_sim = nullptr;
    TdrSim::TearDown();
  }
  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", folder_.path() + "/registry.ini"};

  QImage Graph() const {
    return main_win.impl->image.copy(graph_left, graph_top, graph_right - graph_left + 1,
                                     graph_bottom - graph_top + 1);
  }

 public:
  // The simulator of the test that runs, for the steps of the tools table.
  static test::SimRunner* tools_sim;
};
test::SimRunner* PortATools::tools_sim = nullptr;

// The same on the model the parameter names.
class PortAToolsOnModel : public PortATools, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    model_ = GetParam();
    PortATools::SetUp();
  }
};

// The trace of the TDR run just made.
struct TdrTrace : TdrSim {
  using TdrSim::Between;
  using TdrSim::Crossing;
  using TdrSim::Sample;
};

// The ports the instrument measured in these commands: the single-DDS
// model's letter ("U" Port A, "T" Port B); the two-multiplier model's Port B
// flag (32) in the settling byte of an "E" that measures (mode 1 or 5).
struct PortsMeasured {
  int a = 0, b = 0;
};
PortsMeasured Measured(const std::vector<Command>& sent) {
  PortsMeasured n;
  for (const Command& c : sent) {
    if (c.size() == 10 && (c[0] == 'U' || c[0] == 'T')) {
      ++(c[0] == 'T' ? n.b : n.a);
    } else if (c.size() == 20 && c[0] == 'E' && (c[1] & 3) == 1) {
      ++((c[3] & 32) != 0 ? n.b : n.a);
    }
  }
  return n;
}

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
  // The one box (none when empty) of a tool that cannot work in this mode
  // (0 Port A, 1 Port B); -1 when it works in either.
  int refused_in = -1;
  std::string refusal = "";
  // Run before the tool: the stored scan it works on.
  std::function<void()> prepare = nullptr;
  // What it gives in Port B mode when that differs.
  std::vector<double> expected_b = {};
  // The port a tool leaves in force when not the user's (the mailbox's
  // request keeps its port); -1: the mode, its averaging and graph given back.
  int leaves_port = -1;
  // Marks its result on the graph of the mode in force.
  bool marks_graph = false;
  std::string device_b = "atten:db=6";
  // Measures Port A only, whatever mode and whatever ran before it.
  bool reads_port_a = false;
};

// Series 50 ohm, 10 uH, 25.33 pF: f0 = 10 MHz, Q = sqrt(L / C) / R = 12.57;
// SWR 2 where |X| = 35.36 ohm.
constexpr double kL = 10e-6, kC = 25.33e-12, kR = 50;
double SeriesEdge(double x) {
  const double w = (x * kC + std::sqrt(x * x * kC * kC + 4 * kL * kC)) / (2 * kL * kC);
  return w / (2 * M_PI) / 1e6;
}

// The Scan button over 8 .. 12 MHz of the series circuit, in Port A mode.
void ScanSeriesCircuit() {
  PortB_on = 0;
  AverageADC(4);
  start_freq = 8;
  end_freq = 12;
  delta_freq = 0.02;
  DispatchCommand(kBtnScan);
  ASSERT_EQ(vna_status, 0);
  // The cursor on the dip of the SWR.
  cursor_index = 0;
  for (int k = 0; k < scan_npoints; ++k)
    if (scanA_swr[k] < scanA_swr[cursor_index]) cursor_index = k;
  swr_ruler = 2;
}

std::string LastBox() {
  return testhook::MsgBoxes().empty() ? "" : testhook::MsgBoxes().back().text;
}
double After(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : ParseNumber(text.substr(at + label.size()));
}

Outcome Q() {
  MeasureQ();
  return {{After(LastBox(), "Q = "), After(LastBox(), "Resonant freq = ")}, LastBox()};
}

// Port A: a known impedance; Port B: a 6 dB pad.
const char* const kPortADevice = "z=75,-30";

// Point Data's Single Shot at 10 MHz: Port A's Rs and Xs, and in Port B
// mode, read first, S21 in dB.
Outcome PointData() {
  testhook::Answer a;
  a.caption = " Enter Frequency (MHz)";
  a.texts = {{1, "10"}};
  a.press = 7;
  testhook::QueueAnswer(a);
  pointdata_on = 0;
  testhook::SetPumpHook([] {
    if (pointwin_run == 0 || pointdata_on == 0) return;
    const std::string name = PortB_on == 0 ? "a" : PortA_cal > 0 ? "a_b" : "b_alone";
    const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "tdr";
    point_win.impl->image.copy(0, 0, PointWinWidth, PointWinHeight)
        .save(QString::fromStdString((dir / ("point_data_" + name + ".png")).string()));
    PostEvent(point_win, kEvClose);
  });
  PointDataMode();
  testhook::SetPumpHook(nullptr);
  if (vna_status != 0) return {{}, LastBox()};
  if (PortB_on != 0) return {{point_Rs, point_Xs, point_s21_db}, LastBox()};
  return {{point_Rs, point_Xs}, LastBox()};
}

// A mailbox request for 5 .. 20 MHz on `port`: the mean of the CSV's Rs
// and Xs columns (Port A) or of its S21 column (Port B).
Outcome Mailbox(const std::string& port) {
  scanloop = 0;
  const std::string answer = testing::MailboxRequest(
      {{"startfreq", "5"}, {"endfreq", "20"}, {"deltafreq", "0.5"}, {"scanport", port}});
  if (answer != control_csv) return {{}, answer};
  std::vector<double> sum;
  int rows = 0;
  for (const std::string& line : testing::FileCrLfLines(control_csv)) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[first])))
      continue;
    const std::vector<double> n = Numbers(line);
    const std::vector<double> picked =
        port == "0" ? std::vector<double>{n[2], n[3]} : std::vector<double>{n[1]};
    if (sum.empty()) sum.assign(picked.size(), 0);
    for (size_t i = 0; i < picked.size(); ++i) sum[i] += picked[i];
    ++rows;
  }
  for (double& v : sum) v /= rows;
  return {sum, answer};
}

// A Port B scan of 10 uH and 100 pF in series between the ports: S21 is
// 3.0103 dB down where |X| = 100 ohm and 10 dB down where |X| = 300, widths
// 100 / (2 pi L) = 1.5915 and 4.7746 MHz, shape factor 3.
void ScanSeriesTwoPort() {
  PortB_on = transmission_mode = 1;
  AverageADC(16);
  plots21 = 1;
  fixed_avg = 1;
  start_freq = 1;
  end_freq = 10;
  delta_freq = 0.1;
  DispatchCommand(kBtnScan);
  ASSERT_EQ(vna_status, 0);
  cursor_index = 0;
  for (int k = 0; k < scan_npoints; ++k)
    if (s21_dB[k] > s21_dB[cursor_index]) cursor_index = k;
  ruler1_on = ruler2_on = 1;
  ruler_1 = -3.0103;
  ruler_2 = -10;
}

Outcome FilterBw() {
  if (PortB_on != 0) testhook::QueueMsgBoxAnswer(kIdOk, " Bandwidth Data");
  Bandwidth();
  const std::string text = LastBox();
  // "Bandwidth at ruler 1 (L dB)= ( high -  low) =  width MHz", twice, and
  // the shape factor.
  const std::vector<double> n = Numbers(text);
  if (text.find("Shape factor") == std::string::npos || n.size() != 11) return {{}, text};
  return {{n[4], n[9], n[10]}, text};
}

Outcome AntennaBw() {
  testhook::QueueMsgBoxAnswer(kIdOk);
  AntennaBandwidth();
  const std::string text = LastBox();
  if (text.find("Low freq=") == std::string::npos) return {{}, text};
  return {{After(text, "Low freq="), After(text, "High freq=")}, text};
}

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

// TDR switched on and run (the Scan button), then off: where the trace
// crosses rho 0.5 (feet on the distance axis) and the line's mean impedance
// from 3 to 29 ft, short of the 10 m cable's end.
constexpr int kTdrMenuItem = 32191;  // "TDR Mode on/off"
Outcome Tdr() {
  DispatchCommand(kTdrMenuItem);
  DispatchCommand(kBtnScan);
  const std::string box = LastBox();
  const double edge = TdrTrace::Crossing(0.5, 2);
  double sum = 0;
  const std::vector<TdrTrace::Sample> line = TdrTrace::Between(3, 29);
  for (const TdrTrace::Sample& s : line) sum += s.ohms;
  DispatchCommand(kTdrMenuItem);
  if (line.empty()) return {{}, box};
  return {{edge, sum / line.size()}, box};
}

// Plot MagRef over 10 .. 12 MHz through an ideal bridge, where the raw
// load / reference ratio of Port A is 50 ohm / |Z|: the mean ratio of its
// status lines.
Outcome PlotMagRef() {
  start_freq = 10;
  end_freq = 12;
  delta_freq = 1;
  PortATools::tools_sim->Control("bridge ideal");
  DiagGraph();
  PortATools::tools_sim->Control("bridge real");
  double sum = 0;
  int n = 0;
  for (const auto& p : testhook::Prints()) {
    if (p.window != "main_win" || !p.text.starts_with("DDSclk=")) continue;
    sum += After(p.text, "ratio=");
    ++n;
  }
  if (n == 0) return {{}, LastBox()};
  return {{sum / n}, LastBox()};
}

const Tool kTools[] = {
    // Cp read at 0.78 fs, where the motional arm adds 2.55 C1 to the holder.
    {.name = "crystal",
     .device = "crystal:fs=10M,r=10,c1=10f,c0=5p",
     .run = Crystal,
     .expected = {25.33, 0.01, 5.0255},
     .tolerance = 0.02,
     .reads_port_a = true},
    {.name = "distance to fault",
     .device = "line:z0=50,vf=0.66,len=10,end=open",
     .run = DistanceToFault,
     .expected = {10, 0.66 * 299.792458 / 40, 50},
     .tolerance = 0.01,
     .reads_port_a = true},
    // 4 MHz wants 12.37 m of it: 32.808 ft is 7.76 ft too short. The
    // velocity factor it measured stays said on the graph given back.
    {.name = "1/4-wave stub",
     .device = "line:z0=50,vf=0.66,len=10,end=open",
     .run = Stub,
     .expected = {0.66, 7.76},
     .tolerance = 0.01,
     .marks_graph = true,
     .reads_port_a = true},
    // The open end of 10 m at 32.81 ft, 50 ohm before it; TDR mode is Port
    // A's, and it stays when TDR goes off.
    {.name = "TDR",
     .device = "line:z0=50,vf=0.66,len=10,end=open",
     .run = Tdr,
     .expected = {10 / 0.3048, 50},
     .tolerance = 0.035,
     .leaves_port = 0,
     .reads_port_a = true},
    // 50 / |75 - j30|; the plot ends in Port A mode.
    {.name = "Plot MagRef",
     .device = kPortADevice,
     .run = PlotMagRef,
     .expected = {50 / std::hypot(75, 30)},
     .tolerance = 0.02,
     .leaves_port = 0,
     .reads_port_a = true},
    // The stored Port A scan: its phase, and its SWR under the ruler.
    {"Q", "series:r=50,l=10u,c=25.33p", Q, {12.57, 10}, 0.03, -1, "", ScanSeriesCircuit},
    {"antenna bandwidth",
     "series:r=50,l=10u,c=25.33p",
     AntennaBw,
     {SeriesEdge(-35.355), SeriesEdge(35.355)},
     0.002,
     1,
     "Antenna Bandwidth works on the Port A graph: switch to Port A mode first.",
     ScanSeriesCircuit},
    {"filter bandwidth",
     kPortADevice,
     FilterBw,
     {1.5915, 4.7746, 3},
     0.02,
     0,
     "",  // the menu offers it in Port B mode only: nothing to say
     ScanSeriesTwoPort,
     {},
     -1,
     true,
     "series:l=10u,c=100p"},
    {"point data", kPortADevice, PointData, {75, -30}, 0.02, -1, "", nullptr, {75, -30, -6}},
    {"mailbox, Port A request",
     kPortADevice,
     [] { return Mailbox("0"); },
     {75, -30},
     0.02,
     -1,
     "",
     nullptr,
     {},
     0},
    {"mailbox, Port B request",
     kPortADevice,
     [] { return Mailbox("1"); },
     {-6},
     0.02,
     -1,
     "",
     nullptr,
     {},
     1},
};

// What ran in Port B mode just before the tool, and left the instrument
// switched to Port B; the user then picks the tool's mode.
struct Before {
  const char* name;
  std::function<void()> run;  // none: the tool is the first thing run
};
const Before kBefore[] = {
    {"", nullptr},
    {" after Point Data in Port B mode",
     [] {
       const Outcome o = PointData();
       ASSERT_EQ(o.values.size(), 3u) << o.last_box;
     }},
    {" after a Port B scan",
     [] {
       start_freq = 5;
       end_freq = 15;
       delta_freq = 1;
       DispatchCommand(kBtnScan);
       ASSERT_EQ(vna_status, 0);
       ASSERT_EQ(scanb_ok, 1);
     }},
};

TEST_P(PortAToolsOnModel, EachReaderReadsItsPortThroughItsOwnCorrectionInEitherMode) {
  for (const Before& b : kBefore) {
    for (const Tool& t : kTools) {
      if (b.run && !t.reads_port_a) continue;
      for (int port_b : {0, 1}) {
        SCOPED_TRACE(std::string(t.name) + (port_b ? " in Port B mode" : " in Port A mode") +
                     b.name);
        Sim().SetDut(t.device);
        Sim().SetDutB(t.device_b);
        if (t.prepare) t.prepare();
        if (b.run) {
          // As in a session that has scanned no Port A yet: Port A/B has no
          // Port A scan to replay.
          scana_ok = 0;
          EnterMode(1);
          b.run();
          // The user's own way to Port A mode, and nothing else between.
          if (port_b == 0) DispatchCommand(kBtnPortAB);
          ASSERT_EQ(PortB_on, port_b);
          ASSERT_EQ(average, port_b ? 16 : 4);
        } else {
          EnterMode(port_b);
        }
        const QImage before = Graph();
        testhook::ClearLogs();
        Mark();
        const Outcome o = t.run();
        const std::vector<double>& expected =
            port_b && !t.expected_b.empty() ? t.expected_b : t.expected;
        if (port_b == t.refused_in) {
          EXPECT_TRUE(o.values.empty());
          ASSERT_EQ(testhook::MsgBoxes().size(), t.refusal.empty() ? 0u : 1u);
          EXPECT_EQ(o.last_box, t.refusal);
          EXPECT_TRUE(Graph() == before) << "a refusal drew on the graph";
        } else if (o.values.size() != expected.size()) {
          ADD_FAILURE() << "no result: " << o.last_box;
        } else {
          for (size_t i = 0; i < o.values.size(); ++i)
            EXPECT_NEAR(o.values[i], expected[i], std::fabs(t.tolerance * expected[i]))
                << i << " " << o.last_box;
        }
        if (t.reads_port_a) {
          const PortsMeasured m = Measured(Sent());
          EXPECT_GT(m.a, 0);
          EXPECT_EQ(m.b, 0) << "Port B measurements of " << m.a + m.b;
        }
        // The answers a tool left would go to the boxes of the rows after it.
        ASSERT_EQ(testhook::PendingAnswers(), 0u);
        EXPECT_EQ(Sim().Status("relays"), "0");
        if (t.leaves_port >= 0) {
          EXPECT_EQ(PortB_on, t.leaves_port);
          continue;
        }
        // The mode, its averaging and, in Port B mode, its graph as they were.
        EXPECT_EQ(PortB_on, port_b);
        EXPECT_EQ(average, port_b ? 16 : 4);
        EXPECT_EQ(Sim().Status("avg"), port_b ? "16" : "4");
        EXPECT_EQ(average_other, port_b ? 4 : 16);
        if (port_b && !(t.marks_graph && t.refused_in != 1)) {
          EXPECT_TRUE(Graph() == before) << "the Port B graph is not back";
        }
      }
    }
  }
}

std::string ModelName(const ::testing::TestParamInfo<const char*>& p) {
  return std::string(p.param) == "uhf" ? "TwoMultiplier" : "SingleDds";
}
INSTANTIATE_TEST_SUITE_P(BothModels, PortAToolsOnModel, ::testing::Values("7306", "uhf"),
                         ModelName);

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

// Point Data in Port B mode without a Port A calibration reads and shows
// Port B's S21 alone: Port A's lines would be a reading no calibration
// corrected.
TEST_F(PortATools, PointDataWithoutAPortACalibrationShowsS21Alone) {
  EnterMode(1);
  PortA_cal = 0;
  Sim().SetDut(kPortADevice);
  testhook::ClearLogs();
  const Outcome o = PointData();
  ASSERT_EQ(o.values.size(), 3u) << o.last_box;
  EXPECT_NEAR(o.values[2], -6, 0.12);
  EXPECT_TRUE(testhook::MsgBoxes().empty());
  const std::string text = testhook::PrintedText("point_win");
  EXPECT_NE(text.find("    S21 =   -6."), std::string::npos) << text;
  for (const char* port_a : {"Rs =", "SWR", "Zmag", "s11 ="})
    EXPECT_EQ(text.find(port_a), std::string::npos) << port_a << " in " << text;
  EXPECT_EQ(PortB_on, 1);
  EXPECT_EQ(average, 16);
}

}  // namespace
}  // namespace vna::test
