#include "logging/LoggingSubsystem.h"
#include "app/MainWindow.h"
#include "core/Services.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "live/LiveGraphPage.h"
#include "logging/LoggingTab.h"
#include "logging/LoggingTexts.h"
#include <QGroupBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>

LoggingSubsystem::LoggingSubsystem(Services& services, DataLogger::MessageDialogSource messageDialog, QObject* parent)
    : QObject(parent),
      logger_(services.state, services.errors, services.dialogs, messageDialog, services.clock, this),
      loader_(services.state, services.errors, services.dialogs, messageDialog, this)
{
    // The chosen file shows in txtFilename.
    connect(&loader_, &SavedDataLoader::filenameChosen, &logger_, &DataLogger::showFilename);
}

QWidget* LoggingSubsystem::createPage(MainWindow& window)
{
    LoggingSubsystem& logging = window.logging();
    QWidget* page = logging.page();
    if (LiveDataTab* graph = LiveGraphPage::of(&window))
        logging.connectToGraph(graph->controller());
    return page;
}

void LoggingSubsystem::connectToGraph(LiveDataController& graph)
{
    graph.setPointLogger(&logger_);
    LiveDataController* g = &graph;
    logger_.setGraphQueries([g] { return g->controls().PauseGraph; }, [g] { return g->controls().lblErrorVisible; });
    LiveDataHooks& hooks = graph.hooks();
    hooks.loggingTimerEnabled = [this] { return logger_.tmrLogData().isActive(); };
    hooks.setLoggingTimerEnabled = [this](bool on) {
        if (on)
            logger_.tmrLogData().start();
        else
            logger_.tmrLogData().stop();
    };
    connect(&loader_, &SavedDataLoader::dataLoaded, g,
            [g](const LoadedDataLayout& layout) { g->showLoadedData(layout); });
}

QWidget* LoggingSubsystem::page()
{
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
    loadButton_->setAccessibleName(tr("Load a saved log file for viewing"));
    auto* note = new QLabel(tr("Shows a log file saved by this program in the data graph, while no box is open."), box);
    note->setWordWrap(true);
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
    if (loadButton_)
        loadButton_->setEnabled(enabled);
}

void LoggingSubsystem::disableDataSelect(int index)
{
    if (page_)
        page_->setDataSelectEnabled(index, false);
}

void LoggingSubsystem::enteringLoggingTab()
{
    if (page_)
        page_->showStoredSettings();
    else
        logger_.refreshControls();
}

void LoggingSubsystem::LoadSavedData_Click() { loader_.LoadSavedData_Click(); }
