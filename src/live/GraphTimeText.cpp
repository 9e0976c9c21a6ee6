/*
 * Converts between seconds and the elapsed-time text of the time axis, and between stored point
 * texts or axis labels and QDateTime. Numbers are read in the user's locale first and then in the
 * C locale, so both the local decimal separator and a dot are accepted. Each parser returns
 * nullopt when the text does not fit.
 */
#include "live/GraphTimeText.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace GraphTimeText {
namespace {
const QString DateLabelFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss");

// Non-finite results such as inf or nan are rejected even when a locale parses them.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
}

QString elapsed(double seconds, int decimals)
{
    if (!std::isfinite(seconds))
        return QString();
    const bool negative = seconds < 0;
    const double scale = std::pow(10.0, decimals);
    // The whole value is rounded once to the requested decimals, so 59.96 s at one decimal becomes
    // 600 tenths and shows as 0:01:00.0, not 0:00:60.0.
    const long long units = std::llround(std::fabs(seconds) * scale);
    const long long whole = units / static_cast<long long>(scale);
    const long long frac = units % static_cast<long long>(scale);
    QString s = QString::number(whole / 3600) + QLatin1Char(':')
        + QStringLiteral("%1").arg(whole / 60 % 60, 2, 10, QLatin1Char('0')) + QLatin1Char(':')
        + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (decimals > 0)
        s += QLocale().decimalPoint() + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    // A value that rounds to zero gets no minus sign, so -0.04 at one decimal shows as 0:00:00.0.
    return negative && units != 0 ? QLatin1Char('-') + s : s;
}

std::optional<double> parseElapsed(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!t.contains(QLatin1Char(':')))
        return number(t);
    const bool negative = t.startsWith(QLatin1Char('-'));
    // A leading minus applies to the whole time, so "-1:30" gives -90.
    const QStringList parts = (negative ? t.mid(1) : t).split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    double total = 0;
    for (int k = 0; k < parts.size(); ++k) {
        const bool last = k == parts.size() - 1;
        const QString part = parts[k].trimmed();
        // Signs inside the parts are refused, so "1:-30" fails.
        if (part.isEmpty() || part.startsWith(QLatin1Char('-')) || part.startsWith(QLatin1Char('+')))
            return std::nullopt;
        std::optional<double> v;
        // Only the last part may carry decimals; hours and minutes must be integers.
        if (last) {
            v = number(part);
        } else {
            bool ok = false;
            const int n = part.toInt(&ok);
            if (ok)
                v = n;
        }
        // Every part after the first must be below 60, while the leading part has no bound:
        // "75:00" gives 4500 seconds and "1:02:03.5" gives 3723.5.
        if (!v || (k > 0 && *v >= 60))
            return std::nullopt;
        total = total * 60 + *v;
    }
    return negative ? -total : total;
}

std::optional<QDateTime> pointWallClock(const QString& dateText, const QString& timeText)
{
    QLocale loc;
    // A short date format with a short year is widened to four year digits before parsing; the
    // plain short format is the fallback.
    QString fmt = loc.dateFormat(QLocale::ShortFormat);
    if (!fmt.contains(QLatin1String("yyyy")))
        fmt.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    QDate d = loc.toDate(dateText.trimmed(), fmt);
    if (!d.isValid())
        d = loc.toDate(dateText.trimmed(), QLocale::ShortFormat);
    const QTime t = QTime::fromString(timeText.trimmed(), QStringLiteral("hh:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

QString dateLabel(const QDateTime& t) { return t.toString(DateLabelFormat); }

std::optional<QDateTime> parseDateLabel(const QString& text)
{
    const QString s = text.simplified();
    // The strict format is tried first, then one without leading zeros, then one without seconds.
    for (const QString& fmt : {DateLabelFormat, QStringLiteral("M/d/yyyy h:mm:ss"),
                               QStringLiteral("MM/dd/yyyy hh:mm")}) {
        const QDateTime t = QDateTime::fromString(s, fmt);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

}
