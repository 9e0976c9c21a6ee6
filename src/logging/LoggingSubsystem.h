#pragma once
#include "logging/DataLogger.h"
#include "logging/SavedDataLoader.h"
#include <QObject>
#include <QPointer>

struct Services;
class LiveDataController;
class MainWindow;
class LoggingTab;
class QGroupBox;
class QPushButton;
class QWidget;

// Data logging and the saved-data loader as the main window holds them: the
// logic, the "Data Logging" page, the LoadSavedData section of the connection
// page, and the effects of the connection logic and the tab switch on them.
class LoggingSubsystem : public QObject {
    Q_OBJECT
public:
    LoggingSubsystem(Services& services, DataLogger::MessageDialogSource messageDialog, QObject* parent = nullptr);

    DataLogger& logger() { return logger_; }
    SavedDataLoader& loader() { return loader_; }

    // The "Data Logging" page (main tab 2) of `window`, tied to the window's
    // graph page when it has one.
    static QWidget* createPage(MainWindow& window);
    // The page itself, created once.
    QWidget* page();
    // Per-point logging from the acquisition, the pause and error state for
    // the logging timer, the timer for "Clear All Graphs", loaded files shown
    // in the graph.
    void connectToGraph(LiveDataController& graph);
    // The connection page's section holding the LoadSavedData button.
    QWidget* createLoadSection();

    // Connection logic
    void stopLogging();
    void setLoadSavedDataEnabled(bool enabled);
    void disableDataSelect(int index);
    // Main tab switch: the logging page is being entered.
    void enteringLoggingTab();

    // The LoadSavedData button.
    void LoadSavedData_Click();

private:
    DataLogger logger_;
    SavedDataLoader loader_;
    QPointer<LoggingTab> page_;
    QPointer<QPushButton> loadButton_;
};
