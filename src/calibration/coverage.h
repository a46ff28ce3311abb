// Whether a port's calibration covers a frequency: the one check every
// reader of a corrected point makes before it measures, and the words that
// say what the calibration covers.
#pragma once

#include <string>

namespace vna {

// The status of a corrected reading refused because the port's calibration
// holds no records around its frequency: a scan, a mailbox request or a
// tool's point.
constexpr int kStatusOutsideCalibration = 4484;

// The frequencies from `lo` to `hi` (MHz) that `port` (0 Port A, 1 Port B)
// holds calibration records over: from its table's first record to its
// last, no wider than the calibration limits (cal_start_freq ..
// cal_end_freq). The records, not the limits alone, bound it: the limits
// can be put back to their defaults (VNA_InitVars) while the tables stay,
// and the correction has nothing to start from below the first record and
// extrapolates past the last. False, with nothing covered and lo and hi
// left as they were, when the port holds no calibration of two records or
// more.
bool CalibratedRange(int port, double& lo, double& hi);
// True when f lies at or below the port's last record (CalibratedRange),
// within the rounding span CalRoundingSpan (calibration/cal_tables.h); at
// or below the calibration limits' end when the port holds no calibration
// (a stored scan replayed, which reads nothing).
bool CalibrationReaches(int port, double f);
// True when every frequency from lo to hi (MHz) lies within the port's
// records, within the rounding span at both ends: a client's sum of steps
// that ends on a record rounds a hair to either side of it, a
// single-precision client's float of it lies up to half a float's step
// away. A bound that is no number is covered by nothing.
bool CalibrationCovers(int port, double lo, double hi);
// A corrected point at f of the port in force (PortB_on): that port's
// calibration is loaded and covers f.
bool PortPointCovered(double f);

// The frequencies from `lo` to `hi` a point of the port in force (PortB_on)
// is corrected over: Port A's records, and in Port B mode those of both
// ports (such a point reads both); the calibration limits where a port
// holds no calibration.
void PointRange(double& lo, double& hi);

// "The calibration in use covers 7.5 to 10.5 MHz." for `port`
// (CalibratedRange), with the numbers as number text at the decimals in
// force; "Port A is not calibrated." (or Port B) when it holds no
// calibration.
std::string CalibrationRangeText(int port);
// While it lives, number text shows as many decimals as tell `f` apart
// from each end of the port's records it differs from: no fewer than the
// decimals in force, at most 7 (past a hertz they always differ). A start
// refused at 7.4999 MHz is not shown as the 7.500 the calibration begins
// at. The decimals in force come back after.
class DecimalsTellingApart {
 public:
  DecimalsTellingApart(double f, int port);
  ~DecimalsTellingApart();
  DecimalsTellingApart(const DecimalsTellingApart&) = delete;
  DecimalsTellingApart& operator=(const DecimalsTellingApart&) = delete;

 private:
  int kept_;
};

// What a tool that needs calibration data from lowest to highest MHz says
// when the calibration does not cover them: "Note: the cal range is not
// appropriate for this <measurement> measurement." and "The min cal limits
// are:" with the two numbers, on two lines.
std::string CalRangeNote(const std::string& measurement, double lowest, double highest);

}  // namespace vna
