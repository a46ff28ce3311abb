// The two Smith chart windows of the last Port A scan.
#pragma once

namespace vna {

// Where a Smith chart window draws at chart_scale: its size, centre and
// radii. Everything drawn over a chart (trace, marker circles, the cursor's
// dot, the live dot of point data) takes its pixels from this one geometry.
struct SmithGeometry {
  double s;    // 0.9 chart_scale
  int W, H;    // window size
  int cx, cy;  // centre
  double D;    // radius of the visible chart
  double P;    // radius of |reflection| = 1 at the zoom
  int zoom;
};
SmithGeometry SmithChartGeometry(int zoom);

// Where the impedance R + jX lies on a chart of geometry g: the offsets in
// pixels of its reflection against the charts' reference from the centre,
// y upwards (the pixel is (cx + ox, cy - oy)).
void SmithOffsets(const SmithGeometry& g, double r, double x, int& ox, int& oy);

// marker_points from the marker table: for each marker shown (markerena)
// below 9000 MHz and within the stored Port A scan's frequencies, the index
// of its nearest stored point (halves up) plus 1; else -1.
void FindMarkerPoints();

// The Smith chart in smith_win: draws the grid at smith_zoom, the trace,
// the markers and the SWR ruler circle, then waits while smith_open is set
// and closes the window. Returns after drawing without waiting beside point
// data (point_smith) and in recycle mode (drawn over the open window).
// Draws nothing and changes no flag with fewer than 3 points or in TDR mode.
void Smith();
// The chart drawn anew in place at smith_zoom, grid and all, in recycle
// mode (which draws over the open window without waiting): a zoom in the
// middle of the Recycle loop. In the middle of a pass, which has no stored
// scan to draw, the loop's drawing after the pass draws the grid anew. The
// current point's Rs and Xs and the decimals of number texts, which a run
// reads, stay as they were.
void SmithZoomedInRecycle();

// The second chart in smith2_win: the same at smith2_zoom with the trace
// turned by twice smith_rotation degrees, waiting while smith2_open is set.
// Draws nothing and changes no flag with fewer than 3 points, in Port B mode
// or in TDR mode.
void Smith_2();

}  // namespace vna
