// Lines of text around the plot box: the graph title under it, the date
// stamp of the shown scan, the file-name panel with the calibration range and
// the diagnostic line, and the supply-voltage readout.
#pragma once

#include <string>

namespace vna {

// The title of the shown graph (PortB_title in Port B mode, tdr_graph_title
// in TDR mode, else PortA_title), trimmed and cut to 120 characters, centred
// under the plot box but never left of title_min_x.
void DrawTitle();
// The date and time stamp at the lower left: now for live data (kept in
// scan_stamp), else the stored scan_stamp; sets title_min_x and graph_stamp.
void DrawDateStamp();
// The date stamp of a port's scan, with that port's stored stamp
// (scanA_stamp or scanB_stamp): a replay shows the stamp its stored scan
// keeps; a live scan is stamped now, and when it stored points
// (`stored_points`) its stored scan keeps the new stamp. The other port's
// scan, a TDR trace or a scan that measured nothing never stamp it.
void DrawScanStamp(std::string& stored, bool stored_points);
// Program version, calibration and config file names at the right, the
// calibration range at the top, the diagnostic line and the supply readout.
void DrawFilesPanel();
// The supply voltage (and a low-battery warning) in the info column, when
// the supply is monitored; NaN when there is no reading to show.
void DrawBattery(double volts);

// The first text line above the plot box holds, left to right, the scan's
// results (results_line_end), then the notes: the calibration range, "Ref
// to Antenna" and the diagnostic line, in the window's font for each. A
// note stands at its own place unless the text before it reaches there;
// then it starts right after that text's last letter, so that no text of
// the line is printed over another. Sets head_notes_x and head_line_end.
void DrawHeadNotes();
// Wipes the notes as last drawn, for results printed where they stood: the
// notes then follow the results and would leave their letters of before
// among them.
void WipeHeadNotes();
// Prints a text of the first line at (x, y), ending before `right` (-1:
// the titles at the line's right end): blanks at its end are dropped there,
// letters past it cut and marked. Returns the x after its last letter.
int PrintOnHeadLine(int x, int y, const std::string& text, int right = -1);
// A running figure (a search's step, frequency and phase, a calibration's
// points) on the first line, in the files panel's font: at x when the line
// is free there, else in the first place to the right of x that holds it
// between the line's texts (results, notes, the status line, the titles of
// the second line reaching into it, right-hand titles). It takes the place
// of the figure shown before it, wiping that one's letters; its blanks wipe
// what was shown there before and never reach the next text. The window's
// font is left as it was.
void PrintHeadProgress(int x, const std::string& text);
// A status line (the port opened or not, no data from it) placed the same
// way, clear of the running figure shown: it takes the place of the status
// line before it, and stays until the graph is cleared; running figures
// shown after it stand clear of it.
void PrintHeadStatus(int x, const std::string& text);
// Wipes the status line shown, and forgets it: a scan's results take the
// first line's place, and a status line wiped later would wipe them.
void WipeHeadStatus();
// Where the titles at the right end of the first line begin ("Rs,",
// "Insertion", "Group"), or those of the second line that stand up in its
// rows ("Zmag", "Zphase", "S21phase"), or the window's right edge without
// them.
int HeadLineRight();

}  // namespace vna
