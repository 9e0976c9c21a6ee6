#pragma once
#include <QByteArray>
#include <QString>

// Files written whole: the bytes go to a temporary file in the same folder,
// which replaces the named file only once it is complete, so a failed write
// never leaves a half file or loses the old one.
namespace WholeFile {
// Empty on success, else the description of the failure.
QString write(const QString& path, const QByteArray& bytes);
// No file read here comes near this size (a .TIR file holds some 6 KB).
inline constexpr qint64 MaxReadBytes = 64 * 1024;
// The text of a regular file of at most MaxReadBytes: UTF-8, or Latin-1 when
// it is not valid UTF-8 (files from older programs). Empty description on
// success, else why it was not read.
QString read(const QString& path, QString& text);
// The folder of a chosen file, where the next file dialog starts.
QString folderOf(const QString& path);
// `path` with `extension` (".TIR") added when the name has none.
QString withExtension(const QString& path, const QString& extension);
}

#include "logging/LogFileWriter.h"

// Appends `bytes` to the text file `path`, creating it when it is not there
// yet (the TIR logs and the intensity-test file grow one line at a time).
LogFileWriter::Result appendTextFile(const QString& path, const QByteArray& bytes);
