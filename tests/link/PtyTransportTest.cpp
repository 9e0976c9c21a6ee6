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

    const Reply r = exchange(c.command, c.replyBytes, c.timeout);
    EXPECT_EQ(r.ok(), c.expected);

    EXPECT_EQ(peer.received(), QByteArray(1, static_cast<char>(c.command)));
    EXPECT_EQ(r.bytes, c.sent);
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

// Stray input is dropped once the line has been quiet for the silence, then
// the command goes out; nobody sits out a fixed late-reply wait.
TEST_F(PtyLink, StaleInputIsDroppedOnceTheLineIsQuiet)
{
    peer.send(pattern(20, 99));
    ASSERT_TRUE(waitingReaches(20, 2000));
    peer.setResponder([](uint8_t byte) { return byte == Cmd::LiveShort ? pattern(96) : QByteArray(); });

    const qint64 start = clock.ticks();
    const Reply r = exchange(Cmd::LiveShort, Exchanges::LiveShort.replyBytes, Exchanges::LiveLong.timeout);

    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, pattern(96));
    EXPECT_GE(clock.ticks() - start, transport.silenceMs());
    EXPECT_LT(clock.ticks() - start, 400);
    EXPECT_FALSE(transport.lineSuspect());
}

TEST_F(PtyLink, TimeOutOfTenEndsAfterAboutAHundredMilliseconds)
{
    const qint64 start = clock.ticks();
    EXPECT_FALSE(exchange(Cmd::Farewell, Exchanges::Farewell.replyBytes, Exchanges::Farewell.timeout).ok());
    const qint64 took = clock.ticks() - start;
    EXPECT_GE(took, 95);
    EXPECT_LT(took, 1000);
    // Every pass waits at least 5 ms: no more than 20 reach 10 x 10 ms.
    EXPECT_GE(transport.lastWaitPasses(), 1);
    EXPECT_LE(transport.lastWaitPasses(), 20);
}

TEST_F(PtyLink, PeerHangsUpMidExchange)
{
    auto* port = device.findChild<QSerialPort*>(QStringLiteral("serialPort"));
    ASSERT_NE(port, nullptr);
    QSignalSpy portErrors(port, &QSerialPort::errorOccurred);
    QSignalSpy lost(&device, &QtSerialDevice::lineLost);
    peer.hangUpOn(Cmd::LiveExtended);

    EXPECT_FALSE(exchange(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout).ok());

    EXPECT_FALSE(device.isOpen());
    EXPECT_LT(transport.lastWaitPasses(), 100);   // did not sit out the time-out
    EXPECT_LE(reportCount(errors), 1) << errors.logText().toStdString();
    EXPECT_EQ(lost.count(), 1);

    // No storm of errors once the line is down.
    runEvents(100);
    EXPECT_LT(portErrors.count(), 10);
    EXPECT_EQ(lost.count(), 1);

    const int reports = reportCount(errors);
    EXPECT_FALSE(exchange(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout).ok());
    EXPECT_EQ(reportCount(errors), reports);

    // The line comes back (the box is plugged in again) and is opened again.
    PtyPeer again;
    ASSERT_TRUE(again.ok());
    again.setResponder([](uint8_t byte) { return byte == Cmd::LiveExtended ? pattern(304) : QByteArray(); });
    device.setPortMap(PortMap::build({}, {{1, again.path()}}));
    ASSERT_TRUE(device.open(1));
    const Reply back = exchange(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout);
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, pattern(304));
    EXPECT_EQ(reportCount(errors), reports);
}
}
