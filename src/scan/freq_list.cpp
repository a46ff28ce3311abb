#include "scan/freq_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calibration/state.h"
#include "files/settings.h"
#include "instrument/frequency_programming.h"
#include "instrument/state.h"
#include "scan/state.h"
#include "shell/state.h"

namespace vna {
namespace {

constexpr int kMaxListPoints = 30010;
constexpr int kSkipBands = 12;

// With band skip, a frequency enters the list when it lies in a band widened
// by one step on each side.
bool InSkipBand(double f, double step) {
  for (int k = 1; k <= kSkipBands; ++k) {
    if (f < bandskip_end[k] + step && f + step + 0.00001 >= bandskip_start[k]) return true;
  }
  return false;
}

}  // namespace

int FreqListCapacity() {
  return std::min(max_points - 1, kMaxListPoints);
}

void FitStepToList() {
  const double span = end_freq - start_freq;
  const int capacity = FreqListCapacity();
  if (capacity > 1 && span > 0 && !(span / delta_freq < capacity)) {
    delta_freq = span / (capacity - 1);
  }
}

void BuildFreqList(int /*mode*/, double step) {
  double* list = PortB_on == 1 ? scanB_freq : scanA_freq;
  int n = 0;
  freq = start_freq;
  const int capacity = FreqListCapacity();
  // The frequency is a running sum of steps and drifts by units in the last
  // place (ten steps of 0.1 from 1 come to just over 2, ten of 0.3 from 177
  // to just over 180): one within a thousandth of a step of the end is the
  // end's own point, and is listed as the end itself. The first listed
  // frequency stays as it is, as NextFreq leaves it.
  const double near_end = std::fabs(step) * 0.001;
  const double top = ProgrammableFreq(std::numeric_limits<double>::infinity());
  while (n < capacity && freq <= end_freq + near_end) {
    if (bandskip == 0 || InSkipBand(freq, step)) {
      if (n > 0) {
        if (std::fabs(freq - end_freq) <= near_end) freq = end_freq;
        NextFreq();
      }
      // Nothing is measured above the instrument's top: a frequency moved
      // off a spur past it, or limits beyond it, end the list with a point
      // at the top, as the calibration's last one is.
      if (freq > top) {
        if (n == 0 || list[n - 1] < top) list[n++] = top;
        freq = top + step;
        break;
      }
      list[n] = freq;
      ++n;
    }
    freq += step;
  }
  Numscanpts = n;
}

void NextFreq() {
  if (scan_running <= 0 || freq <= 35 || MyVar2 >= 0.5) return;
  const double s = CalinProgress != 0 ? 0.05 : 0.02;
  double m = s;
  if (freq >= 1500) {
    m = 4 * s;
  } else if (freq >= 980) {
    m = 3 * s;
  } else if (freq >= 206) {
    m = 2 * s;
  }
  // Spurs lie at the multiples of a quarter of the DDS clock; a frequency
  // near one is always moved above it.
  const double c = dds_clk4;
  if (c > 0) {
    const double n = std::floor(freq / c + 0.0000001);
    const double lo = n * c, hi = (n + 1) * c;
    if (std::fabs(lo - freq) < m) {
      freq = lo + m;
    } else if (std::fabs(hi - freq) < m) {
      freq = hi + m;
    }
  }
  if (freq > 275) m = freq < 723 ? 0.009 : 0.012;
  if (freq > 99 && end_freq - start_freq > 5) {
    double w = std::floor(freq);
    double d = freq - w;
    if (d > 0.5) {
      d = 1 - d;
      w += 1;
    }
    if (d < m) freq = w + m;
  }
}

}  // namespace vna
