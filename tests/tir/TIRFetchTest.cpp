// Fetching a curve (GetTIRData through UpdateTIRCurve) on a scripted line:
// the command per port, the serial-number rules, the failures and what each
// leaves, the link, the live time line, and entering the TIR tab.
#include "Finish.h"
#include "TIRTestSupport.h"
#include "core/MainTabs.h"
#include "core/ShellEvents.h"
#include "link/Exchanges.h"
#include "tir/TIRAnalysis.h"
#include "tir/TIRTexts.h"
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
using tirtest::TIRRig;
using tirtest::snapshot;

QByteArray reply(double pp, const QByteArray& serial = QByteArrayLiteral("RX4-2408-0117"))
{
    return ReplyLayout::tirCurve(snapshot(pp, serial));
}

TEST(TIRFetch, EachPortHasItsCommandAndTheCurveIsShown)
{
    const int commands[] = {0, 143, 175, 207, 239};
    for (int port = 1; port <= 4; ++port) {
        SCOPED_TRACE(port);
        TIRRig rig;
        rig.d().selectPortTab(port - 1);
        rig.queue(port, reply(90.4));
        finish(rig.d().UpdateTIRCurve());
        ASSERT_EQ(rig.box.count(commands[port]), 1);
        EXPECT_TRUE(rig.c().lbl_PP.startsWith(QStringLiteral("PP: 90.400  Brightness: ")));
        EXPECT_EQ(rig.c().lblTIR_SN, QStringLiteral("S/N: RX4-2408-0117"));
        EXPECT_FALSE(rig.c().TIR_CommErrorVisible);
        EXPECT_FALSE(rig.c().portTabsLocked);
        EXPECT_TRUE(rig.c().UpdateTIREnabled);
        EXPECT_EQ(rig.c().UpdateTIRCaption, TIRText::Update);
        // The link is given back and polling runs again.
        EXPECT_FALSE(rig.link.held());
        EXPECT_TRUE(rig.link.tmrGetMore().isActive());
        const TIRState& t = rig.tir.state();
        EXPECT_EQ(t.PixelPos, 90.4);
        EXPECT_EQ(t.LedCode, 300);
        EXPECT_EQ(t.IntTime, 48);
        EXPECT_EQ(t.MemStatus, 1);
        EXPECT_EQ(t.RawData[1], 2900);
        EXPECT_LT(t.FstDeriv[90], -0.05);   // computed here, deepest at the edge
        EXPECT_EQ(t.FstDeriv[1], 0);
    }
}

// A blank serial number is the record's; the port whose memory is loaded
// (SensorSelect) shows the record's serial number once it is set.
TEST(TIRFetch, SerialNumberRules)
{
    struct Case {
        QByteArray box;
        QString record;
        int selected;
        QString shown;
    };
    const Case cases[] = {
        {QByteArray(40, ' '), QStringLiteral("RX-REC-1"), 2, QStringLiteral("RX-REC-1")},
        {QByteArray(40, '\0'), QStringLiteral("RX-REC-1"), 2, QStringLiteral("RX-REC-1")},
        {QByteArrayLiteral("BOX-7"), QStringLiteral("RX-REC-1"), 2, QStringLiteral("BOX-7")},
        {QByteArrayLiteral("BOX-7"), QStringLiteral("RX-REC-1          "), 1, QStringLiteral("RX-REC-1")},
        {QByteArrayLiteral("BOX-7"), QStringLiteral("to be set"), 1, QStringLiteral("BOX-7")},
        {QByteArrayLiteral("BOX-7"), QStringLiteral("RX-REC-2") + QString(12, QChar(0)), 1, QStringLiteral("RX-REC-2")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown.toStdString());
        TIRRig rig;
        rig.state.Sensor.SerialNumber = k.record;
        rig.ports.SensorSelect_Click(k.selected - 1);
        rig.queue(1, reply(90.4, k.box));
        finish(rig.d().UpdateTIRCurve());
        EXPECT_EQ(rig.tir.state().TIRSerial, k.shown);
    }
}

