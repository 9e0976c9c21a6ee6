#include "tcc/TCCPlotPainter.h"
#include "plot/AxisTicks.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include "tcc/TCCWizard.h"
#include <algorithm>

namespace TCCPlotPainter {
namespace {
const QColor Frame(60, 60, 60);
const QColor Grid(226, 229, 234);
const QColor AreaBack(255, 255, 255);
const QColor MarginBack(246, 247, 249);
constexpr int GridSpacingPx = 40;   // at most one grid line this close
constexpr int FitWidth = 2;         // one segment: the wider pen costs nothing
}

void paint(PlotCanvas& c, const TCCPlot& plot)
{
    c.setBackColor(MarginBack);
    c.Cls();
    const QRect area = c.plotRect();
    c.pixelRect(QRectF(area.left(), area.top(), area.width(), area.height()), AreaBack, AreaBack);
    c.Scale(plot.xmin, plot.ymax, plot.xmax, plot.ymin);

    const AxisTicks::Ticks yt = AxisTicks::valueTicks(plot.ymin, plot.ymax, std::max(2, area.height() / GridSpacingPx));
    for (double y : yt.at) {
        const double py = c.toPixel(plot.xmin, y).y();
        c.pixelLine(QPointF(area.left(), py), QPointF(area.right() + 1, py), Grid);
    }
    const AxisTicks::Ticks xt = AxisTicks::valueTicks(plot.xmin, plot.xmax, std::max(2, area.width() / GridSpacingPx));
    for (double x : xt.at) {
        const double px = c.toPixel(x, plot.ymin).x();
        c.pixelLine(QPointF(px, area.top()), QPointF(px, area.bottom() + 1), Grid);
    }

    if (!plot.x.empty()) {
        c.setForeColor(DataColour);
        PlotPixelData(c, plot.x, plot.y, PlotRect{plot.xmin, plot.xmax, plot.ymin, plot.ymax});
    }
    if (plot.fitLine)
        c.Line(plot.fitX1, plot.fitY1, plot.fitX2, plot.fitY2, FitColour, Qt::SolidLine, FitWidth);
    c.pixelRect(QRectF(area.left(), area.top(), area.width(), area.height()), Frame);
    c.Refresh();
}

}
