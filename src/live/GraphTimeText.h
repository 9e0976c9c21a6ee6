#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Texts of the graph's time axis: elapsed times since Time = 0 written as
// hours (at least one digit), minutes and seconds, and the wall-clock
// date-time of the axis ends.
namespace GraphTimeText {
// "1:02:03"; with decimals > 0 the seconds carry that many decimals
// ("0:00:01.5"). Negative times get a leading "-".
QString elapsed(double seconds, int decimals = 0);
// Reads "h:mm:ss", "m:ss" (each with optional decimal seconds) or a plain
// number of seconds.
std::optional<double> parseElapsed(const QString& text);

// The date-time of a stored point from its date text (system short date)
// and time text ("hh:mm:ss").
std::optional<QDateTime> pointWallClock(const QString& dateText, const QString& timeText);
// "mm/dd/yyyy hh:mm:ss" for lblDateMin and lblDateMax, and back.
QString dateLabel(const QDateTime& t);
std::optional<QDateTime> parseDateLabel(const QString& text);
}
