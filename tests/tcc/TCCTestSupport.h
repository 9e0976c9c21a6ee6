#pragma once
#include "core/ErrorReporter.h"
#include "tcc/TCCompensation.h"
#include "tcc/TCPoint.h"
#include "tcc/TCPointCollection.h"
#include "SettableClock.h"
#include <QString>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

// A point of a small fixture.
struct PointSpec {
    double t = 0;        // seconds
    double ior = 0;
    double ftemp = 20;
    double stemp = 20;
};

// The wizard's records from a few points (range: all of them).
inline TCState stateOf(std::initializer_list<PointSpec> pts)
{
    TCState s;
    for (const PointSpec& q : pts) {
        TCPoint p;
        p.TimeSec = q.t;
        p.IoR = p.IoRSaved = q.ior;
        p.FTemp = q.ftemp;
        p.STemp = q.stemp;
        s.Points.push_back(p);
    }
    s.PointCount = static_cast<int>(pts.size());
    s.RangeStart = 1;
    s.RangeEnd = s.PointCount;
    s.RangeCount = s.PointCount;
    return s;
}

// How many entries of the error log name this procedure.
inline int reportsOf(const ErrorReporter& errors, const QString& procedure)
{
    return errors.logText().count(QStringLiteral("Function: ") + procedure + QStringLiteral("()"));
}

// Recorded data of a process whose composition does not change while the
// fluid temperature ramps from 20 to 60 degrees C with a ripple (one point
// per second; the change runs from about -0.09 to +0.11 degrees per point):
// the raw IoR carries the temperature error that the given coefficients
// compensate exactly.
struct RampTruth {
    double ior20 = 1.3400;
    TCCoefficients c;    // FTCC1, STCC1, FTCC2, FTCC3 of the sensor
    int points = 3000;
    double period = 250;     // of the ripple, points
    double ripple = 4;       // degrees C
};

inline TCSeries rampSeries(const RampTruth& truth)
{
    TCSeries s;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < truth.points; ++k) {
        s.TimeSec.push_back(k);
        s.FTemp.push_back(20 + 40.0 * k / (truth.points - 1) + truth.ripple * std::sin(2 * pi * k / truth.period));
        s.STemp.push_back(20 + 0.5 * (s.FTemp.back() - 20) + 3 * std::sin(2 * pi * k / 700.0));
    }
    for (int k = 0; k < truth.points; ++k) {
        const auto f = [&](int j) { return s.FTemp[static_cast<size_t>(std::max(0, j))]; };
        const double r = k >= 4 ? fluidRate(f(k - 4), f(k - 3), f(k - 2), f(k - 1), f(k)) : 0.0;
        const double u = s.FTemp[static_cast<size_t>(k)] - 20, v = s.STemp[static_cast<size_t>(k)] - 20;
        // CIoR = IoR - u FTCC1 + v STCC1 - u^2 FTCC2 - R FTCC3 = ior20
        s.IoR.push_back(truth.ior20 + u * truth.c.FTCC1 - v * truth.c.STCC1 + u * u * truth.c.FTCC2
                        + rateTermOf(r) * truth.c.FTCC3);
        s.IoR20C.push_back(truth.ior20);
        s.Conc.push_back(0);
        s.PP.push_back(80);
    }
    return s;
}
