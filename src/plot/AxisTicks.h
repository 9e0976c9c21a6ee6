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
}
