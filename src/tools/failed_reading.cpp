#include "tools/failed_reading.h"

#include "calibration/coverage.h"
#include "files/settings.h"
#include "instrument/frequency_programming.h"
#include "instrument/measurement_reply.h"
#include "instrument/state.h"
#include "platform/ui.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {

FailedReading ReadingFailed() {
  if (vna_status == 0) {
    if (vna_present == 0) {
      vna_status = kStatusNoData;  // nothing was sent
    } else if (raw_valid == 0 || !(ref_mag_raw >= kLeastReference)) {
      // Below 10 MHz the link does not test the reference, and a reply of
      // zeros is dropped without a status: the values left are another
      // point's.
      vna_status = kStatusNoReference;
    } else {
      return {};
    }
  }
  return {vna_status, FailureSaidByLink(vna_status)};
}

FailedReading MeasureCalibratedPoint() {
  if (!PortPointCovered(ProgrammableFreq(freq))) {
    vna_status = kStatusOutsideCalibration;
    return {vna_status, false};
  }
  MeasureAtFreq();
  return ReadingFailed();
}

bool FailureSaidByLink(int status) {
  if (vna_present == 0 || main_loop_on == 0) return true;
  // Above 10 MHz the overloaded reply also fails the reference check, whose
  // status then replaces the overload's: the overload's box said it.
  if (status == kStatusOverload || overload_said != 0) return true;
  return status == kStatusNoData && hw_reset_said != 0;
}

void SayReadingFailed(const FailedReading& failure, const std::string& caption,
                      const std::string& consequence) {
  if (failure.said_by_link) return;
  std::string what;
  if (failure.status == kStatusOutsideCalibration) {
    const int port = PortB_on != 0 ? 1 : 0;
    const DecimalsTellingApart decimals(freq, port);
    what = "The calibration does not cover" + NumStr(freq) + " MHz (status" +
           NumStr(failure.status) + ").\r\n" + CalibrationRangeText(port);
  } else {
    what = "The instrument failed to measure at" + NumStr(freq) + " MHz (status" +
           NumStr(failure.status) + ").";
  }
  MsgBox(&main_win, what + "\r\n" + consequence, caption, kMbOk, kIconExclamation, true);
}

}  // namespace vna
