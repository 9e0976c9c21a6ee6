/*
 * Measures how flat a run of points is: least-squares slopes of one array or field against
 * another, the Max - Min spread of the compensated IoR, and the spread of a single field. Every
 * slope goes through centredSlope, which records why it failed so reportedSlope can choose the
 * error. The optional-returning functions stay silent, while the Calc and GetSlope variants report
 * under a name and give 0. absSlopeOfCompensated and CalcNGetSlope write CIoR over the selected
 * range before taking its slope against TimeSec; maxMinOfCompensated compensates on the fly and
 * leaves CIoR alone.
 */
#include "tcc/TCMeasures.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "tcc/TCCTexts.h"
#include "tcc/TCCompensation.h"
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString LinLSF2Name = QStringLiteral("LinLSF2");

// A run is non-empty and lies within the 1-based points 1..PointCount, so element 0 is never part
// of it.
bool runInside(const TCState& s, int first, int last)
{
    return first >= 1 && first <= last && last <= s.PointCount;
}

// The reason centredSlope gave no slope. IdenticalX covers fewer than two points or a single x
// value, and NotFinite covers sums or a slope that are not finite numbers.
enum class SlopeFailure { None, IdenticalX, NotFinite };

// Slope about the means; x(i) and y(i) give the values of point i.
template <class X, class Y>
std::optional<double> centredSlope(int first, int last, X x, Y y, SlopeFailure* why = nullptr)
{
    const int n = last - first + 1;
    // The reason is preset to IdenticalX so that an early return leaves the right one. It moves to
    // NotFinite only after distinct x values are established.
    if (why)
        *why = SlopeFailure::IdenticalX;
    if (n < 2)
        return std::nullopt;
    double sx = 0, sy = 0;
    // Min and max start at the first x, so the distinct-x test works for values of any sign or
    // size.
    double xmin = x(first), xmax = xmin;
    for (int i = first; i <= last; ++i) {
        const double xi = x(i);
        sx += xi;
        sy += y(i);
        xmin = std::fmin(xmin, xi);
        xmax = std::fmax(xmax, xi);
    }
    if (!(xmax > xmin))   // every x the same: no line
        return std::nullopt;
    if (why)
        *why = SlopeFailure::NotFinite;
    // Summing about the means keeps rounding small when the x values are large and close together,
    // such as times in seconds. For example, x 1,2,3 and y 2,4,6 give means 2 and 4, sxy 4, sxx 2
    // and slope 2.
    const double mx = sx / n, my = sy / n;
    double sxy = 0, sxx = 0;
    for (int i = first; i <= last; ++i) {
        const double dx = x(i) - mx;
        sxy += dx * (y(i) - my);
        sxx += dx * dx;
    }
    // Even with distinct x, sxx can fail this test when an x value or the sums are NaN; that case
    // is reported as NotFinite.
    if (!(sxx > 0))
        return std::nullopt;
    const double slope = sxy / sxx;
    if (!std::isfinite(slope))
        return std::nullopt;
    if (why)
        *why = SlopeFailure::None;
    return slope;
}

// Turns a missing slope into a report under LinLSF2 and gives 0, so by value alone a reported
// failure looks the same as a true slope of 0.
double reportedSlope(const std::optional<double>& s, SlopeFailure why, ErrorReporter& errors)
{
    if (s)
        return *s;
    if (why == SlopeFailure::NotFinite)
        errors.report(LinLSF2Name, RuntimeError::Overflow);
    else
        errors.report(LinLSF2Name, RuntimeError::DivisionByZero, TCCText::IdenticalPointsHint);
    return 0;
}

}

std::optional<double> leastSquaresSlope(const std::vector<double>& x, const std::vector<double>& y, int first,
                                        int last)
{
    // The arrays are 1-based, so first must be at least 1 and last must lie inside both arrays. A
    // first above last is left to centredSlope, which then finds fewer than two points.
    if (first < 1 || last >= static_cast<int>(x.size()) || last >= static_cast<int>(y.size()))
        return std::nullopt;
    return centredSlope(first, last, [&](int i) { return x[static_cast<size_t>(i)]; },
                        [&](int i) { return y[static_cast<size_t>(i)]; });
}

std::optional<TCLine> leastSquaresLine(const std::vector<double>& x, const std::vector<double>& y)
{
    // The size cap keeps the int indexes passed to centredSlope exact.
    if (x.size() != y.size() || x.size() < 2 || x.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto slope = centredSlope(0, static_cast<int>(x.size()) - 1, [&](int i) { return x[static_cast<size_t>(i)]; },
                                    [&](int i) { return y[static_cast<size_t>(i)]; });
    if (!slope)
        return std::nullopt;
    double sx = 0, sy = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        sx += x[k];
        sy += y[k];
    }
    const double n = static_cast<double>(x.size());
    // The intercept is mean y minus slope times mean x, written over n. For example, x 0,1,2 and y
    // 1,3,5 give slope 2, sums 3 and 9, and intercept (9 - 6) / 3 = 1.
    TCLine line{*slope, (sy - *slope * sx) / n};
    if (!std::isfinite(line.intercept))
        return std::nullopt;
    return line;
}

