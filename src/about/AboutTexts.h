#pragma once
#include <QString>

namespace AboutText {
inline QString nameAndVersion(const QString& programName, const QString& version)
{
    return programName + QStringLiteral("\u00AE Version ") + version;
}
inline const QString Description = QStringLiteral(
    "Commissioning, calibration and data logging for the RX-410 liquid concentration "
    "measurement system with the KXU electronics box.");
inline const QString Support = QStringLiteral(
    "Support is provided by the service department of your RX-410 supplier.");
inline const QString PasswordPrompt = QStringLiteral("Access code:");
}
