/*
 * Builds dated log lines tagged with the version and procedure, and appends them to a capped log
 * that the panel follows through signals.
 */
#include "core/ErrorReporter.h"
#include "core/Clock.h"
#include "core/LocaleTexts.h"

ErrorReporter::ErrorReporter(const QString& versionText, const Clock& clock, QObject* parent)
    : QObject(parent), version_(versionText), clock_(clock)
{
}

QString ErrorReporter::formatEntry(const QString& procedureName, const QString& description,
                                   const QString& extra) const
{
    // A typical line reads "V<version> Function: Load(), port:3  (timeout) at <date>"; an empty
    // extra leaves ", " followed by two spaces.
    return QStringLiteral("V") + version_ + QStringLiteral(" Function: ") + procedureName
        + QStringLiteral("(), ") + extra + QStringLiteral("  (") + description + QStringLiteral(")")
        + QStringLiteral(" at ") + LocaleTexts::generalDate(clock_.now());
}

void ErrorReporter::report(const QString& procedureName, const QString& description,
                           const QString& extra)
{
    // A failure here must never turn into another report.
    try {
        // Only the first report after hidePanel, or the first ever, asks for the panel.
        if (!panelVisible_) {
            panelVisible_ = true;
            emit panelShowRequested();
        }
        // Cutting comes before appending: a log of 10001 characters keeps its last 1000 and then
        // gets the new line, so it can pass CutAbove again by one entry.
        if (log_.size() > CutAbove)
            log_ = log_.right(KeepLast);
        log_ += QStringLiteral("\r\n") + formatEntry(procedureName, description, extra);
        emit logChanged(log_);
    } catch (...) {
    }
}
