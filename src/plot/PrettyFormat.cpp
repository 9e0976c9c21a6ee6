/*
 * Builds number text from the shortest decimal digit string of a double, from shortestDecimal.
 * Rounding half away from zero therefore acts on those decimal digits rather than on the binary
 * value. format checks decimals and finiteness, then chooses fixed or scientific text by |value|
 * against threshold; the public functions differ only in the decimal point they pass. fixedText
 * and scientificText share roundDigits, which rounds a digit string in place and reports a carry
 * into a new leading digit.
 */
#include "plot/PrettyFormat.h"
#include "core/DecimalDigits.h"
#include "core/LocaleTexts.h"
#include <cmath>
#include <string>

namespace {

// Keeps `keep` digits of `digits` (keep may be <= 0), rounding half away
// from zero. Returns true if the rounding carried into a new leading digit.
bool roundDigits(std::string& digits, int keep)
{
    if (keep < 0) {
        digits = "0";
        return false;
    }
    // A short string is padded with zeros, so after this call the string always has exactly `keep`
    // digits, or keep + 1 after a carry.
    if (static_cast<int>(digits.size()) <= keep) {
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
        return false;
    }
    // Only the first dropped digit decides: "1249" keeping 2 gives "12", and "125" keeping 2 gives
    // "13".
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (!up)
        return false;
    // The carry runs through nines: "996" keeping 2 gives "99", which becomes "00" and then "100",
    // returning true.
    int i = keep - 1;
    while (i >= 0) {
        if (digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
            --i;
        } else {
            digits[static_cast<size_t>(i)] += 1;
            return false;
        }
    }
    digits.insert(digits.begin(), '1');
    return true;
}

QString fixedText(double value, int decimals, QChar point)
{
    DecimalDigits d = shortestDecimal(value);
    std::string intPart, frac;
    // Zero has no digits to place: "0" followed by `decimals` zeros.
    if (value == 0) {
        intPart = "0";
        frac.assign(static_cast<size_t>(decimals), '0');
    } else {
        // Digits kept: those with place value >= 10^-decimals.
        const int keep = d.exp10 + 1 + decimals;
        std::string digits = d.digits;
        int exp10 = d.exp10;
        // With keep == 0 the leading digit is the first dropped one. For example, 0.006 at 2
        // decimals has exp10 -3 and keep 0, and gives "1" at place 10^-2, that is "0.01"; 0.004
        // gives "0.00".
        if (keep <= 0) {
            // Rounds to 0, or up to one unit of the last place.
            const bool up = keep == 0 && digits[0] >= '5';
            digits = up ? "1" : "0";
            exp10 = -decimals;
            if (!up)
                exp10 = 0;
        } else if (roundDigits(digits, keep)) {
            exp10 += 1;
        }
        // Place the point: digits[0] has place value 10^exp10.
        const int intDigits = exp10 + 1;
        std::string all;
        if (intDigits <= 0) {
            all = std::string(static_cast<size_t>(-intDigits), '0') + digits;
            intPart = "0";
            frac = all;
        } else {
            if (static_cast<int>(digits.size()) < intDigits)
                digits.append(static_cast<size_t>(intDigits) - digits.size(), '0');
            intPart = digits.substr(0, static_cast<size_t>(intDigits));
            frac = digits.substr(static_cast<size_t>(intDigits));
        }
        // The fraction is cut or padded to exactly `decimals` digits.
        frac.resize(static_cast<size_t>(decimals), '0');
    }
    // A negative value that rounds to all zeros prints no sign: -0.004 at 2 decimals gives "0.00".
    bool allZero = intPart.find_first_not_of('0') == std::string::npos
        && frac.find_first_not_of('0') == std::string::npos;
    QString out;
    if (value < 0 && !allZero)
        out += QLatin1Char('-');
    out += QString::fromStdString(intPart);
    if (decimals > 0)
        out += point + QString::fromStdString(frac);
    return out;
}

// For example, 1250 at 3 decimals has digits "125" and exp10 3; they are padded to "1250", the
// trailing zeros are trimmed, and the text is "1.25e+3".
QString scientificText(double value, int decimals, QChar point)
{
    std::string mant;
    int exp10 = 0;
    if (value == 0) {
        mant = "0";
    } else {
        DecimalDigits d = shortestDecimal(value);
        mant = d.digits;
        exp10 = d.exp10;
        // After a carry the extra digit is cut: 9.96e-5 at 1 decimal gives "100", then "10", then
        // exp -4, so the text is "1e-4".
        if (roundDigits(mant, 1 + decimals)) {
            exp10 += 1;
            mant.resize(static_cast<size_t>(1 + decimals));
        }
    }
    // Trailing zeros go, so the mantissa has at most `decimals` decimals, and none when they are
    // all zero ("4e-5").
    std::string frac = mant.substr(1);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    out += QLatin1Char(mant[0]);
    if (!frac.empty())
        out += point + QString::fromStdString(frac);
    out += exp10 < 0 ? QStringLiteral("e-") : QStringLiteral("e+");
    out += QString::number(std::abs(exp10));
    return out;
}

QString format(double value, int decimals, double threshold, QChar point)
{
    if (decimals < 0 || decimals > 11)
        return QString();
    // Infinities and NaN take QString::number's text.
    if (!std::isfinite(value))
        return QString::number(value);
    // With a positive threshold, zero goes to scientific and gives "0e+0".
    if (std::fabs(value) >= threshold)
        return fixedText(value, decimals, point);
    return scientificText(value, decimals, point);
}

}

QString PrettyFormat(double value, int decimals, double threshold)
{
    return format(value, decimals, threshold, LocaleTexts::decimalPoint());
}

QString PrettyFormatC(double value, int decimals, double threshold)
{
    return format(value, decimals, threshold, QLatin1Char('.'));
}

QString roundedDecimalText(double value, int decimals)
{
    // Allows up to 15 places; outside that range, or for a non-finite value, the text falls back
    // to six fixed decimals.
    if (decimals < 0 || decimals > 15 || !std::isfinite(value))
        return QString::number(value, 'f', 6);
    return fixedText(value, decimals, QLatin1Char('.'));
}
