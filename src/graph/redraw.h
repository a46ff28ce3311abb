// The main graph drawn again from what is stored, without measuring.
#pragma once

namespace vna {

// In TDR mode: the TDR frame, the stored TDR trace, its title and its date
// stamp (none without a trace). Otherwise the grid and the empty frame, then,
// when a scan is stored (scanloop not 0), its replay through the scan of the
// present port with live_data 0 and smoothing 0 (both restored: live_data to
// 1). A stored scan of the port shown is drawn over its own limits and step;
// the limits in force are given back afterwards.
void RedrawGraph();

}  // namespace vna
