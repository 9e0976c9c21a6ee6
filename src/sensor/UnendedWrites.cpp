/*
 * Reports history entries the scan skipped, then logs one line per unended write and shows all of
 * them in a single warning. After the message is closed, each write is settled in its sensor's
 * history, and any problem is reported. When nothing was found it returns before showing a
 * message.
 */
#include "sensor/UnendedWrites.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/ProgramState.h"
#include "link/Services.h"
#include "sensor/SensorHistory.h"
#include "sensor/SensorTexts.h"
#include <QDir>

Task<> UnendedWritesSub(Services& s, MemoryStatusLog& log)
{
    const QString dataDir = s.program.DataDir;
    const SensorHistory::UnendedScan scan = SensorHistory::unended(dataDir);
    for (const QString& skipped : scan.skipped)
        s.errors.report(QStringLiteral("UnendedWritesSub"), skipped);
    if (scan.found.isEmpty())
        co_return;
    QStringList lines;
    for (const SensorHistory::Unended& u : scan.found) {
        const QString line = SensorText::unendedLine(u.serial, u.port, u.began.toString(Qt::ISODate),
                                                     QDir::toNativeSeparators(u.backup));
        log.appendLine(line);
        lines << line;
    }
    // Settling waits until the message is closed.
    co_await s.dialogs.message(SensorText::UnendedTitle, SensorText::unendedText(lines, s.program.CrLf), MsgButtons::Ok,
                               MsgIcon::Warning);
    // Said once: from now on the sensor's history holds it.
    for (const SensorHistory::Unended& u : scan.found)
        for (const QString& problem : SensorHistory::settle(dataDir, u, s.clock.now()))
            s.errors.report(QStringLiteral("UnendedWritesSub"), problem);
}
