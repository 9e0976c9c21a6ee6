/*
 * Advances one fluid's concentration and temperature over time and derives its refractive index
 * from them. Each quantity is a Wander: a value with a rate of change that decays and is re-kicked
 * by noise. The value is pulled toward its set point and reflected off the spec's bounds. step()
 * either advances a running temperature program, which sets the temperature directly and leaves
 * the concentration still, or, with drift on, wanders both. A set-point change moves the spec's
 * mean and shifts its bounds by the same amount, so the range keeps its width.
 */
#include "FluidModel.h"
#include <algorithm>
#include <cmath>

FluidModel::FluidModel(const FluidSpec& spec) : spec_(spec)
{
    conc_.x = spec.concMean;
    temp_.x = spec.tempMean;
}

// Quadratic in percent concentration: at 30 %, 1.333 + 0.0195 + 0.00054 = 1.35304.
double FluidModel::H2O2IoR20(double c) { return 1.33300 + 6.50e-4 * c + 6.0e-7 * c * c; }

double FluidModel::iorAt(double tempC) const
{
    // Expansion around 20 °C: at 30 °C, d = 10 shifts the index by -0.001 - 0.0001 = -0.0011.
    const double d = tempC - 20.0;
    return ior20() + DnDt * d + D2nDt2 * d * d;
}

void FluidModel::Wander::step(double mean, double spread, double tauS, double lo, double hi, double dt,
                              SimRandom& rng)
{
    // The rate's own spread that gives the value its long-run spread.
    const double rateSpread = spread / std::sqrt(RateTauS * tauS * tauS / (tauS + RateTauS));
    // Steps longer than FineStepS skip the rate dynamics. The value is drawn from the exact
    // mean-reverting decay with factor exp(-dt/tau), and the rate is drawn fresh.
    if (dt > FineStepS) {
        const double a = std::exp(-dt / tauS);
        x = mean + (x - mean) * a + spread * std::sqrt(1 - a * a) * rng.gauss(1.0);
        v = rateSpread * rng.gauss(1.0);
    } else {
        // Fine steps integrate: the rate decays over RateTauS and gets new noise, then the value
        // moves by the rate and is pulled toward the mean by (x - mean)·dt/tau.
        const double a = std::exp(-dt / RateTauS);
        v = v * a + rateSpread * std::sqrt(1 - a * a) * rng.gauss(1.0);
        x += v * dt - (x - mean) * dt / tauS;
    }
    // An overshoot is mirrored back inside and the rate reversed: with hi 35 and x 35.4, x becomes
    // 34.6. The clamp catches overshoots wider than the whole range.
    if (x < lo || x > hi) {
        x = std::clamp(x < lo ? 2 * lo - x : 2 * hi - x, lo, hi);
        v = -v;
    }
}

namespace {
constexpr double Pi = 3.14159265358979323846;
}

double FluidModel::programTemp() const
{
    if (program_ == Program::Ramp) {
        // The fraction saturates at 1, so once programSeconds have passed the temperature holds at
        // programTo_.
        const double f = std::min(programElapsed_ / programSeconds_, 1.0);
        return programFrom_ + (programTo_ - programFrom_) * f;
    }
    // -cos starts at -1, so the cycle begins at low, reaches high at half the period and returns
    // at the full period.
    const double mid = (programFrom_ + programTo_) / 2, amp = (programTo_ - programFrom_) / 2;
    return mid - amp * std::cos(2 * Pi * std::fmod(programElapsed_, programSeconds_) / programSeconds_);
}

void FluidModel::startRamp(double from, double to, double seconds)
{
    program_ = Program::Ramp;
    programFrom_ = from;
    programTo_ = to;
    programSeconds_ = seconds;
    programElapsed_ = 0;
    // The temperature jumps to the start value now rather than at the first step.
    temp_ = Wander{from, 0};
}

void FluidModel::startCycle(double low, double high, double periodSeconds)
{
    program_ = Program::Cycle;
    programFrom_ = low;
    programTo_ = high;
    programSeconds_ = periodSeconds;
    programElapsed_ = 0;
    temp_ = Wander{low, 0};
}

QString FluidModel::programText() const
{
    const double min = 60;
    switch (program_) {
    case Program::Ramp:
        return QStringLiteral("ramp %1 -> %2 °C, %3 of %4 min")
            .arg(programFrom_, 0, 'f', 1)
            .arg(programTo_, 0, 'f', 1)
            .arg(std::min(programElapsed_, programSeconds_) / min, 0, 'f', 1)
            .arg(programSeconds_ / min, 0, 'f', 1);
    case Program::Cycle:
        return QStringLiteral("cycle %1 .. %2 °C every %3 min")
            .arg(programFrom_, 0, 'f', 1)
            .arg(programTo_, 0, 'f', 1)
            .arg(programSeconds_ / min, 0, 'f', 1);
    case Program::None:
        break;
    }
    return QString();
}

// The temperature wanders around `t` from now on, within the spread it had.
void FluidModel::recentre(double t)
{
    // The width of the bounds is kept: 20 .. 35 recentred at 40 becomes 32.5 .. 47.5.
    const double halfRange = (spec_.tempMax - spec_.tempMin) / 2;
    spec_.tempMean = t;
    spec_.tempMin = t - halfRange;
    spec_.tempMax = t + halfRange;
    temp_ = Wander{t, 0};
}

void FluidModel::setDrift(bool on)
{
    // Switching drift either way ends a running program, and wandering resumes around the
    // temperature the program had reached.
    if (program_ != Program::None) {
        program_ = Program::None;
        recentre(temp_.x);
    }
    drift_ = on;
}

void FluidModel::step(double dt, SimRandom& rng)
{
    // Zero or negative steps change nothing, not even program time.
    if (dt <= 0)
        return;
    if (program_ != Program::None) {
        programElapsed_ += dt;
        temp_.x = programTemp();
        return;
    }
    if (!drift_)
        return;
    conc_.step(spec_.concMean, spec_.concSpread, spec_.concTauS, spec_.concMin, spec_.concMax, dt, rng);
    temp_.step(spec_.tempMean, spec_.tempSpread, spec_.tempTauS, spec_.tempMin, spec_.tempMax, dt, rng);
}

void FluidModel::setConcentration(double c)
{
    const double halfRange = (spec_.concMax - spec_.concMin) / 2;
    spec_.concMean = c;
    // The lower bound is floored at 0, so the range can narrow below the set point while the upper
    // bound keeps the full half range.
    spec_.concMin = std::max(0.0, c - halfRange);
    spec_.concMax = c + halfRange;
    conc_ = Wander{c, 0};
}

void FluidModel::setTemperature(double t)
{
    // Unlike setConcentration, this ends any program; otherwise the program would overwrite the
    // new temperature at the next step.
    program_ = Program::None;
    recentre(t);
}
