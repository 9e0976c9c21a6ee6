#pragma once
#include <QByteArray>
#include <QString>

// Writes log files the way logging needs it: a file is opened, written and
// closed within one call, so other programs can read it between lines.
namespace LogFileWriter {

struct Result {
    bool ok = false;
    bool permissionDenied = false;   // the file (or its folder) refuses writing
    bool exists = false;             // creating: the name is already taken
    QString description;             // what failed, for the error report
    qint64 size = 0;                 // length of the file after a successful write
};

// Appends bytes to a file, creating it when missing. A write that fails
// part-way is cut back, so the file keeps exactly the lines it had.
Result append(const QString& path, const QByteArray& bytes);

// Creates a new file holding bytes; never replaces an existing file.
Result createNew(const QString& path, const QByteArray& bytes);

// True when anything (file, folder, link, even a dangling one) has this name.
bool nameTaken(const QString& path);

// Length of an existing file, 0 when missing.
qint64 fileLength(const QString& path);
}
