#pragma once
#include "SimRandom.h"
#include <QString>

// What a process fluid does over time: concentration and temperature each
// wander smoothly around a set point (their rate of change is itself a slow
// random walk, and each is drawn back to its set point), kept inside
// plausible bounds. A temperature program (a ramp or a cycle) takes the
// temperature over instead; the composition holds still while it runs.
struct FluidSpec {
    QString name = QStringLiteral("H2O2 in water");
    double concMean = 30.0, concSpread = 0.6, concTauS = 900, concMin = 25.0, concMax = 35.0;
    double tempMean = 27.0, tempSpread = 2.5, tempTauS = 1200, tempMin = 20.0, tempMax = 35.0;
};

class FluidModel {
public:
    static constexpr double RateTauS = 300;       // how long a trend lasts
    static constexpr double FineStepS = 60;       // longer steps jump straight to the long-run spread

    explicit FluidModel(const FluidSpec& spec = FluidSpec());

    // True index of refraction of H2O2 in water at 20 °C for a concentration
    // in percent, and the fluid's temperature dependence.
    static double H2O2IoR20(double concPercent);
    static constexpr double DnDt = -1.0e-4;      // RIU/°C
    static constexpr double D2nDt2 = -1.0e-6;    // RIU/°C²

    void step(double dtSeconds, SimRandom& rng);

    double concentration() const { return conc_.x; }
    double temperature() const { return temp_.x; }
    // A new set point: the value jumps there and wanders around it from now on.
    void setConcentration(double c);
    void setTemperature(double t);
    // Ends a temperature program (wandering on from the present temperature).
    void setDrift(bool on);
    bool drift() const { return drift_; }

    enum class Program { None, Ramp, Cycle };
    // From `from` straight to `to` in `seconds`, then holding `to`.
    void startRamp(double from, double to, double seconds);
    // A sine from `low` up to `high` and back in `periodSeconds`, over and over.
    void startCycle(double low, double high, double periodSeconds);
    Program program() const { return program_; }
    // "ramp 20.0 -> 40.0 °C, 5.0 of 20.0 min" and the like; empty without a program.
    QString programText() const;
    const FluidSpec& spec() const { return spec_; }

    double ior20() const { return H2O2IoR20(conc_.x); }
    double iorAt(double tempC) const;
    double ior() const { return iorAt(temp_.x); }

private:
    struct Wander {
        double x = 0;   // the value
        double v = 0;   // its rate of change, per second
        void step(double mean, double spread, double tauS, double lo, double hi, double dt, SimRandom& rng);
    };
    double programTemp() const;
    void recentre(double t);

    FluidSpec spec_;
    Wander conc_;
    Wander temp_;
    bool drift_ = true;
    Program program_ = Program::None;
    double programFrom_ = 0, programTo_ = 0, programSeconds_ = 1, programElapsed_ = 0;
};
