/*
 * Checks the program's held instrument state against the simulator's `status` fields, one
 * expectation per value, and switches the simulated instrument off and on. PowerCycle does it on
 * the caller's thread. PowerCycler's thread polls the simulator's measurement count every
 * millisecond, then calls PowerCycle and sets done_. Destroying a cycler sets stop_ and joins, so
 * one destroyed before its count is reached never cycles the power.
 */
#include "support/told_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "files/settings.h"
#include "instrument/commands.h"
#include "instrument/state.h"
#include "scan/state.h"

namespace vna::test {
namespace {

// The ADC scale that belongs to an instrument averaging `n` readings.
int ScaleOf(int n) {
  // For example, n 1 gives 16, 3 gives 4, 6 gives 2 and 16 gives 1; zero or a negative n also
  // gives 16.
  return n < 2 ? 16 : n <= 4 ? 4 : n <= 8 ? 2 : 1;
}

}  // namespace

void ExpectToldState(SimRunner& sim) {
  const int told_avg = std::stoi(sim.Status("avg"));
  EXPECT_EQ(average, told_avg) << "averaging";
  EXPECT_EQ(adc_scale, ScaleOf(told_avg)) << "ADC scale";
  // The amplitude is checked only when last_dds_amp is not negative.
  if (last_dds_amp >= 0) {
    EXPECT_EQ(std::to_string(AmplitudeCode(last_dds_amp)), sim.Status("ampl")) << "amplitude";
  }
  // Any PortA_Gain above 1 is reported as "5".
  EXPECT_EQ(PortA_Gain > 1 ? "5" : "1", sim.Status("gainA")) << "Port A gain";
  EXPECT_EQ(std::to_string(PortB_Gain), sim.Status("gainB")) << "Port B gain";
  if (model7306 != 0) {
    EXPECT_EQ(std::to_string(PortA_Sens), sim.Status("sensA")) << "Port A sensitivity";
    EXPECT_EQ(std::to_string(PortB_Sens), sim.Status("sensB")) << "Port B sensitivity";
  }
  // The two relays are packed into one number: relayA 1 and relayB 1 read "3".
  EXPECT_EQ(std::to_string(2 * relayB + relayA), sim.Status("relays")) << "relays";
  EXPECT_EQ(std::to_string(dds_power_sent), sim.Status("dds")) << "DDS outputs";
  if (two_osc > 0) {
    EXPECT_EQ(std::to_string(OSC), sim.Status("osc")) << "oscillator";
  }
  EXPECT_EQ(std::to_string(autopoweroff), sim.Status("autopd")) << "auto power-down";
  EXPECT_EQ(sim.Status("untold"), "0") << "readings taken before the instrument was told its state";
}

void PowerCycle(SimRunner& sim, int off_ms) {
  sim.Control("power off");
  std::this_thread::sleep_for(std::chrono::milliseconds(off_ms));
  sim.Control("power on");
}

}  // namespace vna::test

namespace vna::test {

PowerCycler::PowerCycler(SimRunner& sim, long after, int delay_ms, int off_ms) {
  // The baseline is read before the thread starts, so `after` counts from construction.
  const long first = std::stol(sim.Status("measurements"));
  thread_ = std::thread([this, &sim, first, after, delay_ms, off_ms] {
    // stop_ is checked every millisecond, so the destructor's join returns soon even if the count
    // is never reached.
    while (!stop_ && std::stol(sim.Status("measurements")) < first + after) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (stop_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    PowerCycle(sim, off_ms);
    done_ = true;
  });
}

PowerCycler::~PowerCycler() {
  stop_ = true;
  thread_.join();
}

// There is no timeout: this blocks for good if the count is never reached.
void PowerCycler::Wait() {
  while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace vna::test
