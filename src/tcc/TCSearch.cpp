/*
 * Searches FTCC1 for the smallest value of a flatness measure by stepping and refining.
 * searchFTCC1 is a generic pattern search over any function of FTCC1. CalcTempComp2 runs it on the
 * Max - Min spread of the compensated IoR, and CalcTempComp3 runs it on the absolute slope of CIoR
 * against time. A missing or non-finite measure at any evaluation ends the search as NotFinite,
 * which both callers report as Overflow.
 */
#include "tcc/TCSearch.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "tcc/TCCTexts.h"
#include "tcc/TCMeasures.h"
#include <cmath>

namespace {

// Thrown by eval to leave the search at once from any of its evaluations.
struct NotFinite {};

// Step sizes come from repeated division by ten and are not exact in binary
// (1e-5 / 10 is a little above 1e-6), so "the smallest step" is compared
// with a relative tolerance.
bool atSmallestStep(double step)
{
    return std::fabs(step) <= TCSearchConst::FineStep * (1 + 1e-9);
}

// The slope measure needs at least two different times in the range; with a single time, every
// evaluation would fail.
bool timesVary(const TCState& s)
{
    if (!s.rangeValid())
        return false;
    const double t0 = s.Points[static_cast<size_t>(s.RangeStart)].TimeSec;
    for (int i = s.RangeStart + 1; i <= s.RangeEnd; ++i)
        if (s.Points[static_cast<size_t>(i)].TimeSec != t0)
            return true;
    return false;
}

}

TCSearchResult searchFTCC1(const std::function<std::optional<double>(double)>& f, const TCSearchSpec& spec)
{
    using namespace TCSearchConst;
    TCSearchResult r;
    // Every evaluation is counted, including probes that only choose a direction.
    auto eval = [&](double at) {
        ++r.evaluations;
        const auto v = f(at);
        if (!v || !std::isfinite(*v))
            throw NotFinite{};
        return *v;
    };
    try {
        double x = spec.start;
        double best = eval(x);
        double step;
        // The first step goes up by the coarse step when a small probe above improves the value.
        // Otherwise it goes down, either by the coarse step or, with fineFallback, by Probe or
        // FineStep after probing below.
        if (eval(x + Probe) < best) {
            step = spec.coarse;
        } else if (spec.fineFallback) {
            if (best >= eval(x - Probe))
                step = -Probe;
            else
                step = eval(x - FineStep) < best ? -FineStep : FineStep;
        } else {
            step = -spec.coarse;
        }
        x += step;
        r.status = TCSearchStatus::Found;
        // At the top of each pass, best is the value at x - step and x is the next candidate. Each
        // branch that stops moves x back, so the search ends at the best point.
        for (;;) {
            const double v = eval(x);
            if (v < best) {
                best = v;
                x += step;
                if (std::fabs(x) > spec.limit) {
                    x -= step;
                    r.status = TCSearchStatus::NoMinimum;
                    break;
                }
            } else if (atSmallestStep(step)) {
                x -= step;   // back to the best point
                break;
            } else {
                x -= step;
                step /= 10;
                if (eval(x + step) > best)
                    step = -step;
                x += step;
            }
        }
        r.x = x;
        r.best = best;
    } catch (const NotFinite&) {
        r.status = TCSearchStatus::NotFinite;
    }
    return r;
}

TCSearchResult CalcTempComp2(TCState& state, const TCCoefficients& c, ErrorReporter& errors)
{
    TCSearchResult r;
    try {
        if (!state.rangeValid()) {
            r.status = TCSearchStatus::NoPoints;
            return r;
        }
        // The spread search starts from the given FTCC1, and maxMinOfCompensated leaves the
        // state's CIoR unchanged.
        TCSearchSpec spec = TCSearchConst::MaxMinSpec;
        spec.start = c.FTCC1;
        const int first = state.RangeStart, last = state.RangeEnd;
        r = searchFTCC1([&](double x) { return maxMinOfCompensated(state, first, last, x, c); }, spec);
        if (r.status == TCSearchStatus::NotFinite)
            errors.report(QStringLiteral("CalcTempComp2"), RuntimeError::Overflow);
    } catch (const std::exception& e) {
        r.status = TCSearchStatus::NotFinite;
        errors.report(QStringLiteral("CalcTempComp2"), describeFailure(e));
    }
    return r;
}

TCSearchResult CalcTempComp3(TCState& state, const TCCoefficients& c, ErrorReporter& errors)
{
    TCSearchResult r;
    try {
        if (!state.rangeValid()) {
            r.status = TCSearchStatus::NoPoints;
            return r;
        }
        // Checking times before the search means identical times are reported as an undefined
        // slope, not as an overflow from the first evaluation.
        if (!timesVary(state)) {
            r.status = TCSearchStatus::SlopeUndefined;
            errors.report(QStringLiteral("LinLSF2"), RuntimeError::DivisionByZero, TCCText::IdenticalPointsHint);
            return r;
        }
        // Each evaluation rewrites CIoR over the range, so afterwards CIoR holds the values for
        // the last FTCC1 tried. This search starts from SlopeSpec's own start, not from c.FTCC1.
        r = searchFTCC1([&](double x) { return absSlopeOfCompensated(state, x, c); }, TCSearchConst::SlopeSpec);
        if (r.status == TCSearchStatus::NotFinite)
            errors.report(QStringLiteral("CalcTempComp3"), RuntimeError::Overflow);
    } catch (const std::exception& e) {
        r.status = TCSearchStatus::NotFinite;
        errors.report(QStringLiteral("CalcTempComp3"), describeFailure(e));
    }
    return r;
}
