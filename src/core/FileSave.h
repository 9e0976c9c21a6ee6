#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Saving a file so that it is on disk whole or reported as not saved.
//
// A save is done only when every byte reached the disk and the file reads
// back equal to what was meant: a full disk, a file-size limit or a write
// error half-way is a failure, never a success with a short file.
namespace FileSave {

enum class Mode {
    Replace,   // a file of that name is replaced only once the new one is complete
    NewOnly,   // the name must be free: nothing there, not even a link; never written through
};

struct Saved {
    bool ok = false;
    QFileDevice::FileError code = QFileDevice::NoError;   // what failed
    QString error;                                        // why, in words
    explicit operator bool() const { return ok; }
};

// Writes `bytes` to `path`. Replace writes a temporary file beside it and
// puts it in place only after it was written and flushed whole (the old
// file stays otherwise); NewOnly creates the file exclusively and removes it
// again when it could not be written whole. Either way the file is then read
// back and compared with `bytes`; a file that does not read back equal is a
// failed save (and is removed when this save created it).
Saved saveWhole(const QString& path, const QByteArray& bytes, Mode mode = Mode::Replace);

}
