// Every dialog field and number box that takes a number, typed over with a
// number beyond the range of a double, or with one its unit, the unit it is
// shown in or the precision it is kept at carries beyond that range: the
// entry says so in a box and stays open with what was typed (asked again),
// and closing it then changes nothing of what it sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calibration/line_extension.h"
#include "calibration/ref_to_antenna.h"
#include "calibration/cal_limits.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "graph/graph_dialogs.h"
#include "graph/markers.h"
#include "graph/scales_dialogs.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "instrument/test_panels.h"
#include "platform/events.h"
#include "platform/testhook.h"
#include "scan/scan_limits.h"
#include "scan/smoothing.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/main_program.h"
#include "shell/quoted_text.h"
#include "shell/setup_dialogs.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "support/shell_fixture.h"
#include "tools/crystal.h"
#include "tools/distance_to_fault.h"
#include "tools/state.h"
#include "tools/tuning_stub.h"

namespace vna {
namespace {

using test::AnswerDialog;

class TypedNumbersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetProgramVersion();
    DefineDialogs();
  }
  void SetUp() override {
    test::OpenShell(0, [] { return 0; });
    graph_left = 50;
    graph_right = 850;
    graph_top = 50;
    graph_bottom = 550;
    SetDigits(3);
    testhook::ClearLogs();
  }
  void TearDown() override {
    for (const std::string& p : testhook::Problems()) ADD_FAILURE() << p;
    EXPECT_EQ(testhook::PendingAnswers(), 0u) << "answers left unused";
    CloseWindow(main_win);
    PumpEvents();
  }
};

// One entry: the texts typed (the refused one among them), the control
// pressed to take them, how the entry is run, and the setting it would
// change.
struct Entry {
  const char* name;
  std::vector<std::pair<int, std::string>> texts;
  std::string refused;
  int accept;
  std::function<void()> run;
  std::function<double()> setting;
  std::function<void()> prepare = [] {};
};

