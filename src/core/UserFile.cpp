/*
 * Opens and reads the files the user picks, with one implementation for Unix and one for other
 * systems. On Unix a raw descriptor is opened without blocking, checked with fstat, and refused
 * unless it is a regular file; it is then switched to blocking reads. On other systems QFileInfo
 * screens the path before QFile opens it. read() builds on Reader. It refuses when the size found
 * at open exceeds maxBytes, otherwise fills a growing buffer up to maxBytes + 1 bytes, and then
 * judges by the byte count actually read. describe turns a refusal into text for the user.
 */
#include "core/UserFile.h"
#include "core/CoreTexts.h"
#include "core/RuntimeErrors.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UserFile {

struct Reader::Handle {
#ifdef Q_OS_UNIX
    // -1 means no file is open.
    int fd = -1;
#else
    QFile file;
#endif
    qint64 size = 0;
    QString error;
};

Reader::Reader() : h_(std::make_unique<Handle>()) {}

Reader::~Reader()
{
#ifdef Q_OS_UNIX
    if (h_->fd >= 0)
        ::close(h_->fd);
#endif
}

#ifdef Q_OS_UNIX
namespace {
Refusal refusalOf(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR: return Refusal::NotFound;
    case EACCES:
    case EPERM: return Refusal::NoPermission;
    case ENXIO:   // a FIFO or socket that cannot be opened this way
    case ENODEV:
    case EISDIR: return Refusal::NotAFile;
    default: return Refusal::ReadFailed;
    }
}
}

Refusal Reader::open(const QString& path)
{
    // Opening again first closes the file opened before.
    if (h_->fd >= 0) {
        ::close(h_->fd);
        h_->fd = -1;
    }
    h_->error.clear();
    h_->size = 0;
    if (path.isEmpty())
        return Refusal::NotFound;
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    // Retried when a signal interrupts the open.
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        h_->error = QString::fromLocal8Bit(std::strerror(code));
        return refusalOf(code);
    }
    struct stat st {};
    // fstat checks the object that was actually opened, not the path again. When this refuses,
    // error() stays empty and describe falls back to its own text.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refusal::NotAFile;
    }
    // Reads of a regular file never wait anyway; blocking reads keep the
    // loop below simple.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    h_->fd = fd;
    h_->size = static_cast<qint64>(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return Refusal::None;
}

qint64 Reader::read(char* into, qint64 room)
{
    if (h_->fd < 0)
        return -1;
    for (;;) {
        // Interrupted reads are retried; a short count is returned as it is.
        const ssize_t n = ::read(h_->fd, into, static_cast<size_t>(room));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            h_->error = QString::fromLocal8Bit(std::strerror(errno));
        return n;
    }
}

// True only when the offset is back at 0.
bool Reader::rewind() { return h_->fd >= 0 && ::lseek(h_->fd, 0, SEEK_SET) == 0; }
#else
Refusal Reader::open(const QString& path)
{
    h_->file.close();
    h_->error.clear();
    h_->size = 0;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Refusal::NotFound;
    if (!info.isFile())
        return Refusal::NotAFile;
    h_->file.setFileName(path);
    // Unbuffered, so each read goes to the file rather than to a QFile buffer.
    if (!h_->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        h_->error = h_->file.errorString();
        return h_->file.error() == QFileDevice::PermissionsError ? Refusal::NoPermission : Refusal::ReadFailed;
    }
    h_->size = h_->file.size();
    return Refusal::None;
}

qint64 Reader::read(char* into, qint64 room)
{
    const qint64 n = h_->file.read(into, room);
    if (n < 0)
        h_->error = h_->file.errorString();
    return n;
}

bool Reader::rewind() { return h_->file.isOpen() && h_->file.seek(0); }
#endif

qint64 Reader::size() const { return h_->size; }

const QString& Reader::error() const { return h_->error; }

// ReadFailed carries what the system said, or DeviceIOError when it said nothing.
QString describe(Refusal refusal, const QString& error)
{
    switch (refusal) {
    case Refusal::None: return QString();
    case Refusal::NotAFile: return CoreText::NotAReadableFile;
    case Refusal::TooLarge: return CoreText::FileTooLarge;
    case Refusal::NotFound: return RuntimeError::FileNotFound;
    case Refusal::NoPermission: return RuntimeError::PermissionDenied;
    case Refusal::ReadFailed: break;
    }
    return error.isEmpty() ? RuntimeError::DeviceIOError : error;
}

Contents read(const QString& path, qint64 maxBytes)
{
    Contents c;
    Reader file;
    c.refusal = file.open(path);
    c.error = file.error();
    if (c.refusal != Refusal::None)
        return c;
    c.size = file.size();
    // Decided from the size found at open, without reading a byte; c.size keeps that size.
    if (c.size > maxBytes) {
        c.refusal = Refusal::TooLarge;
        return c;
    }
    // The size may have changed since: read to the end, but never past one
    // byte more than the kind of file holds.
    const qint64 limit = maxBytes + 1;
    // Example: with maxBytes 100000 and a file of 1000 bytes the buffer starts at 4096, while a
    // 0-byte file also gets 4096. With maxBytes 10 and 10 bytes it starts at the limit of 11.
    c.bytes.resize(std::min(limit, std::max<qint64>(c.size, 4096)));
    qint64 got = 0;
    for (;;) {
        // A full buffer doubles, capped at limit. Example: 4096, then 8192, and so on up to
        // 100001; a full buffer at the limit stops the reading.
        if (got == c.bytes.size()) {
            if (got >= limit)
                break;
            c.bytes.resize(std::min(limit, 2 * got));
        }
        const qint64 n = file.read(c.bytes.data() + got, c.bytes.size() - got);
        if (n < 0) {
            c.refusal = Refusal::ReadFailed;
            c.error = file.error();
            // On failure no partial bytes are returned.
            c.bytes.clear();
            return c;
        }
        if (n == 0)
            break;
        got += n;
    }
    c.bytes.truncate(got);
    c.size = got;
    // Example: a 10-byte file that grew to 20 with maxBytes 10 fills all 11 bytes, so it is
    // refused as TooLarge.
    if (got > maxBytes) {
        c.refusal = Refusal::TooLarge;
        c.bytes.clear();
        return c;
    }
    c.refusal = Refusal::None;
    return c;
}

}
