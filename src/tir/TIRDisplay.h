#pragma once
#include "plot/PlotPixelData.h"
#include <QString>
#include <vector>

// What the two canvases of the TIR page show: each canvas's series over its
// rectangle, and the markers over them. The page paints it (and paints it
// again when a canvas changes size).
enum class TIRPen { Blue, Black, Red, LightGrey, Green };

struct TIRSeries {
    std::vector<double> x, y;
    TIRPen pen = TIRPen::Blue;
};

struct TIRPlot {
    PlotRect rect{1, 128, 0, 1.5};
    std::vector<TIRSeries> series;   // drawn in this order
    QString xTitle, yTitle;          // the axes with their units
};

// Markers of the main canvas are placed in its own units: X = pixel number
// (on the same scale as the series), Y measured downwards from the top edge,
// the canvas being CanvasHeight units high.
struct TIRMarkRect {
    bool visible = false;
    double left = 0, top = 0, width = 0, height = 0;
};
struct TIRMarkLine {
    bool visible = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TIRDisplay {
    static constexpr double CanvasHeight = 1.5;

    TIRPlot main;                // picIDAirRef
    TIRPlot zoom;                // picTIRZoom
    TIRMarkRect sha_NoLeft;      // pixels left of the light-adjustment window
    TIRMarkRect sha_NoRight;     // pixels right of the algorithm window
    TIRMarkRect sha_TIRZoom;     // where the zoom canvas looks
    TIRMarkLine lin_One;         // TIRcurve 1.0, or derivative 0
    TIRMarkLine lin_PP;          // the edge
    TIRMarkLine lin_Threshold;   // the derivative threshold
    TIRMarkLine zoomThreshold;   // the edge-test threshold, in the zoom canvas's data units
};
