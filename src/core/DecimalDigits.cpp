/*
 * Splits std::to_chars' shortest scientific form of |v| at the 'e': 1.25e+02 gives digits "125"
 * and exp10 2. The sign is dropped.
 */
#include "core/DecimalDigits.h"
#include <charconv>
#include <cmath>

DecimalDigits shortestDecimal(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    DecimalDigits d;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    d.exp10 = std::stoi(s.substr(e + 1));
    return d;
}
