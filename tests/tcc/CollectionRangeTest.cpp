#include "live/LiveBuffers.h"
#include "tcc/TCPointCollection.h"
#include "tcc/TCRange.h"
#include "TCCTestSupport.h"
#include <gtest/gtest.h>

namespace {

struct CollectionTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    LiveData live;
    static constexpr int Size = 5;

    CollectionTest() { live.Graph.reset(Size, false); }

    // Appends point k to the graph ring: port 2 carries values made from k,
    // port 1 other values.
    void push(int k)
    {
        RingBuffer& g = live.Graph;
        g.advance(Size);
        const auto h = static_cast<size_t>(g.Head);
        g.Time[h] = 1500LL * k;
        g.TimeStr[h] = QStringLiteral("t%1").arg(k);
        g.DateStr[h] = QStringLiteral("d%1").arg(k);
        PortSeries& p = g.Ports[2];
        p.Conc[h] = k;
        p.IoR20C[h] = 1.3 + k * 1e-3;
        p.FTemp[h] = 20 + k;
        p.STemp[h] = 30 + k;
        p.PP[h] = 70 + k;
        p.IoR[h] = 1.4 + k * 1e-3;
        g.Ports[1].IoR[h] = -1;
    }
    // The point numbers k of the records, in record order.
    std::vector<int> order(const TCState& s) const
    {
        std::vector<int> ks;
        for (int i = 1; i <= s.PointCount; ++i)
            ks.push_back(static_cast<int>(s.Points[static_cast<size_t>(i)].Conc));
        return ks;
    }
};

TEST_F(CollectionTest, CopiesEveryFieldOfThePortWithSecondsAndTexts)
{
    for (int k = 1; k <= 3; ++k)
        push(k);
    TCState s;
    ASSERT_TRUE(CollectData(s, live, 2, errors));
    ASSERT_EQ(s.PointCount, 3);
    const TCPoint& p = s.Points[2];
    EXPECT_EQ(p.Conc, 2);
    EXPECT_EQ(p.FTemp, 22);
    EXPECT_EQ(p.STemp, 32);
    EXPECT_EQ(p.PP, 72);
    EXPECT_DOUBLE_EQ(p.IoR, 1.402);
    EXPECT_EQ(p.IoRSaved, p.IoR);
    EXPECT_DOUBLE_EQ(p.IoR20C, 1.302);
    EXPECT_EQ(p.TimeSec, 3.0);
    EXPECT_EQ(p.TimeStr, QStringLiteral("t2"));
    EXPECT_EQ(p.DateStr, QStringLiteral("d2"));
    EXPECT_EQ(s.RangeStart, 1);
    EXPECT_EQ(s.RangeEnd, 3);
    EXPECT_EQ(s.RangeCount, 3);
    EXPECT_EQ(s.RangeLastTime, 4.5);
}

TEST_F(CollectionTest, AWrappedRingIsCollectedOldestFirst)
{
    for (int k = 1; k <= 7; ++k)   // 6 and 7 overwrite 1 and 2
        push(k);
    ASSERT_TRUE(live.Graph.Wrapped);
    TCState s;
    ASSERT_TRUE(CollectData(s, live, 2, errors));
    EXPECT_EQ(order(s), (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST_F(CollectionTest, AWrappedRingWhoseTailIsBackAtOneIsCollectedOnce)
{
    // After ten points the head is at the end and the tail back at 1: the
    // oldest point is at 1, and "tail..end, then 1..head" would take every
    // point twice and overrun the records.
    for (int k = 1; k <= 10; ++k)
        push(k);
    ASSERT_EQ(live.Graph.Head, Size);
    ASSERT_EQ(live.Graph.Tail, 1);
    ASSERT_TRUE(live.Graph.Wrapped);
    TCState s;
    ASSERT_TRUE(CollectData(s, live, 2, errors));
    EXPECT_EQ(order(s), (std::vector<int>{6, 7, 8, 9, 10}));
}

TEST_F(CollectionTest, EmptyBufferGivesNoPointsAndABadPortIsReported)
{
    TCState s;
    ASSERT_TRUE(CollectData(s, live, 2, errors));
    EXPECT_EQ(s.PointCount, 0);
    push(1);
    EXPECT_FALSE(CollectData(s, live, 5, errors));
    EXPECT_FALSE(CollectData(s, live, 0, errors));
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CollectData")), 2);
}

TEST_F(CollectionTest, ABufferShorterThanItsIndexesIsReportedByAssignTCpoint)
{
    push(1);
    push(2);
    live.Graph.Ports[2].STemp.resize(2);   // index 2 missing
    TCState s;
    EXPECT_FALSE(CollectData(s, live, 2, errors));
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("AssignTCpoint")), 1);
}

TEST_F(CollectionTest, PlainArraysFillTheSameRecords)
{
    TCSeries a;
    a.TimeSec = {0, 1.5};
    a.Conc = {1, 2};
    a.FTemp = {21, 22};
    a.STemp = {31, 32};
    a.PP = {71, 72};
    a.IoR = {1.401, 1.402};
    a.IoR20C = {1.301, 1.302};
    TCState s;
    ASSERT_TRUE(CollectData(s, a, errors));
    ASSERT_EQ(s.PointCount, 2);
    EXPECT_EQ(s.Points[2].FTemp, 22);
    EXPECT_EQ(s.Points[2].IoRSaved, 1.402);
    EXPECT_EQ(s.Points[2].TimeSec, 1.5);
    EXPECT_TRUE(s.Points[2].TimeStr.isEmpty());

    a.PP.pop_back();
    EXPECT_FALSE(CollectData(s, a, errors));
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CollectData")), 1);
}

// ---- range ----

struct RangeTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    // Times 0, 10, 20, 30, 40; IoR rising, IoR@20C falling.
    TCState s = stateOf({{0, 1.31, 20}, {10, 1.32, 25}, {20, 1.33, 30}, {30, 1.34, 35}, {40, 1.35, 40}});

    RangeTest()
    {
        for (int i = 1; i <= 5; ++i)
            s.Points[i].IoR20C = 1.40 - i * 0.01;
    }
};

