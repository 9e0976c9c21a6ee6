#include "sensor/SensorFile.h"
#include <QDir>
#include "core/FileSave.h"
#include <QFile>
#include <QFileInfo>

namespace SensorFile {

QString filter(const QString& ext)
{
    return ext + QStringLiteral(" Data File (*.") + ext + QStringLiteral(");;All files (*.*)");
}

QString proposal(const QString& dir, const QString& ext)
{
    return QDir(dir).filePath(QStringLiteral("*.") + ext);
}

QString withExtension(const QString& path, const QString& ext)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

ReadResult read(const QString& path)
{
    ReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    r.size = f.size();
    if (r.size != ByteBuffer::Size) {
        r.status = ReadResult::Status::WrongSize;
        return r;
    }
    const QByteArray bytes = f.read(ByteBuffer::Size + 1);
    if (bytes.size() != ByteBuffer::Size) {
        // The file changed under us, or could not be read whole.
        r.size = bytes.size();
        r.status = f.error() == QFileDevice::NoError ? ReadResult::Status::WrongSize : ReadResult::Status::NotOpened;
        r.error = f.errorString();
        return r;
    }
    std::copy(bytes.cbegin(), bytes.cend(), reinterpret_cast<char*>(r.image.data()));
    r.status = ReadResult::Status::Read;
    return r;
}

bool write(const QString& path, const ByteBuffer& image, QString& error, FileSave::Mode mode)
{
    const FileSave::Saved saved = FileSave::saveWhole(
        path, QByteArray(reinterpret_cast<const char*>(image.data()), ByteBuffer::Size), mode);
    if (!saved)
        error = saved.error;
    return saved.ok;
}

}
