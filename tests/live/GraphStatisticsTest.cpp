/*
 * Tests DataGraph's statistics, axis records, autoscale, zoom, track time, limit parsing and value
 * texts. Most tests use GraphRig, which builds the graph over a buffer filled by hand; one test
 * goes through LiveDataController and real polls. add writes one point with distinct values for
 * every port and quantity, so a wrong port or quantity shows in the numbers. A test adds points,
 * then calls DisplayData or a click handler that redraws, and reads view(), labels(), stats() or
 * the axis records in state. GraphTimeText's elapsed-time formatting and parsing are checked last.
 */
#include "Finish.h"
#include "LiveTestSupport.h"
#include "live/DataGraph.h"
#include "live/GraphTimeText.h"
#include "live/LiveControls.h"
#include "live/LiveDataController.h"
#include "live/LiveTexts.h"
#include <cmath>
#include <set>
#include <gtest/gtest.h>

namespace {

// The graph over a graph buffer filled by hand.
struct GraphRig : LiveFixture {
    // The graph reports its control states into controls, and its messages through the fixture's
    // dialogs and errors.
    LiveControls controls;
    DataGraph graph{state, state, controls, dialogs, errors, procedures};
    // Time zero of the hand-filled buffer: each point's time and date strings are this moment plus
    // its seconds, which the date labels and date limits are checked against.
    QDateTime zero{QDate(2026, 12, 5), QTime(8, 0, 0)};

    GraphRig()
    {
        // The buffers are reset and InitYet set before resetAxes, so the graph starts with fresh
        // axis records and an empty buffer.
        resetBuffers();
        state.Live.InitYet = true;
        graph.resetAxes();
    }
    // One graph point at `seconds`: port p's concentration is `value` + p - 1,
    // and each further quantity q is 10 q above it, so a mix-up of ports or
    // quantities shows.
    void add(double seconds, double value)
    {
        RingBuffer& g = state.Live.Graph;
        // The head is advanced first and the point is written at the new head.
        g.advance(state.BufferSize);
        const size_t i = size_t(g.Head);
        // Times are stored as whole milliseconds, rounded: 59.6 s becomes 59600.
        g.Time.at(i) = std::llround(seconds * 1000);
        const QDateTime at = zero.addMSecs(g.Time.at(i));
        g.TimeStr.at(i) = at.toString(QStringLiteral("hh:mm:ss"));
        g.DateStr.at(i) = at.toString(QStringLiteral("M/d/yyyy"));
        for (int p = 1; p <= 4; ++p)
            for (int q = 0; q < 6; ++q)
                g.Ports[p].quantity(q)->at(i) = value + p - 1 + 10 * q;
    }
    QStringList statColumns() const
    {
        // statAverage holds mean, standard deviation and slope per hour, separated by spaces;
        // splitting gives those three columns.
        return graph.labels().statAverage.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
};

TEST(DataGraphStatistics, SlopePerHourOfASeriesRisingOneUnitPerHour)
{
    GraphRig rig;
    // 121 points a minute apart, each 1/60 higher, rise one unit per hour over two hours; their
    // mean is 10 + 1 = 11.
    for (int k = 0; k <= 120; ++k)
        rig.add(k * 60.0, 10 + k * 60.0 / 3600.0);
    rig.graph.DisplayData();
    EXPECT_NEAR(rig.graph.stats(1).slopePerHour, 1.0, 1e-9);
    EXPECT_EQ(rig.graph.stats(1).n, 121);
    EXPECT_EQ(rig.graph.labels().statTitle, LiveText::StatTitleSingle);
    const QStringList cols = rig.statColumns();
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0], QStringLiteral("11.000"));   // concentration: 2 + 1 digits
    EXPECT_EQ(cols[2], QStringLiteral("1.000"));
}

