#include "app/MainTabSwitch.h"
#include "app/AppState.h"
#include "app/AppTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RecordKeeper.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/Services.h"

int MainTabSwitch::TabMainWindow_Click(int leftTab, int newTab)
{
    try {
        if (leftTab == MainTab::Calibration && state_.DataChanged) {
            switch (s_.dialogs.message(AppText::UnsavedTitle, AppText::unsavedText(state_.CrLf),
                                       MsgButtons::YesNoCancel, MsgIcon::Warning)) {
            case MsgAnswer::Yes:
                if (keeper_)
                    keeper_->SaveInfoSub();
                break;
            case MsgAnswer::No: break;
            default: return MainTab::Calibration;
            }
        }
        emit events_.tabEntered(newTab, leftTab);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
    return newTab;
}

void MainTabSwitch::TabCalWindow_Click(int newTab)
{
    try {
        if (newTab != 3 || !state_.Live.InitYet || (keeper_ && keeper_->loadPending()))
            return;
        LinkLease lease = s_.linkControl.take();
        if (lease.held())
            s_.protocol.readPortStatus();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
}
