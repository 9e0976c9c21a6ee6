/*
 * Holds the data logger and the saved-data loader, both built on the same state and services, and
 * wires them to the shell's link and tab events. The logging page is created on first use. The
 * LoadSavedData button is enabled only while no box is open or awaited: opening or resuming a link
 * disables it, and closing it enables it. A lost line enables it only when no return of the box is
 * awaited.
 */
#include "logging/LoggingSubsystem.h"
#include "core/ControlNames.h"
#include "core/MainTabs.h"
#include "core/PageContext.h"
#include "core/ShellEvents.h"
#include "link/ConnectionManager.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "live/LiveDataController.h"
#include "logging/LoggingLink.h"
#include "logging/LoggingTab.h"
#include "logging/LoggingTexts.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

LoggingSubsystem::LoggingSubsystem(const PageContext& context, const LoggingParts& parts, QObject* parent)
    : QObject(parent),
      logger_(parts, context.services.errors, context.services.dialogs, context.messageDialog,
              context.services.clock, context.services.procedures, this),
      loader_(parts, context.services.errors, context.services.dialogs, context.messageDialog,
              context.services.clock, context.services.procedures, this)
{
    // The chosen file shows in txtFilename.
    connect(&loader_, &SavedDataLoader::filenameChosen, &logger_, &DataLogger::showFilename);

    // This lambda is connected before followLink, and Qt calls slots in connection order, so the
    // graph is back on live data before the logger reacts to linkOpened.
    ShellEvents& events = context.events;
    // A box opened: the graph goes back to live data before the logger
    // starts a new file for it.
    connect(&events, &ShellEvents::linkOpened, this, [this] {
        setLoadSavedDataEnabled(false);
        loader_.backToLive();
    });
    LoggingLink::followLink(logger_, events);
    // While a lost line is awaited the graph holds the live points it goes
    // on with: no saved log is loaded over them.
    ConnectionManager& connection = context.connection;
    connect(&events, &ShellEvents::lineLost, this,
            [this, &connection] { setLoadSavedDataEnabled(!connection.awaitingReturn()); });
    // The button is enabled once the close command becomes unavailable and no return is awaited,
    // which covers a wait that ends without linkClosed.
    connect(&connection, &ConnectionManager::controlsChanged, this, [this, &connection](const ConnectionControls& c) {
        if (!connection.awaitingReturn() && !c.cmdCloseEnabled)
            setLoadSavedDataEnabled(true);
    });
    connect(&events, &ShellEvents::linkResumed, this, [this] { setLoadSavedDataEnabled(false); });
    connect(&events, &ShellEvents::linkClosed, this, [this] { setLoadSavedDataEnabled(true); });
    connect(&events, &ShellEvents::tabEntered, this, [this](int newTab, int) {
        if (newTab == MainTab::Logging)
            enteringLoggingTab();
    });
}

void LoggingSubsystem::connectToGraph(LiveDataController& graph)
{
    LoggingLink::attachToAcquisition(logger_, graph);
    LiveDataController* g = &graph;
    // Each loaded file is handed to the graph for display.
    connect(&loader_, &SavedDataLoader::dataLoaded, g,
            [g](const LoadedDataLayout& layout) { g->showLoadedData(layout); });
}

QWidget* LoggingSubsystem::page()
{
    // page_ is a QPointer, so if the page has been destroyed a new one is built on the next call.
    if (!page_)
        page_ = new LoggingTab(logger_);
    return page_;
}

QWidget* LoggingSubsystem::createLoadSection()
{
    auto* box = new QGroupBox(tr("Saved Data"));
    box->setObjectName(QStringLiteral("frameSavedData"));
    loadButton_ = new QPushButton(LoggingTexts::LoadSavedData, box);
    loadButton_->setObjectName(QStringLiteral("LoadSavedData"));
    explainControl(loadButton_, tr("Load a saved log file for viewing"));
    auto* note = new QLabel(tr("Shows a log file saved by this program in the data graph, while no box is open."), box);
    note->setWordWrap(true);
    // The note is disabled only so that it looks like secondary text.
    note->setEnabled(false);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(loadButton_);
    layout->addWidget(note, 1);
    connect(loadButton_, &QPushButton::clicked, this, &LoggingSubsystem::LoadSavedData_Click);
    return box;
}

void LoggingSubsystem::stopLogging() { logger_.stopLogging(); }

void LoggingSubsystem::setLoadSavedDataEnabled(bool enabled)
{
    // Does nothing until createLoadSection has built the button.
    if (loadButton_)
        loadButton_->setEnabled(enabled);
}

void LoggingSubsystem::offerDataTypes() { logger_.offerDataTypes(); }

void LoggingSubsystem::enteringLoggingTab()
{
    // Without a page, the logger's controls are still refreshed, so the state is current when the
    // page is first built.
    if (page_)
        page_->showStoredSettings();
    else
        logger_.refreshControls();
}

void LoggingSubsystem::LoadSavedData_Click() { loader_.LoadSavedData_Click(); }
