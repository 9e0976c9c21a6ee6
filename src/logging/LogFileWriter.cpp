#include "logging/LogFileWriter.h"
#include "core/RuntimeErrors.h"
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace LogFileWriter {

#ifdef Q_OS_UNIX
namespace {

Result failure(int err)
{
    Result r;
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        r.permissionDenied = true;
        r.description = RuntimeError::PermissionDenied;
        break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        r.description = RuntimeError::DiskFull;
        break;
    case ENOENT:
    case ENOTDIR:
        r.description = RuntimeError::PathNotFound;
        break;
    case EIO:
        r.description = RuntimeError::DeviceIOError;
        break;
    case EEXIST:
        r.exists = true;
        r.description = QString::fromLocal8Bit(std::strerror(err));
        break;
    default:
        r.description = QString::fromLocal8Bit(std::strerror(err));
        break;
    }
    return r;
}

// Writes all bytes to fd; on failure cuts the file back to `keep` bytes.
Result writeAll(int fd, const QByteArray& bytes, off_t keep)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            if (::ftruncate(fd, keep) != 0) {
                // Nothing more can be done about the partial line.
            }
            ::close(fd);
            return failure(err);
        }
        p += n;
        left -= n;
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    if (::close(fd) != 0) {
        const int err = errno;
        return failure(err);
    }
    Result r;
    r.ok = true;
    r.size = sized ? static_cast<qint64>(st.st_size) : 0;
    return r;
}

int openFile(const QString& path, int flags)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}

Result append(const QString& path, const QByteArray& bytes)
{
    const int fd = openFile(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return failure(errno);
    struct stat st {};
    const off_t keep = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    return writeAll(fd, bytes, keep);
}

Result createNew(const QString& path, const QByteArray& bytes)
{
    const int fd = openFile(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0)
        return failure(errno);
    return writeAll(fd, bytes, 0);
}

#else

namespace {
Result failure(const QFile& f)
{
    Result r;
    r.description = f.errorString();
    r.permissionDenied = f.error() == QFileDevice::PermissionsError
        || (f.exists() && !QFileInfo(f.fileName()).isWritable());
    if (r.permissionDenied)
        r.description = RuntimeError::PermissionDenied;
    return r;
}

Result writeAll(QFile& f, const QByteArray& bytes, qint64 keep)
{
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        Result r = failure(f);
        f.resize(keep);
        f.close();
        return r;
    }
    Result r;
    r.ok = true;
    r.size = f.size();
    f.close();
    return r;
}
}

Result append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return failure(f);
    return writeAll(f, bytes, f.size());
}

Result createNew(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        Result r = failure(f);
        r.exists = nameTaken(path);
        return r;
    }
    return writeAll(f, bytes, 0);
}

#endif

bool nameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

qint64 fileLength(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

}
