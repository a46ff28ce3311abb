// The frequency list: equal steps, the spur and whole-megahertz moves, band
// skip and the point limit.
#include <cmath>

#include "instrument/state.h"
#include "scan/freq_list.h"
#include "scan/scan_fixture.h"

namespace vna {
namespace {

class FreqListTest : public test::ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    dds_clk4 = 12.5;  // a 50 MHz DDS clock
  }
  void Build(double start, double end, double step) {
    start_freq = start;
    end_freq = end;
    BuildFreqList(1, step);
  }
};

TEST_F(FreqListTest, DefaultLimitsGiveHundredPointsUnmoved) {
  scan_running = 1;
  Build(5, 25, 0.202);
  ASSERT_EQ(Numscanpts, 100);
  for (int k = 0; k < 100; ++k) EXPECT_NEAR(scanA_freq[k], 5 + k * 0.202, 1e-9) << k;
  EXPECT_NEAR(freq, 5 + 100 * 0.202, 1e-9);  // one step beyond the last point
}

TEST_F(FreqListTest, PortBModeFillsThePortBList) {
  PortB_on = 1;
  Build(1, 2, 0.25);
  EXPECT_EQ(Numscanpts, 5);
  EXPECT_DOUBLE_EQ(scanB_freq[4], 2);
  EXPECT_EQ(scanA_freq[4], 0);
}

TEST_F(FreqListTest, SpurMoveShiftsTheRestOfTheList) {
  scan_running = 1;
  Build(40, 60, 2.5);
  ASSERT_EQ(Numscanpts, 8);  // 40 .. 57.52; 60.02 lies beyond the end
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(scanA_freq[k], 40 + 2.5 * k + (k >= 4 ? 0.02 : 0), 1e-9) << k;
  }
}

TEST_F(FreqListTest, FirstFrequencyIsNeverMoved) {
  scan_running = 1;
  Build(50, 60, 2.5);
  EXPECT_DOUBLE_EQ(scanA_freq[0], 50);
}

struct MoveCase {
  double f;
  int calibrating;
  double span;  // end_freq - start_freq
  double want;
};

TEST_F(FreqListTest, NextFreqMoves) {
  const MoveCase cases[] = {
      {500, 0, 10, 500.04},       // spur, twice the margin; 0.04 is clear of the whole MHz
      {501.005, 0, 10, 501.009},  // whole megahertz above 275 MHz: 0.009
      {501.005, 0, 2, 501.005},   // ... only in scans wider than 5 MHz
      {723.995, 0, 10, 724.012},  // 0.012 from 723 MHz on, the nearest whole MHz above
      {101.01, 0, 10, 101.02},    // below 275 MHz the margin stays 0.02
      {150.01, 0, 10, 150.02},    // spur at 150: moved to 150.02, clear of the whole MHz
      {1600, 0, 10, 1600.08},     // four times from 1500 MHz on
      {1000, 0, 10, 1000.06},     // three times from 980 MHz on
      {50, 1, 10, 50.05},         // a calibration: base margin 0.05
      {300, 1, 10, 300.1},       {1000, 1, 10, 1000.15},
      {1600, 1, 10, 1600.2},     {25, 0, 10, 25},        // nothing below 35 MHz
      {37.5, 0, 10, 37.52},      {49.99, 0, 10, 50.02},  // just below a spur: moved above it
      {499.97, 0, 10, 500.04},                           // ... by the margin of its band
      {49.96, 1, 10, 50.05},                             // ... and of a calibration
  };
  scan_running = 1;
  for (const MoveCase& c : cases) {
    CalinProgress = c.calibrating;
    start_freq = 1;
    end_freq = 1 + c.span;
    freq = c.f;
    NextFreq();
    EXPECT_NEAR(freq, c.want, 1e-9) << c.f << (c.calibrating ? " calibrating" : "");
  }
}

TEST_F(FreqListTest, NextFreqRestsOutsideAScanAndWithMyVar2) {
  start_freq = 1;
  end_freq = 1000;
  freq = 500;
  NextFreq();
  EXPECT_EQ(freq, 500);
  scan_running = 1;
  MyVar2 = 0.5;
  NextFreq();
  EXPECT_EQ(freq, 500);
}

TEST_F(FreqListTest, BandSkipKeepsTheWidenedBandsOnly) {
  bandskip = 1;
  bandskip_start[1] = 3.5;
  bandskip_end[1] = 3.8;
  bandskip_start[2] = 7.0;
  bandskip_end[2] = 7.2;
  for (int k = 3; k <= 12; ++k) bandskip_start[k] = bandskip_end[k] = 0;
  Build(3, 8, 0.01);
  ASSERT_GT(Numscanpts, 0);
  int first_band = 0;
  for (int k = 0; k < Numscanpts; ++k) {
    const double f = scanA_freq[k];
    const bool low = f > 3.49 - 1e-6 && f<3.81, high = f> 6.99 - 1e-6 && f < 7.21;
    EXPECT_TRUE(low || high) << f;
    if (low) ++first_band;
  }
  EXPECT_NEAR(scanA_freq[0], 3.49, 1e-9);
  EXPECT_NEAR(scanA_freq[first_band - 1], 3.80, 0.0101);
  EXPECT_NEAR(scanA_freq[first_band], 6.99, 1e-9);
  EXPECT_NEAR(scanA_freq[Numscanpts - 1], 7.20, 0.0101);
  EXPECT_NEAR(first_band, 32, 1);
  EXPECT_NEAR(Numscanpts - first_band, 22, 1);
}

