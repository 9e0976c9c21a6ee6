#pragma once

class PlotCanvas;
struct TIRDisplay;

// Paints the TIR page's two canvases from the display model in the look of
// every plot (plot/PlotAxes.h): grid, tick labels and axis titles, the
// series, and the markers (shaded excluded pixels, the zoom box, the
// reference, edge and threshold lines).
namespace TIRPainter {
void paintMain(PlotCanvas& canvas, const TIRDisplay& d);
void paintZoom(PlotCanvas& canvas, const TIRDisplay& d);
}
