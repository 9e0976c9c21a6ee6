#include "tir/TIRDiagnostics.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/MainTabs.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "live/LiveState.h"
#include "live/LiveTimeStamp.h"
#include "sensor/SensorPortChoice.h"
#include "sensor/SensorState.h"
#include "tir/TIRAnalysis.h"
#include "tir/TIRReply.h"
#include "tir/TIRState.h"

namespace {
constexpr int Ports = 4;

// The busy state of a fetch, for as long as the fetch runs, however it ends
// (also when it is ended where it waits): a state left set would refuse
// every later fetch.
struct FetchUnderWay {
    bool& fetching;
    explicit FetchUnderWay(bool& flag) : fetching(flag) { fetching = true; }
    ~FetchUnderWay() { fetching = false; }
    FetchUnderWay(const FetchUnderWay&) = delete;
    FetchUnderWay& operator=(const FetchUnderWay&) = delete;
};
}

TIRDiagnostics::TIRDiagnostics(const PageContext& context, SensorState& sensor, LiveState& live, TIRState& tir,
                               QObject* parent)
    : QObject(parent), context_(context), sensor_(sensor), live_(live), tir_(tir)
{
}

int TIRDiagnostics::selectedSensor() const { return ports_ ? ports_->selectedSensor() : 1; }

Task<> TIRDiagnostics::UpdateTIRCurve()
{
    if (fetching())
        co_return;
    // The busy text alone would not keep a view change from overwriting it
    // while the reply comes, so the fetch keeps its own flag.
    const FetchUnderWay underWay(fetching_);
    try {
        controls_.lbl_PP = TIRText::Loading;
        controls_.lbl_TIRStatus.clear();
        controls_.lbl_Tests.clear();
        controls_.lblTIR_SN.clear();
        controls_.portTabsLocked = true;
        controls_.UpdateTIREnabled = false;
        display_.main.series.clear();
        display_.zoom.series.clear();
        // The edge and the zoom box belong to the curve that is gone.
        display_.lin_PP.visible = false;
        display_.sha_TIRZoom.visible = false;
        publish();
        emit displayChanged();

        const bool got = co_await GetTIRData();
        if (got)
            DisplayTIRData();
        if (controls_.lbl_PP == TIRText::Loading)
            controls_.lbl_PP = TIRText::ProblemData;
        controls_.UpdateTIRCaption = TIRText::Update;
        publish();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("UpdateTIRCurve"), describeFailure(e));
        if (controls_.lbl_PP == TIRText::Loading)
            controls_.lbl_PP = TIRText::ProblemData;
        controls_.portTabsLocked = false;
        controls_.UpdateTIREnabled = true;
        publish();
    }
}

void TIRDiagnostics::UpdateTIR_Click()
{
    Procedures& procedures = context_.services.procedures;
    if (controls_.TIRTabSensorNum == TIRControls::LoadTab) {
        if (loadCurve_)
            procedures.start(QStringLiteral("UpdateTIR_Click"), loadCurve_());
    } else {
        procedures.start(QStringLiteral("UpdateTIR_Click"), UpdateTIRCurve());
    }
}

void TIRDiagnostics::TIRTabSensorNum_Click(int tab)
{
    Procedures& procedures = context_.services.procedures;
    try {
        if (tab < 0 || tab > TIRControls::LoadTab)
            return;
        controls_.TIRTabSensorNum = tab;
        publish();
        if (context_.tabs.currentTab() != MainTab::TIR)
            return;
        if (tab == TIRControls::LoadTab) {
            if (loadCurve_)
                procedures.start(QStringLiteral("TIRTabSensorNum_Click"), loadCurve_());
        } else {
            procedures.start(QStringLiteral("TIRTabSensorNum_Click"), UpdateTIRCurve());
        }
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("TIRTabSensorNum_Click"), describeFailure(e));
    }
}

void TIRDiagnostics::TabDataType_Click(int view)
{
    try {
        if (view < TIRAnalysis::RawDataView || view > TIRAnalysis::DerivativeView)
            return;
        controls_.TabDataType = view;
        controls_.txt_Ymax = TIRText::ViewYmax[view];
        controls_.txt_Ymin = TIRText::ViewYmin[view];
        publish();
        if (!fetching_)   // else the curve that comes is shown in this view
            DisplayTIRData();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("TabDataType_Click"), describeFailure(e));
    }
}

