// The instrument switched off and on between two scans comes back at its
// power-up state (averaging 1, relays off, oscillator 1, full amplitude,
// default multipliers); the next scan must still measure the device, because
// the first reading after a pause that long is taken from an instrument told
// again the state the program scales its readings by.
#include <cmath>
#include <string>
#include <vector>

#include "scan/scan_sim.h"
#include "support/told_state.h"

namespace vna {
namespace {

using PowerCycleSim = ScanSimModels;

TEST_P(PowerCycleSim, ScanAAfterPowerCycleMeasuresTheSameLoad) {
  Begin();
  Calibrate(14.5, 15.5, 0.05);
  // 10 ohm in series with a 15.0 MHz resonance: the reactance crosses zero
  // in the middle of the scan.
  Sim().SetDut("series:r=10,l=10u,c=11.258p");
  average = 4;
  AverageADC(average);
  ScanButton(14.5, 15.5, 0.05);
  ASSERT_EQ(scana_ok, 1);
  const int n = Numscanpts;
  std::vector<double> rs(scanA_Rs, scanA_Rs + n), xs(scanA_Xs, scanA_Xs + n);

  test::PowerCycle(Sim());
  ScanButton(14.5, 15.5, 0.05);
  ASSERT_EQ(scana_ok, 1);
  ASSERT_EQ(Numscanpts, n);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(scanA_Rs[i], rs[i], 0.2 + 0.01 * rs[i]) << scanA_freq[i];
    EXPECT_NEAR(scanA_Xs[i], xs[i], 0.2 + 0.01 * std::abs(xs[i])) << scanA_freq[i];
  }
  EXPECT_EQ(Sim().Status("avg"), "4");
}

TEST_P(PowerCycleSim, ScanBAfterPowerCycleMeasuresTheSameAttenuator) {
  Begin();
  PortBMode();
  // Past the scan's end: its points above 35 MHz are moved up off the
  // spurs, the calibration's here are not.
  CalibrateThrough(5, 55, 5);
  Sim().SetDutB("atten:db=20");
  average = 4;
  AverageADC(average);
  ScanButton(5, 50, 5);
  ASSERT_EQ(scanb_ok, 1);
  const int n = Numscanpts;
  std::vector<double> db(s21_dB, s21_dB + n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(db[i], -20, 0.1) << scanB_freq[i];

  test::PowerCycle(Sim());
  ScanButton(5, 50, 5);
  ASSERT_EQ(scanb_ok, 1);
  ASSERT_EQ(Numscanpts, n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(s21_dB[i], db[i], 0.005) << scanB_freq[i];
}

INSTANTIATE_TEST_SUITE_P(Models, PowerCycleSim, ::testing::Values("uhf", "7306"));

}  // namespace
}  // namespace vna
