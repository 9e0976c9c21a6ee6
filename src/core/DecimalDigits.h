#pragma once
#include <string>

// The shortest decimal form that reads back as the same double:
// |v| = 0.d1d2d3... x 10^(exp10 + 1), i.e. digits[0] has place value 10^exp10.
// Numbers are rounded and truncated on these digits, as a person reads them,
// not on the binary value.
struct DecimalDigits {
    std::string digits;   // at least one digit, no leading zeros ("0" for zero)
    int exp10 = 0;
};

DecimalDigits shortestDecimal(double v);
