/*
 * Runs the graph page's live-data logic. Each tick of tmrGetMore starts at most one acquisition
 * cycle, which stores a point through Acquisition, draws the graph when a graph point is due, logs
 * the point and watches for the "-113" concentration hint. The shell's link events and the open
 * step reset the buffers, the pause and the comm error. The page's clicks arrive as the *_Click
 * methods. Every path changes LiveControls or the shared LiveState and then emits controlsChanged
 * or lcdChanged, which the page reads back.
 */
#include "live/LiveDataController.h"
#include "core/Clock.h"
#include "core/CustomDialogModes.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/MainTabs.h"
#include "core/MessageDialog.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/ConnectionManager.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "core/Procedures.h"
#include "link/Services.h"
#include "live/GraphQuantities.h"
#include "live/LiveState.h"
#include "live/LiveTexts.h"
#include "live/LoadedDataLayout.h"
#include "live/PointLogger.h"
#include "plot/PrettyFormat.h"
#include <QFileInfo>

namespace {
// The hint is only trusted once the sensor has settled.
constexpr int HintFromPoint = 11;
}

LiveDataController::LiveDataController(const PageContext& context, LiveState& live, QObject* parent)
    : QObject(parent),
      context_(context),
      s_(context.services),
      live_(live),
      acquisition_(s_.link, live, controls_, s_.protocol, s_.clock, s_.errors),
      lcd_(s_.link, live, controls_, s_.protocol, s_.linkControl, s_.errors),
      graph_(live, s_.link, controls_, s_.dialogs, s_.errors, s_.procedures)
{
    controls_.graphTitle = s_.program.ModelName + LiveText::GraphTitleSuffix;
    // Each point that Acquisition stores refreshes the LCD texts and tells the page, so the panel
    // follows every stored point and not only the graph points.
    acquisition_.setPointStored([this] {
        lcd_.LCD_Update2();
        emit lcdChanged();
    });
    connect(&s_.linkControl.tmrGetMore(), &QTimer::timeout, this, &LiveDataController::tmrGetMore_Timer);
    // While an action holds the link no point is taken: the next one takes
    // the real time elapsed, however long the action lasted.
    connect(&s_.linkControl, &LinkControl::linkTaken, this, [this] { live_.Live.CommGap = true; });
    ShellEvents& events = context_.events;
    connect(&events, &ShellEvents::linkOpened, this, &LiveDataController::linkOpenedTalking);
    // The graph reset runs under the open's hold, before polling starts.
    context_.connection.addOpenStep([this] { return InitGraphTab(); });
    connect(&events, &ShellEvents::openAttemptEnded, this, [this] {
        // After an open attempt the graph scale is back at every point and any old comm error is
        // hidden.
        resetGraphEvery();
        hideCommError();
    });
    connect(&events, &ShellEvents::linkClosed, this, [this] {
        controls_.lcdLive = false;
        hideCommError();
        // A closed link drops the scale factor to 1 but leaves graphScaleIndex alone;
        // resetGraphEvery sets both.
        live_.Live.GraphEvery = 1;
    });
    connect(&events, &ShellEvents::lineLost, this, [this] {
        controls_.lcdLive = false;
        hideCommError();
    });
    // The same box is back: the graph goes on from the same time zero and
    // the first new point is stamped with the real time the link was away.
    connect(&events, &ShellEvents::linkResumed, this, [this] {
        controls_.lcdLive = true;
        live_.Live.CommGap = true;
        hideCommError();
    });
    connect(&events, &ShellEvents::expertLevelChanged, this, &LiveDataController::changed);
}

void LiveDataController::changed() { emit controlsChanged(); }

void LiveDataController::tmrGetMore_Timer()
{
    // isActive drops a tick that arrives after the timer stopped. PauseGraph blocks new cycles,
    // and done() allows only one cycle at a time. cycle_ holds the new task, which keeps the cycle
    // alive until it ends.
    if (s_.linkControl.tmrGetMore().isActive() && !controls_.PauseGraph && cycle_.done())
        cycle_ = GetMoreData();
}

namespace {
// The link goes back from the cycle however it ends.
struct PollTurn {
    LinkControl& link;
    // The guard is built only after pollBegin has succeeded, so pollEnd always pairs with a turn
    // this cycle really began, including when it ends by co_return or by an exception.
    ~PollTurn() { link.pollEnd(); }
};
}

