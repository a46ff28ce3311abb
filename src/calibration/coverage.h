// Whether the calibration in force covers a frequency: the one check every
// reader of a corrected point makes before it measures, and the words that
// say what the calibration covers.
#pragma once

#include <string>

namespace vna {

// The status of a corrected reading refused because the calibration in
// force holds no records around its frequency: a scan, a mailbox request
// or a tool's point.
constexpr int kStatusOutsideCalibration = 4484;

// True when f lies at or below the last record of the calibration in force
// (cal_end_freq), a hertz past it allowed: a list built step by step may
// round a hair over the record it falls on.
bool CalibrationReaches(double f);
// True when every frequency from lo to hi (MHz) lies within the calibration
// in force: from its first record (cal_start_freq), below which the
// correction has no record to start from, up to its last
// (CalibrationReaches), past which it would extrapolate. The range alone:
// whether the port read is calibrated at all is the caller's to know. A
// bound that is no number is covered by nothing.
bool CalibrationCovers(double lo, double hi);
// A corrected point at f of the port in force (PortB_on): that port's
// calibration is loaded and covers f.
bool PortPointCovered(double f);

// "The calibration in use covers 7.5 to 10.5 MHz." with the numbers as
// number text at the decimals in force; "Port A is not calibrated." (or
// Port B) when the port in force has no calibration.
std::string CalibrationRangeText();
// What a tool that needs calibration data from lowest to highest MHz says
// when the calibration does not cover them: "Note: the cal range is not
// appropriate for this <measurement> measurement." and "The min cal limits
// are:" with the two numbers, on two lines.
std::string CalRangeNote(const std::string& measurement, double lowest, double highest);

}  // namespace vna
