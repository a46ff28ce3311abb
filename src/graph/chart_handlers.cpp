#include "graph/chart_handlers.h"

#include "files/settings.h"
#include "graph/cursor_readout.h"
#include "graph/marker_commands.h"
#include "graph/marker_window.h"
#include "graph/markers.h"
#include "graph/polar_plot.h"
#include "graph/smith_chart.h"
#include "graph/state.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/chart_loops.h"
#include "shell/keys.h"
#include "shell/main_window.h"
#include "shell/run_reading.h"
#include "shell/state.h"

namespace vna {
namespace {

// Mouse and keys of a chart window; false for any other event. The readout
// follows the free mouse while cursorena is set and a left-button drag while
// it is not, at the chart's x plus the chart window's left edge.
bool ChartMouseAndKeys(Window& win, int& win_x, int& win_y, int key_focus) {
  switch (msg_id) {
    case kEvLButtonDown:
      lbutton_down = 1;
      return true;
    case kEvLButtonUp:
      lbutton_down = 0;
      return true;
    case kEvRButtonDown:
      lbutton_down = 0;
      // The marker box and the redraw after it: not inside a run.
      if (RunRefuses()) return true;
      cmd_param = 9;
      MarkerCommand(9);
      return true;
    case kEvKeyDown:
      key_down = 1;
      if (key_focus != 0) focus_win = key_focus;
      HandleKey();
      return true;
    case kEvKeyUp:
      key_down = ctrl_key_down = shift_key_down = 0;
      return true;
    case kEvMouseMove:
      if ((lbutton_down == 1) != (cursorena == 1)) {
        mouse_x = last_mouse_x = msg_mouse_x;
        mouse_y = last_mouse_y = msg_mouse_y;
        ScreenPos(win, win_x, win_y);
        CursorReadout(win_x + mouse_x, mouse_y);
      }
      return true;
    default:
      return false;
  }
}

// A zoom button: a new zoom ends the wait and draws the chart anew, unless
// the chart was closed meanwhile. Not while a run reads: the new chart's
// wait would hold the run until the chart is closed.
void Zoom(int n, int& zoom, int& open_flag, const int& closed_flag, void (*draw)()) {
  if (zoom == n || RunRefuses()) return;
  zoom = n;
  open_flag = 0;
  if (closed_flag == 0) draw();
}

// Closing a chart ends the Recycle loop that redraws it; any other run that
// reads goes on, as only Halt (or the Recycle button) ends it.
void EndRecycleWithChart() {
  if (!RunReads() || RecycleLoopReads()) recycle_on = 0;
}

// The window goes at once: its wait loop may lie under the loop of a window
// opened after it (a polar plot), or under a run, which would keep it on the
// screen until that one ends. The wait loop closes it again, harmlessly.
// Nothing draws into it or opens it again meanwhile.
void CloseSmithChart() {
  smith_open = 0;
  smith2_open = 0;
  smith_closed = 1;
  EndRecycleWithChart();
  ScreenPos(smith_win, smith_x, smith_y);
  CloseWindow(smith_win);
  smith_drawn = 0;
  smith_active = 0;
}

// The marker window's own listing ends with it; a run of another's goes on.
void CloseMarkerWindow() {
  markerwin_open = 0;
  if (!AnotherRunReads()) recycle_on = scan_running = 0;
  // At once: its wait loop may lie under the run.
  CloseWindow(marker_win);
}

}  // namespace

int SmithHandler() {
  if (ChartMouseAndKeys(smith_win, smith_x, smith_y, 0)) return 0;
  if (msg_id == kEvClose) {
    CloseSmithChart();
    point_smith = 0;
    return 0;
  }
  if (msg_id != kEvCommand) return 0;
  const int id = msg_ctl_id;
  if (id >= 2201 && id <= 2205) {
    if (RecycleLoopReads() && smith_drawn > 0) {
      // Redrawn in place without a wait, as the loop draws it: the loop
      // goes on.
      if (smith_zoom == id - 2200) return 0;
      smith_zoom = id - 2200;
      SmithZoomedInRecycle();
    } else {
      Zoom(id - 2200, smith_zoom, smith_open, smith_closed, Smith);
    }
  } else if (id == 2206) {
    PrintWindowImage(smith_win);
  } else if (id == 2207) {
    if (RunRefuses()) return 0;  // the markers are measured once the run is done
    marker_measure = 1;
    MarkerData_A();
  } else if (id == 2208) {
    CloseSmithChart();
  }
  return 0;
}

int Smith2Handler() {
  if (ChartMouseAndKeys(smith2_win, smith2_x, smith2_y, 6)) return 0;
  if (msg_id == kEvClose) {
    smith_open = 0;
    smith2_open = 0;
    ScreenPos(smith2_win, smith2_x, smith2_y);
    smith2_closed = 1;
    CloseWindow(smith2_win);  // at once, as the Smith chart
    return 0;
  }
  if (msg_id != kEvCommand) return 0;
  const int id = msg_ctl_id;
  if (id >= 2301 && id <= 2305) {
    Zoom(id - 2300, smith2_zoom, smith2_open, smith2_closed, Smith_2);
  } else if (id == 2306) {
    PrintWindowImage(smith2_win);
  }
  return 0;
}

int PolarHandler() {
  if (ChartMouseAndKeys(polar_win, polar_x, polar_y, 0)) return 0;
  if (msg_id == kEvClose) {
    polar_open = 0;
    polar_closed = 1;
    EndRecycleWithChart();
    ScreenPos(polar_win, polar_x, polar_y);
    CloseWindow(polar_win);  // at once, as the Smith chart
    return 0;
  }
  if (msg_id != kEvCommand) return 0;
  const int id = msg_ctl_id;
  if (id >= 2201 && id <= 2205) {
    // Always drawn anew, also for the scale in force.
    polar_scale = id - 2200;
    polar_open = 0;
  } else if (id == 2206) {
    PrintWindowImage(polar_win);
  }
  return 0;
}

int MarkerWindowHandler() {
  if (msg_id == kEvClose) {
    CloseMarkerWindow();
    return 0;
  }
  if (msg_id != kEvCommand) return 0;
  switch (msg_ctl_id) {
    case 3174:
      if (AnotherRunReads()) {
        RunRefuses();
      } else if (scan_running == 0 && markerwin_open > 0) {
        recycle_on = 0;
        ListMarkers_A();
      }
      break;
    case 3193:
      // The window's own repeats only: inside another run recycle_on may be
      // that run's own (a tool's search), which this must not end.
      if (AnotherRunReads()) {
        RunRefuses();
      } else if (markerwin_open > 0) {
        recycle_on = 1 - recycle_on;
        if (scan_running == 0 && recycle_on > 0) ListMarkers_A();
      }
      break;
    case 3175:
      CloseMarkerWindow();
      focus_win = 0;
      FocusForm(main_win);
      break;
    case 3176:
      PrintWindowImage(marker_win);
      break;
    case 3177:
      cmd_param = 8;  // the readable list is written too
      SaveMarkers();
      if (markerwin_open == 1) FocusForm(marker_win);
      break;
    case 3178:
      if (AnotherRunReads()) {
        RunRefuses();
        break;
      }
      LoadMarkers();
      markerwin_open = 0;
      CloseWindow(marker_win);
      marker_measure = 0;
      MarkerData_A();
      break;
    default:
      break;
  }
  return 0;
}

void RepeatPolarPlot() {
  if (PortB_on != 0 || recycle_on != 0) return;
  do {
    if (!DrawsAnew(polar_win, PolarPlot)) return;
  } while (polar_closed == 0);
}

}  // namespace vna
