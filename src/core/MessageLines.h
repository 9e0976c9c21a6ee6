#pragma once
#include <QString>

// A message as a dialog shows it: lines broken at "\n" (the program's texts
// break them with CrLf), and the runs of blanks some of the system's texts
// centre a line with left out, since a box that wraps its text would break
// the line on them. A shorter indent (up to IndentBlanks, a file name set
// off under its sentence) stays. The words are the text's own.
namespace MessageLines {
constexpr int IndentBlanks = 4;
QString shown(const QString& text);
}
