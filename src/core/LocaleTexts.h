#pragma once
#include <QDateTime>
#include <QString>

// Date, time and number texts of the system locale (QLocale default).
// Short dates always carry a four-digit year.
namespace LocaleTexts {
QString shortDate(const QDate& d);
QString shortTime(const QTime& t);     // hours and minutes
QString longTime(const QTime& t);      // with seconds
QString generalDate(const QDateTime& dt);   // short date, space, long time
QString hhmmss(const QTime& t);        // "hh:mm:ss", 24-hour
QChar decimalPoint();
}
