#pragma once
#include "tcc/TCPoint.h"

class ErrorReporter;

namespace TCCConst {
inline constexpr double ReferenceTemp = 20.0;     // both temperature terms are taken from 20 degrees C
inline constexpr double RateGain = 100.0;         // rate term: (ln(1 + e^(100 (r - 0.03))) - 0.02110121868) / 20
inline constexpr double RateKnee = 0.03;
inline constexpr double RateOffset = 0.02110121868;
inline constexpr double RateDivisor = 20.0;
inline constexpr int RatePoints = 5;              // points of the rate estimate
}

// ln(1 + e^z) without overflow: the plain formula wherever e^z is finite
// (so the value is exactly the same there), z + ln(1 + e^-z) beyond.
double softPlus(double z);

// Fluid-temperature change rate (degrees C per point) from five successive
// fluid temperatures d0 (oldest) .. d4 (newest).
double fluidRate(double d0, double d1, double d2, double d3, double d4);

// The rate term of a change rate r; finite for every finite r.
double rateTermOf(double r);

// Compensated IoR of one point for the given coefficients (note the order):
// IoR - (FTemp - 20) FTCC1 + (STemp - 20) STCC1 - QuadTerm FTCC2 - RateTerm FTCC3.
inline double compensate(const TCPoint& p, double FTCC1, double STCC1, double FTCC2, double FTCC3)
{
    return p.IoR - (p.FTemp - TCCConst::ReferenceTemp) * FTCC1 + (p.STemp - TCCConst::ReferenceTemp) * STCC1
        - p.QuadTerm * FTCC2 - p.RateTerm * FTCC3;
}

// The same for point i (1..PointCount); an index outside the points is
// reported and gives 0.
double CalcCompPoint(const TCState& state, int i, double FTCC1, double STCC1, double FTCC2, double FTCC3,
                     ErrorReporter& errors);

// QuadTerm and RateTerm of every point (RateTerm 0 while DerivOn is off; the
// first four points have no history and take a rate of 0). False (reported)
// when a term is not finite.
bool RegenerateDD(TCState& state, ErrorReporter& errors);

// CIoR of every point (all) or of the selected range (not all) for the
// coefficients, and the plot bounds IoRMin / IoRMax of the IoR of those
// points. False (reported) when a compensated value is not finite.
bool RegenCIoR(TCState& state, bool all, const TCCoefficients& c, ErrorReporter& errors);
