// A scan a test or benchmark writes into the scan arrays, stored as a
// finished scan of its port leaves it: the list's count and the port's
// stored count, the limits the list was measured over (which the scan files
// write and the charts and tools keep to), the last point, and the flag that
// the arrays hold a scan of that port. The points are the caller's.
#pragma once

#include "files/settings.h"
#include "scan/state.h"

namespace vna::test {

namespace stored_scan {
inline void Limits(int points, double start, double end) {
  start_freq = start;
  end_freq = end;
  delta_freq = points > 1 ? (end - start) / (points - 1) : 0;
  Numscanpts = scan_npoints = scanloop = points;
  last_point = points - 1;
}
}  // namespace stored_scan

inline void StoreScanA(int points, double start, double end) {
  stored_scan::Limits(points, start, end);
  scanA_npoints = points;
  scanA_limits = {start_freq, end_freq, delta_freq};
  scana_ok = 1;
}

inline void StoreScanB(int points, double start, double end) {
  stored_scan::Limits(points, start, end);
  scanB_npoints = points;
  scanB_limits = {start_freq, end_freq, delta_freq};
  scanb_ok = 1;
}

}  // namespace vna::test
