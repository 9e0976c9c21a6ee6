/*
 * Holds the prompts and outcome messages printed by the access-code set and reset commands. Fixed
 * texts are inline QString constants; texts that name a level are functions that fill the level
 * number into a %1 placeholder.
 */
#pragma once
#include <QString>

// Texts of --set-access-code and --reset-access-code.
namespace AccessCodeCommandText {
inline QString currentCodePrompt(int level)
{
    // Level 4 is asked only for its own code, so its prompt names one level. Levels 1 to 3 accept
    // either code: level 2, for example, gives "Current access code of expert level 4 or of level
    // 2: ".
    return level == 4 ? QStringLiteral("Current access code of expert level 4: ")
                      : QStringLiteral("Current access code of expert level 4 or of level %1: ").arg(level);
}
inline QString newCodePrompt(int level) { return QStringLiteral("New access code for expert level %1: ").arg(level); }
inline const QString RepeatPrompt = QStringLiteral("Type the new access code again: ");
inline const QString NotAccepted = QStringLiteral("The current access code was not accepted; nothing changed.");
inline const QString NoCode = QStringLiteral("No code given; nothing changed.");
inline const QString CodesDiffer = QStringLiteral("The two new codes differ; nothing changed.");
inline const QString NotWritten = QStringLiteral("The settings could not be written; nothing changed.");
inline const QString SettingsAreLink =
    QStringLiteral("The settings file is a link; nothing is written through it. Nothing changed.");
inline QString stored(int level)
{
    return QStringLiteral("Access code for expert level %1 stored (as a salted digest).").arg(level);
}
inline const QString LevelOneCleared = QStringLiteral("Expert level 1 has no access code now.");
inline const QString BuiltInAgain = QStringLiteral("Expert level uses its built-in access code again.");
inline QString damaged(int level)
{
    return QStringLiteral("The stored access code record of expert level %1 is damaged or missing; the level stays "
                          "locked until it is reset.")
        .arg(level);
}
}
