/*
 * Fits single compensation coefficients over the selected range by regression. Each public fit
 * builds y as the compensated IoR without the fitted terms and x as the matching variable, then
 * hands both to fit. guarded turns exceptions, such as one from an invalid range, into reports
 * under the fit's name. reported turns an Undetermined or NotFinite result into a DivisionByZero
 * or Overflow report.
 */
#include "tcc/TCRegressions.h"
#include "calibration/RegressionObject.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "tcc/TCCompensation.h"
#include <cmath>
#include <stdexcept>

namespace {

// Fits y(p) against x(p) over the range with the given degree; the
// coefficients of x^1 and x^2.
template <class X, class Y>
TCFitResult fit(const TCState& s, int degree, X x, Y y)
{
    TCFitResult r;
    if (!s.rangeValid())
        throw std::out_of_range("range");
    // A polynomial of this degree needs degree + 1 distinct values of x.
    double seen[3] = {0, 0, 0};
    int distinct = 0;
    RegressionObject reg;
    reg.Degree(degree);
    for (int i = s.RangeStart; i <= s.RangeEnd; ++i) {
        const TCPoint& p = s.Points[static_cast<size_t>(i)];
        const double xi = x(p);
        // Only the first degree + 1 distinct values are collected, which matches the three slots
        // for degree 2; after that the test is skipped.
        if (distinct <= degree) {
            bool known = false;
            for (int k = 0; k < distinct; ++k)
                known = known || seen[k] == xi;
            if (!known)
                seen[distinct++] = xi;
        }
        reg.XYAdd(xi, y(p));
    }
    if (distinct <= degree)
        return r;
    r.value = reg.Coeff(1);
    r.second = degree >= 2 ? reg.Coeff(2) : 0.0;
    // A result whose SolvedDegree falls below the degree keeps the Undetermined status, even
    // though value and second are already filled in.
    if (reg.SolvedDegree() < degree)
        return r;
    r.status = std::isfinite(r.value) && std::isfinite(r.second) ? TCFitStatus::Fitted : TCFitStatus::NotFinite;
    return r;
}

TCFitResult reported(const QString& name, TCFitResult r, ErrorReporter& errors)
{
    if (r.status == TCFitStatus::Undetermined)
        errors.report(name, RuntimeError::DivisionByZero);
    else if (r.status == TCFitStatus::NotFinite)
        errors.report(name, RuntimeError::Overflow);
    return r;
}

template <class Fit>
TCFitResult guarded(const QString& name, ErrorReporter& errors, Fit f)
{
    try {
        return reported(name, f(), errors);
    } catch (const std::exception& e) {
        errors.report(name, describeFailure(e));
        return TCFitResult();
    }
}

// While the rate term is off, FTCC3 takes no part in the fits that use this value.
double rateCoeff(const TCState& s, const TCCoefficients& c) { return s.DerivOn ? c.FTCC3 : 0.0; }

}

TCFitResult fitFTCC1(const TCState& s, const TCCoefficients& c, ErrorReporter& errors)
{
    // Subtracting (FTemp - 20) FTCC1 cancels a straight-line trend against FTemp, so the fitted
    // slope is FTCC1 itself: a y rising 0.0002 per degree gives FTCC1 = 0.0002. This fit takes
    // FTCC3 from c directly, whatever DerivOn is.
    return guarded(QStringLiteral("TCCRegress_Click"), errors, [&] {
        return fit(s, 1, [](const TCPoint& p) { return p.FTemp; },
                   [&](const TCPoint& p) { return compensate(p, 0, c.STCC1, c.FTCC2, c.FTCC3); });
    });
}

TCFitResult fitFTCC1FTCC2(const TCState& s, const TCCoefficients& c, ErrorReporter& errors)
{
    const double f3 = rateCoeff(s, c);
    return guarded(QStringLiteral("FTCC2Regress_Click"), errors, [&] {
        // Centring x at 20 lines the linear and square coefficients up with the (FTemp - 20) and
        // QuadTerm terms of compensate, so they are FTCC1 and FTCC2 directly.
        return fit(s, 2, [](const TCPoint& p) { return p.FTemp - TCCConst::ReferenceTemp; },
                   [&](const TCPoint& p) { return compensate(p, 0, c.STCC1, 0, f3); });
    });
}

TCFitResult fitFTCC3(const TCState& s, const TCCoefficients& c, ErrorReporter& errors)
{
    return guarded(QStringLiteral("FTCC3Regress_Click"), errors, [&] {
        // When every RateTerm in the range has the same value, such as 0 throughout, there is only
        // one distinct x and the fit is reported as undetermined.
        return fit(s, 1, [](const TCPoint& p) { return p.RateTerm; },
                   [&](const TCPoint& p) { return compensate(p, c.FTCC1, c.STCC1, c.FTCC2, 0); });
    });
}

TCFitResult fitSTCC1(const TCState& s, const TCCoefficients& c, ErrorReporter& errors)
{
    const double f3 = rateCoeff(s, c);
    return guarded(QStringLiteral("STCC1Regress_Click"), errors, [&] {
        TCFitResult r = fit(s, 1, [](const TCPoint& p) { return p.STemp; },
                            [&](const TCPoint& p) { return compensate(p, c.FTCC1, 0, c.FTCC2, f3); });
        // compensate adds (STemp - 20) STCC1, so cancelling a slope of 0.0001 per degree needs
        // STCC1 = -0.0001.
        r.value = -r.value;
        return r;
    });
}
