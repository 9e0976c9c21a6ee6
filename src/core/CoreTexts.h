#pragma once
#include <QString>

// Texts shared by every page.
namespace CoreText {

// DataBad: a numeric field was given something that is not a number; the
// stored value stays as it was.
inline const QString DataBad = QStringLiteral("Please use numerical input only");

// The title of every question about sensor edits not yet written (leaving
// the calibration tab, choosing another port).
inline const QString UnsavedTitle = QStringLiteral("Warning: unsaved changes");

// Why a file the user picked was not read (core/UserFile.h).
inline const QString NotAReadableFile = QStringLiteral("not a file this program can read");
inline const QString FileTooLarge = QStringLiteral("the file is larger than a file of its kind can be");
}
