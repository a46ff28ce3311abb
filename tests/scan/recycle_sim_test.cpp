// Recycle (the scan repeated pass after pass until Halt) against the
// simulator, on either port: a failure ends it at the pass it comes in, at
// the first reading as at any later one, and says so once; whenever it
// ends (before a pass's first point, or by a Halt between two passes too)
// both relays are off.
#include <string>

#include "instrument/measurement_reply.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "scan/scan_sim.h"

namespace vna {
namespace {

class RecycleSim : public ScanSim {
 protected:
  void TearDown() override {
    testhook::SetPumpHook(nullptr);
    ScanSim::TearDown();
  }
};

TEST_F(RecycleSim, AFailureOrHaltEndsRecycleAtItsPassWithTheRelaysOff) {
  enum class Stop { kSilence, kNoReference, kHaltBetween, kHaltAtStart };
  struct Case {
    const char* what;
    Stop stop;
    int pass;    // the pass it comes in, and the last one
    int status;  // what Recycle leaves
  };
  const Case cases[] = {
      // Answered Ignore: the program goes on with the instrument.
      {"no reply to the first pass's first reading", Stop::kSilence, 1, kStatusNoData},
      {"no reference at the second pass's first point", Stop::kNoReference, 2,
       kStatusScanNoReference},
      {"Halt between the first and the second pass", Stop::kHaltBetween, 1, 0},
      {"Halt as the second pass starts", Stop::kHaltAtStart, 2, 0},
  };
  Begin();
  CalibrateBoth(11);
  recycle_delay = 5;
  testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
  for (const Case& c : cases) {
    for (int port : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (port == 0 ? ", Port A" : ", Port B"));
      if (port == 0) {
        PortB_on = transmission_mode = 0;
      } else {
        PortBMode();
      }
      start_freq = 1;
      end_freq = 3;  // below 10 MHz only the scan itself tests the reference
      delta_freq = 0.1;
      Sim().Fault(c.stop == Stop::kSilence ? "silence 1 after 0" : "none");
      testhook::ClearLogs();
      bool struck = false;
      testhook::SetPumpHook([&] {
        const bool in_pass = ScanAInProgress() || ScanBInProgress();
        if (!struck && recycle_scans_done == 1 && !in_pass) {  // between the passes
          if (c.stop == Stop::kNoReference) Sim().Fault("noref");
          if (c.stop == Stop::kHaltBetween) DispatchCommand(kBtnHalt);
          struck = c.stop == Stop::kNoReference || c.stop == Stop::kHaltBetween;
        }
        // The pass's first look at the window events, before its first point.
        if (!struck && c.stop == Stop::kHaltAtStart && recycle_scans_done == 2 && in_pass) {
          DispatchCommand(kBtnHalt);
          struck = true;
        }
        // A Recycle the failure did not end is ended here, two passes on.
        if (recycle_scans_done > c.pass + 1 && in_pass) DispatchCommand(kBtnHalt);
      });
      DispatchCommand(kBtnRecycle);
      testhook::SetPumpHook(nullptr);
      Sim().Fault("none");
      test::SaveMainWindowPng(std::string("recycle_ended_") + (port == 0 ? "a_" : "b_") +
                              std::to_string(static_cast<int>(c.stop)));
      EXPECT_EQ(recycle_scans_done, c.pass);
      EXPECT_EQ(recycle_on, 0);
      EXPECT_EQ(vna_status, c.status);
      EXPECT_EQ(testhook::MsgBoxes().size(), c.stop == Stop::kSilence ? 1u : 0u);
      EXPECT_EQ(relayA + relayB, 0);
      EXPECT_EQ(Sim().Status("relays"), "0");
    }
  }
  testhook::Reset();
}

}  // namespace
}  // namespace vna
