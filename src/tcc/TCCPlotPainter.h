#pragma once
#include <QColor>

class PlotCanvas;
struct TCCPlot;

// Paints one of the wizard's two plots onto its canvas in the look of every
// plot (plot/PlotAxes.h): grid lines, ticks and their labels at round
// values, the axis titles with their units, the series of the selected
// range and, when the plot has one, its fitted line. The series' extent is
// drawn with a margin, so its highest and lowest points (a constant line
// too) lie inside the frame; the labels beside the canvas (lblYmin,
// lblYmax, lblTmin, lblTmax) give the extent itself.
namespace TCCPlotPainter {
// The points (the zoom error asks for the *blue* data) and the fitted line.
inline const QColor DataColour = QColor(0, 0, 255);
inline const QColor FitColour = QColor(220, 0, 0);

void paint(PlotCanvas& canvas, const TCCPlot& plot);
}
