#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// Names of log files: every file of a run carries the date and time it was
// started in a "_ddmmmyyyy_hhmm" stamp before ".csv", e.g.
// "test_05Dec2026_1342.csv".
namespace LogFileNaming {

constexpr int StampedSuffixLength = 19;   // "_05Dec2026_1342.csv"

// "_05Dec2026_1342" (English month abbreviation, whatever the locale, so the
// suffix always has the same length).
QString stamp(const QDateTime& when);

// The name with ".csv" appended when it does not end in ".csv".
QString withCsv(const QString& path);

// True when the name ends in a stamp and ".csv" (the two digits where the
// stamp's year begins read "20").
bool carriesStamp(const QString& path);

// The name with its 19-character stamped suffix replaced by ".csv".
QString cutStamp(const QString& path);

// The first stamped name for `path` at `when` that `taken` does not claim:
// ".csv" appended, an old stamp replaced, then the stamp's minutes advanced
// one at a time until the name is free.
QString freeStampedName(const QString& path, const QDateTime& when,
                        const std::function<bool(const QString&)>& taken);
}
