/*
 * Reads the broker user name and password from a two-line file, after checking on Unix that the
 * path is a regular file owned by the effective user and closed to group and others. The checks
 * stop at the first failure and its reason goes to `problem`. On any failure an empty struct is
 * returned, so a half-read user is never handed back.
 */
#include "publish/MqttCredentials.h"
#include <QFile>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

MqttCredentials MqttCredentials::read(const QString& path, QString* problem)
{
    MqttCredentials c;
    QString why;
#ifdef Q_OS_UNIX
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) != 0) {
        why = QStringLiteral("cannot read %1").arg(path);
    } else if (!S_ISREG(info.st_mode)) {
        why = QStringLiteral("%1 is not a file").arg(path);
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        why = QStringLiteral("%1 can be read or changed by others: chmod 600 it").arg(path);
    } else if (info.st_uid != ::geteuid()) {
        why = QStringLiteral("%1 belongs to another user").arg(path);
    }
#endif
    if (why.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("cannot read %1").arg(path);
        } else {
            // Only the first 4096 bytes are read; anything past them is never looked at.
            const QByteArray content = file.read(4096);
            const QList<QByteArray> lines = content.split('\n');
            // A first line of only whitespace counts as no user. Otherwise the line is kept as
            // given, spaces included, with only carriage returns removed, so a file saved with
            // CRLF line ends still works.
            c.user = lines.value(0).trimmed().isEmpty() ? QString() : QString::fromUtf8(lines.value(0)).remove(QLatin1Char('\r'));
            // A missing second line gives an empty password, which is accepted.
            c.password = QString::fromUtf8(lines.value(1)).remove(QLatin1Char('\r'));
            if (c.user.isEmpty())
                why = QStringLiteral("%1 holds no user name on its first line").arg(path);
        }
    }
    if (problem)
        *problem = why;
    return why.isEmpty() ? c : MqttCredentials{};
}
