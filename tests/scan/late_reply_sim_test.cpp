// A reply that comes late ends the run that waited for it; the run started
// right after it, while the late reply is still on its way, measures the
// device: a Port A scan, and the band scan (a late reply landing behind its
// sweep command, and a level of its own stream coming late). Both models.
#include <string>
#include <vector>

#include "graph/freq_grid.h"
#include "graph/graph_frame.h"
#include "instrument/measurement_reply.h"
#include "scan/band_scan.h"
#include "scan/scan_sim.h"

namespace vna {
namespace {

class LateReplySim : public ScanSimModels {
 protected:
  void BeginLate() {
    Begin();
    testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, LateReplySim, ::testing::Values("uhf", "7306"));

TEST_P(LateReplySim, TheScanAfterALateReplyMeasuresTheDevice) {
  BeginLate();
  Calibrate(1, 20, 1);
  Sim().SetDut("series:r=33,l=0.47u");
  ScanButton(1, 20, 1);
  ASSERT_EQ(vna_status, 0);
  const int n = Numscanpts;
  const std::vector<double> rs(scanA_Rs, scanA_Rs + n), xs(scanA_Xs, scanA_Xs + n);

  // The reply of the sixth reading is held back past its wait.
  Sim().Fault("late 1 800 after 5");
  ScanButton(1, 20, 1);
  EXPECT_EQ(vna_status, kStatusNoData);
  ScanButton(1, 20, 1);  // at once: the late reply is still on its way
  ASSERT_EQ(vna_status, 0);
  ASSERT_EQ(Numscanpts, n);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(scanA_Rs[i], rs[i], 0.01 * rs[i]) << scanA_freq[i];
    EXPECT_NEAR(scanA_Xs[i], xs[i], 0.01 * std::abs(xs[i])) << scanA_freq[i];
  }
}

TEST_P(LateReplySim, TheBandScanTakesOnlyItsOwnLevels) {
  BeginLate();
  Sim().SetDut("series:r=5,l=2u,c=240p");
  freq = 10;
  Send_Freq(1);  // the multipliers the sweep's clock depends on
  const std::vector<double> clean = BandLevels();
  ASSERT_EQ(vna_status, 0);
  ASSERT_GT(clean.size(), 400u);

  // A point read whose reply lands behind the sweep command, which goes out
  // a few hundred milliseconds after the read gave up (the relays and state
  // first; on the two-multiplier model the relays' retune takes it).
  Sim().Fault("late 1 1200");
  freq = 10;
  ReadPoint_A(0);
  EXPECT_EQ(vna_status, kStatusNoData);
  EXPECT_EQ(BandLevels(), clean);
  EXPECT_EQ(vna_status, 0);

  // A level of the stream held back until the pass has given it up (it
  // waits a second for the next): the next pass is the device's again.
  Sim().Fault("late 1 1500 after 100");
  BandLevels();
  EXPECT_EQ(vna_status, kStatusNoData);
  EXPECT_EQ(BandLevels(), clean);
  EXPECT_EQ(vna_status, 0);
  bandscan_mode = 0;  // else the next test's Rescan would be a band scan
}

}  // namespace
}  // namespace vna
