// ClampSettings: each rule at and beyond its bounds, in the order the rules
// run; and whatever the limits were, the frequency list they make afterwards
// runs forward from the start, to the end unless it is full.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "calibration/state.h"
#include "files/settings_clamp.h"
#include "files/settings_fixture.h"
#include "scan/freq_list.h"
#include "scan/state.h"

namespace vna {
namespace {

using ClampTest = testing::SettingsTest;

TEST_F(ClampTest, Rules) {
  // The lambdas below capture these two values by copy with [=].
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void()> check;
  };
  // The default span in these checks is 20 MHz. A step of 0, or one too small to move the end
  // value, becomes the span over max_points - 2: 20/29998, or 20/98 with 100 points at most. Near
  // 1000 MHz one unit in the last place is about 1.1e-13. Adding 1e-14 leaves 1000 unchanged, so
  // that step is replaced; 1e-12 moves the value and is kept. A negative step turns forward, a NaN
  // or infinite step becomes 10, and steps above 10 also become 10.
  const std::vector<Case> cases = {
      {"Zref 0.5 resets all three", [] { Zref = 0.5, Z0real = 75, Z0imag = 3; },
       [] {
         EXPECT_EQ(Zref, 50);
         EXPECT_EQ(Z0real, 50);
         EXPECT_EQ(Z0imag, 0);
       }},
      {"Zref 10000 stays", [] { Zref = 10000; }, [] { EXPECT_EQ(Zref, 10000); }},
      {"Zref 10000.5", [] { Zref = 10000.5; }, [] { EXPECT_EQ(Zref, 50); }},
      {"Z0real alone", [] { Z0real = 20000; },
       [] {
         EXPECT_EQ(Z0real, 50);
         EXPECT_EQ(Zref, 50);
       }},
      {"Z0imag -12", [] { Z0imag = -12; }, [] { EXPECT_EQ(Z0imag, 0); }},
      {"Z0imag -10", [] { Z0imag = -10; }, [] { EXPECT_EQ(Z0imag, -10); }},
      {"average 256", [] { average = 256; }, [] { EXPECT_EQ(average, 256); }},
      {"average 257", [] { average = 257; }, [] { EXPECT_EQ(average, 0); }},
      {"average -1", [] { average = -1; }, [] { EXPECT_EQ(average, 0); }},
      {"DDSdelay 40", [] { DDSdelay = 40; }, [] { EXPECT_EQ(DDSdelay, 31); }},
      {"DDSdelay -3", [] { DDSdelay = -3; }, [] { EXPECT_EQ(DDSdelay, 0); }},
      {"start equals end", [] { start_freq = end_freq = 10; },
       [] {
         EXPECT_EQ(start_freq, 1);
         EXPECT_EQ(end_freq, 21);
         EXPECT_EQ(delta_freq, 0.25);
       }},
      {"span of 0.0002", [] { start_freq = 10, end_freq = 10.0002; },
       [] {
         EXPECT_EQ(start_freq, 10);
         EXPECT_EQ(end_freq, 10.0002);
       }},
      {"step 5 during a calibration", [] { delta_freq = 5, CalinProgress = 1; },
       [] { EXPECT_EQ(delta_freq, 2); }},
      {"step 5 outside", [] { delta_freq = 5; }, [] { EXPECT_EQ(delta_freq, 5); }},
      {"step 12", [] { delta_freq = 12; }, [] { EXPECT_EQ(delta_freq, 10); }},
      {"step -20", [] { delta_freq = -20; }, [] { EXPECT_EQ(delta_freq, 10); }},
      {"osc_freq 25", [] { osc_freq = 25; }, [] { EXPECT_EQ(osc_freq, 50); }},
      {"osc_freq 1000", [] { osc_freq = 1000; }, [] { EXPECT_EQ(osc_freq, 1000); }},
      {"osc_freq 1000.5", [] { osc_freq = 1000.5; }, [] { EXPECT_EQ(osc_freq, 50); }},
      {"smoothing 9", [] { smoothing = 9; }, [] { EXPECT_EQ(smoothing, 9); }},
      {"smoothing 11", [] { smoothing = 11; }, [] { EXPECT_EQ(smoothing, 0); }},
      // A step that would not move on, or would move backwards: the
      // smallest step whose list reaches the end, or the step forward.
      {"step 0", [] { delta_freq = 0; }, [] { EXPECT_DOUBLE_EQ(delta_freq, 20.0 / 29998); }},
      {"step 1e-320", [] { delta_freq = 1e-320; },
       [] { EXPECT_DOUBLE_EQ(delta_freq, 20.0 / 29998); }},
      {"step -0.5", [] { delta_freq = -0.5; }, [] { EXPECT_EQ(delta_freq, 0.5); }},
      {"step -0", [] { delta_freq = -0.0; }, [] { EXPECT_DOUBLE_EQ(delta_freq, 20.0 / 29998); }},
      {"step not a number", [=] { delta_freq = nan; }, [] { EXPECT_EQ(delta_freq, 10); }},
      {"step infinite", [=] { delta_freq = -inf; }, [] { EXPECT_EQ(delta_freq, 10); }},
      {"step 0 with 100 points at most", [] { max_points = 100, delta_freq = 0; },
       [] { EXPECT_DOUBLE_EQ(delta_freq, 20.0 / 98); }},
      {"step 0 during a calibration", [] { delta_freq = 0, CalinProgress = 1; },
       [] { EXPECT_DOUBLE_EQ(delta_freq, 20.0 / 29998); }},
      {"a step too small to move 1000 MHz", [] { end_freq = 1000, delta_freq = 1e-14; },
       [] { EXPECT_DOUBLE_EQ(delta_freq, 995.0 / 29998); }},
      {"a step that moves 1000 MHz", [] { end_freq = 1000, delta_freq = 1e-12; },
       [] { EXPECT_EQ(delta_freq, 1e-12); }},
      // Limits that are no number or infinite: the default limits.
      {"start not a number", [=] { start_freq = nan; },
       [] {
         EXPECT_EQ(start_freq, 1);
         EXPECT_EQ(end_freq, 21);
         EXPECT_EQ(delta_freq, 0.25);
       }},
      {"end infinite", [=] { end_freq = inf; },
       [] {
         EXPECT_EQ(start_freq, 1);
         EXPECT_EQ(end_freq, 21);
       }},
      {"start minus infinity", [=] { start_freq = -inf; }, [] { EXPECT_EQ(start_freq, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from InitVars, with osc_freq, CalinProgress and max_points pinned, so
    // values set by one case cannot leak into the next.
    InitVars();
    osc_freq = 400;
    CalinProgress = 0;
    max_points = 30000;
    c.set();
    ClampSettings();
    c.check();
    // A second call changes nothing.
    const double before[] = {Zref, Z0real, Z0imag, start_freq, end_freq, delta_freq, osc_freq};
    ClampSettings();
    const double after[] = {Zref, Z0real, Z0imag, start_freq, end_freq, delta_freq, osc_freq};
    for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(before[i], after[i]);
    // The list a sweep builds goes forward from the start: it reaches the
    // end, or it is full.
    if (!(delta_freq > 0 && std::isfinite(start_freq) && std::isfinite(end_freq))) {
      ADD_FAILURE() << "limits " << start_freq << " " << end_freq << " " << delta_freq;
      continue;
    }
    // The list must start at start_freq and rise with each entry. Unless it filled
    // FreqListCapacity, one more step past its last entry must lie beyond end_freq, which shows
    // the list reached the end.
    BuildFreqList(1, delta_freq);
    ASSERT_GE(Numscanpts, 1);
    EXPECT_EQ(scanA_freq[0], start_freq);
    if (Numscanpts > 1) {
      EXPECT_GT(scanA_freq[1], scanA_freq[0]);
    }
    if (Numscanpts < FreqListCapacity()) {
      EXPECT_GT(scanA_freq[Numscanpts - 1] + delta_freq, end_freq);
    }
  }
  // Limits changed by the cases are put back for the tests that run after this one.
  max_points = 30000;
  CalinProgress = 0;
}

}  // namespace
}  // namespace vna
