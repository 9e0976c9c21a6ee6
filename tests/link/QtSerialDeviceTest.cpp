// The QSerialPort device on a real pseudo-terminal.
#include "PtyLinkFixture.h"
#include "core/RuntimeErrors.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include <QSerialPort>
#include <QSignalSpy>

namespace {

// The peer waits without running events, so the command must reach the line on the write alone;
// this port command goes out as the single byte 0xEF.
TEST_F(PtyLink, CommandReachesTheLineWithoutTheEventLoop)
{
    ASSERT_TRUE(device.writeCommand(Cmd::port(4, Cmd::SubTIRCurve)));
    ASSERT_TRUE(peer.waitReceived(1, 2000));
    EXPECT_EQ(peer.received(), QByteArray("\xEF"));
}

// 256 does not fit in one byte: it is refused with an error and nothing reaches the peer within 50
// ms.
TEST_F(PtyLink, CommandValuesBeyondOneByteAreRefused)
{
    EXPECT_FALSE(device.writeCommand(256));
    EXPECT_FALSE(device.takeError().isEmpty());
    EXPECT_FALSE(peer.waitReceived(1, 50));
}

// A 2048-byte block arrives whole and in order.
TEST_F(PtyLink, BlockOf2048BytesArrivesWhole)
{
    const QByteArray block = pattern(2048, 5);
    ASSERT_TRUE(device.writeBlock(reinterpret_cast<const uint8_t*>(block.constData()), 2048));
    ASSERT_TRUE(peer.waitReceived(2048, 3000));
    EXPECT_EQ(peer.received(), block);
}

// bytesWaiting sees arrivals without the event loop; readAll empties the input, and clearInput
// discards it without an error.
TEST_F(PtyLink, ArrivedBytesCountWithoutTheEventLoop)
{
    peer.send(pattern(10));
    ASSERT_TRUE(waitingReaches(10, 2000));
    EXPECT_EQ(device.readAll(), pattern(10));
    EXPECT_EQ(device.bytesWaiting(), 0);

    peer.send(pattern(30));
    ASSERT_TRUE(waitingReaches(30, 2000));
    device.clearInput();
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_TRUE(device.takeError().isEmpty());
}

TEST_F(PtyLink, HangUpWhileIdleClosesThePortOnce)
{
    QSignalSpy lost(&device, &QtSerialDevice::lineLost);
    auto* port = device.findChild<QSerialPort*>(QStringLiteral("serialPort"));
    ASSERT_NE(port, nullptr);
    QSignalSpy portErrors(port, &QSerialPort::errorOccurred);
    // The peer closes its side when this byte reaches it.
    peer.hangUpOn(0x55);
    ASSERT_TRUE(device.writeCommand(0x55));
    ASSERT_TRUE(peer.waitReceived(1, 2000));

    // Runs events so the device can notice the hang-up and close the port.
    runEvents(150);

    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_LT(portErrors.count(), 10);
    // takeError hands over the stored error once, so the next call shows only the newer one.
    EXPECT_EQ(device.takeError(), RuntimeError::DeviceIOError);
    // Later operations only say that the port is not open.
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_EQ(device.takeError(), RuntimeError::PortNotOpen);
    // An exchange on the closed port fails without a report.
    EXPECT_FALSE(exchange(Cmd::LiveShort, 96, 300).ok());
    EXPECT_EQ(reportCount(errors), 0);
}

// Closing keeps the COM number, and the port opens again on the same path and answers an identify.
TEST_F(PtyLink, ReopenAndCloseKeepTheLastComNumber)
{
    EXPECT_EQ(device.comNumber(), 1);
    EXPECT_EQ(device.devicePath(1), peer.path());
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.comNumber(), 1);
    ASSERT_TRUE(device.open(1));
    peer.setResponder([](uint8_t byte) { return byte == Cmd::Identify ? QByteArray(BoxText::Identification) : QByteArray(); });
    EXPECT_TRUE(exchange(Cmd::Identify, Exchanges::Identify.replyBytes, Exchanges::Identify.timeout).ok());
}

struct MissingCase {
    const char* name;
    int com;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

// Three COM numbers that cannot open: one mapped to a path that does not exist, one with nothing
// mapped, and one outside COM1 to COM12.
class MissingDevice : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingDevice, OpenFailsAndExchangesFailQuietly)
{
    SystemClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    QtSerialDevice device{PortMap::build({}, {{1, QStringLiteral("/nonexistent/ttyKXU0")}})};
    SerialTransport transport{device, clock, errors};

    EXPECT_FALSE(device.open(GetParam().com));
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.takeError().isEmpty());
    const qint64 start = clock.ticks();
    // The exchange ends as not open at once, with no report and no wait.
    EXPECT_EQ(finish(transport.GetSerialData(Cmd::Identify, Exchanges::Identify.replyBytes, Exchanges::Identify.timeout)).end,
              Reply::End::NotOpen);
    EXPECT_EQ(reportCount(errors), 0);
    EXPECT_LT(clock.ticks() - start, 50);   // no wait at all
}

INSTANTIATE_TEST_SUITE_P(Device, MissingDevice,
                         ::testing::Values(MissingCase{"PathDoesNotExist", 1},
                                           MissingCase{"NothingAssigned", 5},
                                           MissingCase{"OutsideCom1To12", 13}),
                         [](const auto& info) { return std::string(info.param.name); });
}
