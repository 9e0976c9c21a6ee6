#pragma once
#include "about/AccessCodes.h"
#include "about/ExpertMode.h"
#include "app/AppState.h"
#include "app/MainPages.h"
#include "app/MainTabStrip.h"
#include "app/MainTabSwitch.h"
#include "app/ProgramExit.h"
#include "core/ErrorReporter.h"
#include "core/MainTabs.h"
#include "core/MemoryStatusLog.h"
#include "core/PageContext.h"
#include "core/Procedures.h"
#include "core/ShellEvents.h"
#include "link/BoxProtocol.h"
#include "link/ConnectionManager.h"
#include "link/LinkControl.h"
#include "link/LinkReconnect.h"
#include "link/ProtocolTrace.h"
#include "link/SerialTransport.h"
#include "link/Services.h"
#include <QMainWindow>
#include <memory>

class Clock;
class CustomDialog;
class ConnectionPage;
class Dialogs;
class ErrorPanel;
class MessageDialog;
class QAction;
class QLabel;
class QSettings;
class QTabWidget;
class SerialDevice;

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
    bool protocolTrace = false;   // the protocol trace on from the start
};

// The main window is the shell: it owns the state of the run, the seams and
// the link, builds the main tab strip TabMainWindow from the page table, and
// holds the window-level handlers (tab switch, exit, help, about).
class WindowPublishing;

class MainWindow : public QMainWindow, private TabControl {
    Q_OBJECT
public:
    // The system's serial ports are looked up this long after the window is
    // shown (or earlier, when the port list opens or a port is opened).
    static constexpr int PortLookupDelayMs = 250;

    explicit MainWindow(const MainWindowSeams& seams = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return state_; }
    Services& services() { return services_; }
    ErrorReporter& errors() { return errors_; }
    LinkControl& link() { return link_; }
    SerialTransport& transport() { return transport_; }
    // The procedures that clicks and timers started and nobody awaits.
    Procedures& procedures() { return procedures_; }
    ConnectionManager& connection() { return connection_; }
    LinkReconnect& reconnect() { return reconnect_; }
    // Options > Reconnect Automatically: stored in the settings.
    void setReconnect(bool on);
    MemoryStatusLog& memoryStatus() { return memoryStatus_; }
    ShellEvents& events() { return events_; }
    MainTabSwitch& tabSwitch() { return tabSwitch_; }
    ExpertMode& expertMode() { return expert_; }
    AccessCodes& accessCodes() { return codes_; }
    const PageLinks& pages() const { return pages_; }
    QTabWidget* mainTabs() const { return tabs_; }
    ConnectionPage* connectionPage() const { return connectionPage_; }
    ErrorPanel* errorPanel() const { return errorPanel_; }

    // The one CustomDialog of the run, created on first use (or the one set
    // with setMessageDialog).
    MessageDialog& customDialog();
    void setMessageDialog(MessageDialog* dialog) { messageDialog_ = dialog; }

    // Applies the present expert level to the controls of its table.
    void applyExpertLevel();
    // Main tab `index` shown or hidden.
    void setMainTabVisible(int index, bool visible);

    // The protocol trace (File menu, --trace): on writes every exchange to
    // the trace file in the data directory; a folder it cannot use is
    // reported and leaves it off. Returns whether it is on.
    bool setProtocolTrace(bool on);
    ProtocolTrace& protocolTrace() { return trace_; }

    void Exit_Click();
    void Help_Click();
    void GettingStarted_Click();
    void About_Click();
    // Options > Publish to MQTT...
    void Publish_Click();
    WindowPublishing* publishing() { return publishing_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // TabControl, as the pages see the main tab strip.
    void setTabVisible(int tab, bool visible) override { setMainTabVisible(tab, visible); }
    void setTabEnabled(int tab, bool enabled) override;
    void selectTab(int tab) override;
    int currentTab() const override { return currentTab_; }

    void FormLoad();
    void buildMenus();
    void TabMainWindow_Click(int newTab);
    Task<> leaveTabSub(int left, int newTab);
    void showTab(int tab);
    Task<> ExitSub();
    Task<> HelpSub();
    Task<> GettingStartedSub();
    Task<> AboutSub();
    Task<> farewellThenClose();
    void expertLevelChanged(int level);
    // Asked by the About box before a press turns expert mode off.
    Task<bool> mayTurnOffExpertMode();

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
    BoxProtocol protocol_;
    Procedures procedures_;
    Services services_;
    ShellEvents events_;
    MemoryStatusLog memoryStatus_;
    ConnectionManager connection_;
    LinkReconnect reconnect_;
    PageContext context_;
    MainTabSwitch tabSwitch_;
    ProgramExit exit_;
    ProtocolTrace trace_;
    std::unique_ptr<QSettings> ownSettings_;
    QSettings& settings_;
    AccessCodes codes_;
    ExpertMode expert_;
    PageLinks pages_;

    MainTabStrip* tabs_ = nullptr;
    ConnectionPage* connectionPage_ = nullptr;
    ErrorPanel* errorPanel_ = nullptr;
    QLabel* statusLink_ = nullptr;
    QLabel* statusNoReply_ = nullptr;   // shown while the box does not answer
    QAction* traceAction_ = nullptr;
    QLabel* statusPublishing_ = nullptr;   // publishing to MQTT: the broker and its queue
    std::unique_ptr<WindowPublishing> publishing_;
    CustomDialog* customDialog_ = nullptr;
    MessageDialog* messageDialog_ = nullptr;
    int currentTab_ = 0;
    bool revertingTab_ = false;
    bool programTurn_ = false;   // a page turns the strip (selectTab): nothing is asked
    bool portLookupScheduled_ = false;
    bool ended_ = false;
    // The farewell of a close of the window; the close ends when it has.
    Task<> closing_;
    // The question of a tab switch away from unsaved changes.
    Task<> leavingTab_;
    bool inCloseEvent_ = false;
};
