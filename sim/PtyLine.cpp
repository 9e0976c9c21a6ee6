/*
 * Opens a pseudo-terminal master in raw, non-blocking, close-on-exec mode and records the path of
 * its slave. When a link path is set, open also points a symbolic link at the slave, and close
 * removes that link if it still names that slave. open closes any previous line first, so calling
 * it again replaces the line.
 */
#include "PtyLine.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyLine::~PtyLine() { close(); }

bool PtyLine::open(QString* error)
{
    close();
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must succeed before a client can open the slave; on any failure the
    // half-open master is closed.
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
        if (error)
            *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const char* name = ptsname(fd);
    struct termios t;
    if (!name || tcgetattr(fd, &t) != 0) {
        if (error)
            *error = QStringLiteral("cannot set up the pseudo-terminal");
        ::close(fd);
        return false;
    }
    // Raw mode keeps the terminal layer from echoing or translating the binary bytes in either
    // direction.
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
    // Non-blocking, so the server's reads and writes return at once instead of stalling its poll
    // loop.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
    device_ = QString::fromLocal8Bit(name);
    // A failed link undoes the whole open, leaving fd_ at -1.
    if (!linkPath_.isEmpty() && !makeLink(error)) {
        close();
        return false;
    }
    return true;
}

void PtyLine::close()
{
    // Nothing is done on a line that is already closed, so close may run repeatedly, as the
    // destructor and open call it.
    if (fd_ < 0)
        return;
    // The link goes before device_ is cleared, because removeLink needs the slave path to match
    // the link against.
    removeLink();
    ::close(fd_);
    fd_ = -1;
    device_.clear();
}

// The link is replaced atomically; an existing file that is not a symbolic
// link is never overwritten.
bool PtyLine::makeLink(QString* error)
{
    const QFileInfo info(linkPath_);
    if (info.exists() && !info.isSymLink()) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a symbolic link; not replacing it").arg(linkPath_);
        return false;
    }
    const QByteArray target = QFile::encodeName(device_);
    const QByteArray link = QFile::encodeName(linkPath_);
    // The temporary name carries the process id. A stale one is unlinked first so symlink does not
    // fail on it, and rename then puts it over the old link in one step.
    const QByteArray temp = link + ".new" + QByteArray::number(static_cast<qint64>(getpid()));
    ::unlink(temp.constData());
    if (::symlink(target.constData(), temp.constData()) != 0 || ::rename(temp.constData(), link.constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot make the link %1: %2").arg(linkPath_, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// Removes the link only while it still names this line's device.
void PtyLine::removeLink()
{
    if (linkPath_.isEmpty())
        return;
    const QFileInfo info(linkPath_);
    // The comparison is with the absolute path of the device, so a link that has since been
    // pointed elsewhere is left alone.
    if (info.isSymLink() && info.symLinkTarget() == QFileInfo(device_).absoluteFilePath())
        ::unlink(QFile::encodeName(linkPath_).constData());
}
