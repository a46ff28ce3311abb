// A stored Port A scan as a loaded file or a finished scan leaves it, for
// the redraw and load tests and benchmarks: a series R-L-C circuit (20 ohms,
// 2 uH, 62.8 pF, resonant near 14.2 MHz) over 1..30 MHz, its frequencies,
// |Z| and phase in the arrays a replay reads, stored as a scan stores them.
#pragma once

#include <cmath>

#include "scan/state.h"
#include "support/stored_scan.h"

namespace vna::test {

inline void StoreSeriesRlcScanA(int points) {
  for (int i = 0; i < points; ++i) {
    const double mhz = 1 + 29.0 * i / (points - 1);
    const double w = 2 * 3.141592654 * mhz * 1e6;
    const double x = w * 2e-6 - 1 / (w * 62.8e-12);
    scanA_freq[i] = mhz;
    readA_zmag[i] = std::hypot(20.0, x);
    readA_phase[i] = std::atan2(x, 20.0);
  }
  StoreScanA(points, 1, 30);
}

}  // namespace vna::test
