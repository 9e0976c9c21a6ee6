#pragma once
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "link/LinkControl.h"
#include "app/MainTabSwitch.h"
#include "core/MemoryStatusLog.h"
#include "app/ProgramExit.h"
#include "core/Services.h"
#include "core/ShellHooks.h"
#include "app/WindowShellHooks.h"
#include "link/ConnectionManager.h"
#include "link/SerialTransport.h"
#include "about/AccessCodes.h"
#include "about/ExpertMode.h"
#include <QMainWindow>
#include <memory>

class Clock;
class CustomDialog;
class ConnectionPage;
class Dialogs;
class ErrorPanel;
class LoggingSubsystem;
class MessageDialog;
class QLabel;
class QSettings;
class QTabWidget;
class SerialDevice;
class WindowConnectionHooks;
class WindowExpertHooks;

// What the main window is built with. Anything left empty is the real thing:
// the system clock, Qt dialogs, the program's settings and ~/RX410Data
// (C:\RX410Data on Windows). Without a device the serial line never opens.
struct MainWindowSeams {
    SerialDevice* device = nullptr;
    Dialogs* dialogs = nullptr;
    Clock* clock = nullptr;
    QSettings* settings = nullptr;
    QString dataDir;
    bool makeDataDirCurrent = true;
};

// The main window: owns the state of the run, the seams and the link, builds
// the main tab strip TabMainWindow and wires the subsystems together.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowSeams& seams = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return state_; }
    Services& services() { return services_; }
    ErrorReporter& errors() { return errors_; }
    LinkControl& link() { return link_; }
    ConnectionManager& connection() { return connection_; }
    MemoryStatusLog& memoryStatus() { return memoryStatus_; }
    MainTabSwitch& tabSwitch() { return tabSwitch_; }
    ExpertMode& expertMode() { return expert_; }
    AccessCodes& accessCodes() { return codes_; }
    QTabWidget* mainTabs() const { return tabs_; }
    ConnectionPage* connectionPage() const { return connectionPage_; }
    ErrorPanel* errorPanel() const { return errorPanel_; }
    LoggingSubsystem& logging() { return *logging_; }

    // The one CustomDialog of the run, created on first use (or the one set
    // with setMessageDialog).
    MessageDialog& customDialog();
    void setMessageDialog(MessageDialog* dialog) { messageDialog_ = dialog; }

    // Capabilities plugging into the shell; nullptr restores the defaults.
    void setShellHooks(ShellHooks* hooks);
    ShellHooks& shellHooks() { return *shellHooks_; }

    // Applies the present expert level to the controls of its table (a page
    // added after start-up calls this once it is in the window).
    void applyExpertLevel();
    // Main tab `index` shown or hidden.
    void setMainTabVisible(int index, bool visible);

    void Exit_Click();
    void Help_Click();
    void About_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormLoad();
    void buildMenus();
    void TabMainWindow_Click(int newTab);

    std::unique_ptr<Clock> ownClock_;
    Clock& clock_;
    AppState state_;
    ErrorReporter errors_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs& dialogs_;
    std::unique_ptr<SerialDevice> ownDevice_;
    SerialDevice& device_;
    SerialTransport transport_;
    LinkControl link_;
    Services services_;
    MemoryStatusLog memoryStatus_;
    ConnectionManager connection_;
    WindowShellHooks defaultShellHooks_;
    ShellHooks* shellHooks_;
    MainTabSwitch tabSwitch_;
    ProgramExit exit_;
    std::unique_ptr<QSettings> ownSettings_;
    QSettings& settings_;
    AccessCodes codes_;
    std::unique_ptr<WindowExpertHooks> expertHooks_;
    ExpertMode expert_;
    std::unique_ptr<WindowConnectionHooks> connectionHooks_;
    std::unique_ptr<LoggingSubsystem> logging_;

    QTabWidget* tabs_ = nullptr;
    ConnectionPage* connectionPage_ = nullptr;
    ErrorPanel* errorPanel_ = nullptr;
    QLabel* statusLink_ = nullptr;
    CustomDialog* customDialog_ = nullptr;
    MessageDialog* messageDialog_ = nullptr;
    int currentTab_ = 0;
    bool revertingTab_ = false;
    bool ended_ = false;
};
