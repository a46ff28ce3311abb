// Every way a person stops a calibration at one of its prompts, against the
// simulator: Cancel (No in a question), Escape, the window's close box, and
// Cancel in a file dialog. Each leaves the program as it was: the
// calibration in force with its flags and its file, the port and mode with
// the gains the Port B menu marks, the titles, the menus and buttons, and
// the oscillators' factors; and the scans that follow read a known
// attenuator and a known resistor true. The calibrations are started as a
// person starts them: from the Calibrate and Multi Channel menus, and the
// frequency calibration from the Constant Freq panel.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/cal_port_b.h"
#include "calibration/in_force_sim.h"
#include "calibration/multichannel.h"
#include "files/settings.h"
#include "graph/state.h"
#include "instrument/commands.h"
#include "scan/state.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "support/shell_fixture.h"
#include "support/sim_calibration.h"
#include "support/watchdog.h"

namespace vna::test {
namespace {

using namespace std::chrono_literals;

enum class Cal { kBand, kStandard, kBandWithB, kPortBOnly, kMultichannel, kFrequency };
// The prompts, in the order a calibration shows them.
enum class Step {
  kLimits,         // " Cal Limits"
  kAmplitude,      // " Amplitude Too Low"
  kShort,          // " Calibrate Port A": the short circuit
  kShortAlert,     // "  Cal Alert 26"
  kOpen,           // " Calibrate Port A": the open circuit
  kOpenAlert,      // "  Cal Alert 27"
  kResistor,       // " Calibrate Port A": the standard resistor
  kRstd,           // " Cal Standard (ohms)"
  kResistorAlert,  // "  Cal Alert 28"
  kPortB,          // " Port B Cal" or " Reference Chan 1"
  kSave,           // " Save cal data"
  kFileDialog,     // " Save Calibration File"
  kFreqQuestion,   // " Freq Cal"
  kReference,      // " Enter Standard (Reference) Frequency (MHz)"
  kStep2,          // " Freq cal, step 2"
};
enum class Way { kCancel, kEscape, kCloseBox };

struct Row {
  Cal cal;
  Step step;
  Way way;
};

const char* Name(Cal c) {
  switch (c) {
    case Cal::kBand:
      return "PortA";
    case Cal::kStandard:
      return "Standard";
    case Cal::kBandWithB:
      return "PortAandB";
    case Cal::kPortBOnly:
      return "PortBOnly";
    case Cal::kMultichannel:
      return "Multichannel";
    case Cal::kFrequency:
      return "Frequency";
  }
  return "";
}

const char* Name(Step s) {
  const char* names[] = {"Limits",        "Amplitude",   "ShortPrompt",    "ShortAlert",
                         "OpenPrompt",    "OpenAlert",   "ResistorPrompt", "ResistorValue",
                         "ResistorAlert", "PortBPrompt", "SavePrompt",     "FileDialog",
                         "Question",      "Reference",   "Step2"};
  return names[static_cast<int>(s)];
}

const char* Name(Way w) {
  return w == Way::kCancel ? "Cancel" : w == Way::kEscape ? "Escape" : "CloseBox";
}

// Every calibration with the prompts where it can be stopped; a file dialog
// has only its Cancel here.
std::vector<Row> Rows() {
  const std::pair<Cal, std::vector<Step>> stops[] = {
      {Cal::kBand,
       {Step::kLimits, Step::kAmplitude, Step::kShort, Step::kShortAlert, Step::kOpen,
        Step::kOpenAlert, Step::kResistor, Step::kRstd, Step::kResistorAlert, Step::kSave,
        Step::kFileDialog}},
      {Cal::kStandard, {Step::kShort}},
      {Cal::kBandWithB, {Step::kPortB}},
      {Cal::kPortBOnly, {Step::kPortB, Step::kFileDialog}},
      {Cal::kMultichannel,
       {Step::kLimits, Step::kShort, Step::kPortB, Step::kSave, Step::kFileDialog}},
      {Cal::kFrequency, {Step::kFreqQuestion, Step::kReference, Step::kStep2}},
  };
  std::vector<Row> rows;
  for (const auto& [cal, steps] : stops) {
    for (Step s : steps) {
      for (Way w : {Way::kCancel, Way::kEscape, Way::kCloseBox}) {
        if (s == Step::kFileDialog && w != Way::kCancel) continue;
        rows.push_back({cal, s, w});
      }
    }
  }
  return rows;
}

// Escape, as a key reaches the box or dialog with this caption: at the
// control that has the focus, which passes it on to its window.
void PressEscape(const std::string& caption) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowTitle().toStdString() != caption) continue;
    QWidget* at = w->focusWidget() ? w->focusWidget() : w;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(at, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(at, &release);
    return;
  }
  ADD_FAILURE() << "no window \"" << caption << "\" to press Escape in";
}

