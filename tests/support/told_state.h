// What the program scales and measures with beside what the simulated
// instrument reports it was last told (its `status` line): averaging and the
// ADC scale that follows it, amplitude, gain steps and sensitivities, relays,
// DDS outputs, oscillator and auto power-down.
#pragma once

#include "support/sim_runner.h"

namespace vna::test {

// One expectation a value, each failure naming the value.
void ExpectToldState(SimRunner& sim);

}  // namespace vna::test
