#include "sensor/MemoryStatusMarks.h"
#include "core/MemoryStatusLog.h"
#include "sensor/SensorTexts.h"

namespace MemoryStatusMarks {

void begin(MemoryStatusLog& log, const QString& marker, const QString& crlf)
{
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
    if (!results.isEmpty())
        log.appendLine(joined);
}

}
