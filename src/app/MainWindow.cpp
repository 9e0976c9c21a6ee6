#include "app/MainWindow.h"
#include "live/LiveDataController.h"
#include <QPointer>
#include "about/AboutBox.h"
#include "about/ExpertControlsView.h"
#include "app/AppTexts.h"
#include "app/ConnectionPage.h"
#include "app/ErrorPanel.h"
#include "app/MainTabStrip.h"
#include "app/PublishDialog.h"
#include "app/WindowPublishing.h"
#include "app/ReconnectSetting.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "core/CustomDialog.h"
#include "core/DialogWait.h"
#include "core/QtDialogs.h"
#include "core/TabBarAccessible.h"
#include "core/RuntimeErrors.h"
#include "link/ClosedSerialDevice.h"
#include "link/QtSerialDevice.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorPage.h"
#include "sensor/UnendedWrites.h"
#include "logging/LoggingSubsystem.h"
#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The program's icon, drawn from packaging/410-link.svg at the sizes
// window decorations and task bars use.
QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/410-link-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/410-link-256.png"), QSize(256, 256));
    return icon;
}

template <class T, class Base>
std::unique_ptr<Base> ownUnless(Base* given)
{
    return given ? nullptr : std::unique_ptr<Base>(new T);
}
}

MainWindow::MainWindow(const MainWindowSeams& seams, QWidget* parent)
    : QMainWindow(parent),
      ownClock_(ownUnless<SystemClock>(seams.clock)),
      clock_(seams.clock ? *seams.clock : *ownClock_),
      errors_(state_.VersionText, clock_),
      ownDialogs_(ownUnless<QtDialogs>(seams.dialogs)),
      dialogs_(seams.dialogs ? *seams.dialogs : *ownDialogs_),
      ownDevice_(ownUnless<ClosedSerialDevice>(seams.device)),
      device_(seams.device ? *seams.device : *ownDevice_),
      transport_(device_, clock_, errors_),
      protocol_(transport_, state_, errors_),
      procedures_(errors_),
      services_{state_, state_, errors_, dialogs_, clock_, device_, transport_, link_, protocol_, procedures_},
      memoryStatus_(state_.CrLf),
      connection_(services_, memoryStatus_, events_),
      reconnect_(connection_, device_, events_),
      context_{services_, connection_, [this]() -> MessageDialog& { return customDialog(); }, memoryStatus_,
               *this, events_},
      tabSwitch_(state_, services_, events_),
      exit_(state_, services_, connection_),
      trace_(errors_),
      ownSettings_(seams.settings ? nullptr
                                  : std::make_unique<QSettings>(
                                        QString::fromLatin1(AccessCodes::SettingsOrganisation),
                                        QString::fromLatin1(AccessCodes::SettingsApplication))),
      settings_(seams.settings ? *seams.settings : *ownSettings_),
      codes_(settings_, &errors_),
      expert_(services_, codes_, events_)
{
    // Before any tab bar is asked for its account.
    TabBarAccessible::install();
    if (auto* qtDialogs = dynamic_cast<QtDialogs*>(&dialogs_))
        qtDialogs->setParent(this);
    Startup::Main(state_, errors_, seams.dataDir.isEmpty() ? Startup::defaultDataDir() : seams.dataDir,
                  seams.makeDataDirCurrent);
    if (auto* lineDevice = dynamic_cast<QtSerialDevice*>(&device_))
        connect(lineDevice, &QtSerialDevice::lineLost, &connection_, &ConnectionManager::LineLost);
    connect(&events_, &ShellEvents::expertLevelChanged, this, &MainWindow::expertLevelChanged);
    connection_.setReconnect(ReconnectSetting::load(settings_));
    FormLoad();
    if (seams.protocolTrace)
        setProtocolTrace(true);
}

