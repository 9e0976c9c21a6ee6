/*
 * Computes statistics over index ranges of caller arrays using running sums. The vector overloads
 * check the range (holds, or the size as upper bound) and hand the data to the pointer forms.
 * LinLSF2 gathers five sums in one pass and derives slope, intercept, mean and residual deviation
 * from them; LinSlope keeps only the slope.
 */
#include "plot/Statistics.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include <cmath>

namespace {
// The vector holds indexes first..last.
bool holds(const std::vector<double>& a, int first, int last)
{
    // Rejects negative starts, reversed ranges and ends past the last element; an empty vector
    // fails every range.
    return first >= 0 && last >= first && last < static_cast<int>(a.size());
}
}

double MeanOf(const double* a, int first, int last)
{
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += a[i];
    // For example, a[1..3] = 2, 4, 9 gives 15 / 3 = 5.
    return sum / (last - first + 1);
}

double MeanOf(const std::vector<double>& a, int first, int last)
{
    // A range the vector does not hold gives 0 without reading.
    return holds(a, first, last) ? MeanOf(a.data(), first, last) : 0.0;
}

double StdDevOf(const double* a, int upperBound, int first, int last)
{
    // last == 0 counts as no data in the 1-based arrays, and last == first is a single value; both
    // give 0.
    if (last == 0 || last > upperBound || last <= first)
        return 0;
    const double m = MeanOf(a, first, last);
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += (a[i] - m) * (a[i] - m);
    // With 2, 4, 9 and mean 5, the squares sum to 26, and 26 / 2 = 13 gives about 3.606.
    return std::sqrt(sum / (last - first));
}

double StdDevOf(const std::vector<double>& a, int first, int last)
{
    if (first < 0)
        return 0;
    // An empty vector gives an upper bound of -1, so any last >= 0 returns 0.
    return StdDevOf(a.data(), static_cast<int>(a.size()) - 1, first, last);
}

namespace {
const QString IdenticalPointsHint = QStringLiteral(
    "Likely Cause: Two identical calibration points.  Please remove any duplicate calibration points and try again.");
}

void LinLSF2(const double* x, const double* y, int first, int last, double& slope, double& intercept,
             double& meanY, double& deviation, ErrorReporter* errors)
{
    const int n = last - first + 1;
    // With fewer than two points, meanY and deviation keep their old values.
    if (n < 2) {
        slope = 0;
        intercept = 0;
        return;
    }
    double sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0;
    for (int i = first; i <= last; ++i) {
        sx += x[i];
        sxx += x[i] * x[i];
        sy += y[i];
        syy += y[i] * y[i];
        sxy += x[i] * y[i];
    }
    // n·Σx² − (Σx)² is n² times the variance of x, so it is zero when all x are equal. For x = 1,
    // 2, 3 it is 3·14 − 36 = 6.
    const double denominator = n * sxx - sx * sx;
    if (denominator == 0) {
        if (errors)
            errors->report(QStringLiteral("LinLSF2"), RuntimeError::DivisionByZero, IdenticalPointsHint);
        return;
    }
    // For x = 1, 2, 3 and y = 2, 4, 6, Σy = 12 and Σxy = 28, giving slope (84 − 72) / 6 = 2 and
    // intercept (12 − 12) / 3 = 0.
    slope = (n * sxy - sx * sy) / denominator;
    intercept = (sy - slope * sx) / n;
    meanY = sy / n;
    // Residual sum of squares as Syy − b·Sxy. Rounding can push a perfect fit slightly below zero,
    // hence the clamp to 0.
    const double sse = (syy - sy * sy / n) - slope * (sxy - sx * sy / n);
    deviation = sse < 0 ? 0 : std::sqrt(sse / (n - 1));
}

double LinSlope(const double* x, const double* y, int first, int last, ErrorReporter* errors)
{
    // The outputs start at 0, so an early return from LinLSF2 gives a slope of 0.
    double slope = 0, intercept = 0, mean = 0, deviation = 0;
    LinLSF2(x, y, first, last, slope, intercept, mean, deviation, errors);
    return slope;
}

double LinSlope(const std::vector<double>& x, const std::vector<double>& y, int first, int last,
                ErrorReporter* errors)
{
    if (!holds(x, first, last) || !holds(y, first, last))
        return 0;
    return LinSlope(x.data(), y.data(), first, last, errors);
}
