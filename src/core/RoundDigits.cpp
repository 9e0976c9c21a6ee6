#include "core/RoundDigits.h"
#include "core/DecimalDigits.h"
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The decimal digit of d at place value 10^place (0 outside the digits).
int digitAt(const DecimalDigits& d, int place)
{
    const long index = static_cast<long>(d.exp10) - place;
    if (index < 0 || index >= static_cast<long>(d.digits.size()))
        return 0;
    return d.digits[static_cast<size_t>(index)] - '0';
}

// Adds one to a string of decimal digits.
std::string plusOne(std::string n)
{
    for (auto it = n.rbegin(); it != n.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return n;
        }
        *it = '0';
    }
    return '1' + n;
}

}

double RoundDigits(double value, int digits)
{
    if (!std::isfinite(value) || value == 0)
        return std::isfinite(value) ? 0.0 : value;
    // A double has no decimal below 10^-343 and none above 10^308.
    constexpr int NoDecimalBeyond = 350;
    if (digits > NoDecimalBeyond)
        return value;
    if (digits < -NoDecimalBeyond)
        return 0.0;
    const bool negative = value < 0;
    DecimalDigits d = shortestDecimal(std::fabs(value));
    // Scale by 10^digits on the exponent: |x| = |value| x 10^digits.
    d.exp10 += digits;

    // The whole part I of |x| (places >= 0) and whether its fraction f is
    // above or at one half.
    std::string whole;
    for (int place = d.exp10; place >= 0; --place)
        whole += static_cast<char>('0' + digitAt(d, place));
    if (whole.empty())
        whole = "0";
    const int firstFraction = digitAt(d, -1);
    bool moreFraction = false;
    for (int place = -2; place >= d.exp10 - static_cast<int>(d.digits.size()) + 1; --place)
        moreFraction = moreFraction || digitAt(d, place) != 0;
    const bool aboveHalf = firstFraction > 5 || (firstFraction == 5 && moreFraction);
    const bool atLeastHalf = firstFraction >= 5;

    // floor(x + 0.5): for x >= 0 the whole part goes up when f >= 1/2; for
    // x < 0, -I - f + 1/2 falls below -I only when f > 1/2.
    if (negative ? aboveHalf : atLeastHalf)
        whole = plusOne(whole);
    if (whole.find_first_not_of('0') == std::string::npos)
        return 0.0;

    const std::string text = (negative ? "-" : "") + whole + "e" + std::to_string(-digits);
    return std::strtod(text.c_str(), nullptr);
}
