#include "calibration/coverage.h"

#include "calibration/state.h"
#include "files/settings.h"
#include "shell/text.h"

namespace vna {

namespace {

constexpr double kOneHertz = 1e-6;  // MHz

}  // namespace

bool CalibrationReaches(double f) {
  return f <= cal_end_freq + kOneHertz;
}

bool CalibrationCovers(double lo, double hi) {
  return lo >= cal_start_freq && CalibrationReaches(hi);
}

bool PortPointCovered(double f) {
  const int calibrated = PortB_on != 0 ? PortB_cal : PortA_cal;
  return calibrated > 0 && CalibrationCovers(f, f);
}

std::string CalibrationRangeText() {
  if ((PortB_on != 0 ? PortB_cal : PortA_cal) <= 0) {
    return PortB_on != 0 ? "Port B is not calibrated." : "Port A is not calibrated.";
  }
  return "The calibration in use covers" + NumStr(cal_start_freq) + " to" + NumStr(cal_end_freq) +
         " MHz.";
}

std::string CalRangeNote(const std::string& measurement, double lowest, double highest) {
  return "Note: the cal range is not appropriate for this " + measurement +
         " measurement.\rThe min cal limits are:" + NumStr(lowest) + " to" + NumStr(highest);
}

}  // namespace vna
