// Every wait inside a run with the instrument switched off and on during it:
// each prompt and box of the calibrations, Point Data's frequency box and
// its Tune loop, the test panels left open, the tools' dialogs, Recycle's
// pause, the band scan's question and the mailbox's polling. The readings
// after the wait are taken from an instrument told again what the program
// computes with (the simulator counts any taken before), and the run ends
// with the program holding what the instrument was told.
#include <QAbstractButton>

#include <chrono>
#include <string>

#include "instrument/test_panels.h"
#include "platform/qt_internal.h"
#include "platform/store.h"
#include "scan/band_scan.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "graph/marker_commands.h"
#include "graph/markers.h"
#include "graph/state.h"
#include "instrument/told_state.h"
#include "scan/told_state_sim.h"
#include "support/when.h"
#include "tools/tuning_stub.h"

namespace vna {
namespace {

// A person's click on a button of an open dialog, handled at once.
void Click(Dialog& d, int id) {
  ASSERT_TRUE(d.IsOpen()) << d.name;
  Control* c = d.impl->Find(id);
  ASSERT_NE(c, nullptr) << d.name << " control " << id;
  auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
  ASSERT_NE(b, nullptr) << d.name << " control " << id;
  b->click();
  PumpEvents();
}

double SimFreq(ToldStateSim& t) {
  return std::stod(t.Simulator().Status("freq"));
}

long Measurements(ToldStateSim& t) {
  return std::stol(t.Simulator().Status("measurements"));
}

// The frequency the instrument makes is the one the panel shows.
void ExpectInstrumentAt(ToldStateSim& t, double mhz) {
  EXPECT_NEAR(SimFreq(t), mhz, 1e-3) << "the instrument's frequency";
}

// Point Data at 12 MHz in Tune: the instrument switched off and on after
// two readings, the window closed two readings later.
void PointDataTune(ToldStateSim& t) {
  PointWinWidth = 800;
  PointWinHeight = 600;
  pointwin_run = pointdata_on = 0;
  point_smith = point_smith_new = tone_on = voice = 0;
  t.QueueDialog(" Enter Frequency (MHz)", {{1, "12"}}, ToldStateSim::kTune);
  const long first = Measurements(t);
  test::When([&t, first] { return pointwin_run != 0 && Measurements(t) >= first + 2; },
             [&t] {
               t.PowerCycle();
               const long again = Measurements(t);
               test::When([&t, again] { return Measurements(t) >= again + 2; },
                          [] { PostEvent(point_win, kEvClose); });
             });
  test::Watchdog dog(std::chrono::seconds(60), "Point Data in Tune");
  PointDataMode();
  EXPECT_EQ(vna_status, 0);
}

// The Constant Freq panel at 10 MHz: switched off and on while it is open,
// then its amplitude and a preset clicked.
void ConstantFreqPanel(ToldStateSim& t) {
  const_freq_prev = 10;
  testhook::Enable(false);  // the clicks below answer the panel
  test::When(
      [] {
        return dlg_const_freq.IsOpen() && dlg_const_freq.impl->handler_depth == 0 &&
               !GetCtlText(dlg_const_freq, 1).empty();
      },
      [&t] {
        testhook::Enable(true);
        t.PowerCycle();
        Click(dlg_const_freq, 47);  // 25 %
        ExpectInstrumentAt(t, 10);
        test::ExpectToldState(t.Simulator());
        Click(dlg_const_freq, 31);  // 14 MHz
        ExpectInstrumentAt(t, 14);
        test::ExpectToldState(t.Simulator());
        Click(dlg_const_freq, 34);  // Exit
      });
  EnterConstantFreq();
  testhook::Enable(true);
}

// The VNA Test panel at 10 MHz with both relays on: switched off and on
// while it is open, then its 50 % clicked.
void VnaTestPanel(ToldStateSim& t) {
  test_freq = 1;
  DispatchCommand(2147);
  PumpEvents();
  PumpEvents();
  Click(dlg_vna_test, 11);  // 10 MHz
  t.PowerCycle();
  Click(dlg_vna_test, 18);  // 50 %
  ExpectInstrumentAt(t, 10);
  EXPECT_EQ(t.Simulator().Status("relays"), "3");
  test::ExpectToldState(t.Simulator());
  Click(dlg_vna_test, 49);  // Exit/Keep Values
}

// Recycle over 5 to 15 MHz: switched off and on in the pause after the
// first pass, halted after the second.
void RecyclePause(ToldStateSim& t) {
  recycle_delay = 50;
  start_freq = 5;
  end_freq = 15;
  delta_freq = 0.5;
  bool cycled = false;
  testhook::SetPumpHook([&] {
    const bool in_pass = ScanAInProgress() || ScanBInProgress();
    if (in_pass) return;
    if (!cycled && recycle_scans_done == 1) {
      cycled = true;
      t.PowerCycle();
    } else if (recycle_scans_done >= 2) {
      DispatchCommand(kBtnHalt);
    }
  });
  test::Watchdog dog(std::chrono::seconds(60), "Recycle");
  DispatchCommand(kBtnRecycle);
  testhook::SetPumpHook(nullptr);
  EXPECT_EQ(recycle_scans_done, 2);
  EXPECT_TRUE(cycled);
  EXPECT_EQ(scana_ok, 1);
}

// A Port A request written into the mailbox while it polls, after the
// instrument was switched off and on meanwhile.
void MailboxPolling(ToldStateSim& t) {
  const std::string& key = testing::kMailboxKey;
  StoreWrite(key, "dataready", "null");
  main_loop_on = 1;
  regctl_mode = 2;
  bool requested = false;
  testhook::SetPumpHook([&] {
    if (!requested) {
      requested = true;
      t.PowerCycle();
      ToldStateSim::WriteMailboxRequest();
    }
    if (!StoreRead(key, "csvready", "").empty()) main_loop_on = 0;
  });
  test::Watchdog dog(std::chrono::seconds(60), "the mailbox");
  RegistryControl();
  testhook::SetPumpHook(nullptr);
  main_loop_on = 1;
  EXPECT_FALSE(StoreRead(key, "csvready", "").starts_with("error"));
  EXPECT_EQ(scana_ok, 1);
}

// The band scan: above 200 MHz on the two-multiplier model, switched off
// and on at its question; on the single-DDS model (which has no such
// range) after a power cycle alone.
void BandScanRun(ToldStateSim& t) {
  bandscan_sens = 1;
  bandscan_mode = 0;
  delta_freq = 0.002;
  if (model_uhf != 0) {
    start_freq = 199.9;
    end_freq = 200.1;
    cal_end_freq = 1200;
    t.QueueBox(kIdYes, " Warning: Large Upper Freq Limit", true);
  } else {
    start_freq = 7;
    end_freq = 8;
  }
  test::Watchdog dog(std::chrono::seconds(60), "a band scan");
  BandScan();
  bandscan_mode = 0;
  EXPECT_EQ(vna_status, 0);
  EXPECT_GT(scanloop, 90);
}

// The quarter-wave stub on 10 m of open cable, switched off and on at its
// dialog, halted once it shows how much to cut.
void Stub(ToldStateSim& t) {
  t.ToolSetUp(ToldStateSim::Grid({0.05, 0.1}), "line:z0=50,vf=0.66,len=10,end=open");
  metric = 1;
  VF = 0.8;
  t.QueueDialog(GetTitle(dlg_tuning_stub), {{1, "7.1"}, {4, "10"}}, 5, true);
  auto excess_shown = [] {
    for (const auto& p : testhook::Prints()) {
      if (p.window == main_win.name && p.text.starts_with("Excess Length =")) return true;
    }
    return false;
  };
  test::When(excess_shown, [] { DispatchCommand(kBtnHalt); });
  test::Watchdog dog(std::chrono::seconds(120), "the stub");
  MeasureVelocityFactor();
  EXPECT_NEAR(VF, 0.66, 0.01);
}

// The link's own limits out of reach (an idle link, the age of the last
// telling): only the mark under test can betray an instant reset.
struct LimitsAside {
  LimitsAside() {
    SetIdleLinkMs(60000);
    SetToldAgeMs(60000);
  }
  ~LimitsAside() {
    SetIdleLinkMs(kIdleLinkMs);
    SetToldAgeMs(kToldAgeMs);
  }
};

// The Port A marker window's Recycle over three markers: the instrument
// reset in an instant in its pause after the second pass, the window closed
// after the fourth. Every pass after the reset reads the device.
void MarkerWindowPause(ToldStateSim& t) {
  t.ThreeMarkersOnAScan();
  // The last row of a pass is printed just before its pause.
  auto last_rows = [] {
    int n = 0;
    for (const auto& p : testhook::Prints())
      n += p.window == marker_win.name && p.text.find(" 14.000000 ") != std::string::npos;
    return n;
  };
  bool recycling = false, reset = false, closed = false;
  std::vector<std::string> false_rows;
  int rows = 0;
  testhook::SetPumpHook([&] {
    if (markerwin_open == 0 || !marker_win.IsOpen() || closed) return;
    if (!recycling) {
      recycling = true;
      PostEvent(marker_win, kEvCommand, 3193);  // Recycle
      return;
    }
    const int printed = last_rows();
    if (printed <= rows) return;
    rows = printed;
    if (reset) {
      for (int i = 1; i <= 3; ++i) {
        if (std::abs(markers[i].Rs - 75) > 2 || std::abs(markers[i].Xs) > 2) {
          false_rows.push_back(std::to_string(markers[i].Rs) + " / " +
                               std::to_string(markers[i].Xs));
        }
      }
    }
    if (rows == 2) {
      t.Simulator().Control("power off");
      t.Simulator().Control("power on");
      reset = true;
    }
    if (rows == 4) {
      closed = true;
      PostEvent(marker_win, kEvCommand, 3175);  // Exit
    }
  });
  test::Watchdog dog(std::chrono::seconds(60), "the marker window's Recycle");
  MarkerCommand(1);
  testhook::SetPumpHook(nullptr);
  EXPECT_EQ(rows, 4) << "passes listed";
  EXPECT_TRUE(false_rows.empty()) << false_rows.size() << " false rows, the first "
                                  << false_rows.front();
}

// An exported Port A read whose reply never comes, the instrument reset in
// an instant right behind its command: the read fails, and the next one
// reads the device.
void ReplyThatNeverCame(ToldStateSim& t) {
  double out1 = 0, out2 = 0;
  ASSERT_EQ(VNA_ReadPointA(1, 12, &out1, &out2), 0);
  const std::string command = model_uhf != 0 ? "E" : "U";
  t.Simulator().Fault("silence 1");
  t.Simulator().Fault("reset on " + command);
  EXPECT_NE(VNA_ReadPointA(1, 12, &out1, &out2), 0) << "a read without a reply";
  t.Simulator().Fault("none");
  ASSERT_EQ(VNA_ReadPointA(1, 12, &out1, &out2), 0);
  EXPECT_NEAR(out1, 75, 2);
  EXPECT_NEAR(out2, 0, 2);
}

const Row kRows[] = {
    {"Port A calibration, Cal Limits dialog",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved, CalWait::kLimits); }},
    {"Port A calibration, short prompt",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved, CalWait::kShort); }},
    {"Port A calibration, open prompt",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved, CalWait::kOpen); }},
    {"Port A calibration, standard resistor prompt",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved, CalWait::kResistor); }},
    {"Port A calibration, Cal Standard box",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSaved, CalWait::kResistorValue); }},
    {"Port A and B calibration, Cal B Option box",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSavedWithPortB, CalWait::kPortBOption); }},
    {"Port A and B calibration, through prompt",
     [](ToldStateSim& t) { t.PortACal(CalEnd::kSavedWithPortB, CalWait::kThrough); }},
    {"PORT B CAL, Cal Port B only box", [](ToldStateSim& t) { t.PortBCalOnly(true, false); }},
    {"PORT B CAL, through prompt", [](ToldStateSim& t) { t.PortBCalOnly(false, true); }},
    {"Point Data, Enter Frequency box", [](ToldStateSim& t) { t.PointData("none", 0, true); }},
    {"Point Data, Enter Frequency box, the instrument reset in an instant",
     [](ToldStateSim& t) {
       t.ResetsInAnInstant();
       t.PointData("none", 0, true);
     }},
    {"Point Data, Enter Frequency box, the instrument reset in an instant, the link's limits "
     "aside",
     [](ToldStateSim& t) {
       const LimitsAside aside;
       t.ResetsInAnInstant();
       t.PointData("none", 0, true);
     }},
    {"marker window Recycle, its pause, the link's limits aside",
     [](ToldStateSim& t) {
       const LimitsAside aside;
       MarkerWindowPause(t);
     }},
    {"a reply that never came, the link's limits aside",
     [](ToldStateSim& t) {
       const LimitsAside aside;
       ReplyThatNeverCame(t);
     }},
    {"Point Data, Tune loop", PointDataTune},
    {"Constant Freq panel left open", ConstantFreqPanel},
    {"VNA Test panel left open", VnaTestPanel},
    {"crystal tool, its dialog", [](ToldStateSim& t) { t.Crystal(false, true); },
     ExpectUserAveraging},
    {"distance to fault, its Velocity Factor dialog",
     [](ToldStateSim& t) { t.DistanceToFault(true); }, ExpectUserAveraging},
    {"quarter-wave stub, its dialog", Stub},
    {"Recycle, its pause", RecyclePause},
    {"band scan", BandScanRun},
    {"mailbox, while it polls", MailboxPolling},
};

