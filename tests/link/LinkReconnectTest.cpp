// A lost line that comes back: the wait, the look for the device, the
// identification of the box, and what ends the wait.
#include "Finish.h"
#include "LinkFixture.h"
#include "TransportFixture.h"
#include "core/RuntimeErrors.h"
#include "link/LinkReconnect.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr int Com = 2;

// The sensors' serial numbers of the box on the line, and of another box of
// the same firmware.
const QByteArray SerialsA = serialNumbersReply({"A-1001", "A-1002", "A-1003", ""});
const QByteArray SerialsB = serialNumbersReply({"B-2001", "A-1002", "A-1003", ""});
const QByteArray Ident = QByteArray(BoxText::Identification);
ScriptedSerialDevice::Responder boxA() { return kxuResponder(firmwareReply(341), Ident, SerialsA); }

class ReconnectTest : public ::testing::Test, public ScriptedLinkFixture {
protected:
    LinkReconnect watcher{connection, box, events};
    QStringList calls;

    void SetUp() override
    {
        QObject::connect(&events, &ShellEvents::linkOpened, [this] { calls << QStringLiteral("linkOpened"); });
        connection.addOpenStep([this] { return connection.GetFirmwareVersion(); });
        // The graph reset reads the sensors' serial numbers after the firmware.
        connection.addOpenStep([this] { return readSerials(); });
        QObject::connect(&events, &ShellEvents::lineLost, [this] { calls << QStringLiteral("lineLost"); });
        QObject::connect(&events, &ShellEvents::linkResumed, [this] { calls << QStringLiteral("linkResumed"); });
        QObject::connect(&events, &ShellEvents::linkClosed, [this] { calls << QStringLiteral("linkClosed"); });
        connection.setReconnect(true);
        box.ports[Com] = boxA();
        connection.setPortIndex(Com - 1);
        connection.cmdOpen_Click();
        settle(procedures);
        ASSERT_TRUE(link.tmrGetMore().isActive());
        calls.clear();
        state.Live.Data.Head = 7;   // points on the graph
    }

    Task<> readSerials() { co_await protocol.readSerialNumbers(); }

    // One look of the retry timer, to its end.
    void poll()
    {
        watcher.poll();
        ASSERT_TRUE(FinishDetail::runUntil([this] { return !watcher.resuming(); }, 60000));
        settle(procedures);
    }

    // The adapter is pulled: the device closes and says so.
    void pull()
    {
        box.hangUp(RuntimeError::DeviceIOError);
        box.ports.erase(Com);
        box.ports[12] = [](int) { return QByteArray(); };   // only the ports listed open
        connection.LineLost(RuntimeError::DeviceIOError);
    }
    std::vector<int> commandsSince(size_t from) const
    {
        std::vector<int> c;
        for (size_t i = from; i < box.written.size(); ++i)
            c.push_back(box.written[i].command);
        return c;
    }
};

TEST_F(ReconnectTest, LossIsShownAtOnceAndTheGraphAndItsTabsStay)
{
    QSignalSpy hidden(&connection, &ConnectionManager::dataTabsHidden);
    pull();

    EXPECT_EQ(connection.statusText(), QStringLiteral("Link lost: waiting for COM2 to come back..."));
    EXPECT_TRUE(connection.awaitingReturn());
    EXPECT_TRUE(watcher.retryTimer().isActive());
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_EQ(hidden.count(), 0);
    const ConnectionControls& ctl = connection.controls();
    EXPECT_TRUE(ctl.cmdCloseEnabled);   // Close stops waiting
    EXPECT_TRUE(ctl.cmdOpenEnabled);
    EXPECT_EQ(ctl.linkLostDetail, RuntimeError::DeviceIOError);
    EXPECT_EQ(calls, QStringList{QStringLiteral("lineLost")});
    EXPECT_EQ(reportCount(errors), 1);
    EXPECT_EQ(state.Live.Data.Head, 7);
}

