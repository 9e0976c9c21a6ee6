/*
 * Puts an operation's progress marker into the memory status log, and later swaps it for the
 * operation's result lines. The lines go at the log's end, on the marker's own line, or on a new
 * appended line.
 */
#include "sensor/MemoryStatusMarks.h"
#include "core/MemoryStatusLog.h"
#include "sensor/SensorTexts.h"

namespace MemoryStatusMarks {

void begin(MemoryStatusLog& log, const QString& marker, const QString& crlf)
{
    // With a log of exactly "Program Ready" and a line break, the marker is added directly after
    // that break, without the extra break appendLine would add.
    if (marker == SensorText::Loading && log.text() == SensorText::ProgramReady + crlf)
        log.setText(log.text() + marker);
    else
        log.appendLine(marker);
}

void end(MemoryStatusLog& log, const QString& marker, const QStringList& results, const QString& crlf)
{
    const QString joined = results.join(crlf);
    const QString& text = log.text();
    if (text.endsWith(marker)) {
        log.setText(text.left(text.size() - marker.size()) + joined);
        return;
    }
    // The marker as a line of its own, followed by the lines of others.
    const int at = text.lastIndexOf(marker + crlf);
    // A match counts only at the log's start or right after a line break, so a marker that ends
    // another line's text is not taken.
    const bool ownLine = at >= 0 && (at == 0 || text.mid(0, at).endsWith(crlf));
    if (ownLine) {
        QString replaced = text;
        if (results.isEmpty())
            replaced.remove(at, marker.size() + crlf.size());
        else
            replaced.replace(at, marker.size(), joined);
        log.setText(replaced);
        return;
    }
    if (!results.isEmpty())
        log.appendLine(joined);
}

}
