/*
 * Builds the fixed optics of simulated heads: a reference quadratic moved along the pixel axis, a
 * trimmed offset, temperature coefficients and per-pixel brightness, picked from four builds by
 * head number.
 */
#include "SensorOptics.h"
#include "calibration/CalibrationMath.h"
#include <cmath>

// Substitutes x - d into q0 + q1 x + q2 x² and expands: for d = 1, c0 = q0 - q1 + q2 and c1 = q1 -
// 2 q2, with no cubic term.
std::array<double, 4> SensorOptics::shiftedReference(double d)
{
    const auto& q = CalConst::ReferenceQuadratic;
    return {q[0] - q[1] * d + q[2] * d * d, q[1] - 2 * q[2] * d, q[2], 0};
}

SensorOptics SensorOptics::forHead(int head)
{
    struct Make {
        double shift, c0Trim, sensorTemp, prismTemp, centre, peak;
        int led, intTime;
    };
    static constexpr Make Makes[] = {
        {-2.1, 0.00021, 1.5e-5, 0, 71, 2050, 300, 48},
        {1.4, -0.00013, 1.2e-5, 1.5e-5, 69, 2150, 312, 52},   // its compensation is off
        {3.2, 0.00008, 1.8e-5, 0, 74, 1950, 288, 46},
        {-0.8, -0.00005, 1.4e-5, 0, 70, 2100, 296, 50},
    };
    // The added 256 keeps the remainder non-negative: head 5 reuses the first build, head 0 takes
    // the last.
    const Make& m = Makes[(head - 1 + 4 * 64) % 4];

    SensorOptics o;
    o.curve = shiftedReference(m.shift);
    o.curve[0] += m.c0Trim;
    o.sensorTempCoeff = m.sensorTemp;
    o.fluidTempCoeff = m.prismTemp;
    o.ledCode = m.led;
    o.intTime = m.intTime;
    for (int i = 1; i <= Pixels; ++i) {
        const double x = (i - m.centre) / 38.0;
        const double pattern = 1 + 0.015 * std::sin(i * 1.7 + head) + 0.008 * std::sin(i * 0.53 + 2 * head);
        o.airCounts[i] = static_cast<int>(std::lround((850 + m.peak * std::exp(-x * x)) * pattern));
        o.darkCounts[i] = static_cast<int>(std::lround(140 + 18 * std::sin(i * 0.37 + head)));
    }
    return o;
}
