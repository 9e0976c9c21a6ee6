#pragma once
#include <vector>

class ErrorReporter;

// Numeric helpers of the graph statistics, the zoom boxes and the TCC
// wizard. Arrays are 1-based as the callers keep them: a[first..last] with
// element 0 unused. The pointer forms take the array's upper bound where the
// routine checks it; the vector forms use the vector's own.

// Mean of a[first..last] (last >= first).
double MeanOf(const double* a, int first, int last);
double MeanOf(const std::vector<double>& a, int first, int last);

// Sample standard deviation (divisor n - 1) of a[first..last]; 0 when last
// is 0 or beyond the upper bound, or when there is only one value.
double StdDevOf(const double* a, int upperBound, int first, int last);
double StdDevOf(const std::vector<double>& a, int first, int last);

// Slope of the least-squares line through (x[i], y[i]), i = first..last;
// 0 for fewer than two points or when every x is the same (reported to
// `errors` when given).
double LinSlope(const double* x, const double* y, int first, int last, ErrorReporter* errors = nullptr);
double LinSlope(const std::vector<double>& x, const std::vector<double>& y, int first, int last,
                ErrorReporter* errors = nullptr);

// Straight-line least squares over x[first..last], y[first..last]: slope,
// intercept, mean of y and the standard deviation of the residuals.
// Identical x values are reported to `errors` (when given) as a division by
// zero and leave the outputs as they were.
void LinLSF2(const double* x, const double* y, int first, int last, double& slope, double& intercept,
             double& meanY, double& deviation, ErrorReporter* errors);

inline double MinOf(double a, double b) { return a <= b ? a : b; }
inline double MaxOf(double a, double b) { return a <= b ? b : a; }
