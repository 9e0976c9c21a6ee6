#include "Finish.h"
#include "LiveTestSupport.h"
#include "live/Acquisition.h"
#include "live/LiveControls.h"
#include "live/LiveDataController.h"
#include "live/LiveTexts.h"
#include "live/LiveTimeStamp.h"
#include "live/PointLogger.h"
#include <gtest/gtest.h>

namespace {

// The acquisition alone, on sized empty buffers.
struct AcquisitionRig : LiveFixture {
    LiveControls controls;
    Acquisition acq{state, state, controls, protocol, clock, errors};
    explicit AcquisitionRig(int firmware = 341) : LiveFixture(firmware) { resetBuffers(); }

    // One cycle `ms` after the previous one; the port 1 concentration tells
    // the points apart.
    bool cycle(double conc, qint64 ms = 1000)
    {
        clock.advance(ms);
        ports[0].Conc = conc;
        return finish(acq.GetDataPoint());
    }
};

TEST(Acquisition, CommandAndLayoutFollowTheFirmware)
{
    struct Row {
        int firmware;
        int command, bytes;
    };
    // The 4-byte form keeps 7 digits (cut, not rounded), so values compare
    // within a unit of their seventh digit. Every port and quantity carries
    // its own value, so a mix-up of either shows.
    for (const Row& r : {Row{306, 4, 96}, Row{330, 4, 96}, Row{331, 20, 160}, Row{340, 20, 160}, Row{341, 20, 304},
                         Row{352, 20, 304}}) {
        AcquisitionRig rig(r.firmware);
        rig.ports[2] = PortValues{71.5, 1.36125, 31.25, 32.5, 1.3595, 24.75, 71.25, 1.3611, 31.5, 1.3593, 24.5};
        ASSERT_TRUE(rig.cycle(10.25)) << r.firmware;
        EXPECT_EQ(rig.device.lastCommand(), r.command) << r.firmware;
        EXPECT_EQ(rig.acq.command().replyBytes, r.bytes);
        for (int p = 1; p <= 4; ++p) {
            const PortValues& v = rig.ports[size_t(p - 1)];
            const PortSeries& s = rig.state.Live.Data.Ports[p];
            const PortSeries& g = rig.state.Live.Graph.Ports[p];
            EXPECT_NEAR(s.PP.at(1), v.PP, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(s.IoR.at(1), v.IoR, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(s.FTemp.at(1), v.FTemp, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(s.STemp.at(1), v.STemp, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(s.IoR20C.at(1), v.IoR20C, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(s.Conc.at(1), v.Conc, 2e-5) << r.firmware << " P" << p;
            if (r.firmware >= 341) {
                EXPECT_NEAR(s.PPU.at(1), v.PPU, 1e-5) << " P" << p;
                EXPECT_NEAR(s.IoRU.at(1), v.IoRU, 1e-5) << " P" << p;
                EXPECT_NEAR(s.FTempU.at(1), v.FTempU, 1e-5) << " P" << p;
                EXPECT_NEAR(s.IoR20CU.at(1), v.IoR20CU, 1e-5) << " P" << p;
                EXPECT_NEAR(s.ConcU.at(1), v.ConcU, 1e-5) << " P" << p;
            } else {
                EXPECT_TRUE(s.ConcU.empty());
            }
            // The graph copy holds the six averaged values of the same port.
            EXPECT_NEAR(g.PP.at(1), v.PP, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(g.IoR.at(1), v.IoR, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(g.FTemp.at(1), v.FTemp, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(g.STemp.at(1), v.STemp, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(g.IoR20C.at(1), v.IoR20C, 1e-5) << r.firmware << " P" << p;
            EXPECT_NEAR(g.Conc.at(1), v.Conc, 2e-5) << r.firmware << " P" << p;
        }
        EXPECT_NEAR(rig.state.Live.Data.Ports[1].Conc.at(1), 10.25, 2e-5);
        EXPECT_NEAR(rig.state.Live.Data.Ports[3].PP.at(1), 71.5, 1e-5);
    }
}

TEST(Acquisition, TheRingWrapsAtBufferSize)
{
    AcquisitionRig rig;
    RingBuffer& d = rig.state.Live.Data;
    for (int k = 1; k <= 10000; ++k)
        ASSERT_TRUE(rig.cycle(k));
    EXPECT_EQ(d.Head, 10000);
    EXPECT_EQ(d.Tail, 1);
    EXPECT_FALSE(d.Wrapped);

    ASSERT_TRUE(rig.cycle(10001));
    EXPECT_EQ(d.Head, 1);
    EXPECT_EQ(d.Tail, 2);
    EXPECT_TRUE(d.Wrapped);
    EXPECT_DOUBLE_EQ(d.Ports[1].Conc.at(1), 10001);

    ASSERT_TRUE(rig.cycle(10002));
    EXPECT_EQ(d.Head, 2);
    EXPECT_EQ(d.Tail, 3);
    EXPECT_DOUBLE_EQ(d.Ports[1].Conc.at(2), 10002);
    EXPECT_DOUBLE_EQ(d.Ports[1].Conc.at(3), 3);   // the oldest point still held

    // Oldest to newest, 10000 points, in order.
    const std::vector<int> order = d.orderedIndexes();
    ASSERT_EQ(order.size(), 10000u);
    EXPECT_EQ(order.front(), 3);
    EXPECT_EQ(order.back(), 2);
    EXPECT_EQ(d.count(), 10000);
}

TEST(Acquisition, HeadAndTailOverTwoFullTurnsOfASmallRing)
{
    AcquisitionRig rig;
    rig.state.BufferSize = 4;
    rig.resetBuffers();
    RingBuffer& d = rig.state.Live.Data;
    // head, tail, wrapped after each point
    const int expected[][3] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {1, 2, 1},
                               {2, 3, 1}, {3, 4, 1}, {4, 1, 1}, {1, 2, 1}};
    int k = 0;
    for (const auto& e : expected) {
        ASSERT_TRUE(rig.cycle(++k));
        EXPECT_EQ(d.Head, e[0]) << "point " << k;
        EXPECT_EQ(d.Tail, e[1]) << "point " << k;
        EXPECT_EQ(d.Wrapped, e[2] != 0) << "point " << k;
        std::vector<double> seen;
        d.forEachOrdered([&](int i) { seen.push_back(d.Ports[1].Conc.at(size_t(i))); });
        ASSERT_EQ(seen.size(), size_t(std::min(k, 4)));
        for (size_t j = 0; j < seen.size(); ++j)
            EXPECT_DOUBLE_EQ(seen[j], k - double(seen.size()) + 1 + double(j)) << "point " << k;
    }
}

TEST(Acquisition, GraphBufferTakesEveryNthPoint)
{
    for (int every : {1, 5, 10}) {
        AcquisitionRig rig;
        rig.state.Live.GraphEvery = every;
        for (int k = 1; k <= 31; ++k)
            ASSERT_TRUE(rig.cycle(k));
        const RingBuffer& g = rig.state.Live.Graph;
        const RingBuffer& d = rig.state.Live.Data;
        std::vector<double> took;
        g.forEachOrdered([&](int i) { took.push_back(g.Ports[1].Conc.at(size_t(i))); });
        ASSERT_EQ(took.size(), size_t((31 - 1) / every + 1)) << every;
        for (size_t j = 0; j < took.size(); ++j) {
            const int point = 1 + int(j) * every;   // 1, 6, 11 ... for 5
            EXPECT_DOUBLE_EQ(took[j], point) << every;
            EXPECT_EQ(g.Time.at(j + 1), d.Time.at(size_t(point))) << every;
            EXPECT_EQ(g.TimeStr.at(j + 1), d.TimeStr.at(size_t(point)));
        }
    }
}

TEST(Acquisition, AFailedOrWrongLengthExchangeStoresNothing)
{
    for (int error : {-1, +1, -96}) {
        AcquisitionRig rig;
        ASSERT_TRUE(rig.cycle(1));
        ASSERT_TRUE(rig.cycle(2));
        rig.liveLengthError = error;
        EXPECT_FALSE(rig.cycle(99));
        EXPECT_EQ(rig.state.Live.Data.Head, 2) << error;
        EXPECT_EQ(rig.state.Live.Graph.Head, 2) << error;
        EXPECT_DOUBLE_EQ(rig.state.Live.Data.Ports[1].Conc.at(3), 0) << error;
        EXPECT_FALSE(rig.state.GetDataBusy);
    }
}

// A reading no sensor can give (a reply read out of step, a garbled line)
// is a failed exchange: nothing is stored, and the line is checked before
// the next one. Readings at the edge of what a sensor can report are kept.
TEST(Acquisition, ImpossibleReadingsAreAFailedExchange)
{
    struct Row {
        const char* what;
        int firmware;
        double PortValues::*field;
        double value;
        bool stored;
    };
    const Row rows[] = {
        {"sensor temperature 2.75e33", 341, &PortValues::STemp, 2.75e33, false},
        {"IoR 3.3e61", 341, &PortValues::IoR, 3.3e61, false},
        {"IoR@20C 11", 331, &PortValues::IoR20C, 11, false},
        {"IoR@20C -10", 306, &PortValues::IoR20C, -10, true},
        {"fluid temperature -300", 306, &PortValues::FTemp, -300, false},
        {"fluid temperature -273.15", 341, &PortValues::FTemp, -273.15, true},
        {"fluid temperature 1000", 341, &PortValues::FTemp, 1000, true},
        {"fluid temperature 1001", 331, &PortValues::FTemp, 1001, false},
        {"pixel position 1000", 341, &PortValues::PP, 1000, true},
        {"pixel position -1e4", 341, &PortValues::PP, -1e4, false},
        {"concentration 1e6", 341, &PortValues::Conc, 1e6, true},
        {"concentration -2e6", 306, &PortValues::Conc, -2e6, false},
        {"unaveraged IoR 1e9", 341, &PortValues::IoRU, 1e9, false},
        {"unaveraged concentration 5e6", 341, &PortValues::ConcU, 5e6, false},
        {"unaveraged pixel position -2000", 341, &PortValues::PPU, -2000, false},
        {"unaveraged fluid temperature 7e7", 341, &PortValues::FTempU, 7e7, false},
        {"unaveraged IoR@20C -12", 341, &PortValues::IoR20CU, -12, false},
        // Command 20 below 341 carries no unaveraged values: whatever the fixture puts there is not read.
        {"no unaveraged values below 341", 340, &PortValues::IoRU, 1e9, true},
    };
    for (const Row& r : rows) {
        AcquisitionRig rig(r.firmware);
        ASSERT_TRUE(rig.cycle(1));
        rig.ports[3].*r.field = r.value;
        EXPECT_EQ(rig.cycle(2), r.stored) << r.what;
        EXPECT_EQ(rig.state.Live.Data.Head, r.stored ? 2 : 1) << r.what;
        EXPECT_EQ(rig.state.Live.Graph.Head, r.stored ? 2 : 1) << r.what;
        EXPECT_EQ(rig.state.Live.FailCount, r.stored ? 0 : 1) << r.what;
        EXPECT_EQ(rig.transport.lineSuspect(), !r.stored) << r.what;
        // the next good reading is stored again
        rig.ports[3] = PortValues::forPort(4);
        EXPECT_TRUE(rig.cycle(3)) << r.what;
        EXPECT_FALSE(rig.transport.lineSuspect()) << r.what;
    }
    // Two impossible replies in a row show the comm error like two lost ones.
    AcquisitionRig rig;
    rig.ports[0].FTemp = 5e40;
    EXPECT_FALSE(rig.cycle(1));
    EXPECT_FALSE(rig.cycle(2));
    EXPECT_TRUE(rig.controls.lblErrorVisible);
    EXPECT_TRUE(rig.errors.logText().isEmpty());
}

TEST(Acquisition, SecondConsecutiveFailureShowsTheErrorUntilTheNextGoodPoint)
{
    AcquisitionRig rig;
    rig.controls.lcdLive = true;   // a box talking
    ASSERT_TRUE(rig.cycle(1));
    rig.failLive = 1;
    EXPECT_FALSE(rig.cycle(2));
    EXPECT_FALSE(rig.controls.lblErrorVisible);   // one failure shows no error
    EXPECT_TRUE(rig.state.Live.CommGap);          // but the next point takes the real time
    EXPECT_TRUE(rig.cycle(3));
    EXPECT_EQ(rig.state.Live.FailCount, 0);

    rig.failLive = 3;
    EXPECT_FALSE(rig.cycle(4));
    EXPECT_FALSE(rig.controls.lblErrorVisible);
    EXPECT_TRUE(rig.controls.lcdLive);
    EXPECT_FALSE(rig.cycle(5));
    EXPECT_TRUE(rig.controls.lblErrorVisible);
    EXPECT_FALSE(rig.controls.lcdLive);   // the LCD's last values are marked as not live
    EXPECT_TRUE(rig.state.Live.CommGap);
    EXPECT_FALSE(rig.cycle(6));
    EXPECT_TRUE(rig.controls.lblErrorVisible);
    EXPECT_TRUE(rig.cycle(7));
    EXPECT_FALSE(rig.controls.lblErrorVisible);
    EXPECT_TRUE(rig.controls.lcdLive);
    EXPECT_EQ(rig.state.Live.FailCount, 0);
}

TEST(Acquisition, NoConcentrationMarksFollowTheCommand)
{
    struct Row {
        int firmware;
        double conc;
        bool showIoRBefore;
        double stored;
        bool showIoRAfter;
    };
    const Row rows[] = {
        {330, -123.0, false, -123.0, false},   // command 4: -123 is above its threshold
        {330, -123.45, false, 0.0, true},
        {330, 0.0, false, 0.0, true},
        {330, 5.0, true, 5.0, false},          // a valid reading clears the flag with command 4 too
        {331, -123.0, false, 0.0, true},       // command 20 replaces -123
        {331, -200.0, false, 0.0, true},
        {331, 0.0, false, 0.0, true},
        {331, -122.99, true, -122.99, false},  // and clears the flag otherwise
        {341, -123.0, false, 0.0, true},
    };
    for (const Row& r : rows) {
        AcquisitionRig rig(r.firmware);
        rig.state.PortShowIoR[1] = r.showIoRBefore;
        rig.ports[0].ConcU = -123;
        ASSERT_TRUE(rig.cycle(r.conc));
        EXPECT_DOUBLE_EQ(rig.state.Live.Data.Ports[1].Conc.at(1), r.stored) << r.firmware << " " << r.conc;
        EXPECT_DOUBLE_EQ(rig.state.Live.Graph.Ports[1].Conc.at(1), r.stored) << r.firmware << " " << r.conc;
        EXPECT_EQ(rig.state.PortShowIoR[1], r.showIoRAfter) << r.firmware << " " << r.conc;
        if (r.firmware >= 341) {
            EXPECT_DOUBLE_EQ(rig.state.Live.Data.Ports[1].ConcU.at(1), r.stored == 0 ? 0.0 : -123.0);
        }
    }
}

TEST(Acquisition, TimeStampsComeFromTickDifferences)
{
    AcquisitionRig rig;
    rig.clock.wall = QDateTime(QDate(2026, 12, 5), QTime(13, 42, 7));
    ASSERT_TRUE(rig.cycle(1, 0));
    ASSERT_TRUE(rig.cycle(2, 1234));
    rig.clock.wall = rig.clock.wall.addDays(-3);   // a wall-clock change does not matter
    ASSERT_TRUE(rig.cycle(3, 766));
    const RingBuffer& d = rig.state.Live.Data;
    EXPECT_EQ(d.Time.at(1), 0);
    EXPECT_EQ(d.Time.at(2), 1234);
    EXPECT_EQ(d.Time.at(3), 2000);
    EXPECT_EQ(d.TimeStr.at(1), QStringLiteral("13:42:07"));
    EXPECT_EQ(d.DateStr.at(1), QStringLiteral("12/5/2026"));
    EXPECT_EQ(d.TimeStr.at(2), QStringLiteral("13:42:08"));
}

TEST(Acquisition, TenMinuteTickJumpCountsAsOneTypicalInterval)
{
    struct Row {
        const char* what;
        qint64 gap;
        int failuresBefore;
        bool pauseBefore;
        int typical;
        long long added;   // -1: the real elapsed time
    };
    const Row rows[] = {
        {"under ten minutes", 599999, 0, false, 1300, 599999},
        {"ten minutes", 600000, 0, false, 1300, 1300},
        {"backwards jump", -700000, 0, false, 1300, 1300},
        {"measured interval", 900000, 0, false, 950, 950},
        {"implausible interval", 900000, 0, false, 100, 1300},
        // Any failed exchange before the gap: the time away is real.
        {"one failure", 900000, 1, false, 1300, -1},
        {"after a comm failure", 900000, 2, false, 1300, -1},
        {"after a pause", 900000, 0, true, 1300, -1},
    };
    for (const Row& r : rows) {
        LiveFixture f;
        f.resetBuffers();
        LiveDataController ctl(f.context, f.state);
        f.clock.advance(1000);
        finish(ctl.GetMoreData());
        f.clock.advance(1000);
        finish(ctl.GetMoreData());
        f.state.Live.TypicalInterval = r.typical;
        f.failLive = r.failuresBefore;
        for (int k = 0; k < r.failuresBefore; ++k)
            finish(ctl.GetMoreData());
        if (r.pauseBefore) {
            ctl.PauseGraph_Click(true);
            ctl.PauseGraph_Click(false);
        }
        const long long before = f.state.Live.Data.Time.at(2);
        const qint64 lastTick = f.state.Live.LastTick;
        f.clock.advance(r.gap);
        finish(ctl.GetMoreData());
        ASSERT_EQ(f.state.Live.Data.Head, 3) << r.what;
        // the reply arrives at once, so the stamp's tick is the clock's
        const long long expected = r.added >= 0 ? r.added : f.clock.tick - lastTick;
        EXPECT_EQ(f.state.Live.Data.Time.at(3) - before, expected) << r.what;
        if (r.added < 0) {
            EXPECT_GE(expected, r.gap) << r.what;
        }
        EXPECT_FALSE(f.state.Live.CommGap) << r.what;
    }
}

// An action that holds the link for longer than the gap rule (a sensor save
// that waits for the user, say): the next point takes the real time away.
TEST(AcquisitionCycle, ALinkHeldForLongIsStatedAsTimeAway)
{
    LiveFixture f;
    f.resetBuffers();
    LiveDataController ctl(f.context, f.state);
    for (int k = 0; k < 2; ++k) {
        f.clock.advance(1000);
        finish(ctl.GetMoreData());
    }
    const long long before = f.state.Live.Data.Time.at(2);
    {
        LinkLease lease = finish(f.link.take());
        f.clock.advance(900000);
    }
    f.clock.advance(1000);
    finish(ctl.GetMoreData());
    ASSERT_EQ(f.state.Live.Data.Head, 3);
    EXPECT_EQ(f.state.Live.Data.Time.at(3) - before, 901000);
    f.link.tmrGetMore().stop();
}

TEST(Acquisition, TypicalIntervalIsMeasuredOverPointsElevenToFifty)
{
    AcquisitionRig rig;
    for (int k = 1; k <= 60; ++k) {
        // Slow start, then 900 ms from point 11 to 30 and 1100 ms to point 50.
        const qint64 step = k <= 11 ? 5000 : (k <= 30 ? 900 : (k <= 50 ? 1100 : 300));
        ASSERT_TRUE(rig.cycle(k, step));
        if (k < 50) {
            EXPECT_EQ(rig.state.Live.TypicalInterval, 1300) << k;
        }
    }
    // (19 x 900 + 20 x 1100) / 40
    EXPECT_EQ(rig.state.Live.TypicalInterval, 978);
}

TEST(Acquisition, ACycleNeverStartsWhileAnotherWaits)
{
    AcquisitionRig rig;
    ASSERT_TRUE(rig.cycle(1));
    int inner = -1;
    rig.beforeLiveReply = [&] {
        rig.beforeLiveReply = nullptr;
        inner = finish(rig.acq.GetDataPoint()) ? 1 : 0;
    };
    EXPECT_TRUE(rig.cycle(2));
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(rig.state.Live.Data.Head, 2);
    EXPECT_EQ(rig.device.count(Cmd::LiveExtended), 2);
}

// Counts the lines the acquisition cycle asks for.
struct CountingLogger : PointLogger {
    bool everyPoint = true;
    int lines = 0;
    bool logsEveryPoint() const override { return everyPoint; }
    void LogDataNow() override { ++lines; }
};

TEST(AcquisitionCycle, LogsOnlyPointsStoredByTheCycle)
{
    LiveFixture f;
    f.resetBuffers();
    LiveDataController ctl(f.context, f.state);
    CountingLogger logger;
    ctl.setPointLogger(&logger);
    finish(ctl.GetMoreData());
    finish(ctl.GetMoreData());
    EXPECT_EQ(logger.lines, 2);
    f.failLive = 3;
    for (int k = 0; k < 3; ++k)
        finish(ctl.GetMoreData());
    EXPECT_EQ(logger.lines, 2);
    finish(ctl.GetMoreData());
    EXPECT_EQ(logger.lines, 3);
    logger.everyPoint = false;
    finish(ctl.GetMoreData());
    EXPECT_EQ(logger.lines, 3);

    // A timer tick while a cycle waits for its reply does nothing at all.
    logger.everyPoint = true;
    f.beforeLiveReply = [&] {
        f.beforeLiveReply = nullptr;
        finish(ctl.GetMoreData());
    };
    finish(ctl.GetMoreData());
    EXPECT_EQ(logger.lines, 4);
}

TEST(AcquisitionCycle, PauseStopsTheCycles)
{
    LiveFixture f;
    f.resetBuffers();
    LiveDataController ctl(f.context, f.state);
    f.link.tmrGetMore().start();
    tick(ctl);
    EXPECT_EQ(f.state.Live.Data.Head, 1);
    ctl.PauseGraph_Click(true);
    EXPECT_TRUE(f.state.Live.CommGap);
    tick(ctl);
    EXPECT_EQ(f.state.Live.Data.Head, 1);
    ctl.PauseGraph_Click(false);
    tick(ctl);
    EXPECT_EQ(f.state.Live.Data.Head, 2);
    f.link.tmrGetMore().stop();
    tick(ctl);   // a stopped timer's late tick runs no cycle
    EXPECT_EQ(f.state.Live.Data.Head, 2);
}

// The IoR display of a port is a display flag: it never changes what is
// stored (and logged), whether the LCD is paused or not; a valid reading
// ends it, and reconnecting or resetting the graph starts without it.
TEST(AcquisitionCycle, ShowingIoRNeverChangesStoredData)
{
    for (const bool lcdPaused : {false, true}) {
        for (const int firmware : {330, 341}) {
            LiveFixture f(firmware);
            f.state.PortIdent[1][0] = QStringLiteral("RX0021").leftJustified(20);
            f.state.SNCRefreshCount = 100;
            LiveDataController ctl(f.context, f.state);
            finish(ctl.InitGraphTab());
            ctl.LCD_Pause_Click(lcdPaused);
            f.ports[0].Conc = 0;   // no concentration: the port shows IoR
            finish(ctl.GetMoreData());
            f.ports[0].Conc = 12.5;
            finish(ctl.GetMoreData());
            const PortSeries& s = f.state.Live.Data.Ports[1];
            const int i = f.state.Live.Data.Head;
            EXPECT_NEAR(s.Conc.at(i), 12.5, 1e-5) << firmware << (lcdPaused ? " paused" : "");
            EXPECT_NEAR(f.state.Live.Graph.Ports[1].Conc.at(f.state.Live.Graph.Head), 12.5, 1e-5) << firmware;
            EXPECT_FALSE(f.state.PortShowIoR[1]) << firmware;
            f.link.tmrGetMore().stop();
        }
    }

    LiveFixture f(330);
    LiveDataController ctl(f.context, f.state);
    f.state.PortShowIoR = {false, true, true, false, true};
    finish(ctl.InitGraphTab());   // the reset an open runs
    EXPECT_EQ(f.state.PortShowIoR, (std::array<bool, 5>{}));
    f.state.PortShowIoR[2] = true;
    ctl.ClearScreen_Click();
    settle(f.procedures);
    EXPECT_FALSE(f.state.PortShowIoR[2]);
    f.link.tmrGetMore().stop();
}

// Paused, the acquisition timer does not run at all (no wake-ups); an
// action ending meanwhile does not start it; un-pausing starts it at once.
TEST(AcquisitionCycle, PausedThePollingTimerStopsAndUnpausingStartsItAsBefore)
{
    LiveFixture f;
    f.resetBuffers();
    LiveDataController ctl(f.context, f.state);
    f.link.tmrGetMore().start();
    ctl.PauseGraph_Click(true);
    EXPECT_FALSE(f.link.tmrGetMore().isActive());
    finish(f.link.take()).release();   // Update Sensor Info while paused
    EXPECT_FALSE(f.link.tmrGetMore().isActive());

    ctl.PauseGraph_Click(false);
    EXPECT_TRUE(f.link.tmrGetMore().isActive());
    EXPECT_EQ(f.link.tmrGetMore().interval(), 1);
    tick(ctl);
    EXPECT_EQ(f.state.Live.Data.Head, 1);
    EXPECT_EQ(f.state.Live.FailCount, 0);

    // Un-pausing with no box talking starts nothing.
    ctl.PauseGraph_Click(true);
    f.link.setTalking(false);
    ctl.PauseGraph_Click(false);
    EXPECT_FALSE(f.link.tmrGetMore().isActive());
    // A box answering again polls even though the pause was never cleared by hand.
    ctl.PauseGraph_Click(true);
    f.link.setTalking(true);
    f.events.linkOpened();
    EXPECT_FALSE(ctl.controls().PauseGraph);
    EXPECT_TRUE(f.link.tmrGetMore().isActive());
    f.link.tmrGetMore().stop();
}

TEST(AcquisitionCycle, Minus113HintOnceFromTheEleventhPointAndNeverOnAllPorts)
{
    LiveFixture f;
    f.resetBuffers();
    LiveDataController ctl(f.context, f.state);
    f.ports[1].Conc = -113.2;   // P2 reads "-113"
    ctl.TabSensorNum_Click(1);
    for (int k = 1; k <= 10; ++k)
        finish(ctl.GetMoreData());
    EXPECT_FALSE(ctl.controls().FindTempCompOffered);   // not before point 11
    EXPECT_FALSE(f.state.Live.Minus113Seen);

    ctl.TabSensorNum_Click(4);
    for (int k = 0; k < 5; ++k)
        finish(ctl.GetMoreData());
    EXPECT_FALSE(ctl.controls().FindTempCompOffered);   // never on all ports

    ctl.TabSensorNum_Click(0);   // P1 reads 12.5
    finish(ctl.GetMoreData());
    EXPECT_FALSE(ctl.controls().FindTempCompOffered);

    ctl.TabSensorNum_Click(1);
    finish(ctl.GetMoreData());
    EXPECT_TRUE(ctl.controls().FindTempCompOffered);
    EXPECT_TRUE(f.state.Live.Minus113Seen);

    // "Clear All Graphs" withdraws the offer; it comes back only once more.
    ctl.ClearScreen_Click();
    settle(f.procedures);
    EXPECT_FALSE(ctl.controls().FindTempCompOffered);
    EXPECT_FALSE(f.state.Live.Minus113Seen);
}

TEST(AcquisitionCycle, ClearAllGraphsKeepsTheTimeZero)
{
    LiveFixture f;
    f.link.setTalking(false);   // the cycles are the test's, not the timer's
    LiveDataController ctl(f.context, f.state);
    // The cycles are driven one by one: the polling timer adds none of its own.
    f.link.setPollingPaused(true);
    finish(ctl.InitGraphTab());
    for (int k = 0; k < 5; ++k) {
        f.clock.advance(1000);
        finish(ctl.GetMoreData());
    }
    const long long last = f.state.Live.Data.Time.at(5);
    EXPECT_EQ(last, 4000);
    ctl.TabWhichData_Click(2);
    f.messages.answers.push_back(false);
    ctl.ClearScreen_Click();
    settle(f.procedures);
    EXPECT_EQ(f.state.Live.Data.Head, 5);   // "No" clears nothing
    ctl.ClearScreen_Click();
    settle(f.procedures);
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[1].caption, LiveText::ClearTitle);
    EXPECT_EQ(f.messages.shown[1].message, LiveText::ClearQuestion);
    EXPECT_EQ(f.state.Live.Data.Head, 0);
    EXPECT_FALSE(f.state.Live.InitYet);
    EXPECT_EQ(ctl.controls().TabWhichData, 2);   // the tabs are kept
    EXPECT_TRUE(ctl.controls().ClearScreenEnabled);
    f.clock.advance(1500);
    finish(ctl.GetMoreData());
    EXPECT_EQ(f.state.Live.Data.Head, 1);
    EXPECT_EQ(f.state.Live.Data.Time.at(1), last + 1500);
}

TEST(AcquisitionCycle, IdentificationRefreshInsideACycleLeavesTheNextCycleIntact)
{
    LiveFixture f;
    LiveDataController ctl(f.context, f.state);
    finish(ctl.InitGraphTab());
    const int before = f.device.count(Cmd::SerialNumbers);
    finish(ctl.GetMoreData());   // the panel refreshes the table within this cycle
    EXPECT_GT(f.device.count(Cmd::SerialNumbers), before);
    finish(ctl.GetMoreData());
    EXPECT_EQ(f.state.Live.Data.Head, 2);
    EXPECT_EQ(f.state.Live.FailCount, 0);
}

}