Task<> LiveDataController::GetMoreData()
{
    // A cycle never starts while another one is under way or an action
    // holds or waits for the link.
    if (live_.GetDataBusy || !s_.linkControl.pollBegin())
        co_return;
    PollTurn turn{s_.linkControl};
    try {
        LiveData& live = live_.Live;
        // These values are taken before the point so that changed() runs only when the error
        // label, InitYet or the hint actually changed, not on every cycle.
        const bool errorShown = controls_.lblErrorVisible;
        const bool initYet = live.InitYet;
        const bool stored = co_await acquisition_.GetDataPoint();
        // The graph is drawn only after initialisation, and only when the acquisition has marked a
        // graph point as due.
        if (live.InitYet && live.GraphDue)
            graph_.DisplayData();
        // Only a point stored by this cycle is logged: a failed exchange must
        // not write the previous point a second time.
        if (stored && logger_ && logger_->logsEveryPoint() && live.InitYet)
            logger_->LogDataNow();
        // An interval of 1 ms makes the next tick follow at once. The busy checks in
        // tmrGetMore_Timer and pollBegin still keep cycles from overlapping.
        s_.linkControl.tmrGetMore().setInterval(1);
        bool hint = false;
        // The hint is checked on the newest Conc value of the port on show, from ring slot
        // HintFromPoint on, never on the all-ports tab, and only until it is first seen. For
        // example, port tab 2 reads Ports[3].Conc at Head. Minus113Seen stays set until Clear All
        // Graphs clears it.
        if (stored && live.Data.Head >= HintFromPoint && controls_.TabSensorNum != GraphPorts::AllPortsTab
            && !live.Minus113Seen) {
            const int port = controls_.TabSensorNum + 1;
            const double conc = live.Data.Ports[port].Conc.at(static_cast<size_t>(live.Data.Head));
            // The concentration, formatted with no decimals, must match the -113 text exactly.
            if (PrettyFormat(conc, 0, 0) == LiveText::Minus113) {
                live.Minus113Seen = true;
                controls_.FindTempCompOffered = true;
                hint = true;
            }
        }
        if (hint || errorShown != controls_.lblErrorVisible || initYet != live.InitYet)
            changed();
        // The panel asked for the ports' identification again; an action
        // waiting for the link goes first.
        if (lcd_.takeRefreshDue() && !s_.linkControl.actionWaiting()) {
            co_await lcd_.GetSensorSNC(true);
            changed();
        }
    } catch (const std::exception& e) {
        // A failure anywhere in the cycle is reported under this name, and the PollTurn destructor
        // still ends the poll turn.
        s_.errors.report(QStringLiteral("GetMoreData"), describeFailure(e));
    }
}

Task<> LiveDataController::InitGraphTab()
{
    try {
        LiveData& live = live_.Live;
        controls_.graphTitle = s_.program.ModelName + LiveText::GraphTitleSuffix;
        live.InitYet = false;
        live_.PortShowIoR.fill(false);   // no port shows IoR until a reading says so
        controls_.lblErrorVisible = false;
        // The firmware version is read before the buffers are sized, because Data gets the
        // unaveraged series only from UnaveragedFirmware on, and storeLivePort writes into them
        // with at().
        co_await context_.connection.GetFirmwareVersion();
        co_await lcd_.GetSensorSNC(true);
        controls_.TabWhichData = GraphQuantity::Conc;
        controls_.TabSensorNum = 0;
        const QDateTime now = s_.clock.now();
        live.TimeZeroText = LocaleTexts::shortDate(now.date()) + QLatin1Char(' ') + LocaleTexts::shortTime(now.time());
        live.Data.reset(live_.BufferSize, s_.link.FirmwareVersion >= UnaveragedFirmware);
        // The Graph ring never gets the unaveraged series.
        live.Graph.reset(live_.BufferSize, false);
        graph_.resetAxes();
        live.FirstTick = 0;
        s_.linkControl.tmrGetMore().setInterval(1);
        context_.tabs.setTabEnabled(MainTab::Logging, true);
        lcd_.LCD_Update2();
        graph_.DisplayData();
        emit lcdChanged();
        changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("InitGraphTab"), describeFailure(e));
    }
}

void LiveDataController::ClearScreen_Click()
{
    s_.procedures.start(QStringLiteral("ClearScreen_Click"), ClearScreenSub());
}

Task<> LiveDataController::ClearScreenSub()
{
    try {
        MessageDialog& dialog = context_.messageDialog();
        co_await dialog.Display(LiveText::ClearTitle, LiveText::ClearQuestion, CustomDialogModes::YesNo);
        if (!dialog.DialogAnswer())
            co_return;
        // The button is disabled before the wait for the link, so a second click cannot start
        // another clear in the meantime.
        controls_.ClearScreenEnabled = false;
        changed();
        // Held for the reset's firmware and identification reads; polling
        // restarts when the clear is done.
        LinkLease lease = co_await s_.linkControl.take();
        // InitGraphTab resets the tabs to P1 and Conc and sets FirstTick to 0. The user's tabs and
        // the first tick are saved here and restored after it.
        const int portTab = controls_.TabSensorNum;
        const int quantityTab = controls_.TabWhichData;
        const long long firstTick = live_.Live.FirstTick;
        live_.Live.Minus113Seen = false;
        controls_.FindTempCompOffered = false;
        emit clearAllGraphsStarted();
        co_await InitGraphTab();
        live_.Live.FirstTick = firstTick;
        controls_.TabSensorNum = portTab;
        controls_.TabWhichData = quantityTab;
        emit clearAllGraphsFinished();
        controls_.ClearScreenEnabled = true;
        graph_.DisplayData();
        changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("ClearScreen_Click"), describeFailure(e));
    }
}