TEST(DataGraphStatistics, StandardDeviationOfTwoPointsUsesNMinusOne)
{
    GraphRig rig;
    // Values 3 and 5: mean 4, squared deviations sum to 2, divided by n − 1 = 1 and rooted gives
    // 1.414 (with n it would be 1).
    rig.add(0, 3.0);
    rig.add(10, 5.0);
    rig.graph.DisplayData();
    EXPECT_DOUBLE_EQ(rig.graph.stats(1).mean, 4.0);
    EXPECT_NEAR(rig.graph.stats(1).stdDev, 2.0 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(rig.statColumns().at(1), QStringLiteral("1.414"));

    // One point: its mean, nothing else to say.
    GraphRig one;
    one.add(0, 3.0);
    one.graph.DisplayData();
    EXPECT_EQ(one.statColumns(), (QStringList{QStringLiteral("3.000"), QStringLiteral("---"), QStringLiteral("---")}));
}

TEST(DataGraphStatistics, OnlyPlottedPointsInsideTheViewCount)
{
    LiveFixture f;
    LiveDataController ctl(f.context, f.state);
    finish(ctl.InitGraphTab());
    // Scale option 2 keeps every 10th point: of polls 1..95 the graph holds 1, 11, ..., 91, ten
    // points with mean (1 + 91) / 2 = 46.
    ctl.cBoxGraphScale_Click(2);   // every 10th point
    EXPECT_EQ(f.state.Live.GraphEvery, 10);
    for (int k = 1; k <= 95; ++k) {
        f.ports[0].Conc = k;
        f.clock.advance(1000);
        finish(ctl.GetMoreData());
    }
    // The graph holds points 1, 11, ..., 91.
    const DataGraph& g = ctl.graph();
    EXPECT_EQ(g.view().x.size(), 10u);
    EXPECT_EQ(g.stats(1).n, 10);
    EXPECT_DOUBLE_EQ(g.stats(1).mean, 46);

    // Time from 0:00:20 to 0:00:50 holds points 21, 31, 41 and 51.
    ctl.graph().axisLimitsEntered(true, QStringLiteral("0:00:20"), QStringLiteral("0:00:50"));
    EXPECT_EQ(g.stats(1).n, 4);
    EXPECT_DOUBLE_EQ(g.stats(1).mean, 36);
    // And a Y range cuts points out as well.
    ctl.graph().axisLimitsEntered(false, QStringLiteral("25"), QStringLiteral("45"));
    EXPECT_EQ(g.stats(1).n, 2);
    EXPECT_DOUBLE_EQ(g.stats(1).mean, 36);
    f.link.tmrGetMore().stop();
}

TEST(DataGraphStatistics, TrendlineRunsAcrossTheView)
{
    GraphRig rig;
    // 0.01 per 36 s is one unit per hour, so the fitted line climbs from 2.0 at Xmin (0 s) to 2.1
    // at Xmax (360 s).
    for (int k = 0; k <= 10; ++k)
        rig.add(k * 36.0, 2 + 0.01 * k);   // one unit per hour
    rig.graph.LinearFit_Click(true);
    const GraphView& v = rig.graph.view();
    ASSERT_TRUE(v.trend);
    EXPECT_DOUBLE_EQ(v.trendX1, v.Xmin);
    EXPECT_DOUBLE_EQ(v.trendX2, v.Xmax);
    EXPECT_NEAR(v.trendY1, 2.0, 1e-9);
    EXPECT_NEAR(v.trendY2, 2.1, 1e-9);
    rig.graph.LinearFit_Click(false);
    EXPECT_FALSE(rig.graph.view().trend);
}

TEST(DataGraph, AllPortsDrawsOnlyIdentifiedPortsUnlessALogIsShown)
{
    GraphRig rig;
    rig.add(0, 1);
    rig.add(1, 2);
    // Only ports with a non-blank first identity field count as identified; here P1 and P3.
    rig.state.PortIdent[1][0] = QStringLiteral("RX0021").leftJustified(20);
    rig.state.PortIdent[3][0] = QStringLiteral("RX0023").leftJustified(20);
    // Tab 4 is all ports. Each series keeps its port's colour, and each stat line gives its port's
    // mean: P1 (1 + 2) / 2 = 1.5, P3 with its +2 offset 3.5.
    rig.graph.TabSensorNum_Click(4);
    const GraphView& v = rig.graph.view();
    ASSERT_EQ(v.seriesCount, 2);
    EXPECT_EQ(v.series[0].port, 1);
    EXPECT_EQ(v.series[1].port, 3);
    EXPECT_EQ(v.series[0].rgb, 0x0000FFu);
    EXPECT_EQ(v.series[1].rgb, 0xFF0000u);
    EXPECT_EQ(rig.graph.labels().statTitle, LiveText::StatTitleAll);
    EXPECT_EQ(rig.graph.labels().statAverage, QStringLiteral("P1:  1.500\nP3:  3.500"));
    EXPECT_EQ(rig.state.GraphIndex, 25);

    // A log file: every port it holds, identified or not.
    rig.state.Live.LoadedData = true;
    rig.graph.showLoadedData({false, true, true, false, true});
    EXPECT_EQ(rig.graph.view().seriesCount, 3);
    EXPECT_EQ(rig.graph.view().series[1].rgb, 0x008000u);
    EXPECT_EQ(rig.graph.view().series[2].port, 4);
    EXPECT_EQ(rig.graph.labels().lblCurrent, LiveText::LoadedDataCurrent);
}

// Each port and quantity keeps its own axis record: port tab x 6 +
// quantity + 1 for one port (1..24), 24 + quantity + 1 for all ports (25..30).
TEST(DataGraph, EachPortAndQuantityKeepsItsOwnAxisRecord)
{
    GraphRig rig;
    std::set<int> seen;
    for (int port = 0; port <= 4; ++port) {
        for (int q = 0; q < 6; ++q) {
            rig.graph.TabSensorNum_Click(port);
            rig.graph.TabWhichData_Click(q);
            // All ports take records 25..30 after the 24 single-port records; P2 concentration is
            // 1 × 6 + 0 + 1 = 7.
            const int expected = port == 4 ? 24 + q + 1 : port * 6 + q + 1;
            EXPECT_EQ(rig.state.GraphIndex, expected) << port << "," << q;
            seen.insert(rig.state.GraphIndex);
        }
    }
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), DataGraph::AxisRecords);

    // Typed limits on P2 concentration are not the view of P1 pixel position
    // (which once shared record 5).
    rig.add(0, 1);
    rig.add(100, 2);
    rig.graph.TabSensorNum_Click(1);
    rig.graph.TabWhichData_Click(0);
    rig.graph.axisLimitsEntered(false, QStringLiteral("0"), QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(rig.graph.view().Ymax, 9);
    rig.graph.TabSensorNum_Click(0);
    rig.graph.TabWhichData_Click(4);
    EXPECT_GT(rig.graph.view().Ymin, 40);   // autoscaled on P1 pixel positions (41, 42)
    EXPECT_LT(rig.graph.view().Ymax, 43);

    // A zoom on all-ports concentration is not the view of P4 pixel
    // position (which once shared record 17).
    rig.graph.setPlotSize(600, 300);
    rig.graph.TabSensorNum_Click(4);
    rig.graph.TabWhichData_Click(0);
    // The zoom on all-ports concentration goes to record 25. P4 quantity 4 (record 23) keeps its
    // autoscaled range, 0..100 s and values 44..45.
    rig.graph.picDataGraph_MouseDown(Qt::RightButton, {}, 10, 1.5);
    rig.graph.picDataGraph_MouseUp(Qt::RightButton, {}, 60, 4.5);
    EXPECT_EQ(rig.state.GraphIndex, 25);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 60);
    rig.graph.TabSensorNum_Click(3);
    rig.graph.TabWhichData_Click(4);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 100);
    EXPECT_GT(rig.graph.view().Ymin, 40);
    rig.graph.TabSensorNum_Click(4);
    rig.graph.TabWhichData_Click(0);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 60);   // and the zoom stayed where it was made
}

