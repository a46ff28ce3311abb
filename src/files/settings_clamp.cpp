#include "files/settings_clamp.h"

#include <algorithm>
#include <cmath>

#include "calibration/state.h"
#include "files/setting_ranges.h"
#include "files/settings.h"
#include "scan/freq_list.h"
#include "scan/state.h"
#include "shell/text.h"

namespace vna {

int HeldSmoothing(double width) {
  const int w = Rnd(width);
  return w > maxsmooth || w < 0 ? 0 : w;
}

void ClampSettings() {
  // Each rule sees the values the rules before it left; a value on a bound stays.
  if (Zref > 10000 || Zref < 1) {
    Zref = 50;
    Z0real = 50;
    Z0imag = 0;
  }
  if (Z0real > 10000 || Z0real < 1) Z0real = 50;
  if (std::fabs(Z0imag) > 10) Z0imag = 0;
  smoothing = HeldSmoothing(smoothing);
  HoldInRange(average);   // 0 outside 0..256
  HoldInRange(DDSdelay);  // 0..31 ms
  // Limits that are no number, or infinite, make no span either.
  const double span = end_freq - start_freq;
  if (!std::isfinite(span) || !(span >= 0.0001)) {
    start_freq = 1;
    end_freq = 21;
    delta_freq = 0.25;
  }
  const double step_limit = CalinProgress != 0 ? 2 : 10;
  if (!(std::fabs(delta_freq) <= step_limit)) delta_freq = step_limit;
  // A step backwards, of nothing, or too small to move a frequency near the
  // end on: a sweep in it never reaches the end, however it was set (a
  // file, a dialog, the mailbox). It becomes the smallest step whose
  // frequency list reaches the end.
  if (delta_freq < 0) delta_freq = -delta_freq;
  if (!(end_freq + delta_freq > end_freq)) {
    delta_freq = (end_freq - start_freq) / std::max(FreqListCapacity() - 1, 1);
  }
  if (osc_freq < 30 || osc_freq > 1000) osc_freq = 50;
}

}  // namespace vna
