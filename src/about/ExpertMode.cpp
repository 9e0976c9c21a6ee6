#include "about/ExpertMode.h"
#include "about/AccessCodes.h"
#include "about/ExpertHooks.h"
#include "about/ExpertLevels.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "core/Services.h"
#include "link/SerialDevice.h"

int ExpertMode::level() const { return s_.state.ExpertLevel; }

bool ExpertMode::ExpertButton_Click(QString& typed)
{
    try {
        s_.state.ExpertLevel = ExpertLevels::Off;
        typed = typed.toLower();
        const int level = codes_.levelFor(typed);
        s_.state.ExpertLevel = level;
        hooks_.applyExpertControls(level, s_.state.FirmwareVersion);
        if (level >= 1) {
            if (s_.device.isOpen() && !s_.state.Live.LoadedData)
                hooks_.setCalibrationTabVisible(true);
            hooks_.setExtraDataTabs(true);
        } else {
            hooks_.setCalibrationTabVisible(false);
            hooks_.setExtraDataTabs(false);
        }
        hooks_.SetUpGrid();
        return level >= 1;
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("ExpertButton_Click"), describeFailure(e));
        return false;
    }
}