TEST(DataGraph, AutoscaleWidensByTwoThousandthsAndSpansTheTimes)
{
    GraphRig rig;
    // Y range 10..20: Ymax = 20 + 10 × 0.002 = 20.02, Ymin = 10 − 10.02 × 0.002. X spans from the
    // first time (5 s) to the last (125 s), which reads as 0:02:05.
    rig.add(5, 10);
    rig.add(65, 20);
    rig.add(125, 15);
    rig.graph.DisplayData();
    const GraphView& v = rig.graph.view();
    const double ymax = 20 + 10 * 0.002;
    const double ymin = 10 - (ymax - 10) * 0.002;
    EXPECT_DOUBLE_EQ(v.Ymax, ymax);
    EXPECT_DOUBLE_EQ(v.Ymin, ymin);
    EXPECT_DOUBLE_EQ(v.Xmin, 5);
    EXPECT_DOUBLE_EQ(v.Xmax, 125);
    EXPECT_EQ(rig.graph.labels().lblXmax, QStringLiteral("0:02:05"));
    EXPECT_EQ(rig.graph.labels().lblDateMin, QStringLiteral("12/05/2026 08:00:05"));
    EXPECT_EQ(rig.graph.labels().lblDateMax, QStringLiteral("12/05/2026 08:02:05"));

    // A flat series still gets a range.
    GraphRig flat;
    // A single point has zero spread, yet autoscale still opens both ranges around it.
    flat.add(0, 7);
    flat.graph.DisplayData();
    EXPECT_LT(flat.graph.view().Ymin, 7);
    EXPECT_GT(flat.graph.view().Ymax, 7);
    EXPECT_GT(flat.graph.view().Xmax, flat.graph.view().Xmin);
}

