#pragma once
#include <vector>

// Tick positions for plot axes: round steps (1, 2, 5 x 10^k for values;
// seconds, minutes and hours for elapsed times) with at most `maxTicks`
// ticks inside [min, max].
namespace AxisTicks {
struct Ticks {
    std::vector<double> at;
    double step = 0;
    int decimals = 0;   // decimals that show the step exactly (values only)
};

Ticks valueTicks(double min, double max, int maxTicks);
Ticks timeTicks(double minSeconds, double maxSeconds, int maxTicks);

// Value ticks of an upright axis `heightPx` pixels long: two text lines
// at least between neighbours. Every plot's Y axis takes its ticks here, so
// the fields beside a plot can show as many decimals as its tick labels.
constexpr int MinTickGapPx = 30;
Ticks uprightTicks(double min, double max, int heightPx);

// The range a plot draws for data that spans [min, max]: widened by
// `DrawMargin` of the span at each end, so that the lowest and highest
// points (a constant line too) lie inside the frame, not on it. A range of
// no width is widened around its value.
constexpr double DrawMargin = 0.05;
struct Range {
    double min = 0, max = 1;
};
Range withMargin(double min, double max);
}
