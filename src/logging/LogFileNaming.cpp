/*
 * Builds and recognises stamped log-file names. stampedSuffixLength finds an existing stamp: a
 * counted one by regex, a plain one by its year digits. cutStamp strips that stamp, and
 * freeStampedName combines these with the caller's `taken` test to pick the first unclaimed name.
 */
#include "logging/LogFileNaming.h"
#include "logging/LoggingTexts.h"
#include <QLocale>
#include <QRegularExpression>

namespace LogFileNaming {

QString stamp(const QDateTime& when)
{
    // The C locale gives three English month letters, so with ".csv" the suffix is always 19
    // characters.
    return QLocale::c().toString(when, QStringLiteral("_ddMMMyyyy_HHmm"));
}

QString withCsv(const QString& path)
{
    return path.endsWith(LoggingTexts::CsvExtension) ? path : path + LoggingTexts::CsvExtension;
}

int stampedSuffixLength(const QString& path)
{
    static const QRegularExpression counted(QStringLiteral("_\\d\\d[A-Z][a-z][a-z]\\d{4}_\\d{4}_\\d+\\.csv$"));
    const QRegularExpressionMatch m = counted.match(path);
    if (m.hasMatch())
        return static_cast<int>(m.capturedLength());
    // In "x_05Dec2026_1342.csv", size minus 13 lands on the "20" of 2026.
    if (path.size() >= StampedSuffixLength && path.mid(path.size() - 13, 2) == QLatin1String("20"))
        return StampedSuffixLength;
    return 0;
}

bool carriesStamp(const QString& path) { return stampedSuffixLength(path) > 0; }

QString cutStamp(const QString& path)
{
    const int n = stampedSuffixLength(path);
    const int cut = n > 0 ? n : StampedSuffixLength;
    if (path.size() < cut)
        return withCsv(path);
    return path.left(path.size() - cut) + LoggingTexts::CsvExtension;
}

QString freeStampedName(const QString& path, const QDateTime& when,
                        const std::function<bool(const QString&)>& taken)
{
    QString name = withCsv(path);
    if (carriesStamp(name))
        name = cutStamp(name);
    // withCsv guarantees the ".csv" ending, so dropping its length leaves the bare name.
    const QString stamped = name.left(name.size() - LoggingTexts::CsvExtension.size()) + stamp(when);
    QString candidate = stamped + LoggingTexts::CsvExtension;
    // If every counter up to MaxCounter is taken, the last candidate is returned anyway.
    for (int n = FirstCounter; n <= MaxCounter && taken(candidate); ++n)
        candidate = stamped + QLatin1Char('_') + QString::number(n) + LoggingTexts::CsvExtension;
    return candidate;
}

}