// The answer of the person who stops at the prompt with this caption;
// `cancel` is the control (a dialog's) or the button (a box's) that cancels.
testhook::Answer Stopping(const std::string& caption, int cancel, Way way) {
  testhook::Answer a;
  a.caption = caption;
  switch (way) {
    case Way::kCancel:
      a.press = cancel;
      break;
    case Way::kEscape:
      a.act = [caption] { PressEscape(caption); };
      a.press = -1;  // a prompt Escape did not close gets a press it cannot take
      break;
    case Way::kCloseBox:
      a.close_box = true;
      break;
  }
  return a;
}

void PrintTo(const Row& r, std::ostream* os) {
  *os << Name(r.cal) << " " << Name(r.step) << " " << Name(r.way);
}

class CancelsSim : public InForceSim, public ::testing::WithParamInterface<Row> {
 protected:
  static std::string Model(Cal c) { return c == Cal::kBandWithB ? "7306" : "uhf"; }

  void QueueCancel(const Row& r);
  void QueuePortACal(const Row& r);
  void QueueFreqCal(const Row& r);
  void Run(Cal c);

  // The calibration in force, read back from its file with its summary.
  void AnswerSummary() { AnswerBox(kIdOk, " Calibration"); }
};

// The Port A calibrations (a band, the standard one, with Port B, and the
// first of a multichannel calibration) up to the prompt the person stops
// at, and the boxes that follow.
void CancelsSim::QueuePortACal(const Row& r) {
  const bool mux = r.cal == Cal::kMultichannel;
  const bool port_b = r.cal == Cal::kBandWithB || mux;
  if (r.cal != Cal::kStandard) {
    if (r.step == Step::kLimits) {
      testhook::QueueAnswer(Stopping(" Cal Limits", 8, r.way));
      return;
    }
    if (r.step == Step::kAmplitude) {
      AnswerLimits("1", "30", "1", "3");
      testhook::QueueAnswer(Stopping(" Amplitude Too Low", kIdNo, r.way));
      return;
    }
    AnswerLimits("1", "30", "1");
  }
  // A prompt's Cancel, or a refused standard with its box: the calibration
  // in force is read back.
  auto stop_prompt = [&](const std::string& caption) {
    testhook::QueueAnswer(Stopping(caption, 2, r.way));
    AnswerSummary();
  };
  auto refuse = [&](const std::string& alert, const std::string& problem) {
    testhook::QueueAnswer(Stopping(alert, kIdNo, r.way));
    AnswerBox(kIdOk, problem);
    AnswerSummary();
  };
  if (r.step == Step::kShort) return stop_prompt(" Calibrate Port A");
  if (r.step == Step::kShortAlert) {
    AnswerPrompt("open");  // not the short asked for
    return refuse("  Cal Alert 26", "  Cal Problem 27");
  }
  AnswerPrompt("short");
  if (r.step == Step::kOpen) return stop_prompt(" Calibrate Port A");
  if (r.step == Step::kOpenAlert) {
    AnswerPrompt("short");
    return refuse("  Cal Alert 27", "  Cal Problem");
  }
  AnswerPrompt("open");
  if (r.step == Step::kResistor) return stop_prompt(" Calibrate Port A");
  if (r.step == Step::kRstd) {
    AnswerPrompt("load");
    testhook::QueueAnswer(Stopping(" Cal Standard (ohms)", 3, r.way));
    AnswerSummary();
    return;
  }
  if (r.step == Step::kResistorAlert) {
    AnswerPrompt("r=20");
    AnswerRstd("50");
    return refuse("  Cal Alert 28", "  Cal Problem 28");
  }
  AnswerPrompt("load");
  AnswerRstd("50");
  if (port_b) {
    AnswerBox(kIdYes, " Cal B Option ");
    if (r.step == Step::kPortB) {
      // Port B is left out; Port A alone is offered for saving, and not
      // saved.
      testhook::QueueAnswer(Stopping(mux ? " Reference Chan 1" : " Port B Cal", 2, r.way));
      testhook::Answer save;
      save.caption = " Save cal data";
      save.act = [] {
        const std::string prompt = GetCtlText(dlg_calibration, 3);
        EXPECT_NE(prompt.find("for Port A?"), std::string::npos) << prompt;
      };
      save.press = 2;
      testhook::QueueAnswer(save);
      AnswerSummary();
      return;
    }
    AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
    if (!mux) AnswerBox(kIdOk, " Port B Cal");
  } else {
    AnswerBox(kIdNo, " Cal B Option ");
  }
  if (r.step == Step::kSave) return stop_prompt(" Save cal data");
  AnswerPrompt("");
  AnswerDialog(" Enter a comment", {{1, "new"}}, 2);
  testhook::QueueFileAnswer("");  // the file dialog cancelled
  AnswerSummary();
}

