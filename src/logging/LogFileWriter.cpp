/*
 * Writes log files so that each call opens, writes and closes the file, and a failed write never
 * leaves part of a line behind. On Unix, raw POSIX calls are used: createNew records the new
 * file's device and inode number, and appendLines later reopens the name and compares these
 * against it before writing. Elsewhere, QFile does the same work without the identity check. Every
 * failure goes through LogWriteErrors into the flags of Result, and append is appendLines with a
 * single entry.
 */
#include "logging/LogFileWriter.h"
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace LogFileWriter {

namespace {

// A fresh Result with ok false and the failure's flags and text copied in by fail().
Result failed(const LogWriteFailure& f)
{
    Result r;
    r.fail(f);
    return r;
}

// ok stays false from the default. missing is cleared so that callers see only the replaced case.
Result replacedFile()
{
    Result r;
    r.replaced = true;
    r.missing = false;
    r.description = QStringLiteral("The log file was replaced by another file");
    return r;
}

}

#ifdef Q_OS_UNIX
namespace {

// Retries when a signal interrupts open(). O_CLOEXEC keeps the descriptor out of child processes,
// and mode 0666 is further limited by the process umask.
int openFile(const QString& path, int flags)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // O_NONBLOCK: a FIFO put in the file's place must not hang the program.
        fd = ::open(native.constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileId idOf(const struct stat& st)
{
    FileId id;
    id.device = static_cast<quint64>(st.st_dev);
    id.number = static_cast<quint64>(st.st_ino);
    id.known = true;
    return id;
}

// Writes all bytes; on failure cuts the file back to `keep` bytes and returns errno.
int writeAll(int fd, const QByteArray& bytes, off_t keep)
{
    // Loops because write() may take fewer bytes than asked. Example: with keep 1000 and a 50-byte
    // line, a write of 20 bytes and then an ENOSPC failure truncates the file back to 1000.
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 makes no progress, so it is reported as a full disk rather
            // than looping forever.
            const int err = n < 0 ? errno : ENOSPC;
            if (::ftruncate(fd, keep) != 0) {
                // Nothing more can be done about the partial line.
            }
            return err;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// Opens `path` for appending when it still is the file `id`; fd < 0 with the
// result filled in otherwise.
int openSameFile(const QString& path, const FileId& id, Result& r)
{
    // There is no O_CREAT, so a file that was deleted fails with ENOENT (missing) instead of being
    // created again.
    const int fd = openFile(path, O_WRONLY | O_APPEND);
    if (fd < 0) {
        r.fail(LogWriteErrors::fromPosix(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.fail(LogWriteErrors::fromPosix(errno));
        ::close(fd);
        return -1;
    }
    // Rejects a FIFO, directory or device now sitting at the name. The inode comparison is only
    // made when createNew could record one.
    if (!S_ISREG(st.st_mode) || (id.known && (idOf(st).device != id.device || idOf(st).number != id.number))) {
        r = replacedFile();
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives the offset that a failed line is cut back to. A failed fstat counts as an empty file.
off_t sizeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

}

Result createNew(const QString& path, const QByteArray& bytes)
{
    // O_EXCL makes creation fail with EEXIST when anything already holds the name, so an existing
    // log is never overwritten.
    const int fd = openFile(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0)
        return failed(LogWriteErrors::fromPosix(errno));
    Result r;
    struct stat st {};
    // When fstat fails, id stays unknown, and later appends then check only that the name holds a
    // regular file.
    if (::fstat(fd, &st) == 0)
        r.id = idOf(st);
    const int err = writeAll(fd, bytes, 0);
    // An error reported by close() counts like a write error, so data the system could not store
    // is not reported as written.
    const int closeErr = ::close(fd) != 0 ? errno : 0;
    if (err != 0 || closeErr != 0) {
        // Only the name just created goes: a half-written header is no log.
        ::unlink(QFile::encodeName(path).constData());
        return failed(LogWriteErrors::fromPosix(err != 0 ? err : closeErr));
    }
    r.ok = true;
    r.size = bytes.size();
    return r;
}

// Each line's start offset is its cut-back point. Example: a 1000-byte file with three 40-byte
// lines whose third fails ends at 1080 bytes with linesWritten 2.
Result appendLines(const QString& path, const FileId& id, const std::vector<QByteArray>& lines)
{
    Result r;
    const int fd = openSameFile(path, id, r);
    if (fd < 0)
        return r;
    // The size comes from the open descriptor, so it covers lines written by earlier calls.
    off_t size = sizeOf(fd);
    int err = 0;
    for (const QByteArray& line : lines) {
        err = writeAll(fd, line, size);
        if (err != 0)
            break;
        size += line.size();
        ++r.linesWritten;
    }
    const int closeErr = ::close(fd) != 0 ? errno : 0;
    // Set on failure too, so callers learn the length the file actually has after the cut-back.
    r.size = static_cast<qint64>(size);
    if (err != 0 || closeErr != 0) {
        const int written = r.linesWritten;
        r.fail(LogWriteErrors::fromPosix(err != 0 ? err : closeErr));
        r.linesWritten = written;
        return r;
    }
    r.ok = true;
    return r;
}

#else

namespace {

// What a failed QFile operation means; on Windows the system's own code
// decides when it is at hand.
LogWriteFailure failureOf(const QFile& f, bool fileExists, quint32 systemCode)
{
#ifdef Q_OS_WIN
    // A nonzero system code is more exact than QFile's error kind. fromQt covers the case where
    // there is none.
    if (systemCode != 0)
        return LogWriteErrors::fromWindows(systemCode, f.errorString());
#else
    (void)systemCode;
#endif
    return LogWriteErrors::fromQt(f.error(), f.errorString(), fileExists);
}

// Must be read immediately after the failing QFile call, before later calls overwrite the thread's
// last error.
quint32 lastSystemError()
{
#ifdef Q_OS_WIN
    return static_cast<quint32>(::GetLastError());
#else
    return 0;
#endif
}

}

// NewOnly refuses an existing name, which matches O_EXCL on Unix. This branch records no FileId.
Result createNew(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const quint32 code = lastSystemError();
        Result r = failed(failureOf(f, false, code));
        // A name held by a folder or a dangling link may not show up in QFile's error, so
        // nameTaken marks it as taken.
        r.exists = r.exists || nameTaken(path);
        return r;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const quint32 code = lastSystemError();
        Result r = failed(failureOf(f, true, code));
        f.close();
        // The file is closed before removal, so a partly written header does not stay behind as a
        // log.
        f.remove();
        return r;
    }
    f.close();
    Result r;
    r.ok = true;
    r.size = bytes.size();
    return r;
}

// The id is not checked here: any existing file at path is appended to.
Result appendLines(const QString& path, const FileId&, const std::vector<QByteArray>& lines)
{
    QFile f(path);
    // ExistingOnly keeps a deleted log from being silently recreated without its header.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        const quint32 code = lastSystemError();
        return failed(failureOf(f, QFileInfo::exists(path), code));
    }
    Result r;
    qint64 size = f.size();
    for (const QByteArray& line : lines) {
        // Flushing after each line makes a failure show up at that line, so resize can cut the
        // file back to where the line began.
        if (f.write(line) != line.size() || !f.flush()) {
            const quint32 code = lastSystemError();
            const int written = r.linesWritten;
            r.fail(failureOf(f, true, code));
            r.linesWritten = written;
            f.resize(size);
            f.close();
            r.size = size;
            return r;
        }
        size += line.size();
        ++r.linesWritten;
    }
    f.close();
    r.ok = true;
    r.size = size;
    return r;
}

#endif

// linesWritten is zeroed because it only has meaning for appendLines callers.
Result append(const QString& path, const FileId& id, const QByteArray& bytes)
{
    Result r = appendLines(path, id, {bytes});
    r.linesWritten = 0;
    return r;
}

void ignoreFileSizeLimitSignal()
{
#ifdef SIGXFSZ
    // With the signal ignored, an oversized write fails with EFBIG, which fromPosix turns into the
    // system's text.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// QFileInfo::exists follows links and is false for a dangling one, and isSymLink covers that case.
bool nameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}
