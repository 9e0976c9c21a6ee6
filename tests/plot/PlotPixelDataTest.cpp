/*
 * Checks the path from data values to drawn pixels. toPixels maps x and y arrays into device
 * pixels of a plot area given by its offset and size. mergeColumns shrinks such a run of pixels in
 * place and returns how many it keeps. PlotPixelData draws a series onto a PlotCanvas in its fore
 * colour. The last test checks the tick steps AxisTicks picks for value and time axes.
 */
#include "plot/AxisTicks.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(PlotPixelData, MapsValuesToDevicePixelsOfThePlotArea)
{
    // The range is x 0 to 10 and y 0 to 5, drawn into a 100 by 50 area whose top left is at (5,
    // 3). y grows downward, so y 0 lands on row 3 + 50 = 53.
    const PlotRect r{0, 10, 0, 5};
    const double x[] = {0, 5, 10, 2.5};
    const double y[] = {0, 2.5, 5, 1.25};
    std::vector<QPoint> px;
    PlotPixels::toPixels(x, y, 4, r, 5, 3, 100, 50, px);
    ASSERT_EQ(px.size(), 4u);
    EXPECT_EQ(px[0], QPoint(5, 53));     // left, bottom
    EXPECT_EQ(px[1], QPoint(55, 28));
    EXPECT_EQ(px[2], QPoint(105, 3));    // right, top
    // x: 5 + 2.5/10 · 100 = 30. y: 3 + (1 − 1.25/5) · 50 = 40.5.
    EXPECT_EQ(px[3], QPoint(30, 40));    // 40.5 rounds to even
}

TEST(PlotPixelData, RoundsHalvesToEvenAndPinsFarPoints)
{
    // A 200-wide range over 100 pixels makes each x unit half a pixel, so x 1, 3 and 5 fall
    // exactly on 0.5, 1.5 and 2.5.
    const PlotRect r{0, 200, 0, 100};
    const double x[] = {1, 3, 5, 1e12, -1e12};
    const double y[] = {0, 0, 0, 1e12, -1e12};
    std::vector<QPoint> px;
    PlotPixels::toPixels(x, y, 5, r, 0, 0, 100, 100, px);
    EXPECT_EQ(px[0].x(), 0);   // 0.5
    EXPECT_EQ(px[1].x(), 2);   // 1.5
    EXPECT_EQ(px[2].x(), 2);   // 2.5
    // Points far off the area are held at ±32000. A huge y goes to −32000 because rows count
    // downward.
    EXPECT_EQ(px[3], QPoint(32000, -32000));
    EXPECT_EQ(px[4], QPoint(-32000, 32000));
}

QImage drawn(const std::vector<QPoint>& pts, int n)
{
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 0));
    p.drawPolyline(pts.data(), n);
    return img;
}

