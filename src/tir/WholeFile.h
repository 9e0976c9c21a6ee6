#pragma once
#include <QByteArray>
#include <QString>

// Files written whole: the bytes go to a temporary file in the same folder,
// which replaces the named file only once it is complete, so a failed write
// never leaves a half file or loses the old one.
namespace WholeFile {
// Empty on success, else the description of the failure.
QString write(const QString& path, const QByteArray& bytes);
// The text of a file: UTF-8, or Latin-1 when it is not valid UTF-8 (files
// from older programs). Empty description on success.
QString read(const QString& path, QString& text);
// The folder of a chosen file, where the next file dialog starts.
QString folderOf(const QString& path);
// `path` with `extension` (".TIR") added when the name has none.
QString withExtension(const QString& path, const QString& extension);
}
