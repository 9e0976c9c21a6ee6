#pragma once
#include <QString>

class QFile;

// Files the program keeps under fixed names (the trace, its older parts, the
// settings) are opened as plain files only: a link put at the name is never
// followed, so nothing is written to whatever it points at.
namespace PlainFile {

// Something is at `path` that is a link (even one pointing nowhere).
bool isLink(const QString& path);

// Something is at `path`: a file, a folder or a link (even one pointing nowhere).
bool taken(const QString& path);

// Opens `path` for appending, creating it when missing, without following a
// link at the name; only a plain file is opened. False with `file` closed
// and the reason in `error` otherwise. `file` gets `path` as its name.
bool openAppend(QFile& file, const QString& path, QString& error);

}
