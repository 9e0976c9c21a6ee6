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

// Replaces the marker with the result lines (joined by line breaks). When
// something was appended meanwhile (the link lost, the link closed), the
// marker's own line is replaced where it stands and what follows it stays:
// no marker is left behind, and nothing written by others is cut. Without
// the marker in the log the lines are appended on new lines.
void end(MemoryStatusLog& log, const QString& marker, const QStringList& results, const QString& crlf);

}
