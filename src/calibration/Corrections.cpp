#include "calibration/Corrections.h"
#include "core/RuntimeErrors.h"
#include <cmath>

namespace Corrections {

namespace {
double finite(double v)
{
    if (!std::isfinite(v))
        throw RuntimeFailure(RuntimeError::Overflow);
    return v;
}
}

std::optional<double> rezeroOffset(double saved, double reading, double reference)
{
    if (reading == AirReading)
        return std::nullopt;
    return finite(saved + (finite(reading) - finite(reference)));
}

double titrationAdjust(double saved, double sensorConc, double titrated)
{
    return finite(saved + (finite(sensorConc) - finite(titrated)));
}

Slope slopeFactor(double expected, double reading)
{
    Slope s;
    if (reading == SlopeAirReading) {
        s.kind = Slope::Kind::InAir;
        return s;
    }
    // A reading at the pivot itself divides by zero; one on the other side
    // of the pivot from the expected value would turn the scale over.
    const double below = reading - SlopePivot;
    if (below == 0 || !std::isfinite(reading) || !std::isfinite(expected))
        return s;
    const double factor = (expected - SlopePivot) / below;
    if (!std::isfinite(factor) || factor <= 0)
        return s;
    s.kind = Slope::Kind::Changed;
    s.factor = factor;
    return s;
}

}