Task<bool> TIRDiagnostics::GetTIRData()
{
    Services& s = context_.services;
    bool result = false;
    try {
        const int port = controls_.port();
        // Held for the exchange only; given back however it ends.
        LinkLease lease = co_await s.linkControl.take();
        if (lease.held() && port >= 1) {
            const Answer<ByteBuffer> curve = co_await s.protocol.tirCurve(port);
            if (!curve) {
                controls_.TIR_CommErrorVisible = true;
            } else {
                controls_.TIR_CommErrorVisible = false;
                // Read whole before it replaces the state: a reply that fails
                // half-way leaves the previous curve as it was.
                TIRCurveData t = TIRReply::read(*curve, s.errors);
                applyRecordSerial(t, port);
                static_cast<TIRCurveData&>(tir_) = t;
                controls_.curveSource = TIRText::fetchedCurve(port, LocaleTexts::longTime(s.clock.now().time()));
                ++curvesFetched_;
                liveBookkeeping();
                result = t.PixelPos >= 1 && t.PixelPos <= TIRCurveData::Pixels;
            }
        }
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("GetTIRData"), describeFailure(e));
        result = false;
    }
    controls_.portTabsLocked = false;
    controls_.UpdateTIREnabled = true;
    publish();
    co_return result;
}

// A blank serial number is the record's; the port whose memory is loaded
// shows the record's serial number in any case (once it has been set).
void TIRDiagnostics::applyRecordSerial(TIRCurveData& t, int port) const
{
    const QString recordSerial = trimmedField(sensor_.Sensor.SerialNumber);
    if (t.TIRSerial.isEmpty())
        t.TIRSerial = recordSerial;
    if (port == selectedSensor() && recordSerial != TIRText::SerialToBeSet)
        t.TIRSerial = recordSerial;
}

// A fetch counts as a sign of life of the link: the newest live point takes
// its time stamp, so that the live time line does not take the pause for a
// stalled tick counter. The ring is not advanced.
void TIRDiagnostics::liveBookkeeping()
{
    LiveData& live = live_.Live;
    if (live.Data.size() < 1)
        return;   // no live buffers yet
    if (live.Data.Head == 0)
        live.Data.Head = 1;
    live.InitYet = true;
    LiveTimeStamp::stamp(live, live.Data.Head, context_.services.clock.ticks());
}

bool TIRDiagnostics::rawReferenceShown() const
{
    const Services& s = context_.services;
    return controls_.port() == selectedSensor() && s.program.ExpertLevel > 0 && ports_
        && ports_->buttons().saveInfoEnabled;
}

void TIRDiagnostics::DisplayTIRData()
{
    const Services& s = context_.services;
    int stage = 0;
    try {
        TIRDisplaySetup setup;
        setup.B1 = s.link.BoxParams[0];
        setup.B4 = s.link.BoxParams[3];
        setup.rawReference = rawReferenceShown() ? &sensor_.Sensor : nullptr;
        TIRAnalysis::display(tir_, controls_, display_, setup, stage);
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("DisplayTIRData"), describeFailure(e), QString::number(stage));
    }
    publish();
    emit displayChanged();
}

void TIRDiagnostics::enteringTIRTab(int leftTab)
{
    try {
        controls_.TabDataType = TIRAnalysis::RawDataView;
        controls_.txt_Ymax = TIRText::ViewYmax[TIRAnalysis::RawDataView];
        controls_.txt_Ymin = TIRText::ViewYmin[TIRAnalysis::RawDataView];
        const int before = controls_.TIRTabSensorNum;
        if (controls_.portTabsEnabled && !controls_.portTabsLocked) {
            int port = 0;
            if (leftTab == MainTab::Calibration)
                port = selectedSensor();
            else if (leftTab == MainTab::Logging && graphPort_)
                port = graphPort_() + 1;   // "all ports" (4) keeps the TIR port
            if (port >= 1 && port <= Ports)
                controls_.TIRTabSensorNum = port - 1;
        }
        publish();
        if (controls_.TIRTabSensorNum != before || !fetching()) {
            if (controls_.port() >= 1 && controls_.portTabsEnabled)
                context_.services.procedures.start(QStringLiteral("TabMainWindow_Click"), UpdateTIRCurve());
            else
                DisplayTIRData();   // a loaded file, shown again
        }
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
}

void TIRDiagnostics::setAxisTexts(const QString& ymin, const QString& ymax)
{
    controls_.txt_Ymin = ymin;
    controls_.txt_Ymax = ymax;
    if (fetching_)
        publish();
    else
        DisplayTIRData();
}

void TIRDiagnostics::selectPortTab(int tab)
{
    if (tab < 0 || tab > TIRControls::LoadTab)
        return;
    controls_.TIRTabSensorNum = tab;
    publish();
}

void TIRDiagnostics::setPortTabsEnabled(bool enabled)
{
    controls_.portTabsEnabled = enabled;
    publish();
}

void TIRDiagnostics::setCommErrorVisible(bool visible)
{
    controls_.TIR_CommErrorVisible = visible;
    publish();
}

void TIRDiagnostics::setBusy(bool busy)
{
    controls_.busy = busy;
    publish();
}
