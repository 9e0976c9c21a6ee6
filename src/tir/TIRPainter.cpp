#include "tir/TIRPainter.h"
#include "plot/AxisTicks.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include "plot/PrettyFormat.h"
#include "tir/TIRDisplay.h"
#include <algorithm>
#include <cmath>

namespace TIRPainter {
namespace {
const QColor Frame(60, 60, 60);
const QColor Grid(226, 229, 234);
const QColor TickText(40, 40, 40);
const QColor AreaBack(255, 255, 255);
const QColor MarginBack(246, 247, 249);
const QColor Excluded(90, 90, 110, 38);     // sha_NoLeft, sha_NoRight
const QColor OneLine(120, 120, 120);        // lin_One
const QColor EdgeLine(220, 110, 0);         // lin_PP
const QColor ThresholdLine(200, 0, 160);    // lin_Threshold, zoomThreshold
constexpr int TickLength = 4;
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
    return QColor(0, 0, 0);
}

// Grid, tick labels and the series of one canvas.
void paintPlot(PlotCanvas& c, const TIRPlot& p, bool pixelTicks, bool blankWhenEmpty)
{
    c.setBackColor(MarginBack);
    c.Cls();
    const QRect area = c.plotRect();
    c.pixelRect(QRectF(area.left(), area.top(), area.width(), area.height()), AreaBack, AreaBack);
    const PlotRect& r = p.rect;
    c.Scale(r.Xmin, r.Ymax, r.Xmax, r.Ymin);
    const bool drawable = r.Xmin != r.Xmax && r.Ymin != r.Ymax && std::isfinite(r.Ymin) && std::isfinite(r.Ymax);
    if (!drawable || (blankWhenEmpty && p.series.empty()))
        return;

    const int lineH = c.textHeight();
    const AxisTicks::Ticks yt = AxisTicks::valueTicks(r.Ymin, r.Ymax, std::max(2, area.height() / (lineH * 2)));
    const int ydec = std::clamp(yt.decimals, 0, 11);
    for (double y : yt.at) {
        const QPointF at = c.toPixel(r.Xmin, y);
        c.pixelLine(QPointF(area.left(), at.y()), QPointF(area.right() + 1, at.y()), Grid);
        c.pixelLine(QPointF(area.left() - TickLength, at.y()), QPointF(area.left(), at.y()), Frame);
        c.pixelText(QPointF(area.left() - TickLength - 3, at.y()), PrettyFormat(y, ydec, 0), TickText,
                    Qt::AlignRight | Qt::AlignVCenter);
    }
    std::vector<double> xs;
    if (pixelTicks) {
        for (double x = 0; x <= r.Xmax; x += PixelTickStep)
            if (x >= r.Xmin)
                xs.push_back(x);
    } else {
        xs = AxisTicks::valueTicks(r.Xmin, r.Xmax, std::max(2, area.width() / (c.textWidth(QStringLiteral("000")) * 3))).at;
    }
    for (double x : xs) {
        const QPointF at = c.toPixel(x, r.Ymin);
        c.pixelLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom() + 1), Grid);
        c.pixelLine(QPointF(at.x(), area.bottom() + 1), QPointF(at.x(), area.bottom() + 1 + TickLength), Frame);
        c.pixelText(QPointF(at.x(), area.bottom() + TickLength + 2), QString::number(std::lround(x)), TickText,
                    Qt::AlignHCenter | Qt::AlignTop);
    }
    c.pixelText(QPointF(area.right(), area.bottom() + TickLength + 2 + lineH), QStringLiteral("pixel"), TickText,
                Qt::AlignRight | Qt::AlignTop);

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
    const double y1 = area.top() + top / TIRDisplay::CanvasHeight * area.height();
    const double y2 = area.top() + (top + height) / TIRDisplay::CanvasHeight * area.height();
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

void frame(PlotCanvas& c)
{
    const QRect area = c.plotRect();
    c.pixelRect(QRectF(area.left(), area.top(), area.width(), area.height()), Frame);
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
    frame(c);
    c.Refresh();
}

void paintZoom(PlotCanvas& c, const TIRDisplay& d)
{
    paintPlot(c, d.zoom, false, true);
    const TIRMarkLine& t = d.zoomThreshold;
    if (t.visible && !d.zoom.series.empty() && d.zoom.rect.Ymin != d.zoom.rect.Ymax)
        c.Line(t.x1, t.y1, t.x2, t.y2, ThresholdLine, Qt::DashLine);
    frame(c);
    c.Refresh();
}
}
