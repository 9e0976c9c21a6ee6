#include "calibration/CalCurvePainter.h"
#include "plot/PlotCanvas.h"

namespace CalCurvePainter {

namespace {
const QColor Grid(225, 225, 225);
const QColor Curve(Qt::blue);
const QColor Marker(200, 0, 0);
constexpr int GridLines = 4;
}

void paint(PlotCanvas& canvas, const CurvePlot& plot, const CurvePlot::Axis& axis)
{
    const PlotRect& r = axis.rect;
    canvas.Cls();
    canvas.Scale(r.Xmin, r.Ymax, r.Xmax, r.Ymin);
    for (int k = 1; k < GridLines; ++k) {
        const double x = r.Xmin + (r.Xmax - r.Xmin) * k / GridLines;
        const double y = r.Ymin + (r.Ymax - r.Ymin) * k / GridLines;
        canvas.Line(x, r.Ymin, x, r.Ymax, Grid);
        canvas.Line(r.Xmin, y, r.Xmax, y, Grid);
    }
    if (!plot.curveX.empty() && r.Xmin != r.Xmax && r.Ymin != r.Ymax) {
        canvas.setForeColor(Curve);
        PlotPixelData(canvas, plot.curveX, plot.curveY, r);
    }
    for (const CurvePlot::Point& p : plot.points) {
        const QPointF at = canvas.toPixel(p.x, p.y);
        canvas.pixelRect(QRectF(at.x() - MarkerHalf, at.y() - MarkerHalf, 2 * MarkerHalf, 2 * MarkerHalf), Marker);
    }
    canvas.Refresh();
}

}
