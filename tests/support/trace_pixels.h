// Where the traces of the main graph are in its window's picture: a pixel of
// one of the twelve trace colours.
#pragma once

#include "files/settings.h"
#include "graph/state.h"
#include "platform/draw.h"

namespace vna::test {

// A colour of the traces, of the normal set or the light one.
inline bool TraceColour(int c) {
  for (int t : {RedColor, LightRed, Green, LightGreen, Magenta, LightMagenta, Blue, LightBlue,
                Yellow, LightYellow, Orange, LightOrange}) {
    if (c == t) return true;
  }
  return false;
}

// Pixels of a trace colour in row y of the main window, across the plot
// box's columns.
inline int TracePixelsInRow(int y) {
  int n = 0;
  for (int x = graph_left; x <= graph_right; ++x) n += TraceColour(ReadPixel(main_win, x, y));
  return n;
}

}  // namespace vna::test
