// What a failed log write means, for every system: a file held by another
// program counts as "Permission denied" (and rolls over), whichever way the
// system says it.
#include "QStringPrinter.h"
#include "logging/LogWriteErrors.h"
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// One way a write can fail, built by a per-system mapping, with the flags and text the logger
// should see.
struct ErrorCase {
    const char* name;
    LogWriteFailure failure;
    bool denied;
    bool missing;
    bool exists;
    const char* description;   // nullptr: not checked
};

// Lists each case by its name rather than its raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class LogWriteErrorMapping : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LogWriteErrorMapping, MapsTheFailureToWhatLoggingDoes)
{
    const ErrorCase& c = GetParam();
    // Each flag is compared on its own, so a case expecting none of them also proves that none is
    // set.
    EXPECT_EQ(c.failure.permissionDenied, c.denied);
    EXPECT_EQ(c.failure.missing, c.missing);
    EXPECT_EQ(c.failure.exists, c.exists);
    if (c.description) {
        EXPECT_EQ(c.failure.description, QString::fromLatin1(c.description));
    }
}

using namespace LogWriteErrors;
// The system's own wording for a sharing violation and, below, for a lock violation; used both as
// the Windows message and as QFile's error text.
const QString sharingText =
    QStringLiteral("The process cannot access the file because it is being used by another process.");
const QString lockText = QStringLiteral(
    "The process cannot access the file because another process has locked a portion of the file.");

// Sharing, lock, access and write-protect codes, EACCES and EROFS all mean permission denied; disk
// full and ENOSPC read "Disk full" without that flag; path-not-found and ENOENT set missing;
// file-exists and EEXIST set exists. An unlisted Windows code keeps its own text, trimmed of outer
// spaces. From QFile, an open failure of an existing file counts as denied whatever its language,
// a permissions error counts as denied even when the file is absent, and an open failure of an
// absent file means missing.
INSTANTIATE_TEST_SUITE_P(
    Failures, LogWriteErrorMapping,
    ::testing::Values(
        ErrorCase{"WinSharingViolation", fromWindows(WinCode::SharingViolation, sharingText), true, false, false,
                  "Permission denied"},
        ErrorCase{"WinLockViolation", fromWindows(WinCode::LockViolation, lockText), true, false, false,
                  "Permission denied"},
        ErrorCase{"WinAccessDenied", fromWindows(WinCode::AccessDenied, QStringLiteral("Access is denied.")), true,
                  false, false, "Permission denied"},
        ErrorCase{"WinWriteProtect", fromWindows(WinCode::WriteProtect, QString()), true, false, false, nullptr},
        ErrorCase{"WinDiskFull", fromWindows(WinCode::DiskFull, QString()), false, false, false, "Disk full"},
        ErrorCase{"WinPathNotFound", fromWindows(WinCode::PathNotFound, QString()), false, true, false,
                  "Path not found"},
        ErrorCase{"WinFileExists", fromWindows(WinCode::FileExists, QStringLiteral("The file exists.")), false,
                  false, true, nullptr},
        ErrorCase{"WinOther", fromWindows(1117, QStringLiteral(" The request failed. ")), false, false, false,
                  "The request failed."},
        // QFile's own words when no system code is at hand: the sharing text,
        // and any open failure of a file that exists (whatever its language).
        ErrorCase{"QtSharingText", fromQt(QFileDevice::OpenError, sharingText, true), true, false, false,
                  "Permission denied"},
        ErrorCase{"QtLockTextOnWrite", fromQt(QFileDevice::WriteError, lockText, true), true, false, false, nullptr},
        ErrorCase{"QtExistingFileWontOpen",
                  fromQt(QFileDevice::OpenError, QStringLiteral("Der Prozess kann nicht auf die Datei zugreifen"), true),
                  true, false, false, "Permission denied"},
        ErrorCase{"QtPermissions", fromQt(QFileDevice::PermissionsError, QStringLiteral("x"), false), true, false,
                  false, nullptr},
        ErrorCase{"QtNoFile", fromQt(QFileDevice::OpenError, QStringLiteral("No such file"), false), false, true,
                  false, nullptr},
        ErrorCase{"PosixAccess", fromPosix(EACCES), true, false, false, "Permission denied"},
        ErrorCase{"PosixReadOnlyMedium", fromPosix(EROFS), true, false, false, nullptr},
        ErrorCase{"PosixNoSpace", fromPosix(ENOSPC), false, false, false, "Disk full"},
        ErrorCase{"PosixNoFile", fromPosix(ENOENT), false, true, false, "Path not found"},
        ErrorCase{"PosixExists", fromPosix(EEXIST), false, false, true, nullptr}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}
