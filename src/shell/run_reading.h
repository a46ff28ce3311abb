// A run that reads the instrument lets window events through while it reads,
// so commands reach the program in the middle of it. Held for as long as the
// run reads, this makes those commands refuse (only what stops it, Quit and
// what only looks still act): the port, the calibration, the averaging, the
// limits, the relays the run computes with stay what it set out with.
#pragma once

#include "shell/state.h"

namespace vna {

// Called as the last run that reads ends: what was said of refused
// commands goes with it.
void RunsEnded();

class RunReading {
 public:
  RunReading() { ++runs_reading; }
  ~RunReading() {
    if (--runs_reading == 0) RunsEnded();
  }
  RunReading(const RunReading&) = delete;
  RunReading& operator=(const RunReading&) = delete;
};

// A run that has read and holds its last reading on the screen until a
// person closes its window: it refuses no command, yet it is not over, so
// another program's request is answered at once as during a run, not left
// to wait for the window and run after it.
class RunHolding {
 public:
  RunHolding() { ++runs_holding; }
  ~RunHolding() { --runs_holding; }
  RunHolding(const RunHolding&) = delete;
  RunHolding& operator=(const RunHolding&) = delete;
};

inline bool RunHolds() {
  return runs_holding > 0;
}

// True while a run reads: a command that would change what it computes with
// does nothing now.
inline bool RunReads() {
  return runs_reading > 0;
}

// The gate of every command, button, key and window control that would
// change what a run reads with, or open a wait inside it: true while a run
// reads, and then said once in the run on the main window's status line
// (the command does nothing); said again when the line was wiped since.
bool RunRefuses();

// True while the run that reads is the Recycle loop of the button bar:
// closing the chart each pass redraws ends it, and a zoom of that chart
// redraws it in place. A tool that repeats with recycle_on set for itself
// is no Recycle loop: closing a chart ends none of those (Halt and the
// Recycle button do).
inline bool RecycleLoopReads() {
  return recycle_loop_on != 0;
}

}  // namespace vna
