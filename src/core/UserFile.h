#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

// Every file the user picks is read one way. Only a regular file is opened:
// a FIFO, a device or a folder is refused without waiting for a writer and
// without reading a byte (a FIFO is opened without blocking, then looked
// at). A whole-file reader reads no more than its kind of file can hold
// before it decides, however large the file claims or turns out to be.
namespace UserFile {

enum class Refusal {
    None,          // opened, or read whole
    NotAFile,      // not a regular file (a FIFO, a device, a folder)
    TooLarge,      // more bytes than this kind of file holds
    NotFound,      // no such file
    NoPermission,  // the file may not be read
    ReadFailed,    // opening or reading failed otherwise
};

// An open regular file, read in pieces from its start, as often as asked.
class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Opens `path` when it is a regular file; else the refusal (error()
    // tells what the system said).
    Refusal open(const QString& path);
    // The file's size when it was opened.
    qint64 size() const;
    // Up to `room` bytes into `into`: the count, 0 at the end, -1 when the
    // read failed (error() says why).
    qint64 read(char* into, qint64 room);
    // Back to the start; false when that failed.
    bool rewind();
    const QString& error() const;

private:
    struct Handle;
    std::unique_ptr<Handle> h_;
};

struct Contents {
    Refusal refusal = Refusal::ReadFailed;
    QByteArray bytes;   // the whole file, when read
    qint64 size = 0;    // the bytes the file holds, as far as they were counted
    QString error;      // what the system said, when opening or reading failed
};

// What to tell the user about a refusal: CoreText::NotAReadableFile for
// what is not a regular file, the run-time error descriptions for a missing
// or forbidden file, else what the system said.
QString describe(Refusal refusal, const QString& error);

// A whole regular file of at most `maxBytes`. No more than maxBytes + 1
// bytes are ever read; a larger file is TooLarge.
Contents read(const QString& path, qint64 maxBytes);

}
