/*
 * Builds the file-dialog strings for sensor files and moves one raw memory image between disk and
 * a ByteBuffer. read maps each refusal from UserFile::read to a ReadResult status and accepts only
 * a file whose byte count equals ByteBuffer::Size. write passes the whole image to
 * FileSave::saveWhole and hands its error back.
 */
#include "sensor/SensorFile.h"
#include "core/UserFile.h"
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
    // A path that already has any suffix keeps it: "a.bin" stays "a.bin", while "a" with ext
    // "RX410" becomes "a.RX410". An empty path is returned empty rather than as ".RX410".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

ReadResult read(const QString& path)
{
    ReadResult r;
    // One byte more than an image tells a longer file from an image.
    const UserFile::Contents file = UserFile::read(path, ByteBuffer::Size);
    r.size = file.size;
    switch (file.refusal) {
    case UserFile::Refusal::None:
        break;
    case UserFile::Refusal::TooLarge:
        r.status = ReadResult::Status::WrongSize;
        return r;
    case UserFile::Refusal::NotAFile:
        r.status = ReadResult::Status::NotAFile;
        r.error = UserFile::describe(file.refusal, file.error);
        return r;
    default:
        r.status = ReadResult::Status::NotOpened;
        r.error = UserFile::describe(file.refusal, file.error);
        return r;
    }
    // A file that UserFile did not refuse can still be shorter than an image. That is reported as
    // WrongSize, with r.size already telling how many bytes the file held.
    if (file.bytes.size() != ByteBuffer::Size) {
        r.status = ReadResult::Status::WrongSize;
        return r;
    }
    // The size was checked just above, so exactly ByteBuffer::Size bytes are copied into the
    // image.
    std::copy(file.bytes.cbegin(), file.bytes.cend(), reinterpret_cast<char*>(r.image.data()));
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
