// What the program scales and measures with beside what the simulated
// instrument reports it was last told (its `status` line): averaging and the
// ADC scale that follows it, amplitude, gain steps and sensitivities, relays,
// DDS outputs, oscillator and auto power-down; and that no reading was taken
// before the instrument was told all of it since it was last switched on.
#pragma once

#include <atomic>
#include <thread>

#include "support/sim_runner.h"

namespace vna::test {

// One expectation a value, each failure naming the value.
void ExpectToldState(SimRunner& sim);

// How long the instrument stays off in PowerCycle: a person's switch off and
// on again, or a cable pulled and put back, takes longer than this; the
// program must notice a pause of it between two exchanges.
constexpr int kPowerCycleMs = 1500;

// The instrument switched off and on again as a person does it: off for
// kPowerCycleMs (the program's thread waits meanwhile, as the program would
// between two exchanges), then on at its power-up state. A shorter `off_ms`
// is an instrument reset in an instant (a brown-out, its reset line).
void PowerCycle(SimRunner& sim, int off_ms = kPowerCycleMs);

}  // namespace vna::test

namespace vna::test {

// The instrument switched off and on from a thread of its own while the
// program runs, as a person or a supply glitch does it, never waiting for
// the program: once the simulator has answered `after` more measurements
// than when the cycler was made, `delay_ms` later (inside the pause that
// follows that reading), off for `off_ms`, then on. Joined on destruction.
class PowerCycler {
 public:
  PowerCycler(SimRunner& sim, long after, int delay_ms, int off_ms);
  ~PowerCycler();
  PowerCycler(const PowerCycler&) = delete;
  PowerCycler& operator=(const PowerCycler&) = delete;
  // The instrument was switched off and on again (it is on now).
  bool Done() const { return done_.load(); }
  // Waits until it is.
  void Wait();

 private:
  std::atomic<bool> done_{false}, stop_{false};
  std::thread thread_;
};

}  // namespace vna::test
