// The frequency list of a scan: the scan limits in equal steps, each moved
// off the synthesizer's spurs, and with band skip only those inside the
// config file's bands.
#pragma once

namespace vna {

// Fills scanB_freq (Port B mode) or scanA_freq from start_freq to end_freq in
// steps of `step` MHz, at most max_points - 1 and 30010 points; Numscanpts
// := their count; freq is left one step beyond the last one. Every listed
// frequency but the first passes through NextFreq, and the step is added to
// the frequency as NextFreq left it. A sum of steps after the first listed
// frequency that lands within a thousandth of a step of end_freq is listed
// as end_freq. No frequency above the instrument's maximum is listed: the
// first that would be (moved there by NextFreq, or limits beyond it) is
// listed as the maximum and ends the list. `mode` is not used (callers
// pass 1).
void BuildFreqList(int mode, double step);
// The most points a frequency list holds: max_points - 1, at most 30010.
int FreqListCapacity();
// Before a list is built: a delta_freq that would make more points from
// start_freq to end_freq than the list holds, which would stop the list
// short of the end, is raised to the smallest step that reaches the end.
void FitStepToList();

// While a scan or calibration runs and freq is above 35 MHz, moves freq just
// above a nearby multiple of dds_clk4 (a synthesizer spur) and, in scans
// wider than 5 MHz above 99 MHz, just off a whole megahertz. MyVar2 of 0.5
// or more switches it off.
void NextFreq();

}  // namespace vna