// What a failed fetch leaves: the previous curve, the error label, the
// "Problem Data" text, the link given back.
TEST(TIRFetch, FailuresLeaveThePreviousCurve)
{
    struct Case {
        const char* name;
        QByteArray bytes;   // empty: no reply at all
        bool commError;
        QString errorEntry;
    };
    QByteArray overflow = reply(70.0);
    overflow[780] = char(0x40);   // LED code 40000 (byte 781 is the low byte)
    overflow[781] = char(0x9c);
    const Case cases[] = {
        {"no reply", QByteArray(), true, QString()},
        {"short reply", reply(70.0).left(500), true, QString()},
        {"a 16-bit field above 32767", overflow, false, QStringLiteral("GetTIRData(),   (Overflow)")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TIRRig rig;
        rig.queue(1, reply(90.4));
        finish(rig.d().UpdateTIRCurve());
        ASSERT_EQ(rig.tir.state().PixelPos, 90.4);
        const TIRCurveData before = rig.tir.state();

        if (!k.bytes.isEmpty())
            rig.queue(1, k.bytes);
        finish(rig.d().UpdateTIRCurve());
        EXPECT_EQ(rig.c().lbl_PP, TIRText::ProblemData);
        EXPECT_EQ(rig.c().TIR_CommErrorVisible, k.commError);
        EXPECT_EQ(rig.tir.state().PixelPos, 90.4);
        EXPECT_EQ(rig.tir.state().TIRcurve, before.TIRcurve);
        EXPECT_EQ(rig.tir.state().LedCode, before.LedCode);
        EXPECT_FALSE(rig.c().portTabsLocked);
        EXPECT_TRUE(rig.c().UpdateTIREnabled);
        EXPECT_FALSE(rig.link.held());
        if (k.errorEntry.isEmpty())
            EXPECT_TRUE(rig.errors.logText().isEmpty()) << rig.errors.logText().toStdString();
        else
            EXPECT_TRUE(rig.errors.logText().contains(k.errorEntry)) << rig.errors.logText().toStdString();

        // The next fetch works again.
        rig.queue(1, reply(80.0));
        finish(rig.d().UpdateTIRCurve());
        EXPECT_FALSE(rig.c().TIR_CommErrorVisible);
        EXPECT_TRUE(rig.c().lbl_PP.startsWith(QStringLiteral("PP: 80.000")));
    }
}

// The link closed by the user, or the line lost, while a fetch waits for its
// reply: the fetch ends as a failed one, the previous curve stays as it was
// and the link is free for the next action.
TEST(TIRFetch, LinkGoneWhileTheReplyIsAwaited)
{
    struct Case {
        const char* name;
        std::function<void(TIRRig&)> end;
    };
    const Case cases[] = {
        {"closed by the user", [](TIRRig& rig) { rig.connection.cmdClose_Click(); }},
        {"line lost", [](TIRRig& rig) { rig.box.hangUp(QStringLiteral("The device was removed")); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TIRRig rig;
        rig.queue(1, reply(90.4));
        finish(rig.d().UpdateTIRCurve());
        const TIRCurveData before = rig.tir.state();
        const int fetched = rig.d().curvesFetched();

        rig.box.reply(Cmd::port(1, Cmd::SubTIRCurve), reply(70.0), 2000);   // would come too late
        bool awaited = false;
        rig.box.onCommand = [&rig, &awaited, &k](int) {
            QTimer::singleShot(0, &rig.link, [&rig, &awaited, &k] {
                awaited = rig.d().fetching() && rig.link.held() && rig.c().lbl_PP == TIRText::Loading;
                k.end(rig);
            });
        };
        rig.d().UpdateTIR_Click();
        rig.settle();
        rig.box.onCommand = nullptr;
        ASSERT_TRUE(awaited);
        EXPECT_FALSE(rig.box.isOpen());

        EXPECT_EQ(rig.tir.state().PixelPos, 90.4);
        EXPECT_EQ(rig.tir.state().TIRcurve, before.TIRcurve);
        EXPECT_EQ(rig.tir.state().RawData, before.RawData);
        EXPECT_EQ(rig.tir.state().TIRSerial, before.TIRSerial);
        EXPECT_EQ(rig.d().curvesFetched(), fetched);
        EXPECT_TRUE(rig.c().TIR_CommErrorVisible);
        EXPECT_EQ(rig.c().lbl_PP, TIRText::ProblemData);
        EXPECT_FALSE(rig.d().fetching());
        EXPECT_FALSE(rig.c().portTabsLocked);
        EXPECT_TRUE(rig.c().UpdateTIREnabled);
        EXPECT_FALSE(rig.link.held());
        const LinkLease next = finish(rig.link.take());
        EXPECT_TRUE(next.held());
        EXPECT_TRUE(rig.errors.logText().isEmpty()) << rig.errors.logText().toStdString();
    }
}

// A whole reply whose edge lies outside 1..128 is kept but not shown.
TEST(TIRFetch, ImplausibleEdgeIsNotShown)
{
    for (double pp : {0.0, 130.0}) {
        TIRRig rig;
        rig.queue(1, reply(pp));
        finish(rig.d().UpdateTIRCurve());
        EXPECT_EQ(rig.c().lbl_PP, TIRText::ProblemData);
        EXPECT_FALSE(rig.c().TIR_CommErrorVisible);
        EXPECT_EQ(rig.tir.state().PixelPos, pp);
        EXPECT_TRUE(rig.d().display().main.series.empty());
    }
}

TEST(TIRFetch, NothingIsSentWhileBusyOrWhileAnotherActionHoldsTheLink)
{
    // While the reply comes (the event loop runs), a second fetch sends
    // nothing and a view change waits for the curve.
    TIRRig rig;
    rig.queue(1, reply(90.4));
    QString whileWaiting;
    rig.box.onCommand = [&rig, &whileWaiting](int) {
        rig.box.onCommand = nullptr;
        EXPECT_TRUE(rig.d().fetching());
        EXPECT_TRUE(rig.d().UpdateTIRCurve().done());   // ends at once
        rig.d().TabDataType_Click(TIRAnalysis::DerivativeView);
        whileWaiting = rig.c().lbl_PP;
    };
    finish(rig.d().UpdateTIRCurve());
    EXPECT_EQ(rig.box.count(143), 1);
    EXPECT_EQ(whileWaiting, TIRText::Loading);
    EXPECT_FALSE(rig.d().fetching());
    EXPECT_TRUE(rig.c().lbl_PP.startsWith(QStringLiteral("PP: 90.400")));
    EXPECT_TRUE(rig.c().lbl_TIRStatus.startsWith(TIRText::FDsum));   // shown in the view chosen meanwhile
    EXPECT_FALSE(rig.c().portTabsLocked);

    TIRRig held;
    {
        LinkLease lease = finish(held.link.take());
        ASSERT_TRUE(lease.held());
        finish(held.d().UpdateTIRCurve());
        EXPECT_EQ(held.box.count(143), 0);
        EXPECT_EQ(held.c().lbl_PP, TIRText::ProblemData);
        EXPECT_TRUE(held.link.held());   // still the other action's
    }
    EXPECT_FALSE(held.link.held());

    // On "Load" there is no port to ask.
    TIRRig load;
    load.d().selectPortTab(TIRControls::LoadTab);
    EXPECT_FALSE(finish(load.d().GetTIRData()));
    EXPECT_TRUE(load.box.written.empty());
}

// A fetch time-stamps the newest live point (the first one if there is none)
// without moving the ring on.
TEST(TIRFetch, LiveTimeLineGoesOn)
{
    TIRRig rig;
    LiveData& live = rig.state.Live;
    ASSERT_EQ(live.Data.Head, 0);
    rig.queue(1, reply(90.4));
    finish(rig.d().UpdateTIRCurve());
    EXPECT_EQ(live.Data.Head, 1);
    EXPECT_TRUE(live.InitYet);
    EXPECT_EQ(live.Graph.Head, 0);
    const long long first = live.LastTick;
    EXPECT_EQ(first, rig.clock.ticks());

    live.Data.Head = 5;
    rig.clock.advance(2000);
    rig.queue(1, reply(90.4));
    finish(rig.d().UpdateTIRCurve());
    EXPECT_EQ(live.Data.Head, 5);
    EXPECT_EQ(live.Data.Time.at(5), live.LastTime);
    EXPECT_EQ(live.LastTick, rig.clock.ticks());
}

// Entering the TIR tab shows the RawData view and the port chosen on the tab
// just left, and fetches its curve.
TEST(TIRFetch, EnteringTheTabPreselectsThePortAndFetches)
{
    struct Case {
        const char* name;
        int leftTab;
        int graphTab;      // TabSensorNum of the data graph
        int selected;      // SensorSelect
        int expectedTab;   // TIRTabSensorNum afterwards (it starts on Port1)
    };
    const Case cases[] = {
        {"from the calibration tab: SensorSelect", MainTab::Calibration, 1, 3, 2},
        {"from the logging tab: the graph's port", MainTab::Logging, 1, 3, 1},
        {"from the logging tab, graph on all ports", MainTab::Logging, 4, 3, 0},
        {"from the graph tab: as it was", MainTab::Graph, 2, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TIRRig rig;
        rig.tir.setGraphPortQuery([&k] { return k.graphTab; });
        rig.ports.SensorSelect_Click(k.selected - 1);
        rig.d().TabDataType_Click(TIRAnalysis::CurveView);
        rig.queue(k.expectedTab + 1, reply(66.0));
        emit rig.events.tabEntered(MainTab::TIR, k.leftTab);
        settle(rig.procedures);
        EXPECT_EQ(rig.c().TIRTabSensorNum, k.expectedTab);
        EXPECT_EQ(rig.c().TabDataType, TIRAnalysis::RawDataView);
        EXPECT_EQ(rig.c().txt_Ymax, QStringLiteral("3200"));
        EXPECT_EQ(rig.box.written.size(), 1u);
        EXPECT_TRUE(rig.c().lbl_PP.startsWith(QStringLiteral("PP: 66.000")));
    }

    // On "Load" the file's curve is shown again, nothing is fetched.
    TIRRig load;
    load.d().selectPortTab(TIRControls::LoadTab);
    emit load.events.tabEntered(MainTab::TIR, MainTab::Graph);
    settle(load.procedures);
    EXPECT_EQ(load.c().TIRTabSensorNum, TIRControls::LoadTab);
    EXPECT_TRUE(load.box.written.empty());
    EXPECT_FALSE(load.c().lbl_PP.isEmpty());
}

// A port tab fetches only while the TIR tab is the one shown.
TEST(TIRFetch, PortTabFetchesOnlyOnTheTIRTab)
{
    TIRRig rig;
    rig.queue(2, reply(66.0));
    rig.tabs.current = MainTab::Graph;
    rig.d().TIRTabSensorNum_Click(1);
    EXPECT_EQ(rig.c().TIRTabSensorNum, 1);
    EXPECT_TRUE(rig.box.written.empty());
    rig.tabs.current = MainTab::TIR;
    rig.d().TIRTabSensorNum_Click(1);
    settle(rig.procedures);
    EXPECT_EQ(rig.box.count(175), 1);
}
}