class ToldWaits : public ToldStateSim {};

TEST_P(ToldWaits, ReadingsAfterEveryWaitAreTakenTold) {
  const Row& row = std::get<0>(GetParam());
  row.run(*this);
  ExpectTold();
  if (row.also) row.also();
}

// After a box the instrument is told once: the telling takes the box as
// told, and the readings that follow it are not told again.
class ToldOnce : public ToldStateSim {};

TEST_P(ToldOnce, ABoxCostsOneTelling) {
  ScanA();
  testhook::QueueMsgBoxAnswer(kIdOk, " Told");
  MsgBox(&main_win, "A box", " Told", kMbOk);
  const long versions = std::stol(Simulator().Status("versions"));
  ScanA();
  EXPECT_EQ(scana_ok, 1);
  EXPECT_EQ(std::stol(Simulator().Status("versions")), versions + 1) << "tellings asked first";
  ExpectTold();
}

INSTANTIATE_TEST_SUITE_P(Waits, ToldWaits,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values("uhf", "7306")),
                         RowName);

INSTANTIATE_TEST_SUITE_P(AfterABox, ToldOnce,
                         ::testing::Combine(::testing::Values(Row{"a scan after a box", nullptr}),
                                            ::testing::Values("uhf", "7306")),
                         RowName);

}  // namespace
}  // namespace vna
