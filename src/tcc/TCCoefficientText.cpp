/*
 * Converts coefficient box texts to values and values back to box texts. Parsing tries the
 * locale's format first, then the C locale. The text builders take their decimal counts from
 * shortestDecimal and write the text with PrettyFormat.
 */
#include "tcc/TCCoefficientText.h"
#include "core/DecimalDigits.h"
#include "link/Codecs.h"
#include "plot/PrettyFormat.h"
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace TCCoefficientText {

namespace {
constexpr int MaxDecimals = 11;   // the most the number formatter writes
constexpr int StoredDigits = 7;   // significant digits of the sensor's 4-byte float
constexpr double ScientificBelow = 0.1;
}

bool isIncomplete(const QString& text)
{
    const QString point = QLocale().decimalPoint();
    for (const QString& p : {QStringLiteral("."), point})
        if (text == QStringLiteral("-") || text == p || text == QStringLiteral("-") + p)
            return true;
    return false;
}

std::optional<double> parse(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    // Falling back to the C locale lets "." work as the decimal point whatever the user's locale
    // uses.
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int decimalsOf(double v)
{
    if (v == 0 || !std::isfinite(v))
        return 0;
    const DecimalDigits d = shortestDecimal(v);
    // Decimals are the digit count minus one minus the exponent, so 0.125 (digits "125", exp10 -1)
    // gives 3, and 1500 (digits "15", exp10 3) gives -2, clamped to 0.
    return std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exp10);
}

std::optional<StoredCoefficient> asStored(double value)
{
    double held = 0;
    try {
        // A value with no 4-byte form throws here and becomes nullopt.
        held = FloatAsStored(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Zero is handled before shortestDecimal, so it never needs an exponent.
    if (held == 0)
        return StoredCoefficient{0, PrettyFormat(0, StoredDigits, 0)};
    const int exp10 = shortestDecimal(held).exp10;
    // Seven significant digits less those before the point: held 123.4567 with exp10 2 gives 4
    // decimals, and 0.5 with exp10 -1 gives 7.
    const int decimals = std::clamp(StoredDigits - 1 - exp10, 0, MaxDecimals);
    // Below 0.1 the scientific form carries the seven digits.
    return StoredCoefficient{held, PrettyFormat(held, std::fabs(held) >= ScientificBelow ? decimals : StoredDigits - 1,
                                                ScientificBelow)};
}

QString stepped(double value, double delta)
{
    // Value 1.5 stepped by 0.01 takes max(1, 2) = 2 decimals and gives "1.51".
    const int decimals = std::min(MaxDecimals, std::max(decimalsOf(value), decimalsOf(delta)));
    return PrettyFormat(value + delta, decimals, 0);
}

}
