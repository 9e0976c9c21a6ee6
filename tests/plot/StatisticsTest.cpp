/*
 * Checks the range statistics: mean, sample standard deviation, least-squares slope, and the
 * two-value MinOf and MaxOf. For each it includes what comes back when a range is a single value,
 * runs past its bound, or ends before it starts.
 */
#include "plot/Statistics.h"
#include "core/ErrorReporter.h"
#include "SettableClock.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Element 0 unused, as the callers keep their arrays.
const std::vector<double> Values{99, 2, 4, 4, 4, 5, 5, 7, 9};

TEST(Statistics, MeanOfARange)
{
    // Indices 1 to 8 sum to 40, so the mean is 5; 7 and 9 average 8.
    EXPECT_DOUBLE_EQ(MeanOf(Values, 1, 8), 5);
    EXPECT_DOUBLE_EQ(MeanOf(Values, 7, 8), 8);
    EXPECT_DOUBLE_EQ(MeanOf(Values.data(), 3, 3), 4);
}

TEST(Statistics, StdDevOfIsTheSampleDeviation)
{
    // The squared deviations from 5 sum to 32, and the sample deviation divides by n − 1 = 7.
    EXPECT_DOUBLE_EQ(StdDevOf(Values, 1, 8), std::sqrt(32.0 / 7));
    // The pointer form takes the highest valid index before the range. Here 7 and 9 give
    // sqrt(2/1); a range ending past the bound, as 8 past 7 below, gives 0.
    EXPECT_DOUBLE_EQ(StdDevOf(Values.data(), 8, 7, 8), std::sqrt(2.0));
    EXPECT_EQ(StdDevOf(Values, 0, 0), 0);   // last 0
    EXPECT_EQ(StdDevOf(Values, 1, 9), 0);   // beyond the upper bound
    EXPECT_EQ(StdDevOf(Values.data(), 7, 1, 8), 0);
    EXPECT_EQ(StdDevOf(Values, 4, 4), 0);   // one value
}

TEST(Statistics, LinSlopeIsTheLeastSquaresSlope)
{
    const std::vector<double> x{0, 0, 1, 2, 3};
    const std::vector<double> y{0, 1, 1, 3, 2};   // from index 2: slope 0.5
    // Over indices 2 to 4 both means are 2, the cross sum is 1 and the x spread is 2, so the slope
    // is 0.5.
    EXPECT_DOUBLE_EQ(LinSlope(x, y, 2, 4), 0.5);
    EXPECT_DOUBLE_EQ(LinSlope(x, y, 1, 2), 0);    // 0 to 1: slope 0
    EXPECT_EQ(LinSlope(x, y, 3, 3), 0);
    EXPECT_EQ(LinSlope(x, y, 2, 5), 0);           // beyond the vectors

    SettableClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    const std::vector<double> same{0, 3, 3, 3};
    // Equal x values leave the denominator zero, so the slope is 0 and the reporter logs the
    // function's name.
    EXPECT_EQ(LinSlope(same, y, 1, 3, &errors), 0);
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("Function: LinLSF2()")));
}

TEST(Statistics, MinOfAndMaxOf)
{
    EXPECT_EQ(MinOf(1, 2), 1);
    EXPECT_EQ(MinOf(2, -1), -1);
    EXPECT_EQ(MaxOf(1, 2), 2);
    EXPECT_EQ(MaxOf(2, -1), 2);
    EXPECT_EQ(MinOf(3, 3), 3);
    EXPECT_EQ(MaxOf(3, 3), 3);
}

}
