/*
 * Turns the errors of POSIX, Windows and QFile into one LogWriteFailure with the same flags. Every
 * kind of refused access collapses into permissionDenied with a single text. A full disk, a
 * missing path and an I/O error get fixed texts from RuntimeError. Other errors keep the system's
 * own text, and only creation conflicts set exists.
 */
#include "logging/LogWriteErrors.h"
#include "core/RuntimeErrors.h"
#include <cerrno>
#include <cstring>

namespace LogWriteErrors {

namespace {

LogWriteFailure denied()
{
    LogWriteFailure f;
    f.permissionDenied = true;
    f.description = RuntimeError::PermissionDenied;
    return f;
}

LogWriteFailure missing()
{
    LogWriteFailure f;
    f.missing = true;
    f.description = RuntimeError::PathNotFound;
    return f;
}

LogWriteFailure described(const QString& text)
{
    LogWriteFailure f;
    f.description = text;
    return f;
}

// Texts of the system and of Qt that name a file held by another program.
bool namesAccessRefusal(const QString& text)
{
    static const char* const phrases[] = {"permission denied", "access is denied", "access denied",
                                          "being used by another process", "sharing violation",
                                          "locked a portion of the file", "lock violation", "write-protected",
                                          "write protected", "read-only file system"};
    const QString t = text.toLower();
    for (const char* p : phrases)
        if (t.contains(QLatin1String(p)))
            return true;
    return false;
}

}

LogWriteFailure fromPosix(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    // A busy executable file also counts as refused access.
    case ETXTBSY:
        return denied();
    case ENOSPC:
#ifdef EDQUOT
    // EDQUOT exists only on some systems, so a quota error is grouped with a full disk only where
    // it is defined.
    case EDQUOT:
#endif
        return described(RuntimeError::DiskFull);
    case ENOENT:
    case ENOTDIR:
        return missing();
    case EIO:
        return described(RuntimeError::DeviceIOError);
    case EEXIST: {
        // The system's text is kept, but exists lets createNew's caller treat the name as taken.
        LogWriteFailure f = described(QString::fromLocal8Bit(std::strerror(err)));
        f.exists = true;
        return f;
    }
    default:
        return described(QString::fromLocal8Bit(std::strerror(err)));
    }
}

LogWriteFailure fromWindows(quint32 code, const QString& systemText)
{
    switch (code) {
    case WinCode::AccessDenied:
    case WinCode::WriteProtect:
    case WinCode::SharingViolation:
    case WinCode::LockViolation:
        return denied();
    case WinCode::DiskFull:
    case WinCode::HandleDiskFull:
        return described(RuntimeError::DiskFull);
    case WinCode::FileNotFound:
    case WinCode::PathNotFound:
        return missing();
    case WinCode::FileExists:
    case WinCode::AlreadyExists: {
        LogWriteFailure f = described(systemText.trimmed());
        f.exists = true;
        return f;
    }
    default:
        // When the system gives no text, the number alone is reported, for example "Error 1117".
        return systemText.trimmed().isEmpty() ? described(QStringLiteral("Error ") + QString::number(code))
                                              : described(systemText.trimmed());
    }
}

LogWriteFailure fromQt(QFileDevice::FileError error, const QString& text, bool fileExists)
{
    // Refusal is recognised by either the error kind or the wording, because QFile may report a
    // sharing violation only as an open error.
    if (error == QFileDevice::PermissionsError || namesAccessRefusal(text))
        return denied();
    // An existing file that cannot be opened or written is taken to be held or protected.
    if ((error == QFileDevice::OpenError || error == QFileDevice::WriteError) && fileExists)
        return denied();
    // An open error on an absent file means that the file or its folder is missing.
    if (error == QFileDevice::OpenError && !fileExists) {
        LogWriteFailure f = missing();
        return f;
    }
    return described(text);
}

}
