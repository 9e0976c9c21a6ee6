/*
 * Builds the texts of the LCD-style panel from the newest reading in the live ring buffer, and
 * reads the box's identification table on request. LCD_Update2 is the periodic entry point: it
 * rebuilds the texts unless the panel is paused and counts SNCRefreshCount down by one. build
 * raises that counter whenever it asks for a re-read, which limits how often re-reads happen. A
 * due re-read is only flagged here; the acquisition cycle collects the flag with takeRefreshDue
 * and calls GetSensorSNC, which takes the link itself unless told that the caller already holds
 * it. Exceptions from either entry point are reported through ErrorReporter.
 */
#include "live/LcdPanel.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "live/LiveControls.h"
#include "live/LiveState.h"
#include "live/LiveTexts.h"
#include "plot/PrettyFormat.h"

namespace {
const QString LineBreak = QStringLiteral("\n");
}

LcdPanel::LcdPanel(const LinkState& link, LiveState& live, LiveControls& controls, BoxProtocol& protocol,
                   LinkControl& linkControl, ErrorReporter& errors)
    : link_(link), state_(live), controls_(controls), protocol_(protocol), linkControl_(linkControl),
      errors_(errors)
{
    texts_.header = LiveText::LcdHeaderConc;
}

int LcdPanel::refreshCount() const { return state_.SNCRefreshCount; }

void LcdPanel::blank()
{
    texts_.sn.clear();
    texts_.value.clear();
    texts_.temp.clear();
}

void LcdPanel::LCD_Update2()
{
    try {
        if (!controls_.LCD_Pause)
            build();
        // The countdown also runs while the panel is paused, so a back-off still expires.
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
    // Head is the newest slot; values are read only after initialisation and with Head inside the
    // buffer, and otherwise they count as zero.
    const bool haveReading = live.InitYet && i >= 1 && i <= live.Data.size();
    Texts t;
    int shown = 0;
    int inIoR = 0;
    // Every port after the first starts with a line break, so each column keeps one line per port
    // even where a port adds no text.
    for (int p = 1; p <= 4; ++p) {
        if (p > 1) {
            t.sn += LineBreak;
            t.value += LineBreak;
            t.temp += LineBreak;
        }
        const PortSeries& s = live.Data.Ports[p];
        const double fTemp = haveReading ? s.FTemp.at(i) : 0.0;
        const double conc = haveReading ? s.Conc.at(i) : 0.0;
        const QString sn = link_.PortIdent[p][0].trimmed();
        if (!sn.isEmpty()) {
            shown += 1;
            if (state_.PortShowIoR[p])
                inIoR += 1;
            // A fluid temperature outside the plausible range counts as no sensor: the port is
            // switched back to concentration display and only the temperature column shows the
            // no-sensor text.
            const bool plausible = haveReading && fTemp > MinPlausibleTemp && fTemp < MaxPlausibleTemp;
            if (!plausible) {
                state_.PortShowIoR[p] = false;
                t.temp += LiveText::NoSensor;
                continue;
            }
            // Only the last two characters of the serial number are shown.
            t.sn += sn.right(2);
            if (!state_.PortShowIoR[p]) {
                t.value += PrettyFormat(conc, 2, 0) + QStringLiteral("%");
            } else {
                // The IoR display is a display only: the stored reading stays.
                const double ior20 = s.IoR20C.at(i);
                // An IoR of exactly 1.0 is shown as the in-air text instead of a number.
                t.value += ior20 == 1.0 ? LiveText::InAir : PrettyFormat(ior20, 6, 0);
            }
            if (fTemp >= 0)
                t.temp += PrettyFormat(fTemp, 2, 0);
            // Each shown port asks for a re-read; the back-off in refreshIdentification decides
            // whether the request counts.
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
    // The texts are built in a local copy and assigned at the end, so an exception part way
    // through leaves the previous texts in place.
    texts_ = t;
}

void LcdPanel::refreshIdentification()
{
    // With the limits 3, 2 and 100: from 0, a request flags a re-read and sets the count to 2; a
    // second request at 2 flags again and jumps to 100. Further requests are then ignored until
    // LCD_Update2 has counted back below 3, which takes 98 calls.
    if (state_.SNCRefreshCount >= RefreshLimit)
        return;
    refreshDue_ = true;
    state_.SNCRefreshCount = state_.SNCRefreshCount < RefreshStep ? state_.SNCRefreshCount + RefreshStep
                                                                  : BackOff;
}

Task<> LcdPanel::GetSensorSNC(bool linkHeld)
{
    try {
        // When the link is already held, both reads run directly, and the port status read is
        // skipped until live data is initialised.
        if (linkHeld) {
            co_await readIdentification();
            if (state_.Live.InitYet)
                co_await protocol_.readPortStatus();
            co_return;
        }
        // Otherwise each read takes its own lease, which ends with its if statement, so the link
        // is handed back between the two reads; a lease that is not held skips that read.
        if (LinkLease lease = co_await linkControl_.take(); lease.held())
            co_await readIdentification();
        if (!state_.Live.InitYet)
            co_return;
        if (LinkLease lease = co_await linkControl_.take(); lease.held())
            co_await protocol_.readPortStatus();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("GetSensorSNC"), describeFailure(e));
    }
}

Task<bool> LcdPanel::readIdentification()
{
    // If the serial number read fails, lblSNC and lblSNCAlert keep their previous values.
    if (!co_await protocol_.readSerialNumbers())
        co_return false;
    QString snc;
    // Each port gets one line: "P<n> is ", then both identification fields separated by two
    // spaces.
    for (int p = 1; p <= 4; ++p) {
        snc += QStringLiteral("P") + QString::number(p) + QStringLiteral(" is ") + link_.PortIdent[p][0]
            + QStringLiteral("  ") + link_.PortIdent[p][1];
        if (p < 4)
            snc += LineBreak;
    }
    controls_.lblSNC = snc;
    controls_.lblSNCAlert = false;
    co_return true;
}