MainWindow::~MainWindow()
{
    // Publishing lets go of the logger before the pages go.
    publishing_.reset();
    // Procedures still waiting end first, while all they use exists.
    closing_.reset();
    leavingTab_.reset();
    procedures_.stopAll();
    link_.tmrGetMore().stop();
    reconnect_.retryTimer().stop();
    transport_.setTrace(nullptr);
    // The pages (and what else the window holds) go while the state and the
    // link they use still exist.
    // The window's own frame (its layout, menu and status bar) stays for
    // QMainWindow to take down: deleting its layout first would leave the
    // menu bar's removal to a layout that is gone.
    delete takeCentralWidget();
    QList<QPointer<QObject>> children;
    for (QObject* child : findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        children.append(child);
    for (const QPointer<QObject>& child : children) {
        if (!child || child == layout() || child == menuWidget() || qobject_cast<QStatusBar*>(child))
            continue;
        delete child.data();
    }
}

bool MainWindow::setProtocolTrace(bool on)
{
    transport_.setTrace(nullptr);
    trace_.stop();
    if (on && trace_.start(state_.DataDir))
        transport_.setTrace(&trace_);
    if (traceAction_) {
        const QSignalBlocker block(traceAction_);
        traceAction_->setChecked(trace_.isOn());
    }
    return trace_.isOn();
}

void MainWindow::FormLoad()
{
    try {
        setObjectName(QStringLiteral("MainWindow"));
        setWindowTitle(AppText::windowTitle(state_.ProgramName, state_.VersionText));
        // On the application, so that every window and dialog carries it.
        QGuiApplication::setWindowIcon(programIcon());

        auto* central = new QWidget(this);
        tabs_ = new MainTabStrip(central);
        tabs_->setObjectName(QStringLiteral("TabMainWindow"));
        tabs_->setDocumentMode(true);

        // Only the paths known without asking the system: its ports are
        // looked up once the window is on screen.
        connectionPage_ = new ConnectionPage(connection_, memoryStatus_, connection_.devicePaths(), tabs_);
        pages_.connectionPage = connectionPage_;
        for (int i = 0; i < MainTab::Count; ++i) {
            QWidget* page = i == MainTab::Connection ? connectionPage_ : MainPages::create(i, context_, state_, pages_);
            page->setObjectName(QString::fromLatin1(MainTab::Pages[i].objectName));
            tabs_->addTab(page, QString::fromLatin1(MainTab::Pages[i].title));
        }
        tabSwitch_.setRecordKeeper(pages_.recordKeeper);
        connection_.setForcedOutputs(pages_.forcedOutputs);
        exit_.setForcedOutputs(pages_.forcedOutputs);

        errorPanel_ = new ErrorPanel(errors_, central);
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(tabs_, 1);
        layout->addWidget(errorPanel_);
        setCentralWidget(central);

        // Publishing to MQTT hands on what logging stores.
        if (pages_.logging) {
            publishing_ = std::make_unique<WindowPublishing>(
                settings_, pages_.logging->logger(), state_, clock_, events_,
                [this] { return device_.devicePath(connection_.selectedCom()); });
        }
        buildMenus();

        statusLink_ = new QLabel(connection_.statusText(), this);
        statusLink_->setObjectName(QStringLiteral("statusLinkState"));
        // Read out as its value; what it is comes from its description.
        statusLink_->setAccessibleDescription(QStringLiteral("Link status"));
        statusBar()->addPermanentWidget(statusLink_, 1);
        // What the user must not miss, on every page: a box that has stopped
        // answering, outputs left forced.
        statusNoReply_ = new QLabel(AppText::BoxNotAnswering, this);
        statusNoReply_->setObjectName(QStringLiteral("statusNoReply"));
        statusNoReply_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; }"));
        statusNoReply_->hide();
        statusBar()->addPermanentWidget(statusNoReply_);
        if (pages_.live) {
            LiveDataController* live = pages_.live;
            connect(live, &LiveDataController::controlsChanged, this, [this, live] {
                statusNoReply_->setVisible(live->controls().lblErrorVisible && device_.isOpen());
            });
        }
        if (publishing_) {
            statusPublishing_ = new QLabel(this);
            statusPublishing_->setObjectName(QStringLiteral("statusPublishing"));
            statusPublishing_->setAccessibleDescription(AppText::PublishTitle);
            statusPublishing_->hide();
            statusBar()->addPermanentWidget(statusPublishing_);
            connect(publishing_.get(), &WindowPublishing::stateChanged, this, [this] {
                if (!publishing_)
                    return;   // the window is going
                statusPublishing_->setText(publishing_->stateText());
                statusPublishing_->setVisible(publishing_->publishing());
            });
            const QString problem = publishing_->startFromSettings();
            if (!problem.isEmpty())
                errors_.report(QStringLiteral("Publish"), problem);
        }
        if (pages_.overrideNotice) {
            QWidget* forced = pages_.overrideNotice();
            forced->setObjectName(QStringLiteral("statusOutputsForced"));
            if (auto* label = qobject_cast<QLabel*>(forced))
                label->setWordWrap(false);
            statusBar()->addPermanentWidget(forced);
        }

        // Only the connection tab shows until a box answers.
        tabs_->setCurrentIndex(MainTab::Connection);
        currentTab_ = MainTab::Connection;
        for (int i = MainTab::Graph; i < MainTab::Count; ++i)
            tabs_->setTabVisible(i, false);

        state_.resetPortIdent();

        connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::TabMainWindow_Click);
        // A failure shows the connection tab, unless that would ask about
        // unsaved changes or leave a memory load or save under way: the
        // panel is in view on every tab.
        connect(errorPanel_, &ErrorPanel::shownForFailure, this, [this] {
            if (tabSwitch_.mayTurnAwayFrom(currentTab_))
                tabs_->setCurrentIndex(MainTab::Connection);
        });
        connect(&connection_, &ConnectionManager::statusChanged, statusLink_, &QLabel::setText);
        connect(&connection_, &ConnectionManager::dataTabsShown, this, [this](bool withCalibration) {
            setMainTabVisible(MainTab::Graph, true);
            setMainTabVisible(MainTab::Logging, true);
            setMainTabVisible(MainTab::Calibration, withCalibration);
        });
        connect(&connection_, &ConnectionManager::dataTabsHidden, this, [this] {
            for (int i = MainTab::Graph; i < MainTab::Count; ++i)
                setMainTabVisible(i, false);
        });

        applyExpertLevel();
        // The first thing to do is to open the link.
        connectionPage_->focusOpen();
        // A comfortable first size: most of the screen, up to what the
        // graph page uses well, never below what the pages need.
        QSize size(1500, 960);
        if (const QScreen* s = screen())
            size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
        size = size.expandedTo(minimumSizeHint());
        resize(size);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("FormLoad"), describeFailure(e));
    }
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    traceAction_ = file->addAction(AppText::ProtocolTraceMenu);
    traceAction_->setObjectName(QStringLiteral("mnuProtocolTrace"));
    traceAction_->setCheckable(true);
    traceAction_->setToolTip(AppText::ProtocolTraceTip);
    connect(traceAction_, &QAction::toggled, this, &MainWindow::setProtocolTrace);
    file->addSeparator();
    QAction* exitAction = file->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("Exit"));
    exitAction->setShortcut(QKeySequence::Quit);
    connect(exitAction, &QAction::triggered, this, &MainWindow::Exit_Click);

    QMenu* options = menuBar()->addMenu(AppText::OptionsMenu);
    QAction* reconnect = options->addAction(AppText::ReconnectAction);
    reconnect->setObjectName(QStringLiteral("ReconnectAutomatically"));
    reconnect->setCheckable(true);
    reconnect->setChecked(connection_.reconnect());
    reconnect->setToolTip(AppText::ReconnectTip);
    reconnect->setStatusTip(AppText::ReconnectTip);
    options->setToolTipsVisible(true);
    connect(reconnect, &QAction::toggled, this, &MainWindow::setReconnect);
    if (publishing_) {
        QAction* publish = options->addAction(AppText::PublishAction);
        publish->setObjectName(QStringLiteral("PublishToMqtt"));
        publish->setToolTip(AppText::PublishTip);
        publish->setStatusTip(AppText::PublishTip);
        connect(publish, &QAction::triggered, this, &MainWindow::Publish_Click);
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* helpAction = help->addAction(QStringLiteral("&Help"));
    helpAction->setObjectName(QStringLiteral("Help"));
    helpAction->setShortcut(QKeySequence::HelpContents);
    connect(helpAction, &QAction::triggered, this, &MainWindow::Help_Click);
    QAction* gettingStarted = help->addAction(AppText::GettingStartedMenu);
    gettingStarted->setObjectName(QStringLiteral("GettingStarted"));
    connect(gettingStarted, &QAction::triggered, this, &MainWindow::GettingStarted_Click);
    QAction* aboutAction = help->addAction(QStringLiteral("&About 410-link"));
    aboutAction->setObjectName(QStringLiteral("About"));
    connect(aboutAction, &QAction::triggered, this, &MainWindow::About_Click);
}

