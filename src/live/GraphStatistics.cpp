/*
 * Computes the in-view statistics and the trendline from the 1-based point arrays and hands the
 * arithmetic to the plot/Statistics routines.
 */
#include "live/GraphStatistics.h"
#include "plot/Statistics.h"
#include "plot/Statistics.h"

namespace {
constexpr double SecondsPerHour = 3600;
}

GraphStats inViewStats(const std::vector<double>& x, const std::vector<double>& y, int n)
{
    GraphStats s;
    s.n = n;
    // With zero points, every field but n keeps its GraphStats default; one point gives a mean but
    // no deviation or slope.
    if (n < 1)
        return s;
    s.mean = MeanOf(y, 1, n);
    if (n < 2)
        return s;
    s.stdDev = StdDevOf(y, 1, n);
    // LinSlope is per second of x, so multiplying by 3600 gives the slope per hour.
    s.slopePerHour = LinSlope(x, y, 1, n) * SecondsPerHour;
    return s;
}

bool inViewLine(const std::vector<double>& x, const std::vector<double>& y, int n, double& slope,
                double& intercept)
{
    // Index n must exist in both arrays (index 0 is unused, so the size must exceed n), and equal
    // first and last times would make the slope undefined.
    if (n < 2 || static_cast<int>(x.size()) <= n || static_cast<int>(y.size()) <= n || x[1] == x[size_t(n)])
        return false;
    double meanY = 0, deviation = 0;
    slope = 0;
    intercept = 0;
    LinLSF2(x.data(), y.data(), 1, n, slope, intercept, meanY, deviation, nullptr);
    return true;
}