struct WindowCase {
    const char* name;
    double left, width;
    int start, end;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class RangeWindow : public RangeTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(RangeWindow, TheRangeIsThePointsInsideTheGraphWindow)
{
    const WindowCase& c = GetParam();
    ASSERT_TRUE(DetermineIoRBounds(s, c.left, c.width, 1, errors));
    EXPECT_EQ(s.RangeStart, c.start);
    EXPECT_EQ(s.RangeEnd, c.end);
    EXPECT_EQ(s.RangeCount, c.end - c.start + 1);
    EXPECT_EQ(s.RangeFirstTime, s.Points[static_cast<size_t>(c.start)].TimeSec);
    EXPECT_EQ(s.RangeLastTime, s.Points[static_cast<size_t>(c.end)].TimeSec);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeWindow,
    ::testing::Values(
        // autoscaled graph: the window spans exactly the first to the last point
        WindowCase{"WholeSpan", 0, 40, 1, 5},
        // zoomed: no point before the left edge joins, the point on the right edge does
        WindowCase{"Zoomed", 5, 25, 2, 4},
        WindowCase{"EdgesOnPoints", 10, 20, 2, 4},
        WindowCase{"OnePoint", 18, 4, 3, 3},
        // a window without points (scrolled away) keeps every point
        WindowCase{"PastTheData", 100, 50, 1, 5},
        WindowCase{"BetweenPoints", 11, 8, 1, 5}),
    [](const ::testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

TEST_F(RangeTest, BoundsAreThoseOfTheGraphQuantityOverTheRangeAndIoRIsRestored)
{
    s.Points[3].IoR = 9;   // a working value
    ASSERT_TRUE(DetermineIoRBounds(s, 10, 20, 1, errors));   // IoR@20C of points 2..4
    EXPECT_DOUBLE_EQ(s.IoRMin, 1.36);
    EXPECT_DOUBLE_EQ(s.IoRMax, 1.38);
    EXPECT_EQ(s.Points[3].IoR, 1.33);
    ASSERT_TRUE(DetermineIoRBounds(s, 10, 20, 5, errors));   // IoR
    EXPECT_DOUBLE_EQ(s.IoRMin, 1.32);
    EXPECT_DOUBLE_EQ(s.IoRMax, 1.34);
    ASSERT_TRUE(DetermineIoRBounds(s, 10, 20, 2, errors));   // fluid temperature: minimum starts at 10
    EXPECT_EQ(s.IoRMin, 10);
    EXPECT_EQ(s.IoRMax, 35);
    EXPECT_FALSE(DetermineIoRBounds(s, 10, 20, 6, errors));
    EXPECT_EQ(reportsOf(errors, QStringLiteral("DetermineIoRBounds")), 1);
}

TEST_F(RangeTest, ZoomBoxNeedsPointsInsideAndTakesItsTimeWindow)
{
    // Box over times 5..35 but IoR only 1.325..1.345: points 3 and 4 inside,
    // the range is the time window (2..4).
    EXPECT_TRUE(selectZoomBox(s, 35, 1.345, 5, 1.325, false));
    EXPECT_EQ(s.RangeStart, 2);
    EXPECT_EQ(s.RangeEnd, 4);
    // No point inside: nothing changes.
    EXPECT_FALSE(selectZoomBox(s, 0, 1.0, 40, 1.2, false));
    EXPECT_EQ(s.RangeStart, 2);
    EXPECT_EQ(s.RangeEnd, 4);
    // By temperature: the first to the last point inside (30..40 degrees).
    EXPECT_TRUE(selectZoomBox(s, 29, 1.30, 41, 1.40, true));
    EXPECT_EQ(s.RangeStart, 3);
    EXPECT_EQ(s.RangeEnd, 5);
    selectAllPoints(s);
    EXPECT_EQ(s.RangeStart, 1);
    EXPECT_EQ(s.RangeEnd, 5);
}

}