// Constant readings on all ports (the fluid temperatures of sensors in a
// bath) lie inside the frame, not on it; the view and the limit fields stay
// as autoscale makes them.
TEST(DataGraph, ConstantReadingsAreDrawnInsideTheFrame)
{
    GraphRig rig;
    rig.state.PortIdent[1][0] = QStringLiteral("RX0021").leftJustified(20);
    rig.state.PortIdent[3][0] = QStringLiteral("RX0023").leftJustified(20);
    // Quantity 2 is value + 20 + port offset, so P1 reads 25 and P3 reads 27.
    for (int k = 0; k < 5; ++k)
        rig.add(k, 5);   // fluid temperature: P1 25, P3 27 throughout
    rig.graph.setPlotSize(600, 300);
    rig.graph.TabWhichData_Click(2);
    rig.graph.TabSensorNum_Click(4);
    const GraphView& v = rig.graph.view();
    // Ymax = 27 + 2 × 0.002 = 27.004, shown as 27.00 with the quantity's two decimals.
    const double ymax = 27 + 2 * 0.002;
    EXPECT_DOUBLE_EQ(v.Ymax, ymax);
    EXPECT_DOUBLE_EQ(v.Ymin, 25 - (ymax - 25) * 0.002);
    EXPECT_EQ(rig.graph.labels().lblYmax, QStringLiteral("27.00"));
    // Each line at least a few pixels inside the frame of a 300 pixel plot.
    const double perPixel = (v.drawYmax - v.drawYmin) / 300;
    EXPECT_GT(v.drawYmax - 27, 5 * perPixel);
    EXPECT_GT(25 - v.drawYmin, 5 * perPixel);
    EXPECT_EQ(rig.graph.labels().yTitle, QStringLiteral("Fluid Temp (") + QChar(0x00B0) + QStringLiteral("C)"));

    // One constant port too.
    rig.graph.TabSensorNum_Click(0);
    EXPECT_LT(rig.graph.view().drawYmin, 25 - 5 * perPixel);
    EXPECT_GT(rig.graph.view().drawYmax, 25 + 5 * perPixel);

    // A range typed by hand is drawn as typed.
    rig.graph.axisLimitsEntered(false, QStringLiteral("20"), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(rig.graph.view().drawYmin, 20);
    EXPECT_DOUBLE_EQ(rig.graph.view().drawYmax, 30);
}

// The Y limit fields show as many decimals as the tick labels beside them,
// and at least the quantity's own.
TEST(DataGraph, LimitFieldsShowTheDecimalsOfTheTicks)
{
    struct Row {
        double lo, hi;
        int decimals;
    };
    // Ranges of 0.004, 4 and 0.03 give ticks that need 4, at most 2, and 3 decimals; the field
    // shows the larger of the tick decimals and the quantity's own 2.
    for (const Row& r : {Row{5.000, 5.004, 4}, Row{5, 9, 2}, Row{5.00, 5.03, 3}}) {
        GraphRig rig;
        rig.graph.setPlotSize(600, 300);
        rig.add(0, r.lo);
        rig.add(1, r.hi);
        rig.graph.TabWhichData_Click(2);   // fluid temperature: 2 digits of its own
        rig.graph.DisplayData();
        const GraphView& v = rig.graph.view();
        ASSERT_GE(v.yTicks.at.size(), 2u);
        const QString max = rig.graph.labels().lblYmax;
        EXPECT_EQ(max.size() - max.indexOf(QLatin1Char('.')) - 1, r.decimals) << max.toStdString();
        EXPECT_EQ(std::max(2, v.yTicks.decimals), r.decimals) << r.hi;
        // The field text must round Ymax to the shown decimals, within half a unit of the last
        // digit.
        EXPECT_NEAR(max.toDouble(), v.Ymax, 0.5 * std::pow(10.0, -r.decimals));
    }
}

TEST(DataGraph, CurrentValueTexts)
{
    GraphRig rig;
    // P1 holds 12.5 plus 10 per quantity. Each quantity keeps its own unit and decimals: % and C
    // with two, quantity 4 with three, quantities 1 and 5 with five.
    rig.add(0, 12.5);
    rig.graph.DisplayData();
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("12.50%"));
    rig.graph.TabWhichData_Click(2);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("32.50C"));
    rig.graph.TabWhichData_Click(3);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("42.50C"));
    // Tab 2 is P3: 12.5 + 2 + 30 = 44.50.
    rig.graph.TabSensorNum_Click(2);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("44.50C"));
    // All ports list their four values separated by two spaces.
    rig.graph.TabSensorNum_Click(4);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("42.50C  43.50C  44.50C  45.50C"));
    rig.graph.TabWhichData_Click(5);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("62.50000  63.50000  64.50000  65.50000"));
    rig.graph.TabWhichData_Click(4);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("52.500  53.500  54.500  55.500"));
    rig.graph.TabWhichData_Click(1);
    EXPECT_EQ(rig.graph.labels().lblCurrent, QStringLiteral("22.50000  23.50000  24.50000  25.50000"));
}

