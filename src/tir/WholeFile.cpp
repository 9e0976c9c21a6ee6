#include "tir/WholeFile.h"
#include "core/FileSave.h"
#include "core/RuntimeErrors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace WholeFile {
namespace {
QString describe(QFileDevice::FileError error)
{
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
    QFile file(path);
    if (!file.exists())
        return RuntimeError::FileNotFound;
    if (!file.open(QIODevice::ReadOnly))
        return describe(file.error());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return describe(file.error());
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return QString();
}

QString folderOf(const QString& path) { return QFileInfo(QDir::fromNativeSeparators(path)).absolutePath(); }

QString withExtension(const QString& path, const QString& extension)
{
    QString p = path;
    while (p.endsWith(QLatin1Char('.')))
        p.chop(1);
    return QFileInfo(p).suffix().isEmpty() ? p + extension : path;
}
}

LogFileWriter::Result appendTextFile(const QString& path, const QByteArray& bytes)
{
    if (!LogFileWriter::nameTaken(path))
        return LogFileWriter::createNew(path, bytes);
    return LogFileWriter::append(path, LogFileWriter::FileId{}, bytes);
}
