#include "tcc/TCCWizardEntry.h"
#include "core/DialogWait.h"
#include "core/PageContext.h"
#include "link/Services.h"
#include "live/LiveDataTab.h"
#include "tcc/TCCWizardLauncher.h"
#include "tcc/TCCWizardWindow.h"
#include <QApplication>
#include <QPointer>

namespace {

// The wizard's window, deleted when the procedure that shows it ends
// (unless its parent window took it along first).
struct WizardWindowHold {
    QPointer<TCCWizardWindow> window;
    ~WizardWindowHold() { delete window.data(); }
};

// Opens the wizard's window modally to `parent` (open(), not exec(): the
// event loop runs on, and polling and logging with it) and ends when the
// window has closed. The window goes before the wizard it shows, also when
// this procedure is ended while the window is open.
Task<> showWizardWindow(TCCWizard& wizard, const Services& services, QWidget* parent)
{
    const WizardWindowHold hold{new TCCWizardWindow(wizard, services, parent)};
    DialogWait closed(hold.window, DialogWait::Keep);
    co_await closed;
}

}

TCCWizardLauncher* attachTCCWizard(const PageContext& context, LiveDataTab& graphPage,
                                   std::function<SensorMemoryController*()> sensorMemory)
{
    auto* launcher = new TCCWizardLauncher(context, graphPage.controller(), std::move(sensorMemory), &graphPage);
    launcher->setObjectName(QStringLiteral("TCCWizardLauncher"));
    const Services& services = context.services;
    TCCWizardViewHooks hooks;
    hooks.showModal = [&graphPage, &services](TCCWizard& wizard) {
        return showWizardWindow(wizard, services, graphPage.window());
    };
    hooks.busyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    launcher->setViewHooks(std::move(hooks));
    graphPage.setFindTempCompHandler([launcher] { launcher->FindTempComp_Click(); });
    return launcher;
}
