#include "core/FileSave.h"
#include "core/CoreTexts.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace FileSave {

namespace {

Saved failed(QFileDevice::FileError code, const QString& error)
{
    Saved s;
    s.code = code == QFileDevice::NoError ? QFileDevice::WriteError : code;
    s.error = error.isEmpty() ? CoreText::FileNotWhole : error;
    return s;
}

Saved failedOn(const QFileDevice& f) { return failed(f.error(), f.errorString()); }

// Writes and flushes every byte: a buffered write can report all bytes taken
// while the disk refused them, so the flush is what proves they were written.
bool writeAll(QFileDevice& f, const QByteArray& bytes)
{
    return f.write(bytes) == bytes.size() && f.flush() && f.error() == QFileDevice::NoError;
}

// What `path` holds now equals `bytes` (read with a limit, so a file grown
// by someone else is not read whole into memory).
bool readsBackAs(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray back = f.read(bytes.size() + 1);
    return f.error() == QFileDevice::NoError && back == bytes;
}

Saved replace(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failedOn(f);
    if (!writeAll(f, bytes)) {
        const Saved s = failedOn(f);
        f.cancelWriting();
        return s;
    }
    if (!f.commit())
        return failedOn(f);
    return Saved{true, QFileDevice::NoError, QString()};
}

Saved createNew(const QString& path, const QByteArray& bytes)
{
    // NewOnly is an exclusive create: it fails on any name taken, a link
    // (even one pointing nowhere) included, so nothing is written through.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
            return failed(QFileDevice::OpenError, CoreText::nameTaken(QDir::toNativeSeparators(path)));
        return failedOn(f);
    }
    const bool whole = writeAll(f, bytes);
    const Saved s = whole ? Saved{true, QFileDevice::NoError, QString()} : failedOn(f);
    f.close();
    if (!whole)
        QFile::remove(path);
    return s;
}

}

Saved saveWhole(const QString& path, const QByteArray& bytes, Mode mode)
{
    Saved s = mode == Mode::NewOnly ? createNew(path, bytes) : replace(path, bytes);
    if (!s)
        return s;
    if (!readsBackAs(path, bytes)) {
        if (mode == Mode::NewOnly)
            QFile::remove(path);
        return failed(QFileDevice::WriteError, CoreText::FileNotWhole);
    }
    return s;
}

}