TEST_F(FreqListTest, BandSkipWithoutABandInTheSpanGivesAnEmptyList) {
  bandskip = 1;
  for (int k = 1; k <= 12; ++k) bandskip_start[k] = bandskip_end[k] = 0;
  bandskip_start[1] = 50;
  bandskip_end[1] = 54;
  Build(3, 8, 0.01);
  EXPECT_EQ(Numscanpts, 0);
}

// The sum of the steps drifts by units in the last place: the point that
// lands on the end, a hair to either side, is the end itself. Nothing lies
// above the model's top: a point moved off a spur past it, or limits
// beyond it, end the list with one point at the top.
TEST_F(FreqListTest, TheListEndsOnTheEndAndNeverPassesTheTop) {
  struct Row {
    double top, start, end, step;
    int running;  // scan_running: the spur rule acts
    int points;
    double last;
  };
  const Row rows[] = {
      {180, 177, 180, 0.3, 0, 11, 180},        // ten steps come to 180.0000000000001
      {1200, 1197, 1200, 0.2, 0, 16, 1200},    // fifteen to 1200.0000000000007
      {1200, 1190, 1200, 0.1, 0, 101, 1200},   // a hundred to 1199.999999999991
      {1200, 1, 2, 0.1, 0, 11, 2},             // ten to 2.0000000000000004
      {1200, 1197, 1200, 0.2, 1, 16, 1200},    // 1200 is a spur: moved to 1200.06
      {1200, 1197, 1200, 0.25, 1, 13, 1200},   // lands on it exactly, moved as well
      {1200, 1190.5, 1205, 0.5, 0, 20, 1200},  // limits past the top: up to it, once
      {1200, 1190, 1205, 0.5, 0, 21, 1200},
      {180, 177, 180, 0.3, 1, 11, 180},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.start << " to " << r.end << " in " << r.step
                                      << (r.running != 0 ? " scanning" : ""));
    maximumfreq = r.top;
    scan_running = r.running;
    Build(r.start, r.end, r.step);
    ASSERT_EQ(Numscanpts, r.points);
    EXPECT_EQ(scanA_freq[Numscanpts - 1], r.last);
    EXPECT_LT(scanA_freq[Numscanpts - 2], r.last);
  }
  maximumfreq = 1200;
}

// A point moved off a whole megahertz moves every later point up by as
// much: 170 to 180 MHz by 0.1 on the 180 MHz model runs from 171.02 on by
// 0.1 and ends on the last moved point below the stop, not on the stop.
TEST_F(FreqListTest, AMovedPointMovesTheListsEndBelowTheStop) {
  maximumfreq = 180;
  scan_running = 1;
  Build(170, 180, 0.1);
  scan_running = 0;
  maximumfreq = 1200;
  ASSERT_EQ(Numscanpts, 100);
  EXPECT_NEAR(scanA_freq[9], 170.9, 1e-9);
  EXPECT_NEAR(scanA_freq[10], 171.02, 1e-9);
  EXPECT_NEAR(scanA_freq[Numscanpts - 1], 179.92, 1e-9);
}

TEST_F(FreqListTest, NeverMoreThanMaxPointsLessOne) {
  max_points = 20;
  Build(1, 100, 0.01);
  EXPECT_EQ(Numscanpts, 19);
  max_points = 30000;
  Build(1, 100, 0.0001);
  EXPECT_EQ(Numscanpts, 29999);
}

// A step that makes more points than the list holds would stop the list
// short of the end: the scans raise it first to the smallest step that
// reaches the end. A step the list holds stays.
TEST_F(FreqListTest, AStepIsFittedToTheListBeforeAScanBuildsIt) {
  struct Row {
    double start, end, step;
    int max;
    double fitted;
  };
  const Row rows[] = {
      {1, 1000, 0.001, 30000, 999.0 / 29998}, {5, 25, 0.01, 100, 20.0 / 98},
      {5, 25, 20.0 / 99, 100, 20.0 / 98},      // 100 points: one more than the list holds
      {5, 25, 20.0 / 98.5, 100, 20.0 / 98.5},  // 99 points: the list holds them
      {1, 30.998, 0.001, 30000, 0.001},        // 29999 points, the most
      {5, 25, 0.202, 30000, 0.202},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message()
                 << r.start << " to " << r.end << " in " << r.step << ", max_points " << r.max);
    max_points = r.max;
    start_freq = r.start;
    end_freq = r.end;
    delta_freq = r.step;
    FitStepToList();
    EXPECT_DOUBLE_EQ(delta_freq, r.fitted);
    BuildFreqList(1, delta_freq);
    EXPECT_LE(Numscanpts, FreqListCapacity());
    EXPECT_GT(scanA_freq[Numscanpts - 1] + delta_freq, end_freq) << "the list reaches the end";
  }
  max_points = 30000;
}

}  // namespace
}  // namespace vna
