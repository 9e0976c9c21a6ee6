#pragma once
#include "calibration/CalCurvePlot.h"

class PlotCanvas;

// Paints one view of a curve plot on a canvas: a light grid, the curve in
// blue and a small box centred on every calibration point.
namespace CalCurvePainter {
constexpr int MarkerHalf = 3;   // pixels each side of a point
void paint(PlotCanvas& canvas, const CurvePlot& plot, const CurvePlot::Axis& axis);
}
