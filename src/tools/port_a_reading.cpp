#include "tools/port_a_reading.h"

#include "calibration/state.h"
#include "files/settings.h"
#include "graph/redraw.h"
#include "instrument/commands.h"
#include "instrument/state.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/windows.h"

namespace vna {

bool PortAReading::Take() {
  if (taken_ || PortB_on == 0) return true;
  if (PortA_cal <= 0) {
    MsgBox(&main_win, "Port A needs to be calibrated for this measurement.", " Cal Required", kMbOk,
           kIconNone, true);
    return false;
  }
  PortB_on = 0;
  // The single-DDS model measures the port this flag names.
  kept_transmission_ = transmission_mode;
  transmission_mode = 0;
  SwapPortAveraging();
  taken_ = true;
  return true;
}

bool PortAReading::GiveBack() {
  if (!taken_) return false;
  taken_ = false;
  PortB_on = 1;
  transmission_mode = kept_transmission_;
  SwapPortAveraging();
  // The tool drew Port A's readings over Port B's graph.
  const int status = vna_status;
  RedrawGraph();
  vna_status = status;
  return true;
}

PortAReading::~PortAReading() {
  GiveBack();
}

}  // namespace vna
