// What the program scales and measures with against what the instrument was
// last told (the simulator's own status line), after every path that sets a
// value or makes the instrument forget it, each path preceded by the
// instrument switched off and on: averaging and the ADC scale that follows
// it, amplitude, gain steps and sensitivities, relays, DDS outputs,
// oscillator, auto power-down and the link's speed; and no reading taken
// before the instrument was told all of it.
#include <string>

#include "scan/told_state_sim.h"

namespace vna {
namespace {

constexpr int kTdrMode = ToldStateSim::kTdrMode;

// The user's averaging and smoothing before TDR mode, which any way out of
// TDR mode gives back.
constexpr int kUserAverage = 8, kUserSmoothing = 3;
void TdrOnWithUserSettings() {
  average = kUserAverage;
  AverageADC(average);
  smoothing = kUserSmoothing;
  DispatchCommand(kTdrMode);
}
void ExpectOutOfTdrWithUserSettings() {
  EXPECT_EQ(tdr_mode, 0);
  EXPECT_EQ(average, kUserAverage) << "the user's averaging";
  EXPECT_EQ(smoothing, kUserSmoothing) << "the user's smoothing";
}

const Row kRows[] = {
    {"power cycle, Scan A",
     [](ToldStateSim& t) {
       t.ScanA();
       t.PowerCycle();
       t.ScanA();
     }},
    {"power cycle, Scan B",
     [](ToldStateSim& t) {
       t.ScanB();
       t.PowerCycle();
       t.ScanB();
     }},
    {"Point Data", [](ToldStateSim& t) { t.PointData("none", 0); }},
    {"PORT B CAL", [](ToldStateSim& t) { t.PortBCal(); }},
    {"mailbox Port A request", [](ToldStateSim& t) { t.Mailbox("0"); }},
    {"mailbox Port B request", [](ToldStateSim& t) { t.Mailbox("1"); }},
    {"power cycle, export Port A read",
     [](ToldStateSim& t) {
       t.ExportRead(false);
       t.PowerCycle();
       t.ExportRead(false);
     }},
    {"power cycle, export Port B read",
     [](ToldStateSim& t) {
       t.ExportRead(true);
       t.PowerCycle();
       t.ExportRead(true);
     }},
    {"export Port B reads back to back and across a power cycle",
     [](ToldStateSim& t) {
       // Each read ranges from gain step 1: through the through the
       // instrument holds that step from the read before, through the pad
       // the step the last read ranged to, and after a power cycle its
       // power-up step.
       for (const auto& [dut, ratio] : {std::pair{"thru", 1.0}, {"atten:db=40", 0.01}}) {
         t.Simulator().SetDutB(dut);
         t.ExportReadB(ratio);
         t.ExportReadB(ratio);
         EXPECT_EQ(PortB_Gain > 1, ratio < 1) << dut << ": ranged above step 1";
         t.PowerCycle();
         t.ExportReadB(ratio);
         t.ExportReadB(ratio);
       }
     }},
    {"export Port A reads above 40 MHz",
     [](ToldStateSim& t) {
       // Another multiplier pair than the one the instrument comes up with.
       t.ExportRead(false, 45);
       t.PowerCycle();
       t.ExportRead(false, 45);
     }},
    {"Scan A above 40 MHz",
     [](ToldStateSim& t) {
       t.CalibrateA(41, 46, 0.5);
       cal_end_freq = 46.5;
       t.PowerCycle();
       ScanButton(41, 46, 0.5);
       EXPECT_EQ(scana_ok, 1);
     }},
    {"Scan A on the link raised to 115000 baud",
     [](ToldStateSim& t) {
       // The instrument comes back at 57600: the program raises it again
       // before it tells it the rest.
       highbaud = 1;
       CheckComm();
       ASSERT_EQ(baudrate, kBaudHigh);
       t.ScanA();
       t.PowerCycle();
       testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
       t.ScanA();
       EXPECT_EQ(scana_ok, 1);
       EXPECT_EQ(vna_status, 0);
     },
     [] {
       for (const auto& b : testhook::MsgBoxes()) EXPECT_NE(b.caption, " Hardware Reset");
     }},
    {"VNA_InitVars with the port open",
     [](ToldStateSim& t) {
       t.ExportRead(false);
       average = 16;  // the user's, which the defaults replace
       AverageADC(average);
       PortB_Gain = 3;
       ProgGain();
       EXPECT_EQ(VNA_InitVars(0), 0);
     }},
    {"power cycle, reconnect at the same port",
     [](ToldStateSim& t) {
       // The instrument switched off and on while the program ran: the user
       // enters the port again, as the Hardware Reset box leads to.
       test::AnswerDialog(" Enter Comm Port", {{1, std::to_string(commport)}}, 2);
       t.PowerCycle();
       EnterCommPort();
       EXPECT_EQ(vna_status, 0);
       EXPECT_EQ(vna_present, 1);
     }},
    {"crystal tool", [](ToldStateSim& t) { t.Crystal(); }, ExpectUserAveraging},
    {"crystal tool in Port B mode", [](ToldStateSim& t) { t.Crystal(true); },
     [] {
       ExpectUserAveraging();
       EXPECT_EQ(PortB_on, 1);
       EXPECT_EQ(average_other, 4) << "Port A's averaging";
     }},
    {"Port A/B into Port B mode",
     [](ToldStateSim&) {
       main_loop_on = 1;  // the program at its window, where each port keeps its count
       average_other = 16;
       DispatchCommand(kBtnPortAB);
       main_loop_on = 0;
     },
     [] {
       EXPECT_EQ(PortB_on, 1);
       EXPECT_EQ(average, 16) << "Port B's averaging";
     }},
    {"distance to fault", [](ToldStateSim& t) { t.DistanceToFault(); }, ExpectUserAveraging},
    {"TDR on, TDR run, TDR off", [](ToldStateSim& t) { t.Tdr(); }, ExpectUserAveraging},
    {"TDR on", [](ToldStateSim&) { DispatchCommand(kTdrMode); }},
    {"TDR on and off",
     [](ToldStateSim&) {
       DispatchCommand(kTdrMode);
       DispatchCommand(kTdrMode);
     }},
    {"Port A calibration", [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved); }},
    {"Port A calibration cancelled", [](ToldStateSim& t) { t.PortACal(CalEnd::kCancelled); }},
    {"Port A calibration ended by a silent instrument",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSilent); }, [] { ExpectBoxShown("  Cal Problem"); }},
    {"Port A and B calibration, Port B ended by a lost reference",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kPortBNoReference); },
     [] { ExpectBoxShown(" Cal Problem"); }},
    {"PORT B CAL cancelled", [](ToldStateSim& t) { t.PortBCalEnds(true); }},
    {"PORT B CAL ended by a lost reference", [](ToldStateSim& t) { t.PortBCalEnds(false); },
     [] { ExpectBoxShown(" Cal Problem"); }},
    {"TDR on, Port A calibration",
     [](ToldStateSim& t) {
       TdrOnWithUserSettings();
       t.PortACal(CalEnd::kSaved);
     },
     ExpectOutOfTdrWithUserSettings},
    {"TDR on, Port A calibration cancelled",
     [](ToldStateSim& t) {
       TdrOnWithUserSettings();
       t.PortACal(CalEnd::kCancelled);
     },
     ExpectOutOfTdrWithUserSettings},
    {"Point Data ended by a zero reply", [](ToldStateSim& t) { t.PointData("nosignal 1", 0); }},
    {"Point Data ended by a silent instrument",
     [](ToldStateSim& t) { t.PointData("silence 1 after 0", kIdRetry); }},
};

// The instrument switched off and on before every path: whatever the
// path is, it tells the instrument what it forgot before its first reading.
class ToldPaths : public ToldStateSim {};

TEST_P(ToldPaths, ProgramHoldsWhatTheInstrumentWasTold) {
  const Row& row = std::get<0>(GetParam());
  PowerCycle();
  row.run(*this);
  ExpectTold();
  if (row.also) row.also();
}

INSTANTIATE_TEST_SUITE_P(Paths, ToldPaths,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values("uhf", "7306")),
                         RowName);

}  // namespace
}  // namespace vna
