#pragma once
#include "core/ByteBuffer.h"
#include "core/FileSave.h"
#include <QString>

// The sensor information file: the 2048-byte memory image, raw, with no
// header and nothing else (extension "RX410").
namespace SensorFile {

// The dialogs' filter: "RX410 Data File (*.RX410)", then all files.
QString filter(const QString& extension);
// The dialogs' proposal: "*.RX410" in `dir`.
QString proposal(const QString& dir, const QString& extension);
// A chosen name without any extension gets ".RX410".
QString withExtension(const QString& path, const QString& extension);

struct ReadResult {
    enum class Status { Read, WrongSize, NotAFile, NotOpened };
    Status status = Status::NotOpened;
    ByteBuffer image;
    qint64 size = 0;       // bytes in the file
    QString error;         // NotAFile, NotOpened: why it was not read
};
// Reads a regular file that holds exactly one image; any other size is
// refused without reading more than one byte past an image.
ReadResult read(const QString& path);

// Writes the image to `path` and proves it is there whole (FileSave):
// Replace puts it in place of a file of that name only when complete, NewOnly
// makes a new file and refuses a name that is taken. False with the reason
// in `error`.
bool write(const QString& path, const ByteBuffer& image, QString& error,
           FileSave::Mode mode = FileSave::Mode::Replace);

}
