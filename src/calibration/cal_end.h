// How a calibration borrows the scan settings and gives them back, and how a
// Port A calibration ends: one that is cancelled, refused, halted or fails
// leaves the calibration that was in force before it in force.
#pragma once

namespace vna {

// Keeps average, smoothing, start_freq, end_freq, delta_freq, plot_at_zero,
// plot_swrA and plot_rt in their saved copies (sv_average ... sv_plot_rt).
void SaveScanSettings();
// Puts the saved copies back and sends the averaging. Draws nothing.
void RestoreScanSettings();

// The saved copies themselves, put back as they were when it goes out of
// scope: a calibration run within another keeps the outer one's copies.
class KeepSavedScanSettings {
 public:
  KeepSavedScanSettings();
  ~KeepSavedScanSettings();
  KeepSavedScanSettings(const KeepSavedScanSettings&) = delete;
  KeepSavedScanSettings& operator=(const KeepSavedScanSettings&) = delete;

 private:
  int average_, smoothing_, plot_at_zero_, plot_swr_a_, plot_rt_;
  double start_, end_, delta_;
};

// Remembers the calibration in force: both tables, their point counts, the
// range, the standard resistor, the flags, the comment and date, the Port B
// gain ranges, the frequency plan and the names of its file.
void KeepCalInForce();
// Puts the calibration KeepCalInForce remembered back in force (nothing
// when it remembered none).
void PutBackCalInForce();
// Whether the calibration KeepCalInForce remembered calibrates Port A: one
// a calibration that does not complete leaves in force.
bool CalInForceKept();

// The mode a calibration starts in, with each port's own averaging count.
// Its readings select the port they measure as it runs, and its file read
// back may end Port B mode; LeaveIn puts the counts back as they were and
// the mode the calibration leaves in force as Port A/B does (ChangePort):
// each port keeps its own count, and the captions and menus follow.
class ModeAtEntry {
 public:
  ModeAtEntry();
  void LeaveIn(int port, bool redraw) const;

 private:
  int port_b_on_, average_, other_;
};

// The ending of every Port A calibration: clears scan_running and
// CalinProgress, puts back the calibration KeepCalInForce remembered and
// reads the calibration file named by cal_file_path with its summary box
// (none when that calibration is in no file, cal_unsaved, or without
// `show_summary`; nor, with `said_none`, when none was in force, which the
// calibration's own box has said); then sends average_saved, restores the
// scan settings, switches the relays off and gives the main window the
// focus. vna_status tells whether the file was read (0).
void EndCal(bool show_summary = true, bool said_none = false);

}  // namespace vna
