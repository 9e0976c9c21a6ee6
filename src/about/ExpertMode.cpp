/*
 * Links the About box to program state: the level lives in s_.program.ExpertLevel, codes are
 * checked through AccessCodes, and each press announces its resulting level through
 * expertLevelChanged.
 */
#include "about/ExpertMode.h"
#include "about/AccessCodes.h"
#include "about/ExpertLevels.h"
#include "core/ErrorReporter.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/Services.h"

int ExpertMode::level() const { return s_.program.ExpertLevel; }

int ExpertMode::levelFor(const QString& typed) const { return codes_.levelFor(typed.toLower()); }

bool ExpertMode::ExpertButton_Click(QString& typed)
{
    try {
        // Set to 0 before the lookup, so a failure while checking leaves expert mode off.
        s_.program.ExpertLevel = ExpertLevels::Off;
        typed = typed.toLower();
        const int level = codes_.levelFor(typed);
        s_.program.ExpertLevel = level;
        emit events_.expertLevelChanged(level);
        return level >= 1;
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("ExpertButton_Click"), describeFailure(e));
        return false;
    }
}
