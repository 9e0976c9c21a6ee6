#include "tcc/TCMeasures.h"
#include "TCCTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct MeasuresTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};

    // Times 0, 1, 2, 3 with CIoR 1, 3, 2, 6: slope (4*25 - 6*12) / (4*14 - 36) = 1.4.
    TCState fourPoints()
    {
        TCState s = stateOf({{0, 1}, {1, 3}, {2, 2}, {3, 6}});
        for (int i = 1; i <= 4; ++i)
            s.Points[i].CIoR = s.Points[i].IoR;
        return s;
    }
};

TEST_F(MeasuresTest, SlopeOfAHandCheckedLine)
{
    const TCState s = fourPoints();
    EXPECT_DOUBLE_EQ(GetSlopeQuick(s, 1, 4, errors), 1.4);
    EXPECT_DOUBLE_EQ(GetSlopeQuick(s, 2, 3, errors), -1.0);
    const std::vector<double> x{99, 0, 1, 2, 3}, y{99, 1, 3, 2, 6};   // element 0 unused
    EXPECT_DOUBLE_EQ(GetSlope(x, y, 1, 4, errors), 1.4);
    const auto line = leastSquaresLine({0, 1, 2, 3}, {1, 3, 2, 6});
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->slope, 1.4);
    EXPECT_DOUBLE_EQ(line->intercept, (12 - 1.4 * 6) / 4);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(MeasuresTest, SlopeIsAccurateForLongRecordsOfNearlyFlatData)
{
    // Ten hours at one point per second, IoR near 1.34 drifting 2e-9 RIU/s
    // under a small ripple: the drift comes out to a thousandth.
    TCState s;
    for (int k = 0; k < 36000; ++k) {
        TCPoint p;
        p.TimeSec = 1e5 + k;
        p.CIoR = 1.34 + 2e-9 * k + ((k % 7) - 3) * 1e-10;
        s.Points.push_back(p);
    }
    s.PointCount = 36000;
    const auto slope = slopeOfCIoR(s, 1, s.PointCount);
    ASSERT_TRUE(slope);
    EXPECT_NEAR(*slope, 2e-9, 1e-12);
}

TEST_F(MeasuresTest, UndefinedSlopeIsReportedAsLinLSF2AndGivesZero)
{
    // One point, and points at one time: no line.
    TCState s = fourPoints();
    EXPECT_EQ(GetSlopeQuick(s, 2, 2, errors), 0);
    for (int i = 1; i <= 4; ++i)
        s.Points[i].TimeSec = 7;
    EXPECT_EQ(GetSlopeQuick(s, 1, 4, errors), 0);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("LinLSF2")), 2);
    EXPECT_TRUE(errors.logText().contains(QStringLiteral(
        "Likely Cause: Two identical calibration points.  Please remove any duplicate calibration points and try again.")));
    EXPECT_FALSE(slopeOfCIoR(s, 1, 4));
    EXPECT_FALSE(slopeOfCIoR(s, 0, 4));   // outside the points
    EXPECT_FALSE(slopeOfCIoR(s, 1, 5));
}

TEST_F(MeasuresTest, CalcNGetSlopeCompensatesTheRangeAndGivesTheMagnitude)
{
    // IoR falls 1e-4 per degree while the fluid warms 1 degree per second:
    // FTCC1 = -1e-4 makes it flat, 0 leaves a slope of -1e-4 RIU/s.
    TCState s = stateOf({{0, 1.3400, 20}, {1, 1.3399, 21}, {2, 1.3398, 22}, {3, 1.3397, 23}});
    s.RangeStart = 2;
    EXPECT_NEAR(CalcNGetSlope(s, 0, TCCoefficients{}, errors), 1e-4, 1e-15);
    EXPECT_NEAR(CalcNGetSlope(s, -1e-4, TCCoefficients{}, errors), 0, 1e-15);
    EXPECT_EQ(s.Points[1].CIoR, 0);   // outside the range
    EXPECT_NEAR(s.Points[4].CIoR, 1.34, 1e-15);
}

TEST_F(MeasuresTest, MaxMinOverTheRangeWithoutTouchingCIoR)
{
    TCState s = stateOf({{0, 1.3402, 30}, {1, 1.3390, 20}, {2, 1.3412, 40}, {3, 1.5, 99}});
    // FTCC1 = 1e-4: 1.3392, 1.3390, 1.3392 over 1..3.
    EXPECT_NEAR(CalcMaxMMin(s, 1, 3, 1e-4, TCCoefficients{}, errors), 0.0002, 1e-15);
    EXPECT_NEAR(CalcMaxMMin(s, 1, 3, 0, TCCoefficients{}, errors), 0.0022, 1e-15);
    EXPECT_EQ(CalcMaxMMin(s, 2, 2, 0, TCCoefficients{}, errors), 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(s.Points[i].CIoR, 0);
}

TEST_F(MeasuresTest, MaxMinIsTheTrueSpreadForValuesBelowZeroOrAboveOneHundred)
{
    // A trial FTCC1 inside the search's range (|x| <= 0.1) takes hot points
    // below 0: 1.33 - 40 * 0.1 and 1.33 - 50 * 0.1. Extremes starting at
    // 0 and 100 would give 3.67 instead of 1.
    const TCState s = stateOf({{0, 1.33, 60}, {1, 1.33, 70}});
    EXPECT_NEAR(CalcMaxMMin(s, 1, 2, 0.1, TCCoefficients{}, errors), 1.0, 1e-12);
    const TCState big = stateOf({{0, 150}, {1, 170}});
    EXPECT_DOUBLE_EQ(CalcMaxMMin(big, 1, 2, 0, TCCoefficients{}, errors), 20);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(MeasuresTest, MaxMinFailuresAreReported)
{
    TCState s = stateOf({{0, 1.33}, {1, std::numeric_limits<double>::quiet_NaN()}, {2, 1.34}});
    EXPECT_FALSE(maxMinOfCompensated(s, 1, 3, 0, TCCoefficients{}));
    EXPECT_EQ(CalcMaxMMin(s, 1, 3, 0, TCCoefficients{}, errors), 0);
    EXPECT_EQ(CalcMaxMMin(s, 2, 4, 0, TCCoefficients{}, errors), 0);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CalcMaxMMin")), 2);
}

}
