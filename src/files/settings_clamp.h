// Brings the settings a measurement depends on back into their working ranges.
#pragma once

namespace vna {

// Reference impedance, smoothing, averaging, settling time, scan limits and
// step, and the DDS clock: a value out of range is replaced, silently. Limits
// that are no finite numbers become the default limits; the step goes
// forward (the scans fit it to their list, FitStepToList). Runs
// after every init or state file read, before every scan and calibration and
// in every info panel update; a second call changes nothing.
void ClampSettings();

// The smoothing width the scans work with for `width`: rounded, and 0 when
// outside 0 .. maxsmooth.
int HeldSmoothing(double width);

}  // namespace vna
