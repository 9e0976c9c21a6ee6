/*
 * Keeps a history of sensor writes for each serial number, one JSON line per write, and a mark
 * file for each write in progress. begin keeps a copy of the image sent, hashes it and saves the
 * mark. end appends the full record and only then removes the mark, so a write the program never
 * finished still has its mark when unended() scans at the next start. settle turns such a leftover
 * mark into an "unended" line in the same history file and removes the mark. read parses a history
 * file line by line and skips overlong, cut-short or non-object lines instead of failing.
 */
#include "sensor/SensorHistory.h"
#include "core/FileSave.h"
#include "core/PlainFile.h"
#include "sensor/RecordDifference.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorTexts.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace SensorHistory {

namespace {
// A history line longer than this is no record of a write.
constexpr qint64 MaxLine = 1 << 20;
// A mark is a few hundred bytes.
constexpr qint64 MaxMark = 64 * 1024;

// Paths are stored relative to the data directory and with '/' separators on every platform. An
// empty path, meaning nothing was kept, stays empty.
QString relative(const QString& dataDir, const QString& path)
{
    return path.isEmpty() ? QString() : QDir::fromNativeSeparators(QDir(dataDir).relativeFilePath(path));
}

// Millisecond ISO stamps are used, the same form that unended() parses back with
// Qt::ISODateWithMs.
QString stamp(const QDateTime& t) { return t.toString(Qt::ISODateWithMs); }

QJsonArray array(const QStringList& lines)
{
    QJsonArray a;
    for (const QString& l : lines)
        a.append(l);
    return a;
}

QString baseName(const Write& w)
{
    // Uses the backup's file-name scheme with a placeholder extension and keeps everything before
    // the last dot. The kept image and the mark therefore share the backup's stem for the same
    // serial, time and port.
    return QFileInfo(SensorBackup::fileName(w.serial, w.began, w.port, QStringLiteral("x"))).completeBaseName();
}

// Appends one line to `path` (made with its folder when missing, never
// through a link) and flushes it.
bool appendLine(const QString& path, const QByteArray& line, QString& error)
{
    // mkpath also succeeds when the folder is already there. On failure the error holds the
    // folder's path rather than a system message.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        error = QDir::toNativeSeparators(QFileInfo(path).path());
        return false;
    }
    QFile f;
    if (!PlainFile::openAppend(f, path, error))
        return false;
    // The line break goes out in the same write as the record. A last line without it therefore
    // marks a record cut short, and read() relies on that.
    const QByteArray whole = line + '\n';
    // The flush makes the record reach the file before the caller goes on, for example before
    // end() removes the mark.
    if (f.write(whole) != whole.size() || !f.flush()) {
        error = f.errorString();
        return false;
    }
    return true;
}

QJsonObject markOf(const QString& dataDir, const Write& w)
{
    // The mark holds exactly what settle needs for a record of a write that never ended: the time,
    // serial, port, operation and the two kept files.
    return QJsonObject{{QStringLiteral("began"), stamp(w.began)},
                       {QStringLiteral("serial"), w.serial},
                       {QStringLiteral("port"), w.port},
                       {QStringLiteral("operation"), w.operation},
                       {QStringLiteral("backup"), relative(dataDir, w.backupPath)},
                       {QStringLiteral("written"), relative(dataDir, w.writtenPath)}};
}
}

QString historyPath(const QString& dataDir, const QString& serial)
{
    return QDir(dataDir).filePath(QString::fromLatin1(Folder) + QLatin1Char('/') + SensorBackup::safeName(serial)
                                  + QLatin1Char('.') + QString::fromLatin1(Extension));
}

