// The program brought up against the instrument simulator (the
// two-multiplier model) as start-up brings it up, its main window open:
// what the scan benchmarks measure from.
#pragma once

#include "files/settings.h"
#include "files/state.h"
#include "graph/geometry.h"
#include "graph/state.h"
#include "instrument/commands.h"
#include "instrument/freq_plan.h"
#include "instrument/state.h"
#include "instrument/version.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/init_vars.h"
#include "shell/main_program.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "support/program_link.h"
#include "support/sim_runner.h"

namespace vna::test {

// Linked to `sim`, identified, told its defaults; scans of up to
// `points` points; the main window open.
inline void BringUpOnSim(test::SimRunner& sim, int points) {
  InitVars();
  SetProgramVersion();
  DefineDialogs();
  min_freq = 0.005;
  MaxFreqUHF = maximumfreq = 1200;
  main_loop_on = 1;
  test::OpenLinkTo(sim);
  GetVersion(1);
  InitFreqPlan();
  SelectOsc(1);
  two_osc = 2;
  raw_Z0 = 50;
  ResetInstrument();
  AverageADC(average);
  max_points = points;
  WinWidth = 1024;
  WinHeight = 700;
  OpenWindow(main_win, 0, 0, WinWidth, WinHeight, kWinCaption | kWinSysMenu, "", MainWindowHandler);
  bg_color = ReadPixel(main_win, 2, 2);
  MeasureGraphLayout();
}

}  // namespace vna::test
