#include "FluidModel.h"
#include <algorithm>
#include <cmath>

namespace {
// One step of a mean-reverting random walk whose long-run spread is `spread`,
// folded back into [lo, hi].
double wander(double x, double mean, double spread, double tauS, double lo, double hi, double dt,
              SimRandom& rng)
{
    const double a = std::exp(-dt / tauS);
    x = mean + (x - mean) * a + spread * std::sqrt(1 - a * a) * rng.gauss(1.0);
    if (x < lo)
        x = lo + (lo - x);
    if (x > hi)
        x = hi - (x - hi);
    return std::clamp(x, lo, hi);
}
}

FluidModel::FluidModel(const FluidSpec& spec) : spec_(spec), conc_(spec.concMean), temp_(spec.tempMean) {}

double FluidModel::H2O2IoR20(double c) { return 1.33300 + 6.50e-4 * c + 6.0e-7 * c * c; }

double FluidModel::iorAt(double tempC) const
{
    const double d = tempC - 20.0;
    return ior20() + DnDt * d + D2nDt2 * d * d;
}

void FluidModel::step(double dt, SimRandom& rng)
{
    if (!drift_ || dt <= 0)
        return;
    conc_ = wander(conc_, spec_.concMean, spec_.concSpread, spec_.concTauS, spec_.concMin, spec_.concMax, dt, rng);
    temp_ = wander(temp_, spec_.tempMean, spec_.tempSpread, spec_.tempTauS, spec_.tempMin, spec_.tempMax, dt, rng);
}

void FluidModel::setConcentration(double c)
{
    const double halfRange = (spec_.concMax - spec_.concMin) / 2;
    spec_.concMean = c;
    spec_.concMin = std::max(0.0, c - halfRange);
    spec_.concMax = c + halfRange;
    conc_ = c;
}

void FluidModel::setTemperature(double t)
{
    const double halfRange = (spec_.tempMax - spec_.tempMin) / 2;
    spec_.tempMean = t;
    spec_.tempMin = t - halfRange;
    spec_.tempMax = t + halfRange;
    temp_ = t;
}
