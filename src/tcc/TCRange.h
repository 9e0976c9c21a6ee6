#pragma once
#include "tcc/TCPoint.h"

class ErrorReporter;

// The field of a point that the main graph's quantity tab shows:
// 0 Conc, 1 IoR20C, 2 FTemp, 3 STemp, 4 PP, 5 IoR; nullptr outside 0..5.
double TCPoint::*quantityField(int quantity);

// Selects every point.
void selectAllPoints(TCState& state);

// Selects the points whose TimeSec lies in [from, to] (either order). False,
// and the range unchanged, when no point lies there.
bool selectTimeWindow(TCState& state, double from, double to);

// The range from the main data graph's time window (left edge and width in
// seconds): the points inside the window, or every point when none is; every
// point's IoR back to IoRSaved; IoRMin / IoRMax = the smallest (from 10) and
// largest (from 0) value of the graph's quantity over the range. False
// (reported) on a quantity outside 0..5.
bool DetermineIoRBounds(TCState& state, double left, double width, int quantity, ErrorReporter& errors);

// A zoom box drawn on the uncompensated plot, in its coordinates: x is time
// (or fluid temperature when byTemperature), y is IoR. With points inside
// the box, the range becomes the box's time window (by temperature: the
// first to the last point inside the box) and the result is true; a box
// without points changes nothing.
bool selectZoomBox(TCState& state, double x1, double y1, double x2, double y2, bool byTemperature);
