#pragma once
#include "calibration/CalCurvePlot.h"

class PlotCanvas;

// Paints one view of a curve plot on a canvas in the look of every plot
// (plot/PlotAxes.h): grid, ticks and their labels, the axis titles with
// their units, the curve in blue and a small box centred on every
// calibration point.
namespace CalCurvePainter {
constexpr int MarkerHalf = 3;   // pixels each side of a point
void paint(PlotCanvas& canvas, const CurvePlot& plot, const CurvePlot::Axis& axis);
}
