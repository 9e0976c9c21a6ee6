#include "app/MainPages.h"
#include "app/AppState.h"
#include "app/ConnectionPage.h"
#include "app/Startup.h"
#include "calibration/CalibrationPages.h"
#include "core/MainTabs.h"
#include "io/AnalogOutputOverride.h"
#include "io/DigitalIOPage.h"
#include "live/LiveDataTab.h"
#include "live/LiveGraphPage.h"
#include "logging/LoggingSubsystem.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorPage.h"
#include "tcc/TCCWizardEntry.h"
#include "tir/TIRPage.h"
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// A page whose subsystem is not part of this build: says so plainly.
QWidget* absentPage(const QString& what)
{
    auto* page = new QWidget;
    auto* note = new QLabel(what + QStringLiteral(" is not part of this build."), page);
    note->setObjectName(QStringLiteral("lblPageAbsent"));
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    return page;
}

QWidget* graphPage(const PageContext& context, AppState& state, PageLinks& links)
{
    LiveDataTab* page = LiveGraphPage::create(context, state);
    links.live = &page->controller();
    links.graphPage = page;
    // The wizard loads and writes the sensor through the sensor page, whose
    // row comes later: it is looked up when the button is pressed.
    attachTCCWizard(context, *page, [&links] { return links.sensorMemory; });
    return page;
}

QWidget* loggingPage(const PageContext& context, AppState& state, PageLinks& links)
{
    auto* logging = new LoggingSubsystem(context, state.loggingParts());
    if (links.connectionPage)
        links.connectionPage->addSection(logging->createLoadSection());
    if (links.live)
        logging->connectToGraph(*links.live);
    links.logging = logging;
    QWidget* page = logging->page();
    logging->setParent(page);
    return page;
}

QWidget* calibrationPage(const PageContext& context, AppState& state, PageLinks& links)
{
    auto* memory = new SensorMemoryController(context, state, LiveDisplayFlags{state.Live.InitYet, state.PortShowIoR});
    auto* page = new SensorPage(*memory, context.memoryStatus, Startup::sensorListEntries());
    memory->setParent(page);
    links.recordKeeper = memory;
    links.sensorMemory = memory;
    links.calibrationTabs = page;
    links.sensorPage = page;
    // The chemical, factory and multi-sensor pages of its calibration tab strip.
    CalibrationPages::create(context, state, *memory, *page, page);
    return page;
}

// Page 3 of the sensor page's calibration tab strip; the override note also
// on the connection page (closing the link does not end an override).
QWidget* digitalIOPage(const PageContext& context, AppState& state, PageLinks& links)
{
    if (!links.sensorMemory || !links.calibrationTabs)
        return nullptr;
    DigitalIOPage* page = DigitalIOPage::create(context, state, state, *links.sensorMemory, links.calibrationTabs);
    links.calibrationTabs->setPage(CalibrationTabs::DigitalIO, page);
    links.forcedOutputs = &page->outputOverride();
    // Forced outputs are said wherever the user looks: the Connection and
    // graph pages and the status bar.
    links.overrideNotice = [page] { return page->createOverrideNotice(); };
    if (links.connectionPage)
        links.connectionPage->addSection(page->createOverrideNotice());
    if (links.graphPage) {
        QWidget* onGraph = page->createOverrideNotice();
        onGraph->setObjectName(QStringLiteral("lblOverrideAOsGraph"));
        links.graphPage->addNotice(onGraph);
    }
    return nullptr;
}

QWidget* tirPage(const PageContext& context, AppState& state, PageLinks& links)
{
    TIRPage* page = TIRPage::create(context, {state, state}, links.live);
    if (links.connectionPage)
        links.connectionPage->addSection(page->createLoadSection());
    if (SensorMemoryController* memory = links.sensorMemory) {
        TIRSubsystem& tir = page->subsystem();
        tir.setLoadInfoSub([memory] { return memory->LoadInfoSub(); });
        tir.setSensorPorts(&memory->ports());
        memory->setShowTIRForPort([&tir](int port) { tir.showForPort(port); });
    }
    return page;
}

const MainPages::Row Rows[] = {
    {MainTab::Graph, graphPage},
    {MainTab::Logging, loggingPage},
    {MainTab::Calibration, calibrationPage},
    {MainTab::Calibration, digitalIOPage},
    {MainTab::TIR, tirPage},
};
}

QWidget* MainPages::create(int index, const PageContext& context, AppState& state, PageLinks& links)
{
    // The first row of a tab builds its page; further rows of the tab fill
    // parts of it (pages of its tab strip) and give nothing back.
    QWidget* page = nullptr;
    for (const Row& row : Rows)
        if (row.tab == index) {
            QWidget* built = row.create(context, state, links);
            if (!page)
                page = built;
        }
    return page ? page : absentPage(QStringLiteral("This page"));
}