void LiveDataController::PauseGraph_Click(bool checked)
{
    controls_.PauseGraph = checked;
    // Pausing marks a gap, so the first point after resuming is stamped with the real time that
    // elapsed, the same way as after a held link.
    if (checked)
        live_.Live.CommGap = true;
    // No timer wake-ups while paused.
    s_.linkControl.setPollingPaused(checked);
    changed();
}

void LiveDataController::cBoxGraphScale_Click(int index)
{
    // An index outside the factor table, such as -1, is ignored. Otherwise index i sets GraphEvery
    // to GraphScaleFactors[i].
    if (index < 0 || index >= int(std::size(LiveText::GraphScaleFactors)))
        return;
    controls_.graphScaleIndex = index;
    live_.Live.GraphEvery = LiveText::GraphScaleFactors[index];
    changed();
}

void LiveDataController::LCD_Pause_Click(bool checked)
{
    controls_.LCD_Pause = checked;
    changed();
}

void LiveDataController::UpdateSensorInfo_Click()
{
    s_.procedures.start(QStringLiteral("UpdateSensorInfo_Click"), UpdateSensorInfoSub());
}

Task<> LiveDataController::UpdateSensorInfoSub()
{
    try {
        co_await lcd_.GetSensorSNC(false);
        changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("UpdateSensorInfo_Click"), describeFailure(e));
    }
}

void LiveDataController::TabSensorNum_Click(int tab)
{
    graph_.TabSensorNum_Click(tab);
    changed();
}

void LiveDataController::TabWhichData_Click(int quantity)
{
    graph_.TabWhichData_Click(quantity);
    changed();
}

void LiveDataController::linkOpenedTalking()
{
    live_.Live.LoadedData = false;
    controls_.portTabEnabled.fill(true);
    controls_.quantityTabEnabled.fill(true);
    controls_.TabSensorNum = 0;
    controls_.TabWhichData = 0;
    controls_.PauseGraph = false;
    s_.linkControl.setPollingPaused(false);
    controls_.PauseGraphEnabled = true;
    controls_.PauseGraphVisible = true;
    controls_.UpdateSensorInfoEnabled = true;
    controls_.CommStuffVisible = true;
    controls_.lblSNC.clear();
    controls_.lblSNCAlert = false;
    controls_.ClearScreenEnabled = true;
    controls_.graphScaleEnabled = true;
    controls_.lcdLive = true;
    // The graph is switched back from a loaded log to the live buffers once every tab and control
    // has been offered again.
    graph_.showLiveData();
    changed();
}

void LiveDataController::resetGraphEvery()
{
    live_.Live.GraphEvery = 1;
    controls_.graphScaleIndex = 0;
    controls_.graphScaleVisible = true;
    changed();
}

void LiveDataController::hideCommError()
{
    controls_.lblErrorVisible = false;
    changed();
}

void LiveDataController::showLoadedData(const LoadedDataLayout& layout)
{
    try {
        live_.Live.LoadedData = true;
        loadedLayout_ = layout;
        context_.tabs.setTabVisible(MainTab::Graph, true);
        context_.tabs.setTabEnabled(MainTab::Graph, true);
        context_.tabs.selectTab(MainTab::Graph);
        // PortHasColumns is indexed by record 1..4 and the tabs by 0..3. A log with columns only
        // for port 3 enables tab 2 alone, plus the All ports tab, which is always enabled.
        for (int p = 1; p <= 4; ++p)
            controls_.portTabEnabled[p - 1] = layout.PortHasColumns[p];
        controls_.portTabEnabled[GraphPorts::AllPortsTab] = true;
        // FirstPort is clamped into 1..4 before it becomes a tab index: 0 gives the P1 tab and 6
        // gives the P4 tab.
        controls_.TabSensorNum = std::clamp(layout.FirstPort, 1, 4) - 1;
        controls_.TabWhichData = GraphQuantity::Conc;
        for (int q = 0; q < GraphQuantity::Count; ++q)
            controls_.quantityTabEnabled[q] = layout.AnySTemp || q < GraphQuantity::STemp;
        // A loaded log cannot be polled over. The pause is checked and locked, and the live
        // controls are disabled until linkOpenedTalking restores them.
        controls_.PauseGraph = true;
        s_.linkControl.setPollingPaused(true);
        controls_.PauseGraphEnabled = false;
        controls_.UpdateSensorInfoEnabled = false;
        controls_.ClearScreenEnabled = false;
        controls_.graphScaleEnabled = false;
        controls_.lblErrorVisible = false;
        controls_.lcdLive = false;
        lcd_.blank();   // the last live readings are not the file's
        const QString path = layout.FileName;
        QString name = QFileInfo(path).fileName();
        // QFileInfo splits the path only on the platform's separator, so the name may still carry
        // a backslash directory. The last backslash cuts it off: "logs\run1.csv" becomes
        // "run1.csv".
        const int backslash = name.lastIndexOf(QLatin1Char('\\'));
        if (backslash >= 0)
            name = name.mid(backslash + 1);
        controls_.lblSNC = LiveText::LoadedFrom + name + LiveText::LoadedNoContact;
        controls_.lblSNCAlert = true;
        graph_.showLoadedData(layout.PortHasColumns);
        changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LoadSavedData_Click"), describeFailure(e));
    }
}
