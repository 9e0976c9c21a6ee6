#pragma once
#include <QString>

// Formats every number the program shows or writes. Fixed point with exactly
// `decimals` decimals when |value| >= threshold, otherwise scientific with up
// to `decimals` mantissa decimals ("4e-5", "1.25e+3"). Rounds half away from
// zero on the decimal value (1.005 at two decimals is 1.01). The decimal
// separator is the system locale's. decimals outside 0..11 give "".
QString PrettyFormat(double value, int decimals, double threshold);

// The same with "." whatever the locale (files that must read alike everywhere).
QString PrettyFormatC(double value, int decimals, double threshold);

// Decimal value rounded half away from zero to `decimals` places, as text
// digits without locale (helper shared with RoundDigits).
QString roundedDecimalText(double value, int decimals);