std::optional<double> slopeOfCIoR(const TCState& s, int first, int last)
{
    if (!runInside(s, first, last))
        return std::nullopt;
    const TCPoint* p = s.Points.data();
    return centredSlope(first, last, [p](int i) { return p[i].TimeSec; }, [p](int i) { return p[i].CIoR; });
}

double GetSlope(const std::vector<double>& x, const std::vector<double>& y, int first, int last,
                ErrorReporter& errors)
{
    // The reason starts as IdenticalX, so indexes outside the arrays are reported the same way as
    // identical x values.
    SlopeFailure why = SlopeFailure::IdenticalX;
    std::optional<double> s;
    if (first >= 1 && last < static_cast<int>(x.size()) && last < static_cast<int>(y.size()))
        s = centredSlope(first, last, [&](int i) { return x[static_cast<size_t>(i)]; },
                         [&](int i) { return y[static_cast<size_t>(i)]; }, &why);
    return reportedSlope(s, why, errors);
}

double GetSlopeQuick(const TCState& state, int first, int last, ErrorReporter& errors)
{
    SlopeFailure why = SlopeFailure::IdenticalX;
    std::optional<double> s;
    if (runInside(state, first, last)) {
        const TCPoint* p = state.Points.data();
        s = centredSlope(first, last, [p](int i) { return p[i].TimeSec; }, [p](int i) { return p[i].CIoR; }, &why);
    }
    return reportedSlope(s, why, errors);
}

std::optional<double> maxMinOfCompensated(const TCState& s, int first, int last, double FTCC1,
                                          const TCCoefficients& c)
{
    if (!runInside(s, first, last))
        return std::nullopt;
    const TCPoint* p = s.Points.data();
    // Extremes start at the first value, so any values (not only 0..100) are measured.
    double hi = compensate(p[first], FTCC1, c.STCC1, c.FTCC2, c.FTCC3);
    double lo = hi;
    // Comparisons skip a NaN, so it is this flag, not hi and lo, that catches a value that is not
    // finite.
    bool finite = std::isfinite(hi);
    for (int i = first + 1; i <= last; ++i) {
        const double v = compensate(p[i], FTCC1, c.STCC1, c.FTCC2, c.FTCC3);
        finite = finite && std::isfinite(v);
        hi = v > hi ? v : hi;
        lo = v < lo ? v : lo;
    }
    const double spread = hi - lo;
    if (!finite || !std::isfinite(spread))
        return std::nullopt;
    return spread;
}

std::optional<double> absSlopeOfCompensated(TCState& s, double FTCC1, const TCCoefficients& c)
{
    if (!s.rangeValid())
        return std::nullopt;
    TCPoint* p = s.Points.data();
    // Every call overwrites CIoR over the selected range; points outside the range keep their
    // earlier CIoR.
    for (int i = s.RangeStart; i <= s.RangeEnd; ++i)
        p[i].CIoR = compensate(p[i], FTCC1, c.STCC1, c.FTCC2, c.FTCC3);
    const auto slope = slopeOfCIoR(s, s.RangeStart, s.RangeEnd);
    if (!slope)
        return std::nullopt;
    return std::fabs(*slope);
}

double CalcMaxMMin(const TCState& state, int first, int last, double FTCC1, const TCCoefficients& c,
                   ErrorReporter& errors)
{
    try {
        // Both failures take the exception path, so they are reported through describeFailure
        // under CalcMaxMMin and give 0.
        if (!runInside(state, first, last))
            throw std::out_of_range("range");
        const auto v = maxMinOfCompensated(state, first, last, FTCC1, c);
        if (!v)
            throw RuntimeFailure(RuntimeError::Overflow);
        return *v;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("CalcMaxMMin"), describeFailure(e));
        return 0;
    }
}

double CalcNGetSlope(TCState& state, double FTCC1, const TCCoefficients& c, ErrorReporter& errors)
{
    try {
        if (!state.rangeValid())
            throw std::out_of_range("range");
        TCPoint* p = state.Points.data();
        for (int i = state.RangeStart; i <= state.RangeEnd; ++i)
            p[i].CIoR = compensate(p[i], FTCC1, c.STCC1, c.FTCC2, c.FTCC3);
        // GetSlopeQuick reports its own failure under LinLSF2 and returns 0, which fabs keeps at
        // 0. Only an invalid range is reported under CalcNGetSlope.
        return std::fabs(GetSlopeQuick(state, state.RangeStart, state.RangeEnd, errors));
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("CalcNGetSlope"), describeFailure(e));
        return 0;
    }
}

// The member pointer picks the field, e.g. &TCPoint::IoR. Unlike maxMinOfCompensated, this spread
// is not checked for being finite.
std::optional<double> spreadOf(const TCState& s, int first, int last, double TCPoint::*field)
{
    if (!runInside(s, first, last))
        return std::nullopt;
    const TCPoint* p = s.Points.data();
    double hi = p[first].*field, lo = hi;
    for (int i = first + 1; i <= last; ++i) {
        const double v = p[i].*field;
        hi = v > hi ? v : hi;
        lo = v < lo ? v : lo;
    }
    return hi - lo;
}