TEST(DataGraph, ReturnDataPointChecksItsArguments)
{
    GraphRig rig;
    rig.add(0, 4);
    // The first argument is the port tab (2 is P3), then the quantity, then the point: 4 + 2 + 10
    // = 16, and P4 quantity 5 gives 4 + 3 + 50 = 57.
    EXPECT_DOUBLE_EQ(rig.graph.ReturnDataPoint(2, 1, 1), 16);   // P3 IoR@20C
    EXPECT_DOUBLE_EQ(rig.graph.ReturnDataPoint(3, 5, 1), 57);   // P4 IoR
    // A quantity outside 0..5 returns 0 without logging; a point index past the buffer returns 0
    // and logs a subscript error naming ReturnDataPoint.
    EXPECT_DOUBLE_EQ(rig.graph.ReturnDataPoint(0, 6, 1), 0);
    EXPECT_DOUBLE_EQ(rig.graph.ReturnDataPoint(0, -1, 1), 0);
    EXPECT_TRUE(rig.errors.logText().isEmpty());
    EXPECT_DOUBLE_EQ(rig.graph.ReturnDataPoint(0, 0, 10001), 0);
    EXPECT_TRUE(rig.errors.logText().contains(QStringLiteral("Function: ReturnDataPoint()")));
    EXPECT_TRUE(rig.errors.logText().contains(QStringLiteral("Subscript out of range")));
}

