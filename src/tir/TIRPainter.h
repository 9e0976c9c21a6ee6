#pragma once

class PlotCanvas;
struct TIRDisplay;

// Paints the TIR page's two canvases from the display model: grid and tick
// labels, the series, and the markers (shaded excluded pixels, the zoom box,
// the reference, edge and threshold lines).
namespace TIRPainter {
constexpr int LeftMargin = 50, TopMargin = 10, RightMargin = 12, BottomMargin = 34;

void paintMain(PlotCanvas& canvas, const TIRDisplay& d);
void paintZoom(PlotCanvas& canvas, const TIRDisplay& d);
}
