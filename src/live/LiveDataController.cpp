#include "live/LiveDataController.h"
#include "app/AppState.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "link/LinkControl.h"
#include "core/LocaleTexts.h"
#include "core/RuntimeErrors.h"
#include "live/GraphQuantities.h"
#include "live/LiveTexts.h"
#include "live/LoadedDataLayout.h"
#include "live/PointLogger.h"
#include "plot/PrettyFormat.h"
#include <QFileInfo>

namespace {
// The hint is only trusted once the sensor has settled.
constexpr int HintFromPoint = 11;
}

LiveDataController::LiveDataController(const Services& services, QObject* parent)
    : QObject(parent),
      services_(services),
      acquisition_(services.state, controls_, services.transport, services.clock, services.errors),
      lcd_(services.state, controls_, services.transport, services.link, services.errors),
      graph_(services.state, controls_, services.dialogs, services.errors)
{
    controls_.graphTitle = services.state.ModelName + LiveText::GraphTitleSuffix;
    acquisition_.setPointStored([this] {
        lcd_.LCD_Update2();
        emit lcdChanged();
    });
    connect(&services.link.tmrGetMore(), &QTimer::timeout, this, &LiveDataController::tmrGetMore_Timer);
}

void LiveDataController::changed() { emit controlsChanged(); }

void LiveDataController::tmrGetMore_Timer()
{
    AppState& st = services_.state;
    if (services_.link.tmrGetMore().isActive() && !controls_.PauseGraph)
        GetMoreData();
    if (controls_.PauseGraph)
        st.AbortWait = false;
}

void LiveDataController::GetMoreData()
{
    AppState& st = services_.state;
    // A cycle never starts while another one waits for its reply.
    if (st.GetDataBusy)
        return;
    try {
        LiveData& live = st.Live;
        const bool errorShown = controls_.lblErrorVisible;
        const bool initYet = live.InitYet;
        const bool stored = acquisition_.GetDataPoint();
        if (live.InitYet && live.GraphDue)
            graph_.DisplayData();
        // Only a point stored by this cycle is logged: a failed exchange must
        // not write the previous point a second time.
        if (stored && logger_ && logger_->logsEveryPoint() && live.InitYet)
            logger_->LogDataNow();
        services_.link.tmrGetMore().setInterval(1);
        bool hint = false;
        if (stored && live.Data.Head >= HintFromPoint && controls_.TabSensorNum != GraphPorts::AllPortsTab
            && !live.Minus113Seen) {
            const int port = controls_.TabSensorNum + 1;
            const double conc = live.Data.Ports[port].Conc.at(static_cast<size_t>(live.Data.Head));
            if (PrettyFormat(conc, 0, 0) == LiveText::Minus113) {
                live.Minus113Seen = true;
                controls_.FindTempCompOffered = true;
                hint = true;
            }
        }
        if (hint || errorShown != controls_.lblErrorVisible || initYet != live.InitYet)
            changed();
    } catch (const std::exception& e) {
        services_.errors.report(QStringLiteral("GetMoreData"), describeFailure(e));
    }
}

void LiveDataController::InitGraphTab()
{
    AppState& st = services_.state;
    try {
        controls_.graphTitle = st.ModelName + LiveText::GraphTitleSuffix;
        st.Live.InitYet = false;
        controls_.lblErrorVisible = false;
        if (hooks_.GetFirmwareVersion)
            hooks_.GetFirmwareVersion();
        lcd_.GetSensorSNC(false);
        controls_.TabWhichData = GraphQuantity::Conc;
        controls_.TabSensorNum = 0;
        const QDateTime now = services_.clock.now();
        st.Live.TimeZeroText = LocaleTexts::shortDate(now.date()) + QLatin1Char(' ')
            + LocaleTexts::shortTime(now.time());
        st.Live.Data.reset(st.BufferSize, st.FirmwareVersion >= UnaveragedFirmware);
        st.Live.Graph.reset(st.BufferSize, false);
        graph_.resetAxes();
        st.Live.FirstTick = 0;
        st.AbortWait = false;
        st.OverrideActive = false;
        services_.link.tmrGetMore().setInterval(1);
        if (hooks_.enableLoggingTab)
            hooks_.enableLoggingTab();
        lcd_.LCD_Update2();
        graph_.DisplayData();
        emit lcdChanged();
        changed();
    } catch (const std::exception& e) {
        services_.errors.report(QStringLiteral("InitGraphTab"), describeFailure(e));
    }
}

