/*
 * Reads field text as a number, first in the default locale and then in the C locale, refusing
 * group separators and values that are not finite.
 */
#include "core/NumericInput.h"
#include <QLocale>
#include <cmath>

namespace {
std::optional<double> readIn(QLocale locale, const QString& text)
{
    // With group separators refused, "1,000" fails under the C locale instead of reading as 1000.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}
}

std::optional<double> parseTypedNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::optional<double> v = readIn(QLocale(), t);
    if (!v)
        v = readIn(QLocale::c(), t);
    // The readers take "nan" and "inf" as numbers; a field never does.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}
