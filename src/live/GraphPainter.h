#pragma once

class PlotCanvas;
struct GraphView;
struct GraphLabels;

// Paints the data graph onto its canvas in the look of every plot
// (plot/PlotAxes.h): grid, tick labels, axis titles, the port series and
// the trendline.
namespace GraphPainter {
void paint(PlotCanvas& canvas, const GraphView& view, const GraphLabels& labels);
}