TEST(DataGraph, RightButtonBoxZoomsAndAutoscaleUndoesIt)
{
    GraphRig rig;
    rig.graph.setPlotSize(600, 300);
    // Value equals time, so y = x throughout and the box counts are easy to read off.
    for (int k = 0; k <= 100; ++k)
        rig.add(k, k);
    rig.graph.DisplayData();
    const GraphView before = rig.graph.view();

    // A box under two pixels wide is a click.
    rig.graph.picDataGraph_MouseDown(Qt::RightButton, {}, 10, 10);
    rig.graph.picDataGraph_MouseUp(Qt::RightButton, {}, 10.2, 50);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, before.Xmax);
    EXPECT_FALSE(rig.graph.labels().zoomBox);

    // Shift keeps the mouse out of the graph.
    rig.graph.picDataGraph_MouseDown(Qt::RightButton, Qt::ShiftModifier, 10, 10);
    EXPECT_FALSE(rig.graph.labels().zoomBox);

    // The box is dragged from (60, 20) back to (40, 45); the view takes the lower and upper of
    // each pair. Meanwhile the position labels show X as elapsed time and Y with two decimals.
    rig.graph.picDataGraph_MouseDown(Qt::RightButton, {}, 60, 20);
    EXPECT_TRUE(rig.graph.labels().zoomBox);
    rig.graph.picDataGraph_MouseMove(Qt::RightButton, {}, 40, 45);
    EXPECT_EQ(rig.graph.labels().lblPlotX, QStringLiteral("X=0:00:40"));
    EXPECT_EQ(rig.graph.labels().lblPlotY, QStringLiteral("Y=45.00"));
    rig.graph.picDataGraph_MouseUp(Qt::RightButton, {}, 40, 45);
    const GraphView& v = rig.graph.view();
    EXPECT_DOUBLE_EQ(v.Xmin, 40);
    EXPECT_DOUBLE_EQ(v.Xmax, 60);
    EXPECT_DOUBLE_EQ(v.Ymin, 20);
    EXPECT_DOUBLE_EQ(v.Ymax, 45);
    // Record 1 is P1 concentration: the zoom marks both axes as set by hand, marks it zoomed, and
    // turns tracking off.
    const AxisRecord& rec = rig.state.Axes[1];
    EXPECT_NE(rec.UserX, 0);
    EXPECT_NE(rec.UserY, 0);
    EXPECT_NE(rec.Zoomed, 0);
    EXPECT_EQ(rec.TrackOn, 0);
    EXPECT_FALSE(rig.graph.labels().TrackTime);
    EXPECT_TRUE(rig.graph.labels().TrackTimeEnabled);
    EXPECT_TRUE(rig.graph.labels().AutoscaleEnabled);
    // previousView keeps the view from before the zoom; element 1 is its Xmax.
    EXPECT_EQ(rig.graph.previousView()[1], before.Xmax);
    // Points with 40 <= x <= 60 and 20 <= y <= 45, with y = x, are 40..45: six points.
    EXPECT_EQ(rig.graph.stats(1).n, 6);   // 40, 41 ... 45

    // New data does not move a zoomed view.
    rig.add(101, 101);
    rig.graph.DisplayData();
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 60);

    // Autoscale returns to the full data, ending at the newest point (101 s), clears the zoom flag
    // and disables itself until the next change.
    rig.graph.AutoscaleShown_Click();
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 101);
    EXPECT_EQ(rig.state.Axes[1].Zoomed, 0);
    EXPECT_FALSE(rig.graph.labels().AutoscaleEnabled);
}

TEST(DataGraph, TrackTimeMovesAHandSetSpanWithTheNewestPoint)
{
    GraphRig rig;
    for (int k = 0; k <= 100; ++k)
        rig.add(k, k);
    rig.graph.axisLimitsEntered(true, QStringLiteral("10"), QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmin, 10);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 40);
    // Track Time is on by default: the span moves on with each new point.
    rig.add(101, 101);
    rig.graph.DisplayData();
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmin, 11);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 41);
    rig.state.Live.GraphEvery = 5;
    rig.graph.TrackTime_Click(false);
    EXPECT_EQ(rig.state.Axes[1].TrackOn, 0);
    rig.add(102, 102);
    rig.graph.DisplayData();
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 41);
    // Turning tracking on does not move the span at once. The next point moves it by the gap since
    // the previous newest point: 102 → 105 moves it by 3, to 14..44.
    rig.graph.TrackTime_Click(true);   // from here on it follows again
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 41);
    rig.add(105, 105);
    rig.graph.DisplayData();
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmin, 14);
    EXPECT_DOUBLE_EQ(rig.graph.view().Xmax, 44);
}

