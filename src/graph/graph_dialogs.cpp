/*
 * Runs three modal dialogs of the main graph by reading msg_id and msg_ctl_id. "Parameters to
 * Plot" maps check-box ids to trace switches through the kPlotBoxes table and re-shows every box
 * after each command. The SWR ruler and marker dialogs hand their field's text back in dlg_text1,
 * and the marker dialog also sets cmd_param. EnterSwrRuler runs the ruler dialog and applies the
 * value itself.
 */
#include "graph/graph_dialogs.h"

#include "files/setting_ranges.h"
#include "files/settings.h"
#include "graph/marker_lines.h"
#include "graph/redraw.h"
#include "graph/state.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/number_entry.h"
#include "shell/state.h"
#include "shell/text.h"

namespace vna {
namespace {

// The trace switches of "Parameters to Plot", by check box.
struct PlotBox {
  int id;
  int* trace;
};
// Ids 7 and 8 are the close buttons, so they are not listed here; any other id missing from this
// table toggles nothing.
const PlotBox kPlotBoxes[] = {
    {9, &plot_swrA}, {10, &plot_rt},   {11, &plot_Q},       {12, &plot_zmagA},
    {13, &plot_rsA}, {14, &plot_rpA},  {19, &plot_ZphaseA}, {15, &plots21},
    {18, &plot_s11}, {34, &plot_swrB}, {22, &plot_delay},   {29, &plot_phaseS21},
};

void ShowPlotSwitches() {
  for (const PlotBox& b : kPlotBoxes) SetCheck(dlg_plot_params, b.id, *b.trace != 0);
}

// Toggles the box's trace; a trace switched on takes its axis from the ones
// it cannot be shown with.
void TogglePlotBox(int id) {
  for (const PlotBox& b : kPlotBoxes) {
    if (b.id != id) continue;
    *b.trace = *b.trace != 0 ? 0 : 1;
    // Only switching a trace on clears its partners. For example, checking box 9 sets plot_swrA
    // and clears plot_Q, but unchecking box 9 leaves plot_Q as it was.
    if (*b.trace == 0) return;
    switch (id) {
      case 9:
        plot_Q = 0;
        break;
      case 11:
        plot_swrA = 0;
        break;
      case 10:
        plot_rt_alt = 0;
        break;
      case 13:
        plot_rpA = 0;
        break;
      case 14:
        plot_rsA = 0;
        break;
      case 18:
        plot_swrB = 0;
        break;
      case 34:
        plot_s11 = 0;
        break;
      case 22:
        // Box 22 switches off four traces at once, and none of them has a box in this dialog.
        plot_insloss = plot_zmagB = plot_rsB = plot_rpB = 0;
        break;
      default:
        break;
    }
    return;
  }
}

}  // namespace

int PlotParamsHandler() {
  if (msg_id == kEvInitDialog) {
    CenterDialog(dlg_plot_params);
    ShowPlotSwitches();
  } else if (msg_id == kEvCommand) {
    const int id = msg_ctl_id;
    if (id == 7 || id == 8) {
      CloseDialog(dlg_plot_params, id == 7 ? 1 : 2);
      FocusMainWindow();
      if (id == 7) RedrawGraph();
    } else {
      TogglePlotBox(id);
    }
    // Re-shows every box, so a partner cleared by the toggle shows unchecked.
    ShowPlotSwitches();
  }
  return 0;
}

int SWRRulerHandler() {
  if (msg_id == kEvInitDialog) {
    CenterDialog(dlg_swr_ruler);
    SetCtlText(dlg_swr_ruler, 1, " " + NumStr(swr_ruler));
  } else if (msg_id == kEvCommand && msg_ctl_id == 7) {
    // An entry that is not taken leaves the dialog open, and dlg_text1 is left unchanged.
    if (!TypedNumberTaken(dlg_swr_ruler, 1)) return 0;
    dlg_text1 = GetCtlText(dlg_swr_ruler, 1);
    CloseDialog(dlg_swr_ruler, 1);
  }
  return 0;
}

void EnterSwrRuler() {
  RunModal(dlg_swr_ruler, &main_win);
  if (dlg_result == 1 && !dlg_text1.empty()) {
    DrawSWRRuler(HeldValue(swr_ruler, ParseNumber(dlg_text1)));
  }
  FocusMainWindow();
}

int MarkerDlgHandler() {
  if (msg_id == kEvInitDialog) {
    CenterDialog(dlg_marker);
    SetCtlText(dlg_marker, 1, NumStr(marker_box_freq));
  } else if (msg_id == kEvCommand) {
    SetDigits(5);
    const int id = msg_ctl_id;
    if (id == 3 || id == 5 || id == 4) {
      // All three buttons, Cancel (id 4) included, close only once the field's entry is taken.
      if (!TypedNumberTaken(dlg_marker, 1)) return 0;
      dlg_text1 = GetCtlText(dlg_marker, 1);
      cmd_param = id == 3 ? 1 : id == 5 ? 2 : 0;
      CloseDialog(dlg_marker, 1);
    }
  }
  return 0;
}

}  // namespace vna
