#include "live/GraphStatistics.h"
#include <cmath>

// Interim arithmetic until the shared statistics helpers are in the tree.
GraphStats inViewStats(const std::vector<double>& x, const std::vector<double>& y, int n)
{
    GraphStats s;
    s.n = n;
    if (n < 1)
        return s;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += y[size_t(i)];
    s.mean = sum / n;
    if (n < 2)
        return s;
    double ss = 0;
    for (int i = 0; i < n; ++i)
        ss += (y[size_t(i)] - s.mean) * (y[size_t(i)] - s.mean);
    s.stdDev = std::sqrt(ss / (n - 1));
    double slope = 0, intercept = 0;
    if (inViewLine(x, y, n, slope, intercept))
        s.slopePerHour = slope * 3600;
    return s;
}

bool inViewLine(const std::vector<double>& x, const std::vector<double>& y, int n, double& slope,
                double& intercept)
{
    if (n < 2)
        return false;
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += x[size_t(i)];
        my += y[size_t(i)];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        sxy += (x[size_t(i)] - mx) * (y[size_t(i)] - my);
        sxx += (x[size_t(i)] - mx) * (x[size_t(i)] - mx);
    }
    if (sxx == 0)
        return false;
    slope = sxy / sxx;
    intercept = my - slope * mx;
    return true;
}
