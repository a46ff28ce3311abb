/*
 * Fills the Status window with one readout per row: model, scan settings, graph sizes, Port B
 * gains, rulers, line extension, supply voltage, reference impedance, calibration details, folders
 * and, in diagnostic mode, the four typed values. Rows sit at fixed pixel heights, and some rows
 * move every row below them down by 20 when they are printed. ShowStatus opens the window only if
 * it is not already running, prints the rows, then waits on events until pointwin_run or
 * main_loop_on drops to 0. After that it closes the window and gives the focus back to the main
 * window. ShowAbout runs the About dialog with the controller text or " DEMO MODE ".
 */
#include "shell/status.h"

#include <cmath>
#include <string>

#include "calibration/state.h"
#include "files/settings.h"
#include "files/state.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "instrument/supply.h"
#include "instrument/version.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/point_win.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {
namespace {

// Left margin, in pixels, of every row.
constexpr int kRowX = 5;

// Moves the pen to the row's start, then prints the items; real numbers take the decimals
// number_decimals holds at that moment.
void Row(int y, const TextItems& items) {
  MoveTo(point_win, kRowX, y);
  PrintItems(point_win, items);
}

// A PortB_Sens of 2 reads as high; any other value reads as low.
const char* Sensitivity() {
  return PortB_Sens == 2 ? " high sensitivity" : " low sensitivity";
}

void PrintRows() {
  // With model_uhf at 0 the model gets a "VNA" prefix.
  Row(10, {model_uhf != 0 ? "Model = " + model : "Model = VNA" + model});
  Row(50, {"Maximum Frequency =" + NumStr(maximumfreq)});
  Row(70, {"Cursor Freq=" + FormatUsing("####.######", {cursor_freq})});
  Row(90, {"Averaging=" + NumStr(average)});
  Row(110, {"Settling Time=" + NumStr(DDSdelay) + " msec"});
  Row(130, {"Smoothing= ", smoothing, " auto= ", smooth_auto, " manual= ", smooth_man});
  Row(150, {"Graph Window: width= ", WinWidth - WinLeft, "   height= ", WinHeight - WinTop});
  Row(170,
      {"Graph Plot:   width= ", graph_right - graph_left, "   height= ", graph_bottom - graph_top});
  // The shared number scratch values carry the factor and its ppm.
  input_value = freq_comp;
  // Parts per million off 1, for example a freq_comp of 1.0000025 gives 2.5 ppm; any number box
  // opened later starts from these overwritten values.
  input_imag = (freq_comp - 1) * 1e6;
  Row(190, {"Freq Compensation= " + FormatUsing("#.########", {input_value}) + " = " +
            FormatUsing("##.##", {input_imag}) + " ppm"});

  // The delay smoothing row appears only when smoothing is set, which moves the amplitude row and
  // every row after it from 210 down to 230.
  int a = 210;
  if (delay_smoothing != 0) {
    Row(210, {"Delay Smoothing=" + NumStr(std::abs(delay_smoothing)) +
              (delay_smoothing < 0 ? " percent " : " samples ")});
    a = 230;
  }
  Row(a, {"Port A Amplitude=" + NumStr(DDS_Amplitude) + " percent"});
  // RF and AF gain share one line, for example PortB_Sens 1 gives -12 dB and 2 gives 0 dB.
  MoveTo(point_win, kRowX, a + 40);
  if (model_uhf == 0)
    PrintItems(point_win,
               {"PortB RF gain = ", NumStr(12 * PortB_Sens - 24) + "dB " + Sensitivity(), "  "});
  if (DIAGMODE != 0)
    PrintItems(point_win, {" AF gain = ", NumStr(14 * PortB_Gain - 14) + "dB", "     "});
  Row(a + 60, {"Ruler 1 = ", ruler_1, std::string(" dB") + (ruler1_on != 0 ? " Enabled" : "")});
  Row(a + 80, {"Ruler 2 = ", ruler_2, std::string(" dB") + (ruler2_on != 0 ? " Enabled" : "")});
  Row(a + 100,
      {"Line Extension=" + NumStr(ExtensionLength * 100) + " cm    Z=" + NumStr(Zextension) +
       " ohms     VF=" + NumStr(ExtensionVP) + (ExtensionFlag != 0 ? "  Enabled" : "  Disabled")});

  // Rows after the voltage start 20 lower when the voltage row is printed.
  int b = a + 120;
  if (vna_present != 0) GetBattV();
  // An instrument the query found gone has no voltage to show; one that
  // gave no valid reading shows none in place of a number never measured.
  if (vna_present != 0) {
    // Voltages print with two decimals, and every row after them prints with three.
    SetDigits(2);
    const char* none = " no reading";
    const TextItem now = dc_voltage_read != 0 ? TextItem(dc_voltage) : TextItem(none);
    // The lowest reading keeps its start value, 1000, until a reading came.
    const TextItem lowest = min_dc_voltage < 1000 ? TextItem(min_dc_voltage) : TextItem(none);
    Row(a + 120, {"DC Input Voltage=", now, "    min Voltage since power-up = ", lowest});
    SetDigits(3);
    b = a + 140;
  }
  Row(b, {"Zref=" + NumStr(Z0real) + (Z0imag >= 0 ? " +" : " ") + NumStr(Z0imag) + "j"});
  Row(b + 20, {"Velocity Factor=" + NumStr(VF)});
  Row(b + 60, {std::string("Port A is ") + (PortA_cal != 0 ? "" : "not ") + "calibrated"});
  Row(b + 80, {std::string("Port B is ") + (PortB_cal != 0 ? "" : "not ") + "calibrated"});
  Row(b + 120, {"Cal File = " + cal_file_name});
  Row(b + 140, {"Cal Date = " + cal_date});
  Row(b + 160, {"Cal Comment = " + cal_comment});
  Row(b + 180, {"Prog used to make cal file = " + cal_prog_version});
  Row(b + 220, {Sensitivity()});
  Row(b + 240, {"Cal start freq=", NumStr(cal_start_freq)});
  Row(b + 260, {"Cal end freq =", NumStr(cal_end_freq)});
  Row(b + 280, {"Cal delta freq=", NumStr(cal_delta_freq)});
  // A nonzero full_current_mode means low current mode is off.
  Row(b + 310,
      {full_current_mode != 0 ? "Low current mode is not enabled" : "Low current mode is enabled"});
  Row(b + 340, {"Config file=" + config_file_name});
  Row(b + 360, {"Cal folder=" + cal_folder});
  Row(b + 380, {"Config folder=" + config_folder});
  Row(b + 400, {"Scan folder=" + scan_folder});
  Row(b + 420, {"Picture folder=" + bmp_folder});
  Row(b + 440, {"Config file version=" + NumStr(config_version)});
  if (DIAGMODE != 0) {
    SetDigits(6);
    Row(b + 480, {"Myvar1=" + NumStr(MyVar1)});
    Row(b + 500, {"Myvar2=" + NumStr(MyVar2)});
    Row(b + 520, {"Myvar3=" + NumStr(MyVar3)});
    Row(b + 540, {"Myvar4=" + NumStr(MyVar4)});
    SetDigits(3);
  }
}

}  // namespace

void ShowStatus() {
  // A window that is already open is reused, so a second Status prints into it.
  if (pointwin_run == 0) {
    OpenWindow(point_win, 0, 0, WinWidth, WinHeight + 150,
               kWinCaption | kWinSysMenu | kWinSizing | kWinMin | kWinMax | kWinTopmost, " Status",
               PointWinHandler);
    pointwin_run = 1;
  }
  FocusForm(point_win);
  focus_win = 3;
  PrintRows();
  // Keys typed in the window and the main window's commands keep working;
  // a second "Status" prints afresh into this window and waits in turn.
  while (pointwin_run != 0 && main_loop_on != 0) WaitEvents();
  // Runs once either flag has dropped to 0, including when the application is ending.
  CloseWindow(point_win);
  FocusForm(main_win);
  focus_win = 1;
}

void ShowAbout() {
  GetVersion(1);
  // msg_text, as GetVersion(1) leaves it, gets the controller prefix; with comm_ok below 1 the
  // whole text is replaced.
  msg_text = " Controller: " + msg_text;
  if (comm_ok < 1) msg_text = " DEMO MODE ";
  dlg_result = RunModal(dlg_about, &main_win);
  FocusForm(main_win);
  focus_win = 1;
}

}  // namespace vna
