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
// the supply is monitored.
void DrawBattery(double volts);

}  // namespace vna
