/*
 * Works out, for Port A (port 0) or Port B (any other port), the frequencies a calibration in
 * force covers: its table's first and last records, clipped to the calibration limits. Every other
 * function here starts from CalibratedRange, and each end gets CalRoundingSpan of slack.
 * DecimalsTellingApart raises the shown decimals for its lifetime and restores them when
 * destroyed.
 */
#include "calibration/coverage.h"

#include <algorithm>
#include <cmath>

#include "calibration/cal_tables.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "shell/state.h"
#include "shell/text.h"

namespace vna {

bool CalibratedRange(int port, double& lo, double& hi) {
  const bool b = port != 0;
  const int max = std::min(b ? MaxCalBNdx : MaxCalANdx, kCalTableSize - 1);
  if ((b ? PortB_cal : PortA_cal) <= 0 || max < 1) return false;
  const double first = std::max(b ? CalDataB[0].freq : CalDataA[0].freq, cal_start_freq);
  const double last = std::min(b ? CalDataB[max].freq : CalDataA[max].freq, cal_end_freq);
  // The negated test also refuses a NaN end.
  if (!(first <= last)) return false;
  lo = first;
  hi = last;
  return true;
}

bool CalibrationReaches(int port, double f) {
  // When no calibration is in force, lo and hi are left untouched, so hi stays at cal_end_freq.
  double lo = 0, hi = cal_end_freq;
  CalibratedRange(port, lo, hi);
  return f <= hi + CalRoundingSpan(hi);
}

bool CalibrationCovers(int port, double lo, double hi) {
  double first = 0, last = 0;
  return CalibratedRange(port, first, last) && lo >= first - CalRoundingSpan(first) &&
         hi <= last + CalRoundingSpan(last);
}

bool PortPointCovered(double f) {
  return CalibrationCovers(PortB_on != 0 ? 1 : 0, f, f);
}

void PointRange(double& lo, double& hi) {
  lo = cal_start_freq;
  hi = cal_end_freq;
  // Port B's range narrows the result only while PortB_on is set.
  for (int port = 0; port <= (PortB_on != 0 ? 1 : 0); ++port) {
    double first = 0, last = 0;
    if (!CalibratedRange(port, first, last)) continue;
    lo = std::max(lo, first);
    hi = std::min(hi, last);
  }
}

std::string CalibrationRangeText(int port) {
  double lo = 0, hi = 0;
  if (!CalibratedRange(port, lo, hi)) {
    return port != 0 ? "Port B is not calibrated." : "Port A is not calibrated.";
  }
  return "The calibration in use covers" + NumStr(lo) + " to" + NumStr(hi) + " MHz.";
}

DecimalsTellingApart::DecimalsTellingApart(double f, int port) : kept_(number_decimals) {
  double lo = 0, hi = 0;
  // With no calibration, the decimals stay as they are, and the destructor sets that same count
  // back.
  if (!CalibratedRange(port, lo, hi)) return;
  int d = number_decimals;
  const auto shown_alike = [&d](double x, double y) {
    const double scale = std::pow(10.0, d);
    return x != y && std::round(x * scale) == std::round(y * scale);
  };
  while (d < 7 && (shown_alike(f, lo) || shown_alike(f, hi))) ++d;
  SetDigits(d);
}

DecimalsTellingApart::~DecimalsTellingApart() {
  SetDigits(kept_);
}

std::string CalRangeNote(const std::string& measurement, double lowest, double highest) {
  return "Note: the cal range is not appropriate for this " + measurement +
         " measurement.\rThe min cal limits are:" + NumStr(lowest) + " to" + NumStr(highest);
}

}  // namespace vna
