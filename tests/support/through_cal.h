// "PORT B CAL" as a person runs it, over the frequencies of the Port A
// calibration in force: the through cable connected at its prompt on the
// simulator, the end confirmed.
#pragma once

#include <gtest/gtest.h>

#include "calibration/cal_port_b.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "platform/testhook.h"
#include "scan/state.h"
#include "support/sim_runner.h"
#include "tools/state.h"

namespace vna::test {

inline void RunThroughCal(SimRunner& sim) {
  calB_only = 0;
  mux_chan = Mux_Cal = 0;
  ExtensionLength = 0;
  delay_offset = 0;
  DDS_Amplitude = 100;
  testhook::Answer through;
  through.press = kIdOk;
  through.act = [&sim] { sim.SetDutB("thru"); };
  testhook::QueueAnswer(through);
  testhook::QueueMsgBoxAnswer(kIdOk, " Port B Cal");
  CalB();
  ASSERT_EQ(calB_error, 0);
  ASSERT_EQ(PortB_cal, 1);
}

}  // namespace vna::test
