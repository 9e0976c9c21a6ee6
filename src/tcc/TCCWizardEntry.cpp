#include "tcc/TCCWizardEntry.h"
#include "core/PageContext.h"
#include "link/Services.h"
#include "live/LiveDataTab.h"
#include "tcc/TCCWizardLauncher.h"
#include "tcc/TCCWizardWindow.h"
#include <QApplication>

TCCWizardLauncher* attachTCCWizard(const PageContext& context, LiveDataTab& graphPage,
                                   std::function<SensorMemoryController*()> sensorMemory)
{
    auto* launcher = new TCCWizardLauncher(context, graphPage.controller(), std::move(sensorMemory), &graphPage);
    launcher->setObjectName(QStringLiteral("TCCWizardLauncher"));
    const Services& services = context.services;
    TCCWizardViewHooks hooks;
    hooks.showModal = [&graphPage, &services](TCCWizard& wizard) {
        TCCWizardWindow window(wizard, services, graphPage.window());
        window.exec();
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
