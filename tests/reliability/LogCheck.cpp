/*
 * Checks a folder of logs file by file. checkFolder walks its *.csv files in name order and passes
 * each to checkFile with one shared Report and one shared set of seen points, so a point repeated
 * across files is caught as well as one repeated within a file. checkFile reads the whole file and
 * demands CR LF line ends, a header and a legend. It then parses each data line against the
 * legend's field count and a rising stamp. Finally it loads the file through SavedLogReader and
 * compares the row count.
 */
#include "LogCheck.h"
#include "logging/SavedLogReader.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace LogCheck {

namespace {
const QByteArray Separator(", ");
const QByteArray CrLf("\r\n");
constexpr int ReaderBufferSize = 10000;
}

void checkFile(const QString& path, Report& report, QSet<QString>& seen)
{
    const QString name = QFileInfo(path).fileName();
    auto problem = [&](const QString& what) { report.problems << name + QStringLiteral(": ") + what; };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem(QStringLiteral("cannot be read"));
        return;
    }
    const QByteArray text = f.readAll();
    ++report.files;
    // A file that does not end in CR LF stops here, so none of its lines are added to dataLines.
    if (!text.endsWith(CrLf)) {
        problem(QStringLiteral("the last line is not whole"));
        return;
    }
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();   // after the final line break
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // After the split on LF, each line must end in CR and hold no other CR.
        if (!lines[i].endsWith('\r') || lines[i].chopped(1).contains('\r')) {
            problem(QStringLiteral("line %1 is not ended by CR LF").arg(i + 1));
            return;
        }
        lines[i].chop(1);
    }
    if (lines.isEmpty() || !lines[0].startsWith("RX410")) {
        problem(QStringLiteral("no header"));
        return;
    }
    // The second line is the file's time zero; together with the stamp it keys each point in seen,
    // so one stamp under two time zeros counts as two points.
    const QByteArray timeZero = lines.size() > 1 ? lines[1] : QByteArray();
    qsizetype legend = 0;
    while (legend < lines.size() && !lines[legend].startsWith("TimeStamp,"))
        ++legend;
    if (legend == lines.size()) {
        problem(QStringLiteral("no legend"));
        return;
    }
    const qsizetype fields = lines[legend].split(',').size();
    // last starts at -1, so a first stamp of 0 passes the rising check.
    double last = -1;
    long long dataLines = 0;
    for (qsizetype i = legend + 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(',');
        bool ok = false;
        const double stamp = parts[0].trimmed().toDouble(&ok);
        if (parts.size() != fields || !ok) {
            problem(QStringLiteral("line %1 does not parse: %2").arg(i + 1).arg(QString::fromLatin1(lines[i])));
            // A line that does not parse is neither counted nor put into seen.
            continue;
        }
        if (stamp <= last)
            problem(QStringLiteral("line %1: the stamp %2 does not follow %3").arg(i + 1).arg(stamp).arg(last));
        last = stamp;
        const QString point = QString::fromLatin1(timeZero) + QLatin1Char('|') + QString::fromLatin1(parts[0]);
        if (seen.contains(point))
            problem(QStringLiteral("line %1 repeats a point logged before").arg(i + 1));
        seen.insert(point);
        ++dataLines;
    }
    report.dataLines += dataLines;

    const SavedLogReader::Result r =
        SavedLogReader::readFile(path, QStringLiteral("RX410"), QString::fromLatin1(Separator), ReaderBufferSize);
    // The reader runs even for a file with no data lines, but its outcome is judged only once
    // there is data.
    if (dataLines == 0)
        return;   // a file cut off before its first point
    if (r.outcome != SavedLogReader::Outcome::Loaded)
        problem(QStringLiteral("does not load (outcome %1) %2").arg(int(r.outcome)).arg(r.description));
    else if (r.skippedRows != 0 || r.rows != dataLines)
        problem(QStringLiteral("loads %1 rows, %2 skipped, of %3 lines").arg(r.rows).arg(r.skippedRows).arg(dataLines));
}

Report checkFolder(const QString& folder)
{
    Report report;
    QSet<QString> seen;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        checkFile(dir.filePath(name), report, seen);
    return report;
}

}