TEST(DataGraph, LeftClickTogglesTheCrosshair)
{
    GraphRig rig;
    // A left click shows the crosshair at the clicked point; a second left click hides it.
    rig.graph.picDataGraph_MouseDown(Qt::LeftButton, {}, 3, 4);
    EXPECT_TRUE(rig.graph.labels().crosshair);
    EXPECT_DOUBLE_EQ(rig.graph.labels().crossX, 3);
    rig.graph.picDataGraph_MouseDown(Qt::LeftButton, {}, 5, 6);
    EXPECT_FALSE(rig.graph.labels().crosshair);
}

TEST(DataGraph, DateTimeLimits)
{
    GraphRig rig;
    for (int k = 0; k <= 600; k += 10)
        rig.add(k, k);
    // Date limits are read against the buffer's time zero: one and three minutes after it give 60
    // and 180 seconds.
    rig.graph.UpdateUserAxis(QStringLiteral("12/05/2026 08:01:00"), QStringLiteral("12/05/2026 08:03:00"));
    EXPECT_DOUBLE_EQ(rig.state.Axes[1].Xmin, 60);
    EXPECT_DOUBLE_EQ(rig.state.Axes[1].Xmax, 180);

    // A reversed pair and an unreadable date are refused with different messages and titles. The
    // bad format is also logged, and the range stays as it was.
    rig.graph.UpdateUserAxis(QStringLiteral("12/05/2026 08:03:00"), QStringLiteral("12/05/2026 08:01:00"));
    ASSERT_NE(rig.dialogs.last(), nullptr);
    EXPECT_EQ(rig.dialogs.last()->text, LiveText::DateOutOfBounds);
    EXPECT_EQ(rig.dialogs.last()->title, LiveText::AxisInputError);
    rig.graph.UpdateUserAxis(QStringLiteral("yesterday"), QStringLiteral("12/05/2026 08:01:00"));
    EXPECT_EQ(rig.dialogs.last()->text, LiveText::DateBadFormat);
    EXPECT_EQ(rig.dialogs.last()->title, LiveText::UserAxisError);
    EXPECT_TRUE(rig.errors.logText().contains(LiveText::AxisNonNumeric));
    EXPECT_DOUBLE_EQ(rig.state.Axes[1].Xmin, 60);   // the range stays
}

TEST(GraphTimeText, ElapsedTextsReadBack)
{
    struct Row {
        double seconds;
        QString text;
    };
    // elapsed rounds to whole seconds (59.6 → 0:01:00), puts a minus before negative spans and
    // lets hours run past two digits; parsing each text back gives the rounded seconds.
    for (const Row& r : {Row{0, QStringLiteral("0:00:00")}, Row{59.6, QStringLiteral("0:01:00")},
                         Row{3723, QStringLiteral("1:02:03")}, Row{-75, QStringLiteral("-0:01:15")},
                         Row{360000, QStringLiteral("100:00:00")}}) {
        EXPECT_EQ(GraphTimeText::elapsed(r.seconds), r.text);
        EXPECT_DOUBLE_EQ(*GraphTimeText::parseElapsed(r.text), std::round(r.seconds));
    }
    // A plain number is read as seconds, and two parts as minutes and seconds: 2:30 is 150.
    EXPECT_DOUBLE_EQ(*GraphTimeText::parseElapsed(QStringLiteral("90.5")), 90.5);
    EXPECT_DOUBLE_EQ(*GraphTimeText::parseElapsed(QStringLiteral("2:30")), 150);
    // Empty or non-numeric text, 60 or more minutes, four parts, an empty part and a negative part
    // each give no value.
    for (const char* bad : {"", "abc", "1:60:00", "1:2:3:4", "1::2", "1:-2:00"})
        EXPECT_FALSE(GraphTimeText::parseElapsed(QString::fromLatin1(bad)).has_value()) << bad;
}

}
