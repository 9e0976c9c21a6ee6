/*
 * Chooses round tick steps for a range and lists the tick positions inside it. valueTicks takes
 * the smallest of 1, 2, 5 or 10 times a power of ten that is at least span / maxTicks. timeTicks
 * takes the smallest step from a table of second counts, and hands spans of under one second per
 * tick to valueTicks. Both pass the step to fill, which lists its multiples within [lo, hi].
 * uprightTicks turns a pixel height into a tick count, and withMargin pads a range for drawing.
 */
#include "plot/AxisTicks.h"
#include <algorithm>
#include <cmath>

namespace AxisTicks {
namespace {
constexpr int MaxDecimals = 11;

void fill(Ticks& t, double lo, double hi)
{
    if (!(t.step > 0) || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    // The first multiple of the step at or above lo. The 1e-9 keeps a quotient like
    // 3.0000000000000004 at 3 instead of rounding up to 4 and losing the tick on lo.
    const double first = std::ceil(lo / t.step - 1e-9) * t.step;
    for (int k = 0;; ++k) {
        const double v = first + k * t.step;
        // The k limit stops the list at 1001 positions.
        if (v > hi + t.step * 1e-9 || k > 1000)
            break;
        // A value within a billionth of a step of zero becomes exact 0, so its label is never a
        // tiny rounding residue.
        t.at.push_back(std::fabs(v) < t.step * 1e-9 ? 0.0 : v);
    }
}

int decimalsFor(double step)
{
    // For example, step 0.05 gives ceil(1.30) = 2 decimals, and step 20 gives ceil(-1.30) = -1,
    // clamped to 0.
    const int d = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return std::clamp(d, 0, MaxDecimals);
}
}

Ticks valueTicks(double min, double max, int maxTicks)
{
    Ticks t;
    const double lo = std::min(min, max);
    const double hi = std::max(min, max);
    const double span = hi - lo;
    if (!(span > 0) || maxTicks < 1 || !std::isfinite(span))
        return t;
    // For example, span 7 with maxTicks 5 gives raw 1.4 and mag 1; 1 is too small and 2 is taken,
    // so the step is 2.
    const double raw = span / maxTicks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * mag >= raw) {
            t.step = m * mag;
            break;
        }
    }
    t.decimals = decimalsFor(t.step);
    fill(t, lo, hi);
    return t;
}

Ticks timeTicks(double minSeconds, double maxSeconds, int maxTicks)
{
    static const double steps[] = {1,    2,    5,    10,    15,    30,    60,    120,   300,  600,
                                   900,  1800, 3600, 7200,  10800, 21600, 43200, 86400, 172800,
                                   432000, 864000};
    Ticks t;
    const double lo = std::min(minSeconds, maxSeconds);
    const double hi = std::max(minSeconds, maxSeconds);
    const double span = hi - lo;
    if (!(span > 0) || maxTicks < 1 || !std::isfinite(span))
        return t;
    const double raw = span / maxTicks;
    if (raw < 1) {
        t = valueTicks(lo, hi, maxTicks);
        return t;
    }
    t.step = steps[std::size(steps) - 1];
    for (double s : steps) {
        if (s >= raw) {
            t.step = s;
            break;
        }
    }
    // Past the table's end, the step is a multiple of its largest entry: raw 2,000,000 gives
    // ceil(2.31) = 3, so the step is 2,592,000.
    if (t.step < raw)
        t.step = std::ceil(raw / 864000.0) * 864000.0;
    fill(t, lo, hi);
    return t;
}

Ticks uprightTicks(double min, double max, int heightPx)
{
    // At least two ticks; for example, 200 px gives 200 / 30 = 6.
    return valueTicks(min, max, std::max(2, heightPx / MinTickGapPx));
}

Range withMargin(double min, double max)
{
    const double lo = std::min(min, max);
    const double hi = std::max(min, max);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {min, max};
    double pad = (hi - lo) * DrawMargin;
    // A range of no width gets a thousandth of |lo| at each end, so 5..5 becomes 4.995..5.005; at
    // 0 it gets 1e-9.
    if (!(pad > 0))
        pad = std::max(std::fabs(lo) * 1e-3, 1e-9);
    return {lo - pad, hi + pad};
}

}
