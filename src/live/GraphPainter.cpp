/*
 * Paints one frame of the data graph. It builds the time axis from the GraphView limits and takes
 * the Y axis limits and ticks ready-made from the view. It then draws each series and the optional
 * trendline between PlotAxes::begin and PlotAxes::end.
 */
#include "live/GraphPainter.h"
#include "live/DataGraph.h"
#include "live/GraphTimeText.h"
#include "live/LiveTexts.h"
#include "plot/AxisTicks.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include <algorithm>
#include <cmath>

namespace GraphPainter {
namespace {
constexpr int TrendWidth = 2;   // one segment: the wider pen costs nothing
constexpr int TimeLabelGapPx = 24;

// Unpacks a 0xRRGGBB value into its red, green and blue bytes.
QColor fromRgb(unsigned rgb) { return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }
}

void paint(PlotCanvas& c, const GraphView& v, const GraphLabels& labels)
{
    const QRect area = c.plotRect();
    // Elapsed times, spaced so that their labels never touch.
    PlotAxes::Axis x;
    x.min = v.Xmin;
    x.max = v.Xmax;
    x.title = LiveText::XAxisTitle;
    // The tick count is the plot width divided by the width of the longest label (the larger
    // magnitude of the two ends, at one decimal) plus a 24-pixel gap, and at least 2; for example,
    // 600 pixels and 76 pixels per label give 7 ticks.
    const int labelW =
        c.textWidth(GraphTimeText::elapsed(std::max(std::fabs(v.Xmin), std::fabs(v.Xmax)), 1)) + TimeLabelGapPx;
    x.ticks = AxisTicks::timeTicks(v.Xmin, v.Xmax, std::max(2, area.width() / labelW));
    x.ticksGiven = true;
    // Decimals appear only for sub-second steps and are capped at three.
    const int xdec = x.ticks.step > 0 && x.ticks.step < 1 ? std::min(3, x.ticks.decimals) : 0;
    x.text = [xdec](double s) { return GraphTimeText::elapsed(s, xdec); };

    PlotAxes::Axis y;
    y.min = v.drawYmin;
    y.max = v.drawYmax;
    y.title = labels.yTitle;
    y.ticks = v.yTicks;
    y.ticksGiven = true;

    PlotAxes::begin(c, x, y);
    const PlotRect r{x.min, x.max, y.min, y.max};
    for (int k = 0; k < v.seriesCount; ++k) {
        c.setForeColor(fromRgb(v.series[k].rgb));
        PlotPixelData(c, v.x, v.series[k].y, r);
    }
    if (v.trend)
        c.Line(v.trendX1, v.trendY1, v.trendX2, v.trendY2, fromRgb(v.trendRgb), Qt::SolidLine, TrendWidth);
    PlotAxes::end(c);
}

}
