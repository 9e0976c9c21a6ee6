#pragma once
#include "live/DataGraph.h"
#include <vector>

// Statistics of the points inside the view, held 1-based in x[1..n] and
// y[1..n]: mean, sample standard deviation and the slope of the
// least-squares line per hour (x in seconds).
GraphStats inViewStats(const std::vector<double>& x, const std::vector<double>& y, int n);

// The least-squares line through the same points (for the trendline).
// Returns false when there are fewer than two points or one time only.
bool inViewLine(const std::vector<double>& x, const std::vector<double>& y, int n, double& slope,
                double& intercept);
