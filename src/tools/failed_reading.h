// A point a tool reads itself (MeasureAtFreq, Send_Freq) that measured
// nothing, and the one message that says so.
#pragma once

#include <string>

namespace vna {

// The fitted reference magnitude (ref_mag_raw) below which a point has no
// reference to measure against: the link's own limit above 10 MHz, here
// at every frequency.
constexpr double kLeastReference = 50;

// What ReadingFailed found of a point: true (as a condition) when the
// point holds no measurement, with the reading's status and whether the
// link has said so in a box of its own. A default one is a good reading.
struct FailedReading {
  int status = 0;             // 0: the point was measured
  bool said_by_link = false;  // the failure was put to the user in the link's own box
  explicit operator bool() const { return status != 0; }
};

// Judges the point just read: it failed when the link reported a failure
// (no reply, damaged replies, no reference, an overload), the instrument is
// gone, the reply held no samples, or its reference was missing. vna_status
// then holds the reading's status (a failure the link gave no status gets
// one). Call it right after the reading: whether the link said so is told
// as things stand then.
FailedReading ReadingFailed();

// One corrected point at freq as the tools read it (MeasureAtFreq), judged
// by ReadingFailed. A point the calibration of the port in force does not
// cover is not measured: it fails with kStatusOutsideCalibration.
FailedReading MeasureCalibratedPoint();

// Whether the link has said in a box of its own that a reading with this
// status failed, as things stand now: the " Hardware Reset" question of a
// silent instrument, the overload (also when the reference check then gave
// the reading its own status), the instrument lost (or the program ending).
bool FailureSaidByLink(int status);

// Says once that the reading at freq failed, unless the link said so when
// ReadingFailed found it: a box with `caption`, the failure and its status
// on the first line and `consequence` on the last; a point outside the
// calibration says what the calibration covers between them.
void SayReadingFailed(const FailedReading& failure, const std::string& caption,
                      const std::string& consequence);

}  // namespace vna
