#pragma once
#include <QPoint>
#include <vector>

class PlotCanvas;

// The rectangle of user values mapped onto the canvas's plot area.
struct PlotRect {
    double Xmin = 0, Xmax = 1, Ymin = 0, Ymax = 1;
};

namespace PlotPixels {
// Device coordinates beyond this are pinned to it.
constexpr double Clamp = 32000;

// Pixel points of the series: px = (X - Xmin) * W / |Xmax - Xmin| + L,
// py = T + H - (Y - Ymin) * H / |Ymax - Ymin| over the plot area (left L,
// top T, width W, height H), each clamped to +-32000 and rounded half to even.
void toPixels(const double* x, const double* y, int n, const PlotRect& r, int left, int top, int width,
              int height, std::vector<QPoint>& out);

// Merges runs of consecutive points in the same pixel column into their
// first, lowest, highest and last point. The polyline through the result
// covers the same pixels as the one through all points, with at most four
// vertices per column. Works in place; returns the new count.
int mergeColumns(QPoint* points, int n);
}

// Draws the series X[0..n-1], Y[0..n-1] as one polyline in the canvas's fore
// colour. Callers give Xmin != Xmax and Ymin != Ymax. Points outside the
// rectangle are drawn (and clipped by the canvas), never skipped.
void PlotPixelData(PlotCanvas& canvas, const double* x, const double* y, int n, const PlotRect& r);
void PlotPixelData(PlotCanvas& canvas, const std::vector<double>& x, const std::vector<double>& y,
                   const PlotRect& r);
