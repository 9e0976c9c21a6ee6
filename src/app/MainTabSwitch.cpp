#include "app/MainTabSwitch.h"
#include "app/AppState.h"
#include "core/AppTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "link/LinkControl.h"
#include "core/RuntimeErrors.h"
#include "core/Services.h"
#include "core/ShellHooks.h"
#include "link/Commands.h"
#include "link/SerialTransport.h"

int MainTabSwitch::TabMainWindow_Click(int leftTab, int newTab)
{
    try {
        if (leftTab == MainTab::Calibration && s_.state.DataChanged) {
            switch (s_.dialogs.message(AppText::UnsavedTitle, AppText::unsavedText(s_.state.CrLf),
                                       MsgButtons::YesNoCancel, MsgIcon::Warning)) {
            case MsgAnswer::Yes: hooks_->SaveInfoSub(); break;
            case MsgAnswer::No: break;
            default: return MainTab::Calibration;
            }
        }
        if (newTab == MainTab::Calibration)
            hooks_->enteringCalibrationTab();
        else if (newTab == MainTab::Logging)
            hooks_->enteringLoggingTab();
        else if (newTab == MainTab::TIR)
            hooks_->enteringTIRTab(leftTab);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
    return newTab;
}

void MainTabSwitch::TabCalWindow_Click(int newTab)
{
    try {
        if (newTab != 3 || !s_.state.Live.InitYet || hooks_->calibrationLoadPending())
            return;
        if (s_.link.OverrideGetData())
            return;   // another action holds the link and gives it back itself
        if (s_.transport.GetSerialData(Cmd::PortStatus, Cmd::PortStatusBytes, Cmd::PortStatusTimeout)) {
            for (int p = 1; p <= 4; ++p) {
                s_.state.PortStatusA[p] = s_.state.ReplyBuffer(2 * p - 1);
                s_.state.PortStatusB[p] = s_.state.ReplyBuffer(2 * p);
            }
        }
        s_.link.KillOldGetData();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
}
