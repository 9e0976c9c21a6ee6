#include "live/GraphPainter.h"
#include "live/DataGraph.h"
#include "live/GraphTimeText.h"
#include "live/LiveTexts.h"
#include "plot/AxisTicks.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include "plot/PrettyFormat.h"
#include <algorithm>
#include <cmath>

namespace GraphPainter {
namespace {
const QColor Frame(60, 60, 60);
const QColor Grid(226, 229, 234);
const QColor TickText(40, 40, 40);
const QColor AreaBack(255, 255, 255);
const QColor MarginBack(246, 247, 249);
constexpr int TickLength = 4;
constexpr int TrendWidth = 2;   // one segment: the wider pen costs nothing

QColor fromRgb(unsigned rgb) { return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }
}

void paint(PlotCanvas& c, const GraphView& v, const GraphLabels& labels)
{
    c.setBackColor(MarginBack);
    c.Cls();
    const QRect area = c.plotRect();
    c.pixelRect(QRectF(area.left(), area.top(), area.width(), area.height()), AreaBack, AreaBack);
    c.Scale(v.Xmin, v.Ymax, v.Xmax, v.Ymin);

    const int lineH = c.textHeight();
    // Y ticks: values with the decimals their step needs.
    const AxisTicks::Ticks yt = AxisTicks::valueTicks(v.Ymin, v.Ymax, std::max(2, area.height() / (lineH * 2)));
    const int ydec = std::max(0, std::min(yt.decimals, 11));
    for (double y : yt.at) {
        const QPointF p = c.toPixel(v.Xmin, y);
        if (p.y() < area.top() - 0.5 || p.y() > area.bottom() + 1.5)
            continue;
        c.pixelLine(QPointF(area.left(), p.y()), QPointF(area.right() + 1, p.y()), Grid);
        c.pixelLine(QPointF(area.left() - TickLength, p.y()), QPointF(area.left(), p.y()), Frame);
        c.pixelText(QPointF(area.left() - TickLength - 3, p.y()), PrettyFormat(y, ydec, 0), TickText,
                    Qt::AlignRight | Qt::AlignVCenter);
    }
    // X ticks: elapsed times, spaced so that their labels never touch.
    const int labelW = c.textWidth(GraphTimeText::elapsed(std::max(std::fabs(v.Xmin), std::fabs(v.Xmax)), 1)) + 24;
    const AxisTicks::Ticks xt = AxisTicks::timeTicks(v.Xmin, v.Xmax, std::max(2, area.width() / labelW));
    const int xdec = xt.step > 0 && xt.step < 1 ? std::min(3, xt.decimals) : 0;
    for (double x : xt.at) {
        const QPointF p = c.toPixel(x, v.Ymin);
        if (p.x() < area.left() - 0.5 || p.x() > area.right() + 1.5)
            continue;
        c.pixelLine(QPointF(p.x(), area.top()), QPointF(p.x(), area.bottom() + 1), Grid);
        c.pixelLine(QPointF(p.x(), area.bottom() + 1), QPointF(p.x(), area.bottom() + 1 + TickLength), Frame);
        const QString label = GraphTimeText::elapsed(x, xdec);
        const double half = c.textWidth(label) / 2.0;
        if (p.x() - half < 0 || p.x() + half > c.width())
            continue;   // a label cut by the canvas edge helps nobody
        c.pixelText(QPointF(p.x(), area.bottom() + TickLength + 3), label, TickText, Qt::AlignHCenter | Qt::AlignTop);
    }
    c.pixelText(QPointF(area.center().x(), area.bottom() + TickLength + 4 + lineH), LiveText::XAxisTitle,
                TickText, Qt::AlignHCenter | Qt::AlignTop);
    c.pixelText(QPointF(4, 3), labels.YaxisName, TickText, Qt::AlignLeft | Qt::AlignTop);

    const PlotRect r{v.Xmin, v.Xmax, v.Ymin, v.Ymax};
    for (int k = 0; k < v.seriesCount; ++k) {
        c.setForeColor(fromRgb(v.series[k].rgb));
        PlotPixelData(c, v.x, v.series[k].y, r);
    }
    if (v.trend)
        c.Line(v.trendX1, v.trendY1, v.trendX2, v.trendY2, fromRgb(v.trendRgb), Qt::SolidLine, TrendWidth);
    c.pixelRect(QRectF(area.left(), area.top(), area.width(), area.height()), Frame);
    c.Refresh();
}

}
