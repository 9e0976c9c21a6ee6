/*
 * Parses a typed number in the C form first, then in the system locale. Group separators are
 * refused, and so are non-finite results and any letter except e.
 */
#include "sensor/TypedNumber.h"
#include <QLocale>
#include <cmath>

namespace {
std::optional<double> parseIn(QLocale locale, const QString& text)
{
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
}

std::optional<double> typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Words a parser may take for a number are never one here.
    for (QChar c : t)
        if (c.isLetter() && c.toLower() != QLatin1Char('e'))
            return std::nullopt;
    // Trying C first means "1.5" reads the same on every system; the locale is tried only when
    // that fails, as for "1,5" with a comma decimal separator.
    if (auto v = parseIn(QLocale::c(), t))
        return v;
    return parseIn(QLocale(), t);
}