void CancelsSim::QueueFreqCal(const Row& r) {
  auto not_done = [this] { AnswerBox(kIdOk, " Freq Cal"); };
  testhook::Answer panel;  // the Constant Freq panel: "Cal"
  panel.press = 33;
  testhook::QueueAnswer(panel);
  if (r.step == Step::kFreqQuestion) {
    testhook::QueueAnswer(Stopping(" Freq Cal", kIdNo, r.way));
  } else {
    AnswerBox(kIdYes, " Freq Cal");
    AnswerBox(kIdOk, " Adjust freq, step 1");
    if (r.step == Step::kReference) {
      testhook::QueueAnswer(Stopping(" Enter Standard (Reference) Frequency (MHz)", 3, r.way));
    } else {
      AnswerDialog(" Enter Standard (Reference) Frequency (MHz)", {{1, "10"}}, 2);
      testhook::QueueAnswer(Stopping(" Freq cal, step 2", kIdCancel, r.way));
      AnswerBox(kIdOk, " Freq Cal");  // oscillator 1 is calibrated
    }
  }
  not_done();
  testhook::Answer exit;  // and "Exit"
  exit.press = 34;
  testhook::QueueAnswer(exit);
}

void CancelsSim::QueueCancel(const Row& r) {
  switch (r.cal) {
    case Cal::kPortBOnly:
      AnswerBox(kIdOk, " Cal Port B only ");
      if (r.step == Step::kPortB) {
        testhook::QueueAnswer(Stopping(" Port B Cal", 2, r.way));
        return;
      }
      // Measured to its end, and not saved: the calibration in force is
      // read back, and its summary says which it is.
      AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
      AnswerBox(kIdOk, " Port B Cal");
      AnswerDialog(" Enter a comment", {{1, "new"}}, 2);
      testhook::QueueFileAnswer("");
      AnswerSummary();
      return;
    case Cal::kFrequency:
      QueueFreqCal(r);
      return;
    default:
      QueuePortACal(r);
      return;
  }
}

void CancelsSim::Run(Cal c) {
  Watchdog dog(200s, std::string("the calibration ") + Name(c));
  switch (c) {
    case Cal::kBand:
    case Cal::kBandWithB:
      DispatchCommand(21336);  // Calibrate: Band 2
      return;
    case Cal::kStandard:
      DispatchCommand(39177);
      return;
    case Cal::kPortBOnly:
      DispatchCommand(39179);
      return;
    case Cal::kMultichannel:
      DispatchCommand(23497);
      return;
    case Cal::kFrequency:
      DispatchCommand(34);  // Functions: Constant Freq
      return;
  }
}

TEST_P(CancelsSim, AStoppedCalibrationLeavesEverythingAsItWas) {
  const Row& r = GetParam();
  BeginInForce(Model(r.cal));
  const CalSnapshot cal = CalSnapshot::Take();
  const std::vector<std::string> state = State();
  QueueCancel(r);
  Run(r.cal);
  ExpectScriptFollowed();
  for (const auto& b : testhook::MsgBoxes()) EXPECT_TRUE(b.scripted) << "box " << b.caption;
  for (const auto& d : testhook::Dialogs()) EXPECT_TRUE(d.scripted) << "dialog " << d.title;
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
  ExpectSameLines(state, State());
  ExpectScansReadTrue();
  KeepPicture(main_win,
              std::string("cancel_") + Name(r.cal) + "_" + Name(r.step) + "_" + Name(r.way));
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, CancelsSim, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(Name(info.param.cal)) + "_" + Name(info.param.step) +
                                  "_" + Name(info.param.way);
                         });

// PORT B CAL over a calibration that no file holds (its file could not be
// written), measured to its end and not saved: a box says so, and the
// calibration before it stays in force, still in no file.
class UnsavedInForceSim : public InForceSim {};