TEST(PlotPixelData, ColumnMergeDrawsTheSamePixels)
{
    // A noisy walk with many points per pixel column, and a sparse one.
    for (int n : {40000, 300}) {
        std::vector<double> x(static_cast<size_t>(n));
        std::vector<double> y(static_cast<size_t>(n));
        // The fixed seed makes every run draw the same walk, so a failure repeats.
        QRandomGenerator rng(7);
        double v = 50;
        for (int i = 0; i < n; ++i) {
            x[size_t(i)] = i;
            v += rng.bounded(2.0) - 1.0;
            // Every 97th point jumps 20 up, giving spikes that the column merge has to keep.
            y[size_t(i)] = v + (i % 97 == 0 ? 20 : 0);
        }
        const PlotRect r{0, double(n - 1), 0, 100};
        std::vector<QPoint> all;
        PlotPixels::toPixels(x.data(), y.data(), n, r, 0, 0, 399, 199, all);
        std::vector<QPoint> merged = all;
        // The merge works in place on the copy and leaves the kept points at its front; m is how
        // many there are.
        const int m = PlotPixels::mergeColumns(merged.data(), n);
        if (n > 400) {
            // With 400 pixel columns, the merged run keeps at most four points per column.
            EXPECT_LE(m, 4 * 400);
        }
        // The rasteriser may light a joint pixel in one path and not in the
        // other; apart from such single joint pixels the two agree.
        const QImage a = drawn(all, n), b = drawn(merged, m);
        int ink = 0, differ = 0;
        // Coordinates outside the image read as no ink, so the neighbour checks at the border need
        // no special case.
        auto inkAt = [](const QImage& img, int x, int y) {
            return x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.pixel(x, y) != 0xffffffffu;
        };
        for (int yy = 0; yy < a.height(); ++yy) {
            for (int xx = 0; xx < a.width(); ++xx) {
                ink += inkAt(a, xx, yy);
                if (inkAt(a, xx, yy) == inkAt(b, xx, yy))
                    continue;
                ++differ;
                // A pixel lit in only one image counts as a joint pixel when the other image
                // lights one of its eight neighbours.
                const QImage& other = inkAt(a, xx, yy) ? b : a;
                bool joint = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        joint = joint || ((dx || dy) && inkAt(other, xx + dx, yy + dy));
                EXPECT_TRUE(joint) << n << " at " << xx << "," << yy;
            }
        }
        EXPECT_LE(differ * 200, ink) << n;   // under half a percent
    }
}

TEST(PlotPixelData, DrawsOnePixelWideInTheForeColour)
{
    PlotCanvas canvas;
    canvas.resize(220, 120);
    // The 10-pixel margins leave a 200 by 100 plot area from (10, 10) to (210, 110), so y 0.5
    // lands on row 60 and x 0.5 on column 110.
    canvas.setMargins(QMargins(10, 10, 10, 10));
    canvas.Cls();
    canvas.setForeColor(QColor(0, 128, 0));
    const std::vector<double> x{0, 1}, y{0.5, 0.5};
    PlotPixelData(canvas, x, y, PlotRect{0, 1, 0, 1});
    const QImage& img = canvas.picture();
    EXPECT_EQ(img.pixelColor(110, 60), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(110, 59), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(110, 61), QColor(Qt::white));
    // Outside the plot area nothing is drawn.
    const std::vector<double> x2{-1, 2}, y2{0.25, 0.25};
    // y 0.25 maps to row 85. The x range −1 to 2 reaches past both sides; column 5 lies in the
    // left margin, column 15 inside the area.
    PlotPixelData(canvas, x2, y2, PlotRect{0, 1, 0, 1});
    EXPECT_EQ(canvas.picture().pixelColor(5, 85), QColor(Qt::white));
    EXPECT_EQ(canvas.picture().pixelColor(15, 85), QColor(0, 128, 0));
}

TEST(AxisTicks, RoundStepsInsideTheRange)
{
    // Step 0.2 puts ticks at its multiples within 0.13 to 0.87, which are 0.2, 0.4, 0.6 and 0.8,
    // shown with one decimal.
    const AxisTicks::Ticks t = AxisTicks::valueTicks(0.13, 0.87, 5);
    EXPECT_DOUBLE_EQ(t.step, 0.2);
    EXPECT_EQ(t.decimals, 1);
    ASSERT_EQ(t.at.size(), 4u);
    EXPECT_NEAR(t.at.front(), 0.2, 1e-12);
    EXPECT_NEAR(t.at.back(), 0.8, 1e-12);

    // Over two hours the step is 1800 seconds and both ends are ticks: 0, 1800, 3600, 5400 and
    // 7200.
    const AxisTicks::Ticks h = AxisTicks::timeTicks(0, 7200, 5);
    EXPECT_DOUBLE_EQ(h.step, 1800);
    EXPECT_EQ(h.at.size(), 5u);
    // A range of zero width gives no ticks.
    EXPECT_TRUE(AxisTicks::valueTicks(1, 1, 5).at.empty());
}

}
