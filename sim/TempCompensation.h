#pragma once

// How a sensor compensates its index of refraction to 20 °C with the four
// coefficients in its memory, in the order the wizard hands them back
// (FTCC1, STCC1, FTCC2, FTCC3):
//
//   IoR@20 = IoR - (FTemp - 20) FTCC1 + (STemp - 20) STCC1
//                - (FTemp - 20)^2 FTCC2 - RateTerm FTCC3
//
// RateTerm = (ln(1 + e^(100 (r - 0.03))) - 0.02110121868) / 20, with r the
// rate of the fluid temperature from five readings d0..d4 one second apart:
// r = (-2 d0 - d1 + d3 + 2 d4) / 24. The logarithm is taken in a form that
// cannot overflow, however fast the temperature moves.
namespace TempCompensation {
struct Coeffs {
    double ftcc1 = 0, stcc1 = 0, ftcc2 = 0, ftcc3 = 0;
};

inline constexpr double ReferenceTemp = 20.0;
inline constexpr double RateOffset = 0.02110121868;

double fluidRate(const double d[5]);
double rateTerm(double r);
double compensate(double ior, double ftemp, double stemp, double rateTerm, const Coeffs& k);
}
