// Steps the Port A and Port B scans share.
#pragma once

#include <vector>

namespace vna {

struct ScanLimits;

// The scan limits and step in force (start_freq, end_freq, delta_freq):
// what the next scan measures.
ScanLimits LimitsInForce();
void PutLimitsInForce(const ScanLimits& limits);

// The frequency list of a port's stored scan (scanA_freq or scanB_freq) and
// Numscanpts, kept while a live scan builds its own list there: a scan that
// measures nothing puts them back, so the stored points keep their
// frequencies.
class StoredList {
 public:
  explicit StoredList(double* list) : list_(list) {}
  void Take();
  void Restore() const;

 private:
  double* list_;
  std::vector<double> freq_;
  int points_ = 0;
};

// Whether a live scan may set out: the records of the port in force
// (PortB_on) cover the first frequency of its list (`first`). False after
// the "Cal Problem  4484" box that names the start outside the calibration
// (`asked`, the start as it was set before the settings' clamps, when that
// lies outside too) and what the calibration covers. The list's end needs no check: a scan
// measures no list frequency past the calibration's last record
// (CalibrationReaches).
bool ScanStartCovered(double asked, double first);

// "There is no reference signal from the VNA at" the frequency, in the main
// window: the scan that found no reference stops there.
void NoReferenceText();
// The same for the Port A reference a Port B scan reads beside its point.
void NoPortARefText();

// What says why a scan stopped with `status` at `at` MHz, printed again
// over what was drawn since: the missing reference, or the failed read's
// note (Get_Raw_Data); nothing for a status that a box reported.
void SayWhyScanFailed(int status, double at);

// After a live scan of the main graph that stored no point, or failed part
// way: the graph is drawn again from the stored scan, the one Save and the
// exit write (the scan kept from before, or the points stored before the
// failure), with its traces, date stamp, title, comment, results and
// readout as every redraw shows it; then what says why the scan stopped
// (`status` at `failed_at` MHz) is said again over it. The scan's status
// and frequency stay as it left them, and its count of points stored
// (scan_npoints) too: none when `stored_none`. The redraw draws the stored
// scan over its own limits and step; the limits in force stay as they are.
void ShowStoredScan(int status, double failed_at, bool stored_none);
// The end of a live scan (`live` false: a replay, which changes nothing):
// one that stored no point gives back the limits and step in force before
// it (`before`), which its list, or a redraw over the kept scan's own
// limits, changed; scan_stored_none says whether it stored any.
void EndLimits(bool live, bool stored_none, const ScanLimits& before);
// True during that redraw: its replay sends the instrument nothing.
bool RedrawAfterFailure();

// The instrument's loop-counter reset ("Y" and six fixed bytes), written
// straight to the serial port.
void SendLoopCounterReset();
// Closes an open Smith chart (and then the second one too); with
// focus_main the main window gets the focus.
void CloseSmithCharts(bool focus_main);

}  // namespace vna
