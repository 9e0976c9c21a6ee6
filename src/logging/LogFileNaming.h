#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// Names of log files: every file of a run carries the date and time it was
// started in a "_ddmmmyyyy_hhmm" stamp before ".csv", e.g.
// "test_05Dec2026_1342.csv". The first file of a minute has the plain stamp;
// later files of the same minute are told apart by a counter after it
// ("test_05Dec2026_1342_2.csv", "_3", ...), never by a minute that has not
// come yet.
namespace LogFileNaming {

constexpr int StampedSuffixLength = 19;   // "_05Dec2026_1342.csv"
constexpr int FirstCounter = 2;
constexpr int MaxCounter = 100000;        // only keeps a broken `taken` from spinning

// "_05Dec2026_1342" (English month abbreviation, whatever the locale, so the
// suffix always has the same length).
QString stamp(const QDateTime& when);

// The name with ".csv" appended when it does not end in ".csv".
QString withCsv(const QString& path);

// Length of the stamped suffix the name ends in (stamp, counter and ".csv"),
// 0 when it carries none. A plain stamp is recognised by the two digits where
// its year begins reading "20"; a counted one by its whole form.
int stampedSuffixLength(const QString& path);
bool carriesStamp(const QString& path);

// The name with its stamped suffix replaced by ".csv"; a name without one
// loses its last 19 characters.
QString cutStamp(const QString& path);

// The first stamped name for `path` at `when` that `taken` does not claim:
// ".csv" appended, an old stamp replaced, then a counter when the plainly
// stamped name is taken.
QString freeStampedName(const QString& path, const QDateTime& when,
                        const std::function<bool(const QString&)>& taken);
}
