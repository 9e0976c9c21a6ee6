/*
 * Fills the per-point terms of temperature compensation and applies the four coefficients.
 * RegenerateDD computes each point's QuadTerm from the squared distance to ReferenceTemp. It also
 * computes RateTerm from a five-point temperature rate, so it must run before compensated values
 * are computed. RegenCIoR then writes CIoR for all points or for the selected range, and records
 * the IoR extremes. Points are indexed 1 to PointCount. Each entry point catches exceptions,
 * reports them under its own name and returns false or 0.
 */
#include "tcc/TCCompensation.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include <cmath>
#include <stdexcept>

// ln(1 + e^z) is a smooth ramp: near 0 for very negative z and near z for large z.
double softPlus(double z)
{
    const double e = std::exp(z);
    if (std::isfinite(e))
        return std::log(1.0 + e);
    // e^z overflows (z above about 709.78): ln(1 + e^z) = z + ln(1 + e^-z).
    return z + std::log1p(std::exp(-z));
}

double fluidRate(double d0, double d1, double /*d2*/, double d3, double d4)
{
    // Stencil weights are -2, -1, 0, 1, 2 over 24, and the middle sample is unused. Temperatures
    // 0, 1, 2, 3, 4 give (0 - 1 + 3 + 8) / 24 = 10/24.
    return (-2.0 * d0 - d1 + d3 + 2.0 * d4) / 24.0;
}

double rateTermOf(double r)
{
    using namespace TCCConst;
    return (softPlus(RateGain * (r - RateKnee)) - RateOffset) / RateDivisor;
}

double CalcCompPoint(const TCState& state, int i, double FTCC1, double STCC1, double FTCC2, double FTCC3,
                     ErrorReporter& errors)
{
    try {
        // Index 0 and indexes past PointCount are rejected even when Points has room for them.
        if (i < 1 || i > state.PointCount)
            throw std::out_of_range("point");
        return compensate(state.Points.at(static_cast<size_t>(i)), FTCC1, STCC1, FTCC2, FTCC3);
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("CalcCompPoint"), describeFailure(e));
        // The caller gets 0 on failure, and only the report tells it apart from a real result.
        return 0;
    }
}

bool RegenerateDD(TCState& state, ErrorReporter& errors)
{
    try {
        auto& pts = state.Points;
        bool finite = true;
        for (int i = 1; i <= state.PointCount; ++i) {
            TCPoint& p = pts.at(static_cast<size_t>(i));
            const double u = p.FTemp - TCCConst::ReferenceTemp;
            p.QuadTerm = u * u;
            if (!state.DerivOn) {
                p.RateTerm = 0;
            } else {
                double r = 0;   // fewer than five points of history: all five are this point's
                // Points before RatePoints keep r at 0, so their RateTerm is rateTermOf(0) rather
                // than 0.
                if (i >= TCCConst::RatePoints)
                    r = fluidRate(pts[static_cast<size_t>(i - 4)].FTemp, pts[static_cast<size_t>(i - 3)].FTemp,
                                  pts[static_cast<size_t>(i - 2)].FTemp, pts[static_cast<size_t>(i - 1)].FTemp,
                                  p.FTemp);
                p.RateTerm = rateTermOf(r);
            }
            // The loop still writes every point before throwing, so non-finite terms stay stored.
            finite = finite && std::isfinite(p.QuadTerm) && std::isfinite(p.RateTerm);
        }
        if (!finite)
            throw RuntimeFailure(RuntimeError::Overflow);
        return true;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("RegenerateDD"), describeFailure(e));
        return false;
    }
}

bool RegenCIoR(TCState& state, bool all, const TCCoefficients& c, ErrorReporter& errors)
{
    try {
        int first = 1, last = state.PointCount;
        if (!all) {
            // RangeStart and RangeEnd are used only after rangeValid accepts them.
            if (!state.rangeValid())
                throw std::out_of_range("range");
            first = state.RangeStart;
            last = state.RangeEnd;
        }
        // If the loop runs no points, IoRMin stays 10 and IoRMax stays 0, which leaves the minimum
        // above the maximum.
        double lo = 10.0, hi = 0.0;
        bool finite = true;
        for (int i = first; i <= last; ++i) {
            TCPoint& p = state.Points.at(static_cast<size_t>(i));
            p.CIoR = compensate(p, c.FTCC1, c.STCC1, c.FTCC2, c.FTCC3);
            finite = finite && std::isfinite(p.CIoR);
            if (p.IoR < lo)
                lo = p.IoR;
            if (p.IoR > hi)
                hi = p.IoR;
        }
        state.IoRMin = lo;
        state.IoRMax = hi;
        // CIoR values and the IoR extremes are already stored when the overflow is reported.
        if (!finite)
            throw RuntimeFailure(RuntimeError::Overflow);
        return true;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("RegenCIoR"), describeFailure(e));
        return false;
    }
}
