#include "plot/AxisTicks.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Every label of an axis is a number inside the drawn range, rising.
void expectLabelsInside(const QStringList& labels, double min, double max, const char* axis)
{
    double before = -INFINITY;
    for (const QString& t : labels) {
        bool ok = false;
        const double v = QLocale().toDouble(t, &ok);
        ASSERT_TRUE(ok) << axis << " " << t.toStdString();
        EXPECT_GE(v, min - 1e-12) << axis;
        EXPECT_LE(v, max + 1e-12) << axis;
        EXPECT_GT(v, before) << axis;
        before = v;
    }
}

TEST(PlotAxes, DrawsTicksWithLabelsAndBothTitles)
{
    PlotCanvas canvas;
    PlotAxes::setUp(canvas);
    canvas.resize(500, 320);
    PlotAxes::Axis x{1.333, 1.45, QStringLiteral("IoR (RIU)")};
    PlotAxes::Axis y{0, 100, QStringLiteral("Concentration (%)")};
    PlotAxes::begin(canvas, x, y);
    PlotAxes::end(canvas);
    const PlotCanvas::AxisTexts& t = canvas.axisTexts();
    EXPECT_EQ(t.xTitle, QStringLiteral("IoR (RIU)"));
    EXPECT_EQ(t.yTitle, QStringLiteral("Concentration (%)"));
    EXPECT_GE(t.xTicks.size(), 3);
    EXPECT_GE(t.yTicks.size(), 3);
    expectLabelsInside(t.xTicks, 1.333, 1.45, "x");
    expectLabelsInside(t.yTicks, 0, 100, "y");
    // The tick at the top edge keeps its grid line but not its label, which
    // would run into the axis title over the corner.
    EXPECT_FALSE(t.yTicks.contains(QStringLiteral("100")));
    EXPECT_TRUE(t.yTicks.contains(QStringLiteral("0")));
    // The canvas is scaled to the ranges: the plot area's corners are the range's.
    EXPECT_NEAR(canvas.toUser(canvas.plotRect().topLeft()).x(), 1.333, 1e-9);
    EXPECT_NEAR(canvas.toUser(canvas.plotRect().topLeft()).y(), 100, 1e-9);

    // Given ticks and texts are drawn as given.
    PlotAxes::Axis time{0, 120, QStringLiteral("Time")};
    time.ticksGiven = true;
    time.ticks.at = {0, 60, 120};
    time.text = [](double s) { return QString::number(s / 60) + QStringLiteral(" min"); };
    PlotAxes::begin(canvas, time, y);
    EXPECT_EQ(canvas.axisTexts().xTicks, QStringList({QStringLiteral("0 min"), QStringLiteral("1 min"),
                                                       QStringLiteral("2 min")}));
}

// Data drawn with a margin: the highest and lowest points lie inside the
// frame, by a share of the span, or around a constant's value.
TEST(PlotAxes, DrawnRangeKeepsTheExtremesOffTheFrame)
{
    struct Row {
        double min, max;
    };
    for (const Row& r : {Row{10, 20}, Row{25, 25}, Row{-3, -3}, Row{0, 0}, Row{1.3321, 1.3322}}) {
        const AxisTicks::Range d = AxisTicks::withMargin(r.min, r.max);
        const double span = d.max - d.min;
        EXPECT_GT(span, 0) << r.min;
        EXPECT_GE(r.min - d.min, span * 0.04) << r.min;
        EXPECT_GE(d.max - r.max, span * 0.04) << r.max;
    }
    // The upright ticks of a taller axis are as many or more.
    EXPECT_LE(AxisTicks::uprightTicks(0, 1, 100).at.size(), AxisTicks::uprightTicks(0, 1, 400).at.size());
}

}

#include "plot/PictureName.h"

namespace {

TEST(PictureName, TitlePortAndTimeWithoutCharactersBadInFileNames)
{
    const QDateTime at(QDate(2026, 12, 13), QTime(22, 10, 41));
    struct Row {
        QString title, name;
    };
    for (const Row& r : {Row{QStringLiteral("Data graph P2 IoR"), QStringLiteral("Data graph P2 IoR 2026-12-13 2210")},
                         Row{QStringLiteral("Data graph All ports IoR@20C"),
                             QStringLiteral("Data graph All ports IoR@20C 2026-12-13 2210")},
                         Row{QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a-b-c-d-e-f-g-h-i-j 2026-12-13 2210")},
                         Row{QStringLiteral("  two\tlines\nhere  "), QStringLiteral("two lines here 2026-12-13 2210")},
                         Row{QStringLiteral("ends in dots.."), QStringLiteral("ends in dots 2026-12-13 2210")},
                         Row{QString(), QStringLiteral("Plot 2026-12-13 2210")}}) {
        EXPECT_EQ(PictureName::of(r.title, at), r.name) << r.title.toStdString();
    }
}

}