void LiveDataController::ClearScreen_Click()
{
    AppState& st = services_.state;
    try {
        const bool yes = hooks_.askClearAllGraphs
            ? hooks_.askClearAllGraphs()
            : services_.dialogs.message(LiveText::ClearTitle, LiveText::ClearQuestion, MsgButtons::YesNo,
                                        MsgIcon::Question)
                == MsgAnswer::Yes;
        if (!yes)
            return;
        controls_.ClearScreenEnabled = false;
        changed();
        const int portTab = controls_.TabSensorNum;
        const int quantityTab = controls_.TabWhichData;
        const long long firstTick = st.Live.FirstTick;
        const bool logTimer = hooks_.loggingTimerEnabled && hooks_.loggingTimerEnabled();
        st.Live.Minus113Seen = false;
        controls_.FindTempCompOffered = false;
        services_.link.tmrGetMore().stop();
        if (hooks_.setLoggingTimerEnabled)
            hooks_.setLoggingTimerEnabled(false);
        InitGraphTab();
        st.Live.FirstTick = firstTick;
        controls_.TabSensorNum = portTab;
        controls_.TabWhichData = quantityTab;
        if (hooks_.setLoggingTimerEnabled)
            hooks_.setLoggingTimerEnabled(logTimer);
        controls_.ClearScreenEnabled = true;
        graph_.DisplayData();
        changed();
    } catch (const std::exception& e) {
        services_.errors.report(QStringLiteral("ClearScreen_Click"), describeFailure(e));
    }
}

void LiveDataController::PauseGraph_Click(bool checked)
{
    controls_.PauseGraph = checked;
    if (checked)
        services_.state.Live.CommGap = true;
    changed();
}

void LiveDataController::cBoxGraphScale_Click(int index)
{
    if (index < 0 || index >= int(std::size(LiveText::GraphScaleFactors)))
        return;
    controls_.graphScaleIndex = index;
    services_.state.Live.GraphEvery = LiveText::GraphScaleFactors[index];
    changed();
}

void LiveDataController::LCD_Pause_Click(bool checked)
{
    controls_.LCD_Pause = checked;
    changed();
}

void LiveDataController::UpdateSensorInfo_Click()
{
    try {
        lcd_.GetSensorSNC(false);
        changed();
    } catch (const std::exception& e) {
        services_.errors.report(QStringLiteral("UpdateSensorInfo_Click"), describeFailure(e));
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
    AppState& st = services_.state;
    st.Live.LoadedData = false;
    controls_.portTabEnabled.fill(true);
    controls_.quantityTabEnabled.fill(true);
    controls_.TabSensorNum = 0;
    controls_.TabWhichData = 0;
    controls_.PauseGraph = false;
    controls_.PauseGraphEnabled = true;
    controls_.PauseGraphVisible = true;
    controls_.UpdateSensorInfoEnabled = true;
    controls_.CommStuffVisible = true;
    controls_.lblSNC.clear();
    controls_.lblSNCAlert = false;
    controls_.ClearScreenEnabled = true;
    controls_.graphScaleEnabled = true;
    graph_.showLiveData();
    changed();
}

void LiveDataController::resetGraphEvery()
{
    services_.state.Live.GraphEvery = 1;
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
    AppState& st = services_.state;
    try {
        st.Live.LoadedData = true;
        if (hooks_.selectGraphPage)
            hooks_.selectGraphPage();
        for (int p = 1; p <= 4; ++p)
            controls_.portTabEnabled[p - 1] = layout.PortHasColumns[p];
        controls_.portTabEnabled[GraphPorts::AllPortsTab] = true;
        controls_.TabSensorNum = std::clamp(layout.FirstPort, 1, 4) - 1;
        controls_.TabWhichData = GraphQuantity::Conc;
        for (int q = 0; q < GraphQuantity::Count; ++q)
            controls_.quantityTabEnabled[q] = layout.AnySTemp || q < GraphQuantity::STemp;
        controls_.PauseGraph = true;
        controls_.PauseGraphEnabled = false;
        controls_.UpdateSensorInfoEnabled = false;
        controls_.ClearScreenEnabled = false;
        controls_.graphScaleEnabled = false;
        controls_.lblErrorVisible = false;
        const QString path = layout.FileName.isEmpty() ? st.LogFilePath : layout.FileName;
        QString name = QFileInfo(path).fileName();
        const int backslash = name.lastIndexOf(QLatin1Char('\\'));
        if (backslash >= 0)
            name = name.mid(backslash + 1);
        controls_.lblSNC = LiveText::LoadedFrom + name + LiveText::LoadedNoContact;
        controls_.lblSNCAlert = true;
        graph_.showLoadedData(layout.PortHasColumns);
        changed();
    } catch (const std::exception& e) {
        services_.errors.report(QStringLiteral("LoadSavedData_Click"), describeFailure(e));
    }
}