// What a look finds when the device is there again.
struct ReturnCase {
    const char* name;
    std::function<QByteArray(int)> box;   // empty: the device is not back
    bool waitOver;
    QStringList events;
    std::vector<int> commands;            // written by the look
    QString status;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class LineReturn : public ReconnectTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(LineReturn, OneLookAfterTheLoss)
{
    const ReturnCase& c = GetParam();
    pull();
    calls.clear();
    if (c.box)
        box.ports[Com] = c.box;
    const size_t from = box.written.size();
    clock.advance(12000);

    poll();

    EXPECT_EQ(calls, c.events);
    EXPECT_EQ(commandsSince(from), c.commands);
    EXPECT_EQ(connection.statusText(), c.status);
    EXPECT_EQ(connection.awaitingReturn(), !c.waitOver);
    EXPECT_EQ(watcher.retryTimer().isActive(), !c.waitOver);
    EXPECT_EQ(box.isOpen(), c.waitOver);
    EXPECT_EQ(link.tmrGetMore().isActive(), c.waitOver);
    EXPECT_FALSE(link.held());
    EXPECT_EQ(reportCount(errors), 1);
}

const QString Waiting = QStringLiteral("Link lost: waiting for COM2 to come back...");

INSTANTIATE_TEST_SUITE_P(
    Reconnect, LineReturn,
    ::testing::Values(
        ReturnCase{"DeviceNotBack", {}, false, {}, {}, Waiting},
        ReturnCase{"SameBox", boxA(), true, {QStringLiteral("linkResumed")},
                   {Cmd::Identify, Cmd::Firmware, Cmd::SerialNumbers}, QStringLiteral("Opened COM2, Talking to V341KX")},
        // The line is there but the box does not answer yet (still starting).
        ReturnCase{"BoxSilent", [](int) { return QByteArray(); }, false, {}, {Cmd::Identify}, Waiting},
        ReturnCase{"BoxAnswersOnlyCommand1", kxuResponder(QByteArray()), false, {},
                   {Cmd::Identify, Cmd::Firmware, Cmd::Firmware}, Waiting},
        // Another firmware behind the same port is a new box: a full open,
        // which resets the graph and starts a new log file.
        ReturnCase{"OtherBox", kxuResponder(firmwareReply(331)), true, {QStringLiteral("linkOpened")},
                   {Cmd::Identify, Cmd::Firmware, Cmd::Identify, Cmd::Firmware, Cmd::SerialNumbers},
                   QStringLiteral("Opened COM2, Talking to V331KX")},
        // The same firmware with other sensors is another box too; so is one
        // whose sensors cannot be told.
        ReturnCase{"OtherSerials", kxuResponder(firmwareReply(341), Ident, SerialsB), true,
                   {QStringLiteral("linkOpened")},
                   {Cmd::Identify, Cmd::Firmware, Cmd::SerialNumbers, Cmd::Identify, Cmd::Firmware,
                    Cmd::SerialNumbers},
                   QStringLiteral("Opened COM2, Talking to V341KX")},
        ReturnCase{"SerialsUnanswered", kxuResponder(firmwareReply(341)), true, {QStringLiteral("linkOpened")},
                   {Cmd::Identify, Cmd::Firmware, Cmd::SerialNumbers, Cmd::Identify, Cmd::Firmware,
                    Cmd::SerialNumbers},
                   QStringLiteral("Opened COM2, Talking to V341KX")}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

TEST_F(ReconnectTest, ResumeKeepsTheGraphAndTellsHowLongTheLinkWasAway)
{
    pull();
    clock.advance(12345);
    box.ports[Com] = boxA();
    poll();
    EXPECT_EQ(state.Live.Data.Head, 7);
    EXPECT_TRUE(memoryStatus.text().endsWith(QStringLiteral("\r\nReopened COM2, Talking (the link was away 12.3 s)")))
        << memoryStatus.text().toStdString();
    const ConnectionControls& ctl = connection.controls();
    EXPECT_TRUE(ctl.linkLost.isEmpty());
    EXPECT_TRUE(ctl.cmdCloseEnabled);
    EXPECT_FALSE(ctl.cmdOpenEnabled);
    // Lost again later: waiting again.
    pull();
    EXPECT_TRUE(watcher.retryTimer().isActive());
    EXPECT_EQ(reportCount(errors), 2);
}

// The line comes and goes before the box is back for good: the time away
// counts from the loss the user saw, and the failed look is no new loss.
TEST_F(ReconnectTest, AFailedLookIsNoNewLossAndTheTimeAwayCountsFromTheFirst)
{
    pull();
    calls.clear();
    clock.advance(7500);
    box.ports[Com] = boxA();
    // The device is there, but the line fails while the box is asked who it
    // is: the device closes and says so, as a real one does, from the event loop.
    box.reply(Cmd::Identify, Ident, 1000);
    bool dropped = false;
    box.onCommand = [this, &dropped](int command) {
        if (command != Cmd::Identify || dropped)
            return;
        dropped = true;
        QMetaObject::invokeMethod(
            &connection,
            [this] {
                box.hangUp(RuntimeError::DeviceIOError);
                connection.LineLost(RuntimeError::DeviceIOError);
            },
            Qt::QueuedConnection);
    };
    poll();
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(connection.awaitingReturn());
    EXPECT_TRUE(calls.empty()) << calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(reportCount(errors), 1);
    clock.advance(500);
    poll();
    EXPECT_EQ(calls, QStringList{QStringLiteral("linkResumed")}) << memoryStatus.text().toStdString();
    EXPECT_TRUE(memoryStatus.text().endsWith(QStringLiteral("Reopened COM2, Talking (the link was away 8.0 s)")))
        << memoryStatus.text().toStdString();
}

// What ends the wait without the box: Close, an Open of the user, turning
// reconnecting off. The look after it opens nothing.
struct EndCase {
    const char* name;
    std::function<void(ReconnectTest&)> end;
    bool tabsHidden;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class WaitEnd : public ReconnectTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WaitEnd, NothingIsOpenedAfterTheWaitEnded)
{
    pull();
    QSignalSpy hidden(&connection, &ConnectionManager::dataTabsHidden);
    GetParam().end(*this);
    EXPECT_FALSE(connection.awaitingReturn());
    box.ports[Com] = kxuResponder(firmwareReply(341));
    box.ports[Com + 1] = kxuResponder(firmwareReply(341));
    const size_t from = box.written.size();
    poll();
    EXPECT_FALSE(watcher.retryTimer().isActive());
    EXPECT_TRUE(commandsSince(from).empty());
    EXPECT_FALSE(calls.contains(QStringLiteral("linkResumed")));
    EXPECT_EQ(hidden.count(), GetParam().tabsHidden ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reconnect, WaitEnd,
    ::testing::Values(EndCase{"Close",
                              [](ReconnectTest& t) {
                                  t.connection.cmdClose_Click();
                                  settle(t.procedures);
                              },
                              true},
                      EndCase{"OpenOfAnotherPort",
                              [](ReconnectTest& t) {
                                  auto& c = t.connection;
                                  c.setPortIndex(Com);   // COM3, where nothing answers yet
                                  c.cmdOpen_Click();
                                  settle(t.procedures);
                              },
                              false},
                      EndCase{"ReconnectTurnedOff",
                              [](ReconnectTest& t) { t.connection.setReconnect(false); },
                              true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ReconnectTest, WithReconnectingOffTheLossIsAsAfterAClose)
{
    connection.setReconnect(false);
    QSignalSpy hidden(&connection, &ConnectionManager::dataTabsHidden);
    pull();
    EXPECT_FALSE(connection.awaitingReturn());
    EXPECT_FALSE(watcher.retryTimer().isActive());
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
    EXPECT_FALSE(connection.controls().cmdCloseEnabled);
    EXPECT_EQ(hidden.count(), 1);
}

// A port the user may not open says how to get access; other failures to
// open show only "Not Valid".
struct OpenFailure {
    const char* name;
    QString error;
    bool hint;
};

void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

class OpenRefused : public ::testing::Test,
                    public ScriptedLinkFixture,
                    public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenRefused, PermissionDeniedNamesTheWayToAccess)
{
    box.failNext(QStringLiteral("open"), GetParam().error);
    connection.setPortIndex(0);
    connection.cmdOpen_Click();
    settle(procedures);
    EXPECT_EQ(connection.statusText(), QStringLiteral("COM1 is Not Valid"));
    const QString problem = connection.controls().openProblem;
    if (GetParam().hint) {
#ifdef Q_OS_WIN
        EXPECT_TRUE(problem.contains(QStringLiteral("another program")));
#else
        EXPECT_TRUE(problem.contains(QStringLiteral("dialout group"))) << problem.toStdString();
        EXPECT_TRUE(problem.startsWith(QStringLiteral("COM1"))) << problem.toStdString();
#endif
    } else {
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // What to try next is said once: by the access problem where there is one.
    EXPECT_EQ(connection.controls().nextStep.isEmpty(), GetParam().hint);
    // The next attempt starts without it.
    box.ports[1] = kxuResponder(firmwareReply(341));
    connection.cmdOpen_Click();
    settle(procedures);
    EXPECT_TRUE(connection.controls().openProblem.isEmpty());
    EXPECT_TRUE(connection.controls().nextStep.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Open, OpenRefused,
                         ::testing::Values(OpenFailure{"PermissionDenied", RuntimeError::PermissionDenied, true},
                                           OpenFailure{"NoSuchDevice", RuntimeError::PathNotFound, false}),
                         [](const ::testing::TestParamInfo<OpenFailure>& info) {
                             return std::string(info.param.name);
                         });
}
