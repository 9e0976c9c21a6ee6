#pragma once
#include <QColor>

class PlotCanvas;
struct TCCPlot;

// Paints one of the wizard's two plots onto its canvas: the plot area with
// light grid lines at round values, the series of the selected range and,
// when the plot has one, its fitted line. The axis values are the labels
// beside the canvas (lblYmin, lblYmax, lblTmin, lblTmax).
namespace TCCPlotPainter {
// Room around the plot area, in pixels.
constexpr int Margin = 4;
// The points (the zoom error asks for the *blue* data) and the fitted line.
inline const QColor DataColour = QColor(0, 0, 255);
inline const QColor FitColour = QColor(220, 0, 0);

void paint(PlotCanvas& canvas, const TCCPlot& plot);
}
