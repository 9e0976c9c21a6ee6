#pragma once
#include <QString>

// Texts of the protocol trace.
namespace TraceText {
// The trace file in its folder; older parts are "410-link-trace.1.txt", ...
inline const QString FileStem = QStringLiteral("410-link-trace");
inline const QString FileSuffix = QStringLiteral(".txt");
// The first line of every trace file.
inline const QString Header = QStringLiteral(
    "# 410-link protocol trace: time, command, expected bytes, received bytes, milliseconds, result, "
    "sent bytes, received bytes (hex)");
inline const QString Ok = QStringLiteral("ok");
inline const QString Failed = QStringLiteral("FAILED");
// A block written without a reply (a sensor memory image) in place of a command number.
inline const QString Block = QStringLiteral("block");
// A rotation that could not free the name of an older part.
inline QString rotationStopped(const QString& path)
{
    return QStringLiteral("The trace could not be rotated: %1 cannot be replaced").arg(path);
}
// Procedure names of the trace's failure reports.
inline const QString StartProcedure = QStringLiteral("startProtocolTrace");
inline const QString WriteProcedure = QStringLiteral("writeProtocolTrace");
}
