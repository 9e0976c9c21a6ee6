#pragma once
#include "logging/LogWriteErrors.h"
#include <QByteArray>
#include <QString>
#include <vector>

// Writes log files the way logging needs it: a file is opened, written and
// closed within one call, so other programs can read it between lines. A
// run writes only into the file it created: each write checks that the name
// still holds that very file, never one put in its place.
namespace LogFileWriter {

// Which file a name held when it was created (device and file number);
// not known (`known` false) where the system does not tell.
struct FileId {
    quint64 device = 0;
    quint64 number = 0;
    bool known = false;
};

struct Result {
    bool ok = false;
    bool permissionDenied = false;   // the file (or its folder) refuses writing
    bool exists = false;             // creating: the name is already taken
    bool missing = false;            // the file is not there (or its folder)
    bool replaced = false;           // the name now holds another file than the one created
    QString description;             // what failed, for the error report
    qint64 size = 0;                 // length of the file after the write
    FileId id;                       // createNew: the file created
    int linesWritten = 0;            // appendLines: lines now in the file

    void fail(const LogWriteFailure& f)
    {
        ok = false;
        permissionDenied = f.permissionDenied;
        exists = f.exists;
        missing = f.missing;
        description = f.description;
    }
};

// Creates a new file holding bytes; never replaces an existing file. A file
// that could not be written completely is removed again.
Result createNew(const QString& path, const QByteArray& bytes);

// Appends bytes to the existing file `path`, which must still be the file
// `id` (when known). A write that fails part-way is cut back, so the file
// keeps exactly what it had.
Result append(const QString& path, const FileId& id, const QByteArray& bytes);

// Appends whole lines, oldest first, one after the other, as long as they
// fit: a line that cannot be written completely is cut back and ends the
// call. linesWritten tells how many are in the file.
Result appendLines(const QString& path, const FileId& id, const std::vector<QByteArray>& lines);

// True when anything (file, folder, link, even a dangling one) has this name.
bool nameTaken(const QString& path);

// A write past the process's file-size limit (ulimit -f) fails with an error
// that logging handles, instead of the system ending the program with
// SIGXFSZ in the middle of a line. Called once at start-up.
void ignoreFileSizeLimitSignal();
}
