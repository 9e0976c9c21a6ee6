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

// Said beside the password box after a press with a code that opens no
// level: what became of expert mode, never which codes there are.
inline QString codeNotValid(int levelBefore, int levelAfter)
{
    if (levelAfter > 0)
        return QStringLiteral("That code is not valid; the expert level stays %1.").arg(levelAfter);
    return levelBefore > 0 ? QStringLiteral("That code is not valid; expert mode is now off.")
                           : QStringLiteral("That code is not valid; expert mode stays off.");
}

// The report of a stored access code record that cannot be used: under
// AccessCodesName, the key followed by what applies instead.
inline const QString AccessCodesName = QStringLiteral("AccessCodes");
inline const QString DamagedAccessRecord = QStringLiteral("Damaged access code record");
inline const QString LostAccessRecord = QStringLiteral("Lost access code record");
inline QString lockedLevel(int level, bool damaged)
{
    return (damaged ? QStringLiteral(" ignored") : QStringLiteral(" missing although a code was set"))
        + QStringLiteral("; the level stays locked until reset (--reset-access-code %1)").arg(level);
}
// The file beside the settings that keeps which levels had a code set.
inline const QString CodesSetSuffix = QStringLiteral(".codes-set");
}