QStringList begin(const QString& dataDir, Write& w)
{
    QStringList problems;
    // The hash is taken over the full ByteBuffer::Size bytes of the image sent. It is stored as
    // lowercase hex in the record's writtenSha256.
    w.sha256 = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(w.image.data()), ByteBuffer::Size),
                                 QCryptographicHash::Sha256)
            .toHex());
    const SensorBackup::Written kept =
        SensorBackup::writeNew(dataDir, WrittenFolder, baseName(w) + QStringLiteral("_written.") + SensorText::FileExtension,
                               w.image);
    // Failing to keep the image does not stop the write. writtenPath stays empty, so the mark's
    // and the record's "written" fields are empty too.
    if (kept.path.isEmpty())
        problems << SensorText::historyNotKept(SensorText::HistoryImage, kept.error);
    w.writtenPath = kept.path;

    const QDir dir(dataDir);
    const QString folder = dir.filePath(QString::fromLatin1(UnendedFolder));
    // Without the folder no mark is made and markPath stays empty, so end() has no mark to remove.
    if (!QDir().mkpath(folder)) {
        problems << SensorText::historyNotKept(SensorText::HistoryBegun, QDir::toNativeSeparators(folder));
        return problems;
    }
    const QByteArray mark = QJsonDocument(markOf(dataDir, w)).toJson(QJsonDocument::Compact);
    QString path = QDir(folder).filePath(baseName(w) + QStringLiteral(".json"));
    // When a mark of that name already exists, the suffixes _2 to _999 are tried in turn. If all
    // are taken the loop stops at _999, NewOnly refuses that name, and the refusal is returned as
    // a problem.
    for (int k = 2; PlainFile::taken(path) && k < 1000; ++k)
        path = QDir(folder).filePath(baseName(w) + QStringLiteral("_%1.json").arg(k));
    // NewOnly keeps one write's mark from ever replacing another write's mark.
    const FileSave::Saved saved = FileSave::saveWhole(path, mark, FileSave::Mode::NewOnly);
    if (!saved)
        problems << SensorText::historyNotKept(SensorText::HistoryBegun, saved.error);
    else
        w.markPath = path;
    return problems;
}

QJsonObject record(const QString& dataDir, const Write& w, const Ending& e)
{
    // Unlike the mark, the record also carries the box's details, the expert level, the hash of
    // the image sent, the result lines and the byte changes.
    return QJsonObject{
        {QStringLiteral("time"), stamp(w.began)},
        {QStringLiteral("ended"), stamp(e.ended)},
        {QStringLiteral("serial"), w.serial},
        {QStringLiteral("port"), w.port},
        {QStringLiteral("boxFirmware"), w.boxFirmware},
        {QStringLiteral("boxSensorSerial"), w.boxSensorSerial.trimmed()},
        {QStringLiteral("operation"), w.operation},
        {QStringLiteral("expertLevel"), w.expertLevel},
        {QStringLiteral("backup"), relative(dataDir, w.backupPath)},
        {QStringLiteral("written"), relative(dataDir, w.writtenPath)},
        {QStringLiteral("writtenSha256"), w.sha256},
        {QStringLiteral("outcome"), e.outcome},
        {QStringLiteral("verify"), e.verify},
        {QStringLiteral("result"), array(e.lines)},
        // From the memory before (the backup) to the image sent.
        {QStringLiteral("changes"), array(RecordDifference::between(w.before, w.image))},
    };
}

QStringList end(const QString& dataDir, const Write& w, const Ending& e)
{
    QStringList problems;
    QString error;
    if (!appendLine(historyPath(dataDir, w.serial), QJsonDocument(record(dataDir, w, e)).toJson(QJsonDocument::Compact),
                    error)) {
        problems << SensorText::historyNotKept(SensorText::HistoryRecord, error);
        return problems;   // the mark says the write was begun
    }
    // The mark goes only after the record was appended. If the program dies between the two, the
    // next scan still finds the mark. Removing it first would leave a write with neither record
    // nor mark.
    if (!w.markPath.isEmpty() && !QFile::remove(w.markPath))
        problems << SensorText::historyNotKept(SensorText::HistoryEnded, QDir::toNativeSeparators(w.markPath));
    return problems;
}

