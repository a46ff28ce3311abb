// A calibration in force on the simulator, as a person has it before
// starting a calibration that may not complete: Port A and Port B made on
// the instrument and loaded from their file, the program in Port B mode
// with the 5x gain step. What must be as it was after such a calibration
// ends (the mode, gains, menus, buttons and calibration files) is read as
// lines, and the scans that follow read known devices true.
#pragma once

#include <string>
#include <vector>

#include "calibration/cal_sim.h"

namespace vna::test {

class InForceSim : public CalSim {
 protected:
  // The calibration in force on the instrument of `model`: Port A from 1
  // to 33 MHz in 1 MHz steps and Port B through, in "in_force.vcal".
  void BeginInForce(const std::string& model);

  // What a calibration that did not complete must leave as it was,
  // besides the calibration itself, one line a value.
  std::vector<std::string> State() const;

  // The lines that differ, each with what it was.
  static void ExpectSameLines(const std::vector<std::string>& before,
                              const std::vector<std::string>& now);

  // The scans a person makes next read true: Port B in the mode the
  // calibration found (a 20 dB attenuator), then Port A (75 ohms).
  void ExpectScansReadTrue();
};

}  // namespace vna::test
