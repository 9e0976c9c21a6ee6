/*
 * Paints the TIR page's main and zoom canvases from a TIRDisplay. paintPlot draws the axes and
 * then each series in its pen colour. When the ranges cannot be drawn, or when the zoom has no
 * series, it draws only the bare plot area. paintMain then adds the shaded bands, the dashed and
 * solid marker lines and the zoom box. Marker X values are on the series' scale, and marker Y
 * values are in CanvasHeight units measured down from the top of the plot area. Both paint
 * functions close the plot with PlotAxes::end once every mark is drawn.
 */
#include "tir/TIRPainter.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include "tir/TIRDisplay.h"
#include <algorithm>
#include <cmath>

namespace TIRPainter {
namespace {
const QColor Excluded(90, 90, 110, 38);     // sha_NoLeft, sha_NoRight
const QColor OneLine(120, 120, 120);        // lin_One
const QColor EdgeLine(220, 110, 0);         // lin_PP
const QColor ThresholdLine(200, 0, 160);    // lin_Threshold, zoomThreshold
// Pixel ticks fall on multiples of 16 from 0 up to Xmax, skipping any below Xmin. For example,
// Xmin 5 and Xmax 40 give ticks at 16 and 32.
constexpr double PixelTickStep = 16;

QColor penColour(TIRPen pen)
{
    switch (pen) {
    case TIRPen::Blue: return QColor(0, 70, 220);
    case TIRPen::Black: return QColor(0, 0, 0);
    case TIRPen::Red: return QColor(220, 0, 0);
    case TIRPen::LightGrey: return QColor(175, 175, 175);
    case TIRPen::Green: return QColor(0, 150, 0);
    }
    // Reached only for a value outside the listed pens.
    return QColor(0, 0, 0);
}

// Axes and the series of one canvas, in the look of every plot.
void paintPlot(PlotCanvas& c, const TIRPlot& p, bool pixelTicks, bool blankWhenEmpty)
{
    const PlotRect& r = p.rect;
    // Both ranges must be non-empty, and only the Y bounds are checked for being finite.
    const bool drawable = r.Xmin != r.Xmax && r.Ymin != r.Ymax && std::isfinite(r.Ymin) && std::isfinite(r.Ymax);
    PlotAxes::Axis x{r.Xmin, r.Xmax, p.xTitle};
    PlotAxes::Axis y{r.Ymin, r.Ymax, p.yTitle};
    if (!drawable || (blankWhenEmpty && p.series.empty())) {
        // Nothing to show: the bare plot area.
        x = PlotAxes::Axis{r.Xmin, r.Xmax, QString(), true};
        y = PlotAxes::Axis{r.Ymin, r.Ymax, QString(), true};
        PlotAxes::begin(c, x, y);
        return;
    }
    if (pixelTicks) {
        x.ticksGiven = true;
        for (double v = 0; v <= r.Xmax; v += PixelTickStep)
            if (v >= r.Xmin)
                x.ticks.at.push_back(v);
    }
    // Tick labels are rounded to whole numbers, so 31.6 shows as 32.
    x.text = [](double v) { return QString::number(std::lround(v)); };
    PlotAxes::begin(c, x, y);
    for (const TIRSeries& s : p.series) {
        c.setForeColor(penColour(s.pen));
        PlotPixelData(c, s.x, s.y, r);
    }
}

// Marker units of the main canvas: X on the series' scale, Y downwards from
// the top edge, CanvasHeight units high.
QRectF markerRect(const PlotCanvas& c, double left, double top, double width, double height)
{
    const QRect area = c.plotRect();
    const double x1 = c.toPixel(left, 0).x();
    const double x2 = c.toPixel(left + width, 0).x();
    // For a plot area with top 10 and height 200, a marker top of one quarter of CanvasHeight
    // lands at pixel 10 + 50 = 60.
    const double y1 = area.top() + top / TIRDisplay::CanvasHeight * area.height();
    const double y2 = area.top() + (top + height) / TIRDisplay::CanvasHeight * area.height();
    // normalized copes with a negative width or height. The plot area is grown by one pixel right
    // and down, so a marker on the last pixel column or row is not clipped away.
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().intersected(QRectF(area).adjusted(0, 0, 1, 1));
}

void markerLine(PlotCanvas& c, const TIRMarkLine& l, const QColor& colour, Qt::PenStyle style)
{
    if (!l.visible)
        return;
    const QRect area = c.plotRect();
    const QRectF box = QRectF(area).adjusted(0, 0, 1, 1);
    auto y = [&](double units) { return area.top() + units / TIRDisplay::CanvasHeight * area.height(); };
    QPointF a(c.toPixel(l.x1, 0).x(), y(l.y1));
    QPointF b(c.toPixel(l.x2, 0).x(), y(l.y2));
    // Only straight lines are placed: clip them to the plot area.
    if (a.x() == b.x()) {
        if (a.x() < box.left() || a.x() > box.right())
            return;
        a.setY(std::clamp(a.y(), box.top(), box.bottom()));
        b.setY(std::clamp(b.y(), box.top(), box.bottom()));
    } else {
        if (a.y() < box.top() || a.y() > box.bottom())
            return;
        a.setX(std::clamp(a.x(), box.left(), box.right()));
        b.setX(std::clamp(b.x(), box.left(), box.right()));
    }
    c.pixelLine(a, b, colour, style);
}

void shade(PlotCanvas& c, const TIRMarkRect& m)
{
    if (!m.visible)
        return;
    const QRectF r = markerRect(c, m.left, m.top, m.width, m.height);
    if (r.width() > 0 && r.height() > 0)
        c.pixelRect(r, Qt::transparent, Excluded);
}

}

void paintMain(PlotCanvas& c, const TIRDisplay& d)
{
    paintPlot(c, d.main, true, false);
    shade(c, d.sha_NoLeft);
    shade(c, d.sha_NoRight);
    markerLine(c, d.lin_One, OneLine, Qt::DashLine);
    markerLine(c, d.lin_Threshold, ThresholdLine, Qt::DashLine);
    markerLine(c, d.lin_PP, EdgeLine, Qt::SolidLine);
    if (d.sha_TIRZoom.visible) {
        const QRectF r = markerRect(c, d.sha_TIRZoom.left, d.sha_TIRZoom.top, d.sha_TIRZoom.width, d.sha_TIRZoom.height);
        if (r.width() > 0 && r.height() > 0)
            c.pixelRect(r, PlotCanvas::ZoomBoxColour);
    }
    PlotAxes::end(c);
}

void paintZoom(PlotCanvas& c, const TIRDisplay& d)
{
    paintPlot(c, d.zoom, false, true);
    const TIRMarkLine& t = d.zoomThreshold;
    // The zoom threshold uses series coordinates through Line, not marker units, and is drawn only
    // when the zoom has series and a non-zero Y range.
    if (t.visible && !d.zoom.series.empty() && d.zoom.rect.Ymin != d.zoom.rect.Ymax)
        c.Line(t.x1, t.y1, t.x2, t.y2, ThresholdLine, Qt::DashLine);
    PlotAxes::end(c);
}
}
