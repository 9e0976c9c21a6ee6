#pragma once
#include "tir/TIRState.h"

// The first derivative of a light curve: 0 at pixels 1 and 128, the central
// difference (T(i+1) - T(i-1)) / 2 at 2..30 and 120..127, and the nine-point
// least-squares slope at 31..119, where the edge is looked for.
namespace FirstDerivative {
constexpr int SlopeFirst = 31;
constexpr int SlopeLast = 119;

using Curve = std::array<double, TIRCurveData::Pixels + 1>;
Curve of(const Curve& t);
}
