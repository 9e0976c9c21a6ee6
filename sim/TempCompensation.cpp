#include "TempCompensation.h"
#include <cmath>

namespace TempCompensation {

namespace {
// ln(1 + e^z), exact for every finite z: for large z, e^z overflows but the
// result is z plus a vanishing term.
double softplus(double z) { return z > 0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z)); }
}

double fluidRate(const double d[5]) { return (-2 * d[0] - d[1] + d[3] + 2 * d[4]) / 24; }

double rateTerm(double r) { return (softplus(100 * (r - 0.03)) - RateOffset) / 20; }

double compensate(double ior, double ftemp, double stemp, double rate, const Coeffs& k)
{
    const double dt = ftemp - ReferenceTemp;
    return ior - dt * k.ftcc1 + (stemp - ReferenceTemp) * k.stcc1 - dt * dt * k.ftcc2 - rate * k.ftcc3;
}

}
