#pragma once
#include <QString>
#include <QStringList>

class MemoryStatusLog;

// The progress markers of MemoryStatus: an operation appends its marker
// ("(loading)", "(saving)", "(initializing)") on a new line and, when it
// ends, replaces it with its result lines.
namespace MemoryStatusMarks {

// Appends a line break and the marker; "(loading)" follows directly when
// the log reads exactly "Program Ready" and a line break.
void begin(MemoryStatusLog& log, const QString& marker, const QString& crlf);

// Replaces the marker at the end of the log with the result lines (joined
// by line breaks). When the log no longer ends with the marker (something
// was appended meanwhile), the marker is left where it is and the lines are
// appended on new lines: nothing written by others is cut.
void end(MemoryStatusLog& log, const QString& marker, const QStringList& results, const QString& crlf);

}