void MainWindow::Publish_Click()
{
    if (!publishing_)
        return;
    // A window of its own: polling and logging go on while it is open.
    auto* dialog = new PublishDialog(*publishing_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void MainWindow::setReconnect(bool on)
{
    connection_.setReconnect(on);
    ReconnectSetting::save(settings_, on);
    if (auto* action = findChild<QAction*>(QStringLiteral("ReconnectAutomatically")); action && action->isChecked() != on)
        action->setChecked(on);
}

MessageDialog& MainWindow::customDialog()
{
    if (messageDialog_)
        return *messageDialog_;
    if (!customDialog_)
        customDialog_ = new CustomDialog(this);
    return *customDialog_;
}

void MainWindow::applyExpertLevel()
{
    ExpertControlsView::apply(this, state_.ExpertLevel, state_.FirmwareVersion);
    ExpertControlsView::setExtraDataTabs(this, state_.ExpertLevel >= 1);
    // Expert mode off hides the sensor page: its memory frame (load, save,
    // the sensor files) is then on the connection tab, under the same guard.
    if (pages_.sensorPage && connectionPage_) {
        if (state_.ExpertLevel == 0) {
            connectionPage_->holdMemoryFrame(pages_.sensorPage->memoryFrame());
        } else {
            pages_.sensorPage->keepMemoryFrame();
            connectionPage_->holdMemoryFrame(nullptr);
        }
    }
}

void MainWindow::setMainTabVisible(int index, bool visible)
{
    if (tabs_ && index > MainTab::Connection && index < MainTab::Count)
        tabs_->setTabVisible(index, visible);
}

void MainWindow::setTabEnabled(int tab, bool enabled)
{
    if (tabs_ && tab >= 0 && tab < MainTab::Count)
        tabs_->setTabEnabled(tab, enabled);
}

void MainWindow::selectTab(int tab)
{
    if (!tabs_ || !tabs_->reachable(tab))
        return;
    // The procedure that turns the strip asked what it had to before it
    // started.
    programTurn_ = true;
    tabs_->setCurrentIndex(tab);
    programTurn_ = false;
}

void MainWindow::expertLevelChanged(int level)
{
    applyExpertLevel();
    if (level >= 1) {
        if (device_.isOpen() && !state_.Live.LoadedData)
            setMainTabVisible(MainTab::Calibration, true);
    } else {
        setMainTabVisible(MainTab::Calibration, false);
    }
}

// Turning expert mode off hides the calibration tab: shown with unsaved
// changes, it is left first, as the user answers, and while the record is
// being loaded or written it is not left at all.
Task<bool> MainWindow::mayTurnOffExpertMode()
{
    if (currentTab_ != MainTab::Calibration || !tabs_->reachable(MainTab::Calibration))
        co_return true;
    if (tabSwitch_.memoryBusy())
        co_return false;
    co_return co_await tabSwitch_.mayLeaveCalibration();
}

void MainWindow::TabMainWindow_Click(int newTab)
{
    if (revertingTab_)
        return;
    const int left = currentTab_;
    // A hidden tab is never shown, whatever selected it.
    if (!tabs_->reachable(newTab)) {
        showTab(left);
        return;
    }
    // A tab that was hidden under the user (the link went, expert mode went
    // off) is left without a question: it could not be gone back to. Nor is
    // anything asked when a procedure turns the strip.
    if (!tabs_->reachable(left) || programTurn_) {
        currentTab_ = newTab;
        tabSwitch_.enterTab(left, newTab);
        return;
    }
    if (tabSwitch_.asksBeforeLeaving(left)) {
        // The tab stays until the question is answered; while the record is
        // being loaded or written nothing is asked and the tab stays.
        showTab(left);
        if (leavingTab_.done() && !tabSwitch_.memoryBusy())
            leavingTab_ = leaveTabSub(left, newTab);
        return;
    }
    currentTab_ = newTab;
    procedures_.start(QStringLiteral("TabMainWindow_Click"), leaveTabSub(left, newTab));
}

Task<> MainWindow::leaveTabSub(int left, int newTab)
{
    const int go = co_await tabSwitch_.TabMainWindow_Click(left, newTab);
    if (go == currentTab_ || !tabs_->isTabVisible(go))
        co_return;
    showTab(go);
    currentTab_ = go;
}

// Selects `tab` without it counting as the user's tab switch.
void MainWindow::showTab(int tab)
{
    revertingTab_ = true;
    tabs_->setCurrentIndex(tab);
    revertingTab_ = false;
}

void MainWindow::Exit_Click()
{
    if (!ended_)
        procedures_.start(QStringLiteral("Exit_Click"), ExitSub());
}

Task<> MainWindow::ExitSub()
{
    if (!co_await exit_.Exit_Click() || ended_)
        co_return;
    ended_ = true;
    close();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!portLookupScheduled_) {
        portLookupScheduled_ = true;
        QTimer::singleShot(PortLookupDelayMs, &connection_, &ConnectionManager::findSystemPorts);
        // A write to a sensor the last run began and never ended is said
        // once the window is there.
        procedures_.start(QStringLiteral("UnendedWritesSub"), UnendedWritesSub(services_, memoryStatus_));
    }
}

// A close of the window says farewell to the box first; the window closes
// when the farewell has ended (at once when it needed no wait).
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ended_ && closing_.done()) {
        inCloseEvent_ = true;
        closing_ = farewellThenClose();
        inCloseEvent_ = false;
    }
    if (ended_)
        event->accept();
    else
        event->ignore();
}

