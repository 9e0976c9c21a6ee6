#include "live/LiveGraphPage.h"
#include "core/AppTexts.h"
#include "core/CustomDialogModes.h"
#include "app/MainWindow.h"
#include "core/MessageDialog.h"
#include "link/ConnectionManager.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "live/LiveTexts.h"
#include <QTabWidget>

namespace LiveGraphPage {

LiveDataTab* create(MainWindow& window)
{
    auto* controller = new LiveDataController(window.services());
    auto* page = new LiveDataTab(*controller);
    controller->setParent(page);
    MainWindow* w = &window;
    LiveDataHooks hooks;
    hooks.GetFirmwareVersion = [w] { w->connection().GetFirmwareVersion(); };
    hooks.enableLoggingTab = [w] {
        if (w->mainTabs())
            w->mainTabs()->setTabEnabled(MainTab::Logging, true);
    };
    hooks.selectGraphPage = [w] {
        if (QTabWidget* tabs = w->mainTabs()) {
            w->setMainTabVisible(MainTab::Graph, true);
            tabs->setTabEnabled(MainTab::Graph, true);
            tabs->setCurrentIndex(MainTab::Graph);
        }
    };
    hooks.askClearAllGraphs = [w] {
        MessageDialog& dialog = w->customDialog();
        dialog.Display(LiveText::ClearTitle, LiveText::ClearQuestion, CustomDialogModes::YesNo);
        return dialog.DialogAnswer();
    };
    controller->setHooks(std::move(hooks));
    return page;
}

LiveDataTab* of(QWidget* window) { return window ? window->findChild<LiveDataTab*>() : nullptr; }

void linkOpenedTalking(QWidget* window)
{
    if (LiveDataTab* page = of(window))
        page->controller().linkOpenedTalking();
}

void InitGraphTab(QWidget* window, ConnectionManager& link)
{
    LiveDataTab* page = of(window);
    if (!page) {
        link.GetFirmwareVersion();
        return;
    }
    page->controller().InitGraphTab();
}

void afterOpenAttempt(QWidget* window)
{
    if (LiveDataTab* page = of(window))
        page->controller().resetGraphEvery();
}

void hideCommError(QWidget* window)
{
    if (LiveDataTab* page = of(window))
        page->controller().hideCommError();
}

}
