#pragma once

class PlotCanvas;
struct GraphView;
struct GraphLabels;

// Paints the data graph onto its canvas: grid, tick labels, axis titles,
// the port series and the trendline.
namespace GraphPainter {
// Margins of the plot area that hold the tick labels and titles.
constexpr int LeftMargin = 66, TopMargin = 20, RightMargin = 16, BottomMargin = 38;

void paint(PlotCanvas& canvas, const GraphView& view, const GraphLabels& labels);
}
