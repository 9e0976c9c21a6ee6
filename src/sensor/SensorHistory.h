#pragma once
#include "core/ByteBuffer.h"
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Who changed which sensor, when, and what the memory was before and after.
//
// Every write the writer makes leaves one record, a JSON object on one line,
// appended (and flushed) to <data dir>/history/<serial>.jsonl, the serial
// being the one the write's backup is named after. The image sent is kept as
// a sensor file in <data dir>/backups/written/ with its SHA-256 in the record.
//
// A write is marked begun before the begin-write, by a small file in
// <data dir>/history/unended/, and that mark is removed once the write has
// ended (its read-back compared, or where it stopped) and its record is
// appended. A mark still there at the next start is a write the program did
// not live to finish.
//
// Nothing here ever stops or fails a write: what could not be kept is
// returned as lines for the caller to report.
namespace SensorHistory {

inline constexpr const char* Folder = "history";
inline constexpr const char* UnendedFolder = "history/unended";
inline constexpr const char* WrittenFolder = "backups/written";
inline constexpr const char* Extension = "jsonl";

// One write, as the writer knows it before the begin-write.
struct Write {
    QString serial;           // what the backup is named after
    int port = 0;
    QString operation;        // what the caller named the write ("Save Memory", ...)
    int expertLevel = 0;
    int boxFirmware = 0;
    QString boxSensorSerial;  // what the box reports for the port
    QDateTime began;
    QString backupPath;       // the backup of the memory before (absolute)
    ByteBuffer before;        // the memory before (what the backup holds)
    ByteBuffer image;         // the image sent
    // Filled by begin():
    QString writtenPath;      // the image sent, kept (empty: not kept)
    QString sha256;           // of the image sent, hex
    QString markPath;         // the mark of the write begun (empty: none)
};

// How the write ended.
struct Ending {
    QString outcome;          // SensorText::History::Written / Failed
    QString verify;           // equal, differs at byte N, not read, not reached
    QStringList lines;        // the result lines the memory log shows
    QDateTime ended;
};

// The name of the history file of a serial number.
QString historyPath(const QString& dataDir, const QString& serial);

// Keeps the image sent and marks the write begun. The lines: what could not
// be kept (the write goes on regardless).
QStringList begin(const QString& dataDir, Write& w);

// Appends the write's record and removes its mark. The lines: what could
// not be kept. The mark stays when the record could not be appended.
QStringList end(const QString& dataDir, const Write& w, const Ending& e);

// The record of a write, as appended.
QJsonObject record(const QString& dataDir, const Write& w, const Ending& e);

// Reading: each line that is no JSON object (cut short, damaged) is
// skipped and named in `skipped`.
struct Read {
    QList<QJsonObject> records;
    QStringList skipped;
    QString error;            // the file could not be opened (empty: read)
};
Read read(const QString& path);

// A write begun and never ended.
struct Unended {
    QString markPath;
    QString serial;
    int port = 0;
    QString operation;
    QDateTime began;
    QString backup;           // relative to the data directory
    QString written;          // relative to the data directory
};
struct UnendedScan {
    QList<Unended> found;
    QStringList skipped;      // marks that could not be read
};
UnendedScan unended(const QString& dataDir);

// Records an unended write in its sensor's history and removes its mark;
// the lines: what could not be done (the mark stays then).
QStringList settle(const QString& dataDir, const Unended& u, const QDateTime& now);

}
