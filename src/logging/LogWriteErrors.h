#pragma once
#include <QFileDevice>
#include <QString>
#include <QtGlobal>

// What a failed open or write of a log file means for logging. A file that
// refuses access in any form (no permission, a read-only medium, or on
// Windows a sharing or lock violation because another program such as a
// spreadsheet holds the file) counts as "Permission denied": logging then
// rolls over to a new file.
struct LogWriteFailure {
    bool permissionDenied = false;
    bool exists = false;       // creating: the name is already taken
    bool missing = false;      // the file (or its folder) is not there
    QString description;       // for the error report
};

namespace LogWriteErrors {

// Windows system error codes that concern log files.
namespace WinCode {
constexpr quint32 FileNotFound = 2;
constexpr quint32 PathNotFound = 3;
constexpr quint32 AccessDenied = 5;
constexpr quint32 WriteProtect = 19;
constexpr quint32 SharingViolation = 32;
constexpr quint32 LockViolation = 33;
constexpr quint32 HandleDiskFull = 39;
constexpr quint32 FileExists = 80;
constexpr quint32 DiskFull = 112;
constexpr quint32 AlreadyExists = 183;
}

// An errno value of a POSIX call.
LogWriteFailure fromPosix(int err);
// A Windows system error code, with the system's text for codes not listed.
LogWriteFailure fromWindows(quint32 code, const QString& systemText);
// What QFile tells when no system code is at hand: its error kind and text,
// and whether the file exists. A file that exists but cannot be opened or
// written is held by another program (or write-protected).
LogWriteFailure fromQt(QFileDevice::FileError error, const QString& text, bool fileExists);
}
