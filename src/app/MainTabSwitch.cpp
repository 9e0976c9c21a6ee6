/*
 * Decides whether the main tab strip may leave a tab, and which tab it lands on. A question
 * through mayLeaveCalibration comes only for the calibration tab with unsaved changes; enterTab
 * then emits tabEntered, and failures go to the error reporter.
 */
#include "app/MainTabSwitch.h"
#include "app/AppState.h"
#include "app/AppTexts.h"
#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RecordKeeper.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/Services.h"

bool MainTabSwitch::asksBeforeLeaving(int leftTab) const
{
    return leftTab == MainTab::Calibration && state_.DataChanged;
}

bool MainTabSwitch::memoryBusy() const { return keeper_ && keeper_->loadPending(); }

bool MainTabSwitch::mayTurnAwayFrom(int currentTab) const
{
    // For the calibration tab, a pending load or save also holds it, even with nothing to ask.
    return !asksBeforeLeaving(currentTab) && !(currentTab == MainTab::Calibration && memoryBusy());
}

void MainTabSwitch::enterTab(int leftTab, int newTab)
{
    try {
        emit events_.tabEntered(newTab, leftTab);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
}

Task<bool> MainTabSwitch::mayLeaveCalibration()
{
    if (!state_.DataChanged)
        co_return true;
    switch (co_await s_.dialogs.message(CoreText::UnsavedTitle, AppText::unsavedText(state_.CrLf),
                                        MsgButtons::YesNoCancel, MsgIcon::Warning)) {
    case MsgAnswer::Yes:
        // The record goes to the port it belongs to, under the write guard;
        // a save that does not complete keeps the user where they are.
        co_return !keeper_ || co_await keeper_->SaveInfoSub();
    case MsgAnswer::No: co_return true;
    default: co_return false;
    }
}

Task<int> MainTabSwitch::TabMainWindow_Click(int leftTab, int newTab)
{
    try {
        if (asksBeforeLeaving(leftTab) && !co_await mayLeaveCalibration())
            co_return MainTab::Calibration;
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
        // A failure while asking still moves to newTab but skips enterTab, so tabEntered is not
        // emitted.
        co_return newTab;
    }
    enterTab(leftTab, newTab);
    co_return newTab;
}
