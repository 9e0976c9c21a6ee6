/*
 * Formats dates and times in the default locale's short formats, widening the short date's year to
 * four digits and, for the long time, putting seconds after the minutes when the short time format
 * has none.
 */
#include "core/LocaleTexts.h"
#include <QLocale>
#include <QRegularExpression>

namespace {
QString fourDigitYear(QString format)
{
    // "d/M/yy" -> "d/M/yyyy"; a format that already has four stays as it is.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}
}

namespace LocaleTexts {

QString shortDate(const QDate& d)
{
    QLocale loc;
    return loc.toString(d, fourDigitYear(loc.dateFormat(QLocale::ShortFormat)));
}

QString shortTime(const QTime& t)
{
    return QLocale().toString(t, QLocale::ShortFormat);
}

QString longTime(const QTime& t)
{
    QLocale loc;
    QString fmt = loc.timeFormat(QLocale::ShortFormat);
    // With "h:mm AP" the run of m becomes "mm:ss", which gives "h:mm:ss AP".
    if (!fmt.contains(QLatin1Char('s')))
        fmt.replace(QRegularExpression(QStringLiteral("(m+)")), QStringLiteral("\\1:ss"));
    return loc.toString(t, fmt);
}

QString generalDate(const QDateTime& dt)
{
    return shortDate(dt.date()) + QLatin1Char(' ') + longTime(dt.time());
}

QString hhmmss(const QTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }

QChar decimalPoint()
{
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}

}