TEST_F(TypedNumbersTest, EveryEntryRefusesANumberBeyondRangeAndAsksAgain) {
  const std::string digits400(400, '9');
  const Entry entries[] = {
      // The number box, through callers that read its value and callers
      // that parse its text themselves.
      {"settling time", {{1, "1e999"}}, "1e999", 2, EnterDDSdelay, [] { return DDSdelay; }},
      {"smith rotation",
       {{1, "-1e400 deg"}},
       "-1e400 deg",
       2,
       EnterSmithRotation,
       [] { return smith_rotation; }},
      {"delay smoothing",
       {{1, "1e999%"}},
       "1e999%",
       2,
       EnterDelaySmoothing,
       [] { return delay_smoothing; },
       [] { PortB_on = 1; }},
      {"averaging", {{1, digits400}}, digits400, 2, EnterAverage, [] { return average; }},
      {"zref", {{1, "50-j1e999"}}, "50-j1e999", 2, EnterZref, [] { return Z0imag + Z0real; }},
      {"comm port", {{1, "1e999"}}, "1e999", 2, EnterCommPort, [] { return commport; }},
      {"swr ruler", {{1, "1e999"}}, "1e999", 7, EnterSwrRuler, [] { return swr_ruler; }},
      {"delay offset",
       {{1, "1e999 nsec"}},
       "1e999 nsec",
       2,
       EnterDelayOffset,
       [] { return delay_offset; },
       [] { PortB_on = 1; }},
      {"rulers",
       {{5, "-1e999"}, {6, "-20"}},
       "-1e999",
       9,
       ShowRulers,
       [] { return ruler_1 + ruler_2; },
       [] { PortB_on = 1; }},
      {"scan limits",
       {{2, "1e999k"}},
       "1e999k",
       10,
       SetScanLimits,
       [] { return start_freq + end_freq; }},
      {"scan centre and span",
       {{32, "1e400"}},
       "1e400",
       35,
       SetScanLimits,
       [] { return start_freq + end_freq; }},
      {"smoothing", {{1, "1e999"}}, "1e999", 2, SmoothingDialog, [] { return smoothing; }},
      {"graph scales", {{2, "1e999"}}, "1e999", 7, GraphScales, [] { return zmag_scale; }},
      // 1e308 dB over a 0.2 dB step is the 0 dB line 5e308 divisions down.
      {"graph scales 0 dB line",
       {{15, "0.2"}, {26, "1e308"}},
       "1e308",
       7,
       GraphScales,
       [] { return Zero_Ref + s21gain_scale; }},
      {"graph scales delay",
       {{21, "1e307 ms"}},
       "1e307 ms",
       7,
       GraphScales,
       [] { return delay_scale; }},
      {"tdr scales in metres",
       {{1, "1e308"}},
       "1e308",
       8,
       TDRScales,
       [] { return DXscale; },
       [] { metric = 1; }},
      {"cal limits",
       {{4, "1e999"}},
       "1e999",
       7,
       GetCalLimits,
       [] { return cal_start_freq + cal_delta_freq; }},
      {"line extension, disabled",
       {{6, "1e999"}},
       "1e999",
       9,
       SetLineExtension,
       [] { return ExtensionLength; }},
      {"cable length in metres",
       {{1, "1e308 m"}},
       "1e308 m",
       10,
       RefToAntenna,
       [] { return cable_length; },
       [] { ref_to_antenna = 0; }},
      {"cable loss",
       {{2, "1e999"}},
       "1e999",
       10,
       RefToAntenna,
       [] { return loss; },
       [] { ref_to_antenna = 0; }},
      {"crystal frequency",
       {{1, "1e999"}},
       "1e999",
       8,
       MeasureCrystal,
       [] { return xtal_freq; },
       [] { xtal_freq = 12; }},
      {"stub frequency",
       {{1, "1e999"}},
       "1e999",
       5,
       MeasureVelocityFactor,
       [] { return stub_freq; },
       [] { stub_freq = 20; }},
      {"stub length",
       {{4, "-1e999"}},
       "-1e999",
       5,
       MeasureVelocityFactor,
       [] { return stub_length; },
       [] { stub_length = 5; }},
      {"velocity factor",
       {{1, "1e999"}},
       "1e999",
       2,
       [] {
         if (RunModal(dlg_velocity_factor, &main_win) == 1) VF = EnteredVelocityFactor(dlg_text1);
       },
       [] { return VF; }},
      // Kept at single precision when the field shows it again.
      {"point frequency",
       {{1, "1e39"}},
       "1e39",
       7,
       [] { RunModal(dlg_enter_freq, &main_win); },
       [] { return freq; }},
      {"constant frequency",
       {{1, "-1e39"}},
       "-1e39",
       3,
       EnterConstantFreq,
       [] { return const_freq_prev; }},
      {"constant frequency amplitude",
       {{43, "1e999"}},
       "1e999",
       3,
       EnterConstantFreq,
       [] { return const_freq_prev + DDS_Amplitude; }},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    PortB_on = 0;
    metric = 0;
    e.prepare();
    const double before = e.setting();
    testhook::ClearLogs();
    AnswerDialog("", e.texts, e.accept);
    testhook::QueueMsgBoxAnswer(kIdOk, " Number too large");
    AnswerDialog("", {}, 0);  // then closed
    e.run();
    std::vector<std::string> boxes;
    for (const auto& b : testhook::MsgBoxes()) boxes.push_back(b.caption + "|" + b.text);
    EXPECT_EQ(boxes,
              std::vector<std::string>{" Number too large|The number entered is too large "
                                       "to be used:\r\"" +
                                       QuotedText(e.refused) + "\"\rPlease enter it again."});
    ASSERT_EQ(testhook::Dialogs().size(), 1u) << "the entry stays open";
    EXPECT_NE(testhook::Dialogs()[0].result, 1);
    EXPECT_EQ(e.setting(), before);
    while (testhook::PendingAnswers() > 0) e.run();  // what a failure left queued
  }
}

// The test panel is no modal dialog: its Enter buttons take the field at
// once, and refuse it the same way.
TEST_F(TypedNumbersTest, TheTestPanelRefusesANumberBeyondRange) {
  const struct {
    int field, enter;
    const char* typed;
  } cases[] = {{2, 4, "1e999"}, {2, 4, "1e39"}, {5, 7, "-1e999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testhook::ClearLogs();
    test_freq = 7;  // the panel opens at it
    DDS_Amplitude = 50;
    ShowModeless(dlg_vna_test, &main_win);
    PumpEvents();
    testhook::QueueMsgBoxAnswer(kIdOk, " Number too large");
    SetCtlText(dlg_vna_test, c.field, c.typed);
    PostEvent(dlg_vna_test, kEvCommand, c.enter);
    PumpEvents();
    ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
    EXPECT_EQ(testhook::MsgBoxes()[0].caption, " Number too large");
    EXPECT_EQ(freq, 7);
    EXPECT_EQ(DDS_Amplitude, 50);
    EXPECT_TRUE(dlg_vna_test.IsOpen());
    CloseDialog(dlg_vna_test, 2);
    PumpEvents();
  }
}

}  // namespace
}  // namespace vna