Read read(const QString& path)
{
    Read r;
    QFile f(path);
    // A link is refused and reported by its path. Any other open failure is reported with the
    // system's message.
    if (PlainFile::isLink(path) || !f.open(QIODevice::ReadOnly)) {
        r.error = PlainFile::isLink(path) ? QDir::toNativeSeparators(path) : f.errorString();
        return r;
    }
    const QString shown = QFileInfo(path).fileName();
    // n counts every physical line, blank and overlong ones included, so the number in a skipped
    // note is the line's number in the file.
    for (int n = 1; !f.atEnd(); ++n) {
        QByteArray line = f.readLine(MaxLine);
        const bool whole = line.endsWith('\n');
        // A chunk with no line break while more data follows means the line is longer than
        // MaxLine. The inner loop discards chunks until that line's break, so n still advances by
        // one.
        if (!whole && !f.atEnd()) {   // longer than any record: skip the rest of it
            while (!f.atEnd() && !line.endsWith('\n'))
                line = f.readLine(MaxLine);
            r.skipped << SensorText::historyLineSkipped(shown, n);
            continue;
        }
        // Blank lines, such as a trailing empty line, are passed over without a note.
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
        // A last line without its line break was cut short while written.
        if (!whole || pe.error != QJsonParseError::NoError || !doc.isObject())
            r.skipped << SensorText::historyLineSkipped(shown, n);
        else
            r.records << doc.object();
    }
    return r;
}

UnendedScan unended(const QString& dataDir)
{
    UnendedScan scan;
    // Without the unended folder no write was ever marked begun, so the scan is empty.
    const QDir dir(QDir(dataDir).filePath(QString::fromLatin1(UnendedFolder)));
    if (!dir.exists())
        return scan;
    // Only files are listed, hidden ones included, sorted by name so the marks come in a fixed
    // order.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = dir.filePath(name);
        QFile f(path);
        QJsonParseError pe{};
        QJsonDocument doc;
        // A link or an unopenable mark leaves doc null. The read is capped at MaxMark, so a larger
        // file parses as damaged JSON. Both end up skipped below.
        if (!PlainFile::isLink(path) && f.open(QIODevice::ReadOnly))
            doc = QJsonDocument::fromJson(f.read(MaxMark), &pe);
        const QJsonObject o = doc.object();
        // A mark with no serial cannot be settled, because the history file is chosen by serial.
        if (doc.isNull() || !doc.isObject() || o.value(QStringLiteral("serial")).toString().isEmpty()) {
            scan.skipped << SensorText::historyLineSkipped(name, 1);
            continue;
        }
        Unended u;
        u.markPath = path;
        u.serial = o.value(QStringLiteral("serial")).toString();
        // Missing fields become 0, empty strings or an invalid date rather than refusing the mark.
        u.port = o.value(QStringLiteral("port")).toInt();
        u.operation = o.value(QStringLiteral("operation")).toString();
        u.began = QDateTime::fromString(o.value(QStringLiteral("began")).toString(), Qt::ISODateWithMs);
        u.backup = o.value(QStringLiteral("backup")).toString();
        u.written = o.value(QStringLiteral("written")).toString();
        scan.found << u;
    }
    return scan;
}

QStringList settle(const QString& dataDir, const Unended& u, const QDateTime& now)
{
    // The settled record has "found" where a normal record has "ended", and an Unended outcome.
    // The mark holds no images, so there is no hash and no changes.
    const QJsonObject o{{QStringLiteral("time"), stamp(u.began)},
                        {QStringLiteral("found"), stamp(now)},
                        {QStringLiteral("serial"), u.serial},
                        {QStringLiteral("port"), u.port},
                        {QStringLiteral("operation"), u.operation},
                        {QStringLiteral("backup"), u.backup},
                        {QStringLiteral("written"), u.written},
                        {QStringLiteral("outcome"), SensorText::History::Unended}};
    QString error;
    if (!appendLine(historyPath(dataDir, u.serial), QJsonDocument(o).toJson(QJsonDocument::Compact), error))
        return {SensorText::historyNotKept(SensorText::HistoryRecord, error)};
    // The mark is removed only after the record was appended. When appending fails, the mark stays
    // and the next scan offers it again.
    if (!QFile::remove(u.markPath))
        return {SensorText::historyNotKept(SensorText::HistoryEnded, QDir::toNativeSeparators(u.markPath))};
    return {};
}

}
