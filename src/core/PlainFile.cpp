/*
 * Checks for links at a path and opens files for appending without following a link at the name.
 * On Unix the open itself refuses a link, and fstat on the opened descriptor confirms a regular
 * file before QFile takes it. Elsewhere the checks on the path come before the open.
 */
#include "core/PlainFile.h"
#include "core/CoreTexts.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PlainFile {

bool isLink(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    // lstat looks at the name itself, so a link counts even when its target is missing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
#else
    return QFileInfo(path).isSymLink();
#endif
}

bool taken(const QString& path) { return isLink(path) || QFileInfo::exists(path); }

bool openAppend(QFile& file, const QString& path, QString& error)
{
    file.close();
    file.setFileName(path);
    const QString shown = QDir::toNativeSeparators(path);
#ifdef Q_OS_UNIX
    int fd;
    do {
        // O_NOFOLLOW refuses a link at the name; O_NONBLOCK keeps a FIFO put
        // there from hanging the open.
        fd = ::open(QFile::encodeName(path).constData(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW gives for a link at the name; any other failure is shown as the
        // system's error text.
        error = errno == ELOOP ? CoreText::linkRefused(shown) : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = CoreText::notPlainFile(shown);
        return false;
    }
    // When this succeeds, file owns the descriptor (AutoCloseHandle) and closes it when it closes.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return false;
    }
    return true;
#else
    if (isLink(path)) {
        error = CoreText::linkRefused(shown);
        return false;
    }
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        error = CoreText::notPlainFile(shown);
        return false;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = file.errorString();
        return false;
    }
    return true;
#endif
}

}