TEST_F(UnsavedInForceSim, APortBCalibrationNotSavedLeavesTheOneNoFileHolds) {
  BeginInForce("uhf");
  cal_unsaved = 1;
  cal_file_path = cal_file_name = "";
  const CalSnapshot cal = CalSnapshot::Take();
  AnswerBox(kIdOk, " Cal Port B only ");
  AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
  AnswerBox(kIdOk, " Port B Cal");
  AnswerDialog(" Enter a comment", {{1, "new"}}, 2);
  testhook::QueueFileAnswer("");
  AnswerBox(kIdOk, " Calibration");
  {
    Watchdog dog(200s, "PORT B CAL");
    DispatchCommand(39179);
  }
  ExpectScriptFollowed();
  ASSERT_FALSE(testhook::MsgBoxes().empty());
  EXPECT_EQ(testhook::MsgBoxes().back().text,
            "The new Port B calibration was not saved, and is not in force.\rThe calibration in "
            "force before it stays in force (no file holds it yet).");
  EXPECT_TRUE(SameCalibration(cal, CalSnapshot::Take()));
  EXPECT_EQ(cal_unsaved, 1);
  ExpectScansReadTrue();
}

// Return, as a person presses it: the key goes to the widget that has the
// keyboard focus, wherever that is.
void PressReturn() {
  QApplication::processEvents();  // the box's activation, as the window system delivers it
  QWidget* at = QApplication::focusWidget();
  if (!at) at = QApplication::activeWindow();
  if (!at) {
    ADD_FAILURE() << "no window has the keyboard focus";
    return;
  }
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(at, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(at, &release);
}

// The program as it starts without a calibration file: Port A mode, no
// calibration in force, the menus as start-up builds them.
class FreshCancelSim : public InForceSim {
 protected:
  void BeginFresh() {
    Begin("7306");
    cal_band = 2;
    HFcalStart = 1;
    HFcalEnd = 30;
    HFcalDelta = 1;
    start_freq = 2;
    end_freq = 12;
    delta_freq = 1;
    DDS_Amplitude = 100;
    PortA_Sens = PortA_Gain = PortB_Sens = PortB_Gain = 1;
    PortB_on = 0;
    SetScanCaptions();
    ShowModeOnButtons();
    testhook::ClearLogs();
  }
};

// A first Port A and B calibration not saved: one box says no calibration
// is in force, it closes to Return, and the menus are those of Port A mode
// without a calibration, as at the start.
TEST_F(FreshCancelSim, AnUnsavedFirstCalibrationLeavesTheStartAsItWas) {
  BeginFresh();
  ASSERT_EQ(PortA_cal, 0);
  ASSERT_EQ(PortB_cal, 0);
  const std::vector<std::string> state = State();
  AnswerLimits("1", "30", "1");
  AnswerPrompt("short");
  AnswerPrompt("open");
  AnswerPrompt("load");
  AnswerRstd("50");
  AnswerBox(kIdYes, " Cal B Option ");
  AnswerPrompt("", true, [this] { Sim().SetDutB("thru"); });
  AnswerBox(kIdOk, " Port B Cal");
  AnswerPrompt("", false);  // " Save cal data": Cancel
  testhook::Answer by_key;  // whatever follows, answered with Return
  by_key.act = [] { PressReturn(); };
  by_key.press = -1;  // a box Return did not close gets a press it cannot take
  testhook::QueueAnswer(by_key);
  {
    Watchdog dog(200s, "the Port A and B calibration");
    DispatchCommand(21336);  // Calibrate: Band 2
  }
  ExpectScriptFollowed();
  const std::vector<std::string> seen = Captions();
  const auto save = std::find(seen.begin(), seen.end(), " Port B Cal");
  ASSERT_NE(save, seen.end());
  EXPECT_EQ(std::vector<std::string>(save + 1, seen.end()),
            std::vector<std::string>{" Cal Required"});
  for (const auto& b : testhook::MsgBoxes()) EXPECT_TRUE(b.scripted) << "box " << b.caption;
  EXPECT_EQ(PortA_cal, 0);
  EXPECT_EQ(PortB_cal, 0);
  EXPECT_EQ(PortB_on, 0);
  for (const MenuItem& m : GetMenuBar(main_win)) {
    if (m.caption == "Port B Functions" || m.caption == "Multi Channel") {
      EXPECT_TRUE(m.greyed) << m.caption;
    }
  }
  ExpectSameLines(state, State());
  KeepPicture(main_win, "cancel_fresh_PortAandB_SavePrompt_Return");
}

}  // namespace
}  // namespace vna::test
