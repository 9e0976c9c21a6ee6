/*
 * Builds a light curve's first derivative. Pixels outside 2..N-1 stay zero; 31..119 take the
 * nine-point least-squares slope (divisor 2·(1+4+9+16) = 60); the rest take a central difference.
 */
#include "tir/FirstDerivative.h"

namespace FirstDerivative {

Curve of(const Curve& t)
{
    constexpr int N = TIRCurveData::Pixels;
    Curve d{};
    for (int i = 2; i <= N - 1; ++i) {
        if (i >= SlopeFirst && i <= SlopeLast)
            d[i] = (4 * (t[i + 4] - t[i - 4]) + 3 * (t[i + 3] - t[i - 3]) + 2 * (t[i + 2] - t[i - 2])
                    + (t[i + 1] - t[i - 1]))
                / 60;
        else
            d[i] = (t[i + 1] - t[i - 1]) * 0.5;
    }
    return d;
}
}
