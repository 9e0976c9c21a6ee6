// GetSerialData through QSerialPort on a real pseudo-terminal, the test
// playing the box on the other end.
#include "PtyLinkFixture.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include <QSerialPort>
#include <QSignalSpy>
#include <QTimer>

namespace {

struct WireCase {
    const char* name;
    int command;
    int replyBytes;
    int timeout;
    QByteArray sent;
    bool expected;
};
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class PtyReplies : public PtyLink, public ::testing::WithParamInterface<WireCase> {};

TEST_P(PtyReplies, ResultAndReplyBuffer)
{
    const WireCase& c = GetParam();
    peer.setResponder([c](uint8_t byte) { return byte == c.command ? c.sent : QByteArray(); });
    state.ReplyBuffer.fill(0xEE);

    EXPECT_EQ(transport.GetSerialData(c.command, c.replyBytes, c.timeout), c.expected);

    EXPECT_EQ(peer.received(), QByteArray(1, static_cast<char>(c.command)));
    EXPECT_EQ(replyPrefix(state, static_cast<int>(c.sent.size())), c.sent);
    EXPECT_EQ(state.ReplyBuffer(static_cast<int>(c.sent.size()) + 1), 0xEE);
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_EQ(reportCount(errors), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pty, PtyReplies,
    ::testing::Values(
        WireCase{"Complete", Cmd::LiveExtended, Exchanges::LiveLong.replyBytes, Exchanges::LiveLong.timeout, pattern(304), true},
        WireCase{"PortCommandComplete", Cmd::port(4, Cmd::SubTIRCurve), Exchanges::TIRCurve.replyBytes, Exchanges::TIRCurve.timeout,
                 pattern(834), true},
        WireCase{"OneByteShortAtTimeOut", Cmd::LiveExtended, 304, 10, pattern(303), false},
        WireCase{"OneByteTooMany", Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout, pattern(305), false},
        WireCase{"Garbage", Cmd::Identify, Exchanges::Identify.replyBytes, 20, QByteArray("\xff\x00\x13\x80\x7f", 5),
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StaleCase {
    const char* name;
    bool overrideActive;
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class PtyStaleInput : public PtyLink, public ::testing::WithParamInterface<StaleCase> {};

// Stray input is dropped once the line has been quiet for the silence, then
// the command goes out; nobody sits out a fixed late-reply wait.
TEST_P(PtyStaleInput, DroppedOnceTheLineIsQuiet)
{
    const StaleCase& c = GetParam();
    peer.send(pattern(20, 99));
    ASSERT_TRUE(waitingReaches(20, 2000));
    peer.setResponder([](uint8_t byte) { return byte == Cmd::LiveShort ? pattern(96) : QByteArray(); });
    state.OverrideActive = c.overrideActive;

    EXPECT_TRUE(transport.GetSerialData(Cmd::LiveShort, Exchanges::LiveShort.replyBytes, Exchanges::LiveLong.timeout));

    EXPECT_EQ(replyPrefix(state, 96), pattern(96));
    EXPECT_GE(clock.slept, transport.silenceMs());
    EXPECT_LT(clock.slept, 300);
    EXPECT_FALSE(transport.lineSuspect());
}

INSTANTIATE_TEST_SUITE_P(Pty, PtyStaleInput,
                         ::testing::Values(StaleCase{"Polling", false}, StaleCase{"UserAction", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtyLink, KillOldGetDataEndsAWaitEarly)
{
    QTimer action;
    action.setSingleShot(true);
    QObject::connect(&action, &QTimer::timeout, &link, [this] { link.KillOldGetData(); });
    action.start(30);

    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout));

    EXPECT_GE(transport.lastWaitPasses(), 1);
    EXPECT_LT(transport.lastWaitPasses(), 100);   // the time-out needs 500 or more
    EXPECT_FALSE(state.AbortWait);
}

TEST_F(PtyLink, TimeOutOfTenEndsAfterAboutAHundredMilliseconds)
{
    const qint64 start = clock.ticks();
    EXPECT_FALSE(transport.GetSerialData(Cmd::Farewell, Exchanges::Farewell.replyBytes, Exchanges::Farewell.timeout));
    const qint64 took = clock.ticks() - start;
    EXPECT_GE(took, 95);
    EXPECT_LT(took, 1000);
    // Every pass sleeps at least 6 ms: no more than 16 reach 10 x 10 ms.
    EXPECT_GE(transport.lastWaitPasses(), 1);
    EXPECT_LE(transport.lastWaitPasses(), 16);
}

TEST_F(PtyLink, PeerHangsUpMidExchange)
{
    auto* port = device.findChild<QSerialPort*>(QStringLiteral("serialPort"));
    ASSERT_NE(port, nullptr);
    QSignalSpy portErrors(port, &QSerialPort::errorOccurred);
    QSignalSpy lost(&device, &QtSerialDevice::lineLost);
    peer.hangUpOn(Cmd::LiveExtended);

    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout));

    EXPECT_FALSE(device.isOpen());
    EXPECT_LT(transport.lastWaitPasses(), 100);   // did not sit out the time-out
    EXPECT_LE(reportCount(errors), 1) << errors.logText().toStdString();
    EXPECT_EQ(lost.count(), 1);

    // No storm of errors once the line is down.
    runEvents(100);
    EXPECT_LT(portErrors.count(), 10);
    EXPECT_EQ(lost.count(), 1);

    const int reports = reportCount(errors);
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout));
    EXPECT_EQ(reportCount(errors), reports);

    // The line comes back (the box is plugged in again) and is opened again.
    PtyPeer again;
    ASSERT_TRUE(again.ok());
    again.setResponder([](uint8_t byte) { return byte == Cmd::LiveExtended ? pattern(304) : QByteArray(); });
    device.setPortMap(PortMap::build({}, {{1, again.path()}}));
    ASSERT_TRUE(device.open(1));
    EXPECT_TRUE(transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout));
    EXPECT_EQ(replyPrefix(state, 304), pattern(304));
    EXPECT_EQ(reportCount(errors), reports);
}
}
