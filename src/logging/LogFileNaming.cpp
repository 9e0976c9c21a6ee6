#include "logging/LogFileNaming.h"
#include "logging/LoggingTexts.h"
#include <QLocale>

namespace LogFileNaming {

QString stamp(const QDateTime& when)
{
    return QLocale::c().toString(when, QStringLiteral("_ddMMMyyyy_HHmm"));
}

QString withCsv(const QString& path)
{
    return path.endsWith(LoggingTexts::CsvExtension) ? path : path + LoggingTexts::CsvExtension;
}

bool carriesStamp(const QString& path)
{
    return path.size() >= StampedSuffixLength
        && path.mid(path.size() - 13, 2) == QLatin1String("20");
}

QString cutStamp(const QString& path)
{
    if (path.size() < StampedSuffixLength)
        return withCsv(path);
    return path.left(path.size() - StampedSuffixLength) + LoggingTexts::CsvExtension;
}

QString freeStampedName(const QString& path, const QDateTime& when,
                        const std::function<bool(const QString&)>& taken)
{
    QString name = withCsv(path);
    if (carriesStamp(name))
        name = cutStamp(name);
    const QString base = name.left(name.size() - LoggingTexts::CsvExtension.size());
    QDateTime t = when;
    QString candidate = base + stamp(t) + LoggingTexts::CsvExtension;
    // A day of minutes is far more than any run can need; the bound only
    // keeps a broken `taken` from spinning forever.
    for (int i = 0; i < 24 * 60 && taken(candidate); ++i) {
        t = t.addSecs(60);
        candidate = base + stamp(t) + LoggingTexts::CsvExtension;
    }
    return candidate;
}

}
