#include "live/LcdPanel.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "link/LinkControl.h"
#include "core/RuntimeErrors.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "link/SerialTransport.h"
#include "live/LiveControls.h"
#include "live/LiveTexts.h"
#include "live/ShowIoRSeam.h"
#include "plot/PrettyFormat.h"

namespace {
const QString LineBreak = QStringLiteral("\n");
constexpr int IdentChars = 20;
constexpr int IdentBlock = 40;
}

LcdPanel::LcdPanel(AppState& state, LiveControls& controls, SerialTransport& transport,
                   LinkControl& link, ErrorReporter& errors)
    : state_(state), controls_(controls), transport_(transport), link_(link), errors_(errors)
{
    texts_.header = LiveText::LcdHeaderConc;
}

int LcdPanel::refreshCount() const { return state_.SNCRefreshCount; }

void LcdPanel::LCD_Update2()
{
    try {
        if (!controls_.LCD_Pause)
            build();
        if (state_.SNCRefreshCount >= 1)
            state_.SNCRefreshCount -= 1;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("LCD_Update2"), describeFailure(e));
    }
}

void LcdPanel::build()
{
    LiveData& live = state_.Live;
    const int i = live.Data.Head;
    const bool haveReading = live.InitYet && i >= 1 && i <= live.Data.size();
    Texts t;
    int shown = 0;
    int inIoR = 0;
    for (int p = 1; p <= 4; ++p) {
        if (p > 1) {
            t.sn += LineBreak;
            t.value += LineBreak;
            t.temp += LineBreak;
        }
        PortSeries& s = live.Data.Ports[p];
        const double fTemp = haveReading ? s.FTemp.at(i) : 0.0;
        const double conc = haveReading ? s.Conc.at(i) : 0.0;
        const QString sn = state_.PortIdent[p][0].trimmed();
        if (!sn.isEmpty()) {
            shown += 1;
            if (state_.PortShowIoR[p])
                inIoR += 1;
            const bool plausible = haveReading && fTemp > MinPlausibleTemp && fTemp < MaxPlausibleTemp;
            if (!plausible) {
                state_.PortShowIoR[p] = false;
                t.temp += LiveText::NoSensor;
                continue;
            }
            t.sn += sn.right(2);
            if (!state_.PortShowIoR[p]) {
                t.value += PrettyFormat(conc, 2, 0) + QStringLiteral("%");
            } else {
                s.Conc.at(i) = 0;
                const double ior20 = s.IoR20C.at(i);
                t.value += ior20 == 1.0 ? LiveText::InAir : PrettyFormat(ior20, 6, 0);
            }
            if (fTemp >= 0)
                t.temp += PrettyFormat(fTemp, 2, 0);
            refreshIdentification();
        } else if (haveReading) {
            if (conc <= InAirConc)
                t.value += LiveText::InAir;
            if (fTemp == 0)
                refreshIdentification();
        }
    }
    if (shown > 0 && inIoR == shown)
        t.header = LiveText::LcdHeaderIoR;
    else if (inIoR > 0)
        t.header = LiveText::LcdHeaderMixed;
    else
        t.header = LiveText::LcdHeaderConc;
    texts_ = t;
}

void LcdPanel::refreshIdentification()
{
    if (state_.SNCRefreshCount >= RefreshLimit)
        return;
    GetSensorSNC(true);
    state_.SNCRefreshCount = state_.SNCRefreshCount < RefreshStep ? state_.SNCRefreshCount + RefreshStep
                                                                  : BackOff;
}

void LcdPanel::GetSensorSNC(bool linkHeld)
{
    try {
        if (linkHeld) {
            readIdentification();
            if (state_.Live.InitYet)
                readPortStatus();
            return;
        }
        if (!link_.OverrideGetData()) {
            readIdentification();
            link_.KillOldGetData();
        }
        if (state_.Live.InitYet && !link_.OverrideGetData()) {
            readPortStatus();
            link_.KillOldGetData();
        }
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("GetSensorSNC"), describeFailure(e));
    }
}

bool LcdPanel::readIdentification()
{
    if (!transport_.GetSerialData(Cmd::SerialNumbers, Cmd::SerialNumbersBytes, Cmd::SerialNumbersTimeout))
        return false;
    ReplyReader reply(state_.ReplyBuffer, errors_);
    QString snc;
    for (int p = 1; p <= 4; ++p) {
        const int start = IdentBlock * (p - 1) + 1;
        state_.PortIdent[p][0] = reply.ParseString(start, IdentChars);
        state_.PortIdent[p][1] = reply.ParseString(start + IdentChars, IdentChars);
        snc += QStringLiteral("P") + QString::number(p) + QStringLiteral(" is ") + state_.PortIdent[p][0]
            + QStringLiteral("  ") + state_.PortIdent[p][1];
        if (p < 4)
            snc += LineBreak;
    }
    controls_.lblSNC = snc;
    controls_.lblSNCAlert = false;
    return true;
}

void LcdPanel::readPortStatus()
{
    if (!transport_.GetSerialData(Cmd::PortStatus, Cmd::PortStatusBytes, Cmd::PortStatusTimeout))
        return;
    for (int p = 1; p <= 4; ++p) {
        state_.PortStatusA[p] = state_.ReplyBuffer(2 * p - 1);
        state_.PortStatusB[p] = state_.ReplyBuffer(2 * p);
    }
}

void LcdPanel::chkShowIoR_Click(bool checked)
{
    try {
        if (!seam_ || !seam_->loadInfoEnabled())
            return;
        state_.Sensor.ShowIoR = checked ? 1 : 0;
        seam_->appendMemoryStatus(state_.CrLf + (checked ? LiveText::ShowIoRStatus : LiveText::ShowConcStatus));
        seam_->setChemCalFrameVisible(!checked);
        if (checked)
            seam_->setAlarmCaptions(LiveText::DoutIoRCaption, LiveText::DoutRangeIoR);
        else
            seam_->setAlarmCaptions(LiveText::DoutConcCaption, LiveText::DoutRangeConc);
        seam_->SetUpGrid();
        state_.DataChanged = true;
        seam_->showDataChanged();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("chkShowIoR_Click"), describeFailure(e));
    }
}
