/*
 * Turns a series of user values into device pixels, thins it to a few points per pixel column, and
 * draws it as one polyline. PlotPixelData fills a static vector with toPixels, compacts it in
 * place with mergeColumns, hands the result to the canvas and refreshes it. The vector is shared
 * between calls and never shrinks, so its contents are only good until the next call.
 */
#include "plot/PlotPixelData.h"
#include "plot/PlotCanvas.h"
#include <algorithm>
#include <cmath>

namespace PlotPixels {

void toPixels(const double* x, const double* y, int n, const PlotRect& r, int left, int top, int width,
              int height, std::vector<QPoint>& out)
{
    // A negative n gives an empty result.
    out.resize(static_cast<size_t>(std::max(n, 0)));
    // Scale in pixels per unit: a width of 200 over 0..10 gives 20, so x = 2.5 lands 50 pixels
    // right of `left`.
    const double sx = width / std::fabs(r.Xmax - r.Xmin);
    const double sy = height / std::fabs(r.Ymax - r.Ymin);
    auto pin = [](double v) {
        // The negated test is also true for NaN, so a single branch handles both NaN and values
        // above Clamp; -inf passes on to the next test.
        if (!(v <= Clamp))
            v = std::isnan(v) ? 0.0 : Clamp;   // NaN: a missing value lands on the edge
        if (v < -Clamp)
            v = -Clamp;
        return static_cast<int>(std::nearbyint(v));   // halves to even
    };
    for (int i = 0; i < n; ++i) {
        const double px = (x[i] - r.Xmin) * sx + left;
        // y is measured up from the lower edge: with top 20, height 100 and range 0..10, y = 10
        // gives 20 and y = 0 gives 120.
        const double py = top + height - (y[i] - r.Ymin) * sy;
        out[static_cast<size_t>(i)] = QPoint(pin(px), pin(py));
    }
}

// Only consecutive points in a column are merged; a column entered twice gives two runs. For
// example, y values 5, 9, 2, 7 in one column give lo 2 and hi 9; since |5-2| <= |5-9|, the result
// is 5, 2, 9, 7. Repeats collapse, so 3, 3 gives a single point.
int mergeColumns(QPoint* p, int n)
{
    int out = 0;
    int i = 0;
    while (i < n) {
        const int col = p[i].x();
        const int first = p[i].y();
        int lo = first, hi = first, last = first;
        int j = i + 1;
        for (; j < n && p[j].x() == col; ++j) {
            last = p[j].y();
            lo = std::min(lo, last);
            hi = std::max(hi, last);
        }
        // Entry, extremes in the order that keeps the path short, exit.
        int ys[4] = {first, 0, 0, last};
        if (std::abs(first - lo) <= std::abs(first - hi)) {
            ys[1] = lo;
            ys[2] = hi;
        } else {
            ys[1] = hi;
            ys[2] = lo;
        }
        int prev = ys[0];
        p[out++] = QPoint(col, prev);
        for (int k = 1; k < 4; ++k) {
            if (ys[k] != prev)
                p[out++] = QPoint(col, ys[k]);
            prev = ys[k];
        }
        i = j;
    }
    return out;
}

}

namespace {
// The shared point array, sized to the longest series drawn so far.
std::vector<QPoint>& sharedPoints()
{
    static std::vector<QPoint> points;
    return points;
}
}

void PlotPixelData(PlotCanvas& canvas, const double* x, const double* y, int n, const PlotRect& r)
{
    // Returns before any division by a zero span, and without drawing or Refresh.
    if (n < 1 || r.Xmax == r.Xmin || r.Ymax == r.Ymin)
        return;
    const QRect area = canvas.plotRect();
    std::vector<QPoint>& pts = sharedPoints();
    PlotPixels::toPixels(x, y, n, r, area.left(), area.top(), area.width(), area.height(), pts);
    const int count = PlotPixels::mergeColumns(pts.data(), n);
    canvas.pixelPolyline(pts.data(), count);
    canvas.Refresh();
}

void PlotPixelData(PlotCanvas& canvas, const std::vector<double>& x, const std::vector<double>& y,
                   const PlotRect& r)
{
    // Uses the length of the shorter vector.
    PlotPixelData(canvas, x.data(), y.data(), static_cast<int>(std::min(x.size(), y.size())), r);
}
