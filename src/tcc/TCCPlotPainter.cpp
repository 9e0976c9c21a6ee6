/*
 * Turns a TCCPlot into the two axes and draws it between PlotAxes::begin and PlotAxes::end. The y
 * axis always gets AxisTicks::withMargin, and the series and fit line are drawn inside that frame.
 * When the plot is by time, the x axis gets time ticks thinned to fit their labels. When it is by
 * temperature, the ticks and labels are left to PlotAxes.
 */
#include "tcc/TCCPlotPainter.h"
#include "plot/AxisTicks.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include "plot/PrettyFormat.h"
#include "tcc/TCCWizard.h"
#include <algorithm>

namespace TCCPlotPainter {
namespace {
constexpr int FitWidth = 2;   // one segment: the wider pen costs nothing
constexpr int TimeLabelGapPx = 24;
}

void paint(PlotCanvas& c, const TCCPlot& plot)
{
    const AxisTicks::Range ys = AxisTicks::withMargin(plot.ymin, plot.ymax);
    PlotAxes::Axis x;
    x.min = plot.xmin;
    x.max = plot.xmax;
    x.title = plot.xTitle;
    if (!plot.byTemperature) {
        // Seconds at round steps of time (10 s, 1 min, 5 min, 1 h, ...).
        const int labelW = c.textWidth(PrettyFormat(std::max(std::abs(x.min), std::abs(x.max)), 0, 0)) + TimeLabelGapPx;
        // The label width is the wider axis end with no decimals, plus a gap. The plot width
        // divided by it caps the tick count, with at least 2: 600 px over 60 px labels allows 10.
        x.ticks = AxisTicks::timeTicks(x.min, x.max, std::max(2, c.plotRect().width() / labelW));
        x.ticksGiven = true;
        const int dec = x.ticks.step > 0 && x.ticks.step < 1 ? x.ticks.decimals : 0;
        x.text = [dec](double s) { return PrettyFormat(s, dec, 0); };
    }
    PlotAxes::Axis y;
    y.min = ys.min;
    y.max = ys.max;
    y.title = plot.yTitle;
    PlotAxes::begin(c, x, y);

    if (!plot.x.empty()) {
        c.setForeColor(DataColour);
        PlotPixelData(c, plot.x, plot.y, PlotRect{x.min, x.max, y.min, y.max});
    }
    if (plot.fitLine)
        c.Line(plot.fitX1, plot.fitY1, plot.fitX2, plot.fitY2, FitColour, Qt::SolidLine, FitWidth);
    PlotAxes::end(c);
}

}
