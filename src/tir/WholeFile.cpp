/*
 * Wraps whole-file saving, bounded text reading and log appending for TIR work. Saves go through
 * FileSave::saveWhole, and a failure code becomes a runtime error description. Reads go through
 * UserFile with the MaxReadBytes limit and are decoded here. The remaining helpers derive dialog
 * folders and default extensions, and appendTextFile chooses between creating and appending a log.
 */
#include "tir/WholeFile.h"
#include "core/FileSave.h"
#include "core/RuntimeErrors.h"
#include "core/UserFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace WholeFile {
namespace {
QString describe(QFileDevice::FileError error)
{
    // Any file error not listed here is reported as a device I/O error.
    switch (error) {
    case QFileDevice::PermissionsError: return RuntimeError::PermissionDenied;
    case QFileDevice::OpenError: return RuntimeError::PathNotFound;
    case QFileDevice::ResourceError: return RuntimeError::DiskFull;
    default: return RuntimeError::DeviceIOError;
    }
}
}

QString write(const QString& path, const QByteArray& bytes)
{
    const FileSave::Saved saved = FileSave::saveWhole(path, bytes);
    return saved ? QString() : describe(saved.code);
}

QString read(const QString& path, QString& text)
{
    const UserFile::Contents file = UserFile::read(path, MaxReadBytes);
    if (file.refusal != UserFile::Refusal::None)
        return UserFile::describe(file.refusal, file.error);
    // The bytes are decoded as UTF-8 first; if any sequence is invalid, the whole text is decoded
    // again as Latin-1, which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8(file.bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(file.bytes);
    return QString();
}

QString folderOf(const QString& path) { return QFileInfo(QDir::fromNativeSeparators(path)).absolutePath(); }

QString withExtension(const QString& path, const QString& extension)
{
    QString p = path;
    // Trailing dots are dropped only to test for a suffix: "data." becomes "data" with no suffix
    // and returns "data.TIR", while "data.csv" is returned unchanged.
    while (p.endsWith(QLatin1Char('.')))
        p.chop(1);
    return QFileInfo(p).suffix().isEmpty() ? p + extension : path;
}
}

LogFileWriter::Result appendTextFile(const QString& path, const QByteArray& bytes)
{
    // A name not yet taken is created with the bytes; a taken name is appended to with a default
    // FileId.
    if (!LogFileWriter::nameTaken(path))
        return LogFileWriter::createNew(path, bytes);
    return LogFileWriter::append(path, LogFileWriter::FileId{}, bytes);
}
