/*
 * Smooths each scan point's readings with a moving average as the scan reaches it, and sets the
 * width of that average. SmoothA and SmoothB put the current values into per-quantity histories,
 * replace them with the mean of the last readings and set freq_plot to the frequency that mean
 * belongs to; both share one frequency history. SmoothCells derives the automatic width from the
 * number of steps, and the dialog sets a typed, automatic or zero width.
 */
#include "scan/smoothing.h"

#include <cmath>
#include <cstdlib>

#include "files/settings.h"
#include "graph/info_panel.h"
#include "instrument/state.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/number_entry.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {
namespace {

// One more than the widest window: any width is capped at kHistory - 1, which is 101 readings.
constexpr int kHistory = 102;

// The last readings of each smoothed quantity, oldest first; both ports
// share the frequencies.
struct History {
  double v[kHistory] = {};
};
History freq_hist;
History a_hist[6];  // swr, Zmag, Zphase, point_Xs, point_Rs, return_loss
History b_hist[2];  // point_s21db, Zphase

// Set by the handler just before it closes the dialog: 2 typed width, 3 automatic, 6 off; 4 or 0
// leaves the width as it is.
int smoothing_choice = 0;  // button that closed the dialog

// One moving-average step over the values behind `values`.
template <size_t N>
void Smooth(History (&hist)[N], double* const (&values)[N]) {
  // Off (width 0 or 1), outside a scan, or while mult_changed is set: values pass unchanged and
  // are plotted at their own frequency.
  if (smoothing <= 1 || scan_running <= 0 || mult_changed != 0) {
    freq_plot = freq;
    return;
  }
  const int n = smoothing < kHistory ? smoothing : kHistory - 1;
  const int last = n - 1;
  // The window trails the current point; early in a scan it holds only the scanloop + 1 readings
  // so far, from first to last, and u counts them. Example: width 5 at scanloop 2 gives last 4,
  // first 2, u 3.
  int first = last - scanloop;
  if (first < 0) first = 0;
  const int u = scanloop < n ? scanloop + 1 : n;
  // The first point fills every slot, so no reading from an earlier scan enters the mean.
  if (scanloop == 0) {
    for (int j = 0; j <= last; ++j) {
      freq_hist.v[j] = freq;
      for (size_t q = 0; q < N; ++q) hist[q].v[j] = *values[q];
    }
  }
  auto shift = [last](History& h) {
    for (int j = 1; j <= last; ++j) h.v[j - 1] = h.v[j];
  };
  freq_hist.v[last] = freq;
  // Once the window is full, the mean is plotted at its middle reading's frequency; before that,
  // at the mean of the frequencies it holds.
  if (first == 0) {
    freq_plot = freq_hist.v[last / 2];
  } else {
    double sum = 0;
    for (int j = first; j <= last; ++j) sum += freq_hist.v[j];
    freq_plot = sum / (last - first + 1);
  }
  for (size_t q = 0; q < N; ++q) {
    hist[q].v[last] = *values[q];
    double sum = 0;
    for (int j = first; j <= last; ++j) sum += hist[q].v[j];
    *values[q] = sum / u;
    // Shifting after the sum frees slot last for the next point's reading.
    shift(hist[q]);
  }
  shift(freq_hist);
}

}  // namespace

void SmoothA() {
  double* const values[6] = {&swr, &Zmag, &Zphase, &point_Xs, &point_Rs, &return_loss};
  Smooth(a_hist, values);
}

void SmoothB() {
  double* const values[2] = {&point_s21db, &Zphase};
  Smooth(b_hist, values);
}

void SmoothCells() {
  // Uses about 2% of the scan's steps, made odd: 1000 steps give 20.5, rounded to 20 or 21, which
  // the |1 makes 21. A width under 3 turns smoothing off, and smoothing follows only while it is
  // on.
  int cells = delta_freq != 0 ? Rnd((end_freq - start_freq) / delta_freq * 0.02 + 0.5) : 0;
  cells |= 1;
  if (cells < 3) cells = 0;
  if (cells > maxsmooth) cells = maxsmooth;
  smooth_auto = cells;
  if (smoothing != 0) smoothing = cells;
}

void ShowSmoothing() {
  InfoPanel(3);
}

void SmoothingDialog() {
  smoothing_choice = 0;
  RunModal(dlg_smoothing, &main_win);
  if (dlg_result == 1) {
    switch (smoothing_choice) {
      case 2:
        if (!dlg_text1.empty()) {
          int n = Rnd(std::fabs(ParseNumber(dlg_text1)));
          if (n > maxsmooth) n = maxsmooth;
          // Only odd widths are allowed; a typed 0 or 1 becomes 1, which switches smoothing off.
          n |= 1;
          if (n < 2) {
            smoothing = smooth_auto = smooth_man = 0;
          } else {
            smoothing = smooth_man = n;
            smooth_auto = 0;
          }
        }
        break;
      case 3:
        // smoothing is made nonzero so that SmoothCells writes the automatic width into it.
        smooth_auto = 1;
        smoothing = 1;
        smooth_man = 0;
        SmoothCells();
        break;
      case 6:
        smoothing = smooth_man = smooth_auto = 0;
        break;
      default:  // Smoothing ON: closes without a change
        break;
    }
  }
  ShowSmoothing();
}

int SmoothingHandler() {
  if (msg_id == kEvInitDialog) {
    CenterDialog(dlg_smoothing);
    SetCtlText(dlg_smoothing, 1, " " + NumStr(smoothing));
    SetTitle(dlg_smoothing, "Smoothing 0.." + NumStr(maxsmooth));
  } else if (msg_id == kEvCommand) {
    const int id = msg_ctl_id;
    if (id == 2 || id == 3 || id == 4 || id == 6) {
      // The typed width must pass the entry check, or the dialog stays open.
      if (id == 2 && !TypedNumberTaken(dlg_smoothing, 1)) return 0;
      if (id == 2) dlg_text1 = GetCtlText(dlg_smoothing, 1);
      smoothing_choice = id;
      CloseDialog(dlg_smoothing, 1);
    }
  }
  return 0;
}

}  // namespace vna