Task<> MainWindow::farewellThenClose()
{
    co_await exit_.Form_QueryUnload();
    ended_ = true;
    if (!inCloseEvent_)
        close();
}

void MainWindow::Help_Click()
{
    procedures_.start(QStringLiteral("Help_Click"), HelpSub());
}

Task<> MainWindow::HelpSub()
{
    try {
        co_await dialogs_.message(AppText::HelpTitle,
                                  AppText::helpText(state_.ProgramName, state_.VersionText, state_.CrLf),
                                  MsgButtons::Ok, MsgIcon::Information);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("Help_Click"), describeFailure(e));
    }
}

void MainWindow::GettingStarted_Click()
{
    procedures_.start(QStringLiteral("GettingStarted_Click"), GettingStartedSub());
}

Task<> MainWindow::GettingStartedSub()
{
    try {
        co_await dialogs_.message(AppText::GettingStartedTitle, AppText::gettingStartedText(state_.CrLf),
                                  MsgButtons::Ok, MsgIcon::Information);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("GettingStarted_Click"), describeFailure(e));
    }
}

void MainWindow::About_Click()
{
    procedures_.start(QStringLiteral("About_Click"), AboutSub());
}

// The About box is modal to the window; polling and logging go on while it
// is open.
Task<> MainWindow::AboutSub()
{
    try {
        auto* about = new AboutBox(expert_, state_.ProgramName, state_.VersionText, this);
        about->setTurnOffCheck([this] { return mayTurnOffExpertMode(); });
        DialogWait closed(about);
        co_await closed;
        if (pages_.sensorMemory && pages_.sensorMemory->buttons().saveInfoEnabled)
            emit events_.recordShown();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("About_Click"), describeFailure(e));
    }
}
