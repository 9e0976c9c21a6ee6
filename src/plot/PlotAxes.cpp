/*
 * Draws the axes of a plot on a PlotCanvas. setUp sets the margins and a smaller font. begin
 * clears the canvas, sets its scale, draws the Y and then the X grid lines, ticks and labels, and
 * then the titles; it also stores the labels it drew with setAxisTexts. The caller draws its data
 * between begin and end; end then draws the frame on top and refreshes the canvas. blank runs the
 * same steps with no ticks or data.
 */
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "plot/PrettyFormat.h"
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace PlotAxes {
namespace {
const QColor Frame(60, 60, 60);
const QColor Grid(226, 229, 234);
const QColor TickText(40, 40, 40);
const QColor AreaBack(255, 255, 255);
const QColor MarginBack(246, 247, 249);
constexpr int TickLength = 4;
constexpr double FontPoints = 8.5;
constexpr int LabelGapPx = 24;   // between neighbouring labels of the bottom axis
constexpr int MaxDecimals = 11;
constexpr int TitleTop = 3;   // the upright axis's title, over the upper left corner

// An axis that fails this test gets no grid or ticks, only its title.
bool usable(const Axis& a) { return std::isfinite(a.min) && std::isfinite(a.max) && a.max > a.min; }

QString valueText(double v, int decimals) { return PrettyFormat(v, std::clamp(decimals, 0, MaxDecimals), 0); }

QString tickText(const Axis& a, const AxisTicks::Ticks& t, double v)
{
    // A text function on the axis, when set, replaces the numeric format for every label.
    return a.text ? a.text(v) : valueText(v, t.decimals);
}

AxisTicks::Ticks bottomTicks(const PlotCanvas& c, const Axis& x, int widthPx)
{
    if (x.ticksGiven)
        return x.ticks;
    // Spaced so that the widest of the labels at the ends never touch.
    const AxisTicks::Ticks rough = AxisTicks::valueTicks(x.min, x.max, std::max(2, widthPx / 60));
    int widest = 0;
    for (double v : {x.min, x.max, rough.at.empty() ? x.min : rough.at.front()})
        widest = std::max(widest, c.textWidth(x.text ? x.text(v) : valueText(v, rough.decimals + 1)));
    return AxisTicks::valueTicks(x.min, x.max, std::max(2, widthPx / (widest + LabelGapPx)));
}

void area(PlotCanvas& c)
{
    c.setBackColor(MarginBack);
    c.Cls();
    const QRect r = c.plotRect();
    // The plot area is painted white over the grey margin left by Cls.
    c.pixelRect(QRectF(r.left(), r.top(), r.width(), r.height()), AreaBack, AreaBack);
}
}

void setUp(PlotCanvas& canvas)
{
    canvas.setMargins(QMargins(LeftMargin, TopMargin, RightMargin, BottomMargin));
    QFont small = canvas.font();
    small.setPointSizeF(FontPoints);
    canvas.setFont(small);
}

void begin(PlotCanvas& c, const Axis& x, const Axis& y)
{
    area(c);
    const QRect r = c.plotRect();
    // y.max is passed as the top, so values rise upward on the screen.
    c.Scale(x.min, y.max, x.max, y.min);
    PlotCanvas::AxisTexts texts;
    texts.xTitle = x.title;
    texts.yTitle = y.title;
    const int lineH = c.textHeight();

    if (usable(y)) {
        const AxisTicks::Ticks yt = y.ticksGiven ? y.ticks : AxisTicks::uprightTicks(y.min, y.max, r.height());
        for (double v : yt.at) {
            const double py = c.toPixel(x.min, v).y();
            // Ticks up to half a pixel above the area or 1.5 px below it still count as inside, so
            // rounding does not drop an end tick.
            if (py < r.top() - 0.5 || py > r.bottom() + 1.5)
                continue;
            c.pixelLine(QPointF(r.left(), py), QPointF(r.right() + 1, py), Grid);
            c.pixelLine(QPointF(r.left() - TickLength, py), QPointF(r.left(), py), Frame);
            if (py - lineH / 2.0 < TitleTop + lineH)
                continue;   // the label would run into the axis title above it
            const QString label = tickText(y, yt, v);
            c.pixelText(QPointF(r.left() - TickLength - 3, py), label, TickText, Qt::AlignRight | Qt::AlignVCenter);
            // Only the labels actually drawn are recorded, so skipped ticks leave no text.
            texts.yTicks << label;
        }
    }
    if (usable(x)) {
        const AxisTicks::Ticks xt = bottomTicks(c, x, r.width());
        for (double v : xt.at) {
            const double px = c.toPixel(v, y.min).x();
            if (px < r.left() - 0.5 || px > r.right() + 1.5)
                continue;
            c.pixelLine(QPointF(px, r.top()), QPointF(px, r.bottom() + 1), Grid);
            c.pixelLine(QPointF(px, r.bottom() + 1), QPointF(px, r.bottom() + 1 + TickLength), Frame);
            const QString label = tickText(x, xt, v);
            const double half = c.textWidth(label) / 2.0;
            if (px - half < 0 || px + half > c.width())
                continue;   // a label cut by the canvas edge helps nobody
            c.pixelText(QPointF(px, r.bottom() + TickLength + 3), label, TickText, Qt::AlignHCenter | Qt::AlignTop);
            texts.xTicks << label;
        }
    }
    // A title longer than the canvas is wide keeps its ends: what it begins
    // with and its unit.
    const QFontMetrics fm(c.font());
    const QString xTitle = fm.elidedText(x.title, Qt::ElideMiddle, c.width() - 8);
    const double half = fm.horizontalAdvance(xTitle) / 2.0;
    // The centre is clamped so the title stays 4 px in from each edge: with the area centre at 100
    // and half a title width of 120, xAt is 124.
    const double xAt = std::max(4 + half, std::min<double>(r.center().x(), c.width() - 4 - half));
    c.pixelText(QPointF(xAt, r.bottom() + TickLength + 4 + lineH), xTitle, TickText, Qt::AlignHCenter | Qt::AlignTop);
    c.pixelText(QPointF(4, TitleTop), fm.elidedText(y.title, Qt::ElideMiddle, c.width() - 8), TickText,
                Qt::AlignLeft | Qt::AlignTop);
    c.setAxisTexts(std::move(texts));
}

void end(PlotCanvas& c)
{
    const QRect r = c.plotRect();
    // The frame is drawn after the caller's data, so plotted lines never cover it.
    c.pixelRect(QRectF(r.left(), r.top(), r.width(), r.height()), Frame);
    c.Refresh();
}

void blank(PlotCanvas& c)
{
    area(c);
    c.setAxisTexts({});
    end(c);
}

}
