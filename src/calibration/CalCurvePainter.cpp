/*
 * Draws one view of a CurvePlot. It draws the shared axes from the view's rectangle and titles,
 * then the sampled curve if one exists and the view has non-zero width and height. It then draws a
 * filled box at each point that falls inside the plot area, and finishes the axes.
 */
#include "calibration/CalCurvePainter.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"

namespace CalCurvePainter {

namespace {
const QColor Curve(Qt::blue);
const QColor Marker(200, 0, 0);
}

void paint(PlotCanvas& canvas, const CurvePlot& plot, const CurvePlot::Axis& axis)
{
    const PlotRect& r = axis.rect;
    PlotAxes::Axis x;
    x.min = r.Xmin;
    x.max = r.Xmax;
    x.title = plot.xTitle;
    PlotAxes::Axis y;
    y.min = r.Ymin;
    y.max = r.Ymax;
    y.title = plot.yTitle;
    PlotAxes::begin(canvas, x, y);
    if (!plot.curveX.empty() && r.Xmin != r.Xmax && r.Ymin != r.Ymax) {
        canvas.setForeColor(Curve);
        PlotPixelData(canvas, plot.curveX, plot.curveY, r);
    }
    // The area is widened by one pixel so that points on the right or bottom edge still get a
    // marker.
    const QRectF inside = QRectF(canvas.plotRect()).adjusted(0, 0, 1, 1);
    for (const CurvePlot::Point& p : plot.points) {
        const QPointF at = canvas.toPixel(p.x, p.y);
        if (inside.contains(at))
            canvas.pixelRect(QRectF(at.x() - MarkerHalf, at.y() - MarkerHalf, 2 * MarkerHalf, 2 * MarkerHalf),
                             Marker);
    }
    PlotAxes::end(canvas);
}

}
