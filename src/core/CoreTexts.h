#pragma once
#include <QString>

// Texts shared by every page.
namespace CoreText {

// DataBad: a numeric field was given something that is not a number; the
// stored value stays as it was.
inline const QString DataBad = QStringLiteral("Please use numerical input only");
// DataBad for a number outside what the field holds; the stored value stays.
inline QString dataOutOfRange(int low, int high)
{
    return QStringLiteral("Please use a number from %1 to %2").arg(low).arg(high);
}

// The title of every question about sensor edits not yet written (leaving
// the calibration tab, choosing another port).
inline const QString UnsavedTitle = QStringLiteral("Warning: unsaved changes");

// A file save that did not reach the disk whole.
inline const QString FileNotWhole = QStringLiteral("the file did not read back as written");
// A save that must make a new file found its name taken (by a file, a
// folder or a link).
inline QString nameTaken(const QString& name) { return QStringLiteral("%1 is already there").arg(name); }
// A file of a fixed name found to be a link, or not a plain file: it is not
// opened.
inline QString linkRefused(const QString& name)
{
    return QStringLiteral("%1 is a link; it is not followed").arg(name);
}
inline QString notPlainFile(const QString& name) { return QStringLiteral("%1 is not a plain file").arg(name); }
// The question of leaving the calibration tab with unsaved changes (also
// asked before a procedure that will turn the strip away from it).
inline QString unsavedLeaveText(const QString& crlf)
{
    return QStringLiteral("You are leaving the calibration tab without") + crlf
        + QStringLiteral("saving the changes you have made!") + crlf + crlf
        + QStringLiteral("Do you want to save changes now?");
}
// Why a file the user picked was not read (core/UserFile.h).
inline const QString NotAReadableFile = QStringLiteral("not a file this program can read");
inline const QString FileTooLarge = QStringLiteral("the file is larger than a file of its kind can be");
}
