#include "graph/redraw.h"

#include "files/settings.h"
#include "graph/clear_graph.h"
#include "graph/freq_grid.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "graph/tdr_plot.h"
#include "graph/text_panels.h"
#include "scan/scan_a.h"
#include "scan/scan_b.h"
#include "scan/scan_common.h"
#include "scan/state.h"
#include "shell/windows.h"
#include "tools/tdr.h"
#include "tools/tdr_frame.h"

namespace vna {

void RedrawGraph() {
  ++graph_redraws;
  // The readout last drawn was of the other port's scan: at the same x it
  // reads this port's scan anew.
  if (PortB_on != graph_port) cursor_x = -1;
  graph_port = PortB_on;
  const int saved_smoothing = smoothing;
  if (tdr_mode != 0) {
    // The stored trace once, in the first colour, as its load draws it: not
    // over the picture of earlier traces. Its stamp only with it: an empty
    // TDR screen dates nothing.
    ClearGraph();
    DrawTDR();
    PlotStoredTDR();  // with its own point count and feet per sample
    DrawTdrStamp();
    DrawTitle();
    return;
  }
  // The stored scan of the port shown, which Save writes, is replayed also
  // when scanloop was set back since it was drawn (by a scan that measured
  // nothing, or by scan limits checked and found unchanged).
  const bool port_a = scana_ok == 1 && PortB_on == 0;
  const bool port_b = PortB_on == 1 && scanb_ok == 1;
  if (scanloop == 0 && !port_a && !port_b) {
    DrawGraph();
    return;
  }
  // The stored scan is drawn over its own limits: those in force may be
  // another's (a new step, a mailbox request or a rescan of the other port,
  // a scan that measured nothing over limits of its own), over which its
  // points would stand at other frequencies or pile at the box's edges.
  // The limits in force stay what the next scan measures.
  const ScanLimits in_force = LimitsInForce();
  const ScanLimits& own = port_a ? scanA_limits : scanB_limits;
  if ((port_a || port_b) && own.step > 0) PutLimitsInForce(own);
  live_data = 0;
  FreqGrid();
  DrawGraph();
  smoothing = 0;
  if (port_a) {
    Scan_A();
  } else if (port_b) {
    Scan_B();
  }
  smoothing = saved_smoothing;
  live_data = 1;
  PutLimitsInForce(in_force);
}

}  // namespace vna
