#pragma once
#include "logging/DataLogger.h"
#include "logging/SavedDataLoader.h"
#include <QObject>
#include <QPointer>

struct PageContext;
class LiveDataController;
class LoggingTab;
class QPushButton;
class QWidget;

// Data logging and the saved-data loader as the main window holds them: the
// logic, the "Data Logging" page, the LoadSavedData section of the connection
// page, and what the link and the tab switch do to them.
class LoggingSubsystem : public QObject {
    Q_OBJECT
public:
    LoggingSubsystem(const PageContext& context, const LoggingParts& parts, QObject* parent = nullptr);

    DataLogger& logger() { return logger_; }
    SavedDataLoader& loader() { return loader_; }

    // The "Data Logging" page (main tab 2), created once.
    QWidget* page();
    // Per-point logging from the acquisition, the pause and error state for
    // the logging timer, the timer during "Clear All Graphs", loaded files
    // shown in the graph.
    void connectToGraph(LiveDataController& graph);
    // The connection page's section holding the LoadSavedData button.
    QWidget* createLoadSection();

    void stopLogging();
    void setLoadSavedDataEnabled(bool enabled);
    // The data-type buttons the box's firmware can fill.
    void offerDataTypes();
    // The logging page is being entered.
    void enteringLoggingTab();

    // The LoadSavedData button.
    void LoadSavedData_Click();

private:
    DataLogger logger_;
    SavedDataLoader loader_;
    QPointer<LoggingTab> page_;
    QPointer<QPushButton> loadButton_;
};
