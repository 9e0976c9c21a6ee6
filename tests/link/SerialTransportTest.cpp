// GetSerialData, MyDoEvents and MilliTimer2 on a scripted line in settable
// clock time: every wait is counted in passes and clock milliseconds.
#include "ScriptedSerialDevice.h"
#include "SettableClock.h"
#include "TransportFixture.h"
#include "core/RuntimeErrors.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

namespace {
constexpr uint8_t Untouched = 0xEE;

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.ReplyBuffer.fill(Untouched);
        device.open(1);
    }
    // Clock milliseconds from the command write to the end of the exchange.
    qint64 waitMs() const { return clock.tick - device.written.back().tick; }

    SettableClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    ScriptedSerialDevice device{clock};
    SerialTransport transport{state, device, clock, errors};
    LinkControl link{state};
};

// ---- Reply shapes -------------------------------------------------------

struct ReplyCase {
    const char* name;
    int replyBytes;
    int timeout;
    std::vector<ScriptedSerialDevice::Chunk> chunks;
    bool expected;
    int passes;     // wait passes made
    qint64 waitMs;  // clock time of the wait
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyShapes : public TransportTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyShapes, ResultPassesAndReplyBuffer)
{
    const ReplyCase& c = GetParam();
    QByteArray sent;
    for (const auto& chunk : c.chunks)
        sent += chunk.bytes;
    device.reply(Cmd::LiveExtended, c.chunks);

    const bool ok = transport.GetSerialData(Cmd::LiveExtended, c.replyBytes, c.timeout);

    EXPECT_EQ(ok, c.expected);
    EXPECT_EQ(transport.lastWaitPasses(), c.passes);
    EXPECT_EQ(waitMs(), c.waitMs);
    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].command, Cmd::LiveExtended);
    // Whatever arrived by the end of the wait is in ReplyBuffer from 1, and
    // nothing past it (or past 2048) is touched.
    QByteArray arrived;
    for (const auto& chunk : c.chunks)
        if (chunk.afterMs <= c.waitMs)
            arrived += chunk.bytes;
    const int copied = std::min<int>(arrived.size(), ByteBuffer::Size);
    EXPECT_EQ(replyPrefix(state, copied), arrived.left(copied));
    if (copied < ByteBuffer::Size) {
        EXPECT_EQ(state.ReplyBuffer(copied + 1), Untouched);
    }
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_FALSE(state.AbortWait);
    EXPECT_EQ(reportCount(errors), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, ReplyShapes,
    ::testing::Values(
        ReplyCase{"CompleteInFirstPass", 304, 300, {{3, pattern(304)}}, true, 1, 6},
        ReplyCase{"InPieces", 160, 300, {{3, pattern(100)}, {20, pattern(60, 9)}}, true, 4, 24},
        ReplyCase{"OneByteShortAtTimeOut", 4, 10, {{3, pattern(3)}}, false, 16, 96},
        ReplyCase{"SecondPieceAfterTimeOut", 8, 10, {{3, pattern(4)}, {200, pattern(4)}}, false, 16, 96},
        ReplyCase{"OneByteTooMany", 4, 200, {{3, pattern(5)}}, false, 1, 6},
        ReplyCase{"NoReply", 10, 20, {}, false, 33, 198},
        ReplyCase{"StrayNoise", 2, 200, {{3, QByteArray("\x07\xff\x00\x41\x13", 5)}}, false, 1, 6},
        ReplyCase{"LongerThanReplyBuffer", 2048, 1000, {{3, pattern(3000)}}, false, 1, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, EarlierBytesBeyondAShortReplyStay)
{
    device.reply(Cmd::Identify, pattern(10, 3), 3);
    ASSERT_TRUE(transport.GetSerialData(Cmd::Identify, 10, 200));
    device.reply(Cmd::AOHigh, QByteArray("OK"), 3);
    ASSERT_TRUE(transport.GetSerialData(Cmd::AOHigh, 2, 200));
    EXPECT_EQ(replyPrefix(state, 10), QByteArray("OK") + pattern(10, 3).mid(2));
}

// ---- Stale input and the late-reply wait ------------------------------

struct StaleCase {
    const char* name;
    bool overrideActive;
    bool stale;        // part of an interrupted reply is waiting, more is on its way
    qint64 writtenAt;  // clock ms from the call to the command write
    bool expected;
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleInput : public TransportTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleInput, FlushedWithOrWithoutTheLateReplyWait)
{
    const StaleCase& c = GetParam();
    if (c.stale) {
        device.arrive(pattern(50, 40));
        device.arrive(pattern(50, 41), 2);
    }
    device.reply(Cmd::LiveShort, pattern(96), 4);
    state.OverrideActive = c.overrideActive;
    const qint64 start = clock.tick;

    const bool ok = transport.GetSerialData(Cmd::LiveShort, 96, 300);

    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].tick - start, c.writtenAt);
    EXPECT_EQ(ok, c.expected);
    if (ok) {
        EXPECT_EQ(replyPrefix(state, 96), pattern(96));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transport, StaleInput,
    ::testing::Values(
        // 150 passes of 5 ms sleep plus 1 ms in MyDoEvents: the rest of the
        // interrupted reply arrives and is flushed with it.
        StaleCase{"OverrideActiveWaitsForTheLateReply", true, true, 900, true},
        // No wait: the late bytes land in this exchange's reply.
        StaleCase{"PollingFlushesAtOnce", false, true, 0, false},
        StaleCase{"NothingWaitingNoWait", true, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- AbortWait --------------------------------------------------------

struct AbortCase {
    const char* name;
    qint64 replyAfterMs;
    bool expected;
};
void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }

class AbortDuringWait : public TransportTest, public ::testing::WithParamInterface<AbortCase> {};

// A user action ends while the polling exchange waits: KillOldGetData runs
// from the event loop inside the first pass.
TEST_P(AbortDuringWait, EndsAtTheNextCheckAndIsClearedAfterwards)
{
    const AbortCase& c = GetParam();
    device.reply(Cmd::LiveExtended, pattern(304), c.replyAfterMs);
    state.OverrideActive = true;
    device.onCommand = [this](int) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { link.KillOldGetData(); },
                                  Qt::QueuedConnection);
    };

    const bool ok = transport.GetSerialData(Cmd::LiveExtended, 304, 300);

    EXPECT_EQ(ok, c.expected);
    EXPECT_EQ(transport.lastWaitPasses(), 1);
    EXPECT_FALSE(state.AbortWait);
    EXPECT_FALSE(state.OverrideActive);   // KillOldGetData did run inside the wait
    link.tmrGetMore().stop();
}

INSTANTIATE_TEST_SUITE_P(Transport, AbortDuringWait,
                         ::testing::Values(AbortCase{"ReplyNotYetThere", 50, false},
                                           AbortCase{"ReplyAlreadyComplete", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user action runs from the event loop inside a polling wait: it takes the
// link, makes its own exchange and gives the link back. Its exchange gets its
// own reply (after letting the polling reply finish when that is arriving);
// the polling exchange then ends with false.
struct NestedCase {
    const char* name;
    qint64 pollingReplyAfterMs;
    qint64 actionWrittenAfterMs;   // from the polling command write (the action runs
                                   // from the events of the first pass, after its 5 ms sleep)
};
void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class UserActionInsidePolling : public TransportTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(UserActionInsidePolling, ActionGetsItsReplyPollingFails)
{
    const NestedCase& c = GetParam();
    const int action = Cmd::port(1, Cmd::SubIoR);
    device.reply(Cmd::LiveExtended, pattern(304), c.pollingReplyAfterMs);
    device.reply(action, pattern(4, 77), 3);
    bool actionOk = false;
    QByteArray actionReply;
    device.onCommand = [&](int command) {
        if (command != Cmd::LiveExtended)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ASSERT_FALSE(link.OverrideGetData());
                actionOk = transport.GetSerialData(action, Exchanges::IoRReading.replyBytes, Exchanges::IoRReading.timeout);
                actionReply = replyPrefix(state, 4);
                link.KillOldGetData();
            },
            Qt::QueuedConnection);
    };

    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout));

    EXPECT_TRUE(actionOk);
    EXPECT_EQ(actionReply, pattern(4, 77));
    EXPECT_EQ(replyPrefix(state, 4), pattern(4, 77));
    ASSERT_EQ(device.written.size(), 2u);
    EXPECT_EQ(device.written[1].command, action);
    EXPECT_EQ(device.written[1].tick - device.written[0].tick, c.actionWrittenAfterMs);
    EXPECT_FALSE(state.AbortWait);
    EXPECT_FALSE(state.OverrideActive);
    EXPECT_EQ(device.bytesWaiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, UserActionInsidePolling,
    ::testing::Values(NestedCase{"PollingReplyStillOnItsWay", 50, 5},
                      // The polling reply is waiting when the action starts:
                      // the action first lets it finish (150 passes) and flushes it.
                      NestedCase{"PollingReplyArrived", 2, 5 + 900}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, AbortWaitSetBeforeTheCallSkipsTheWaitAndIsCleared)
{
    device.reply(Cmd::PortStatus, pattern(8), 3);
    state.AbortWait = true;
    EXPECT_FALSE(transport.GetSerialData(Cmd::PortStatus, 8, 200));
    EXPECT_EQ(transport.lastWaitPasses(), 0);
    EXPECT_FALSE(state.AbortWait);
}

// ---- Closed port and failures -----------------------------------------

TEST_F(TransportTest, ClosedPortFailsSilentlyWithoutWriting)
{
    device.close();
    state.AbortWait = true;
    EXPECT_FALSE(transport.GetSerialData(Cmd::Farewell, 1, 10));
    EXPECT_TRUE(device.written.empty());
    EXPECT_FALSE(state.AbortWait);
    EXPECT_EQ(reportCount(errors), 0);
    EXPECT_EQ(clock.tick, 100000);
}

struct FailureCase {
    const char* name;
    const char* operation;
    QString description;
    bool reported;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DeviceFailures : public TransportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DeviceFailures, ReportedOnceWithTheExchangeExceptNotOpen)
{
    const FailureCase& c = GetParam();
    device.reply(Cmd::LiveShort, pattern(96), 3);
    device.failNext(QString::fromLatin1(c.operation), c.description);
    state.AbortWait = true;

    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveShort, 96, 300));

    EXPECT_FALSE(state.AbortWait);
    ASSERT_EQ(reportCount(errors), c.reported ? 1 : 0);
    if (c.reported) {
        EXPECT_TRUE(errors.logText().contains(QStringLiteral("Function: GetSerialData(), command:4 bytes:96  (")
                                              + c.description + QStringLiteral(")")))
            << errors.logText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transport, DeviceFailures,
    ::testing::Values(FailureCase{"WriteRefused", "writeCommand", RuntimeError::DeviceIOError, true},
                      FailureCase{"CountRefused", "bytesWaiting", RuntimeError::PermissionDenied, true},
                      FailureCase{"ReadRefused", "readAll", RuntimeError::DeviceIOError, true},
                      FailureCase{"ClearRefused", "clearInput", RuntimeError::DeviceIOError, true},
                      FailureCase{"NotOpenIsIgnored", "bytesWaiting", RuntimeError::PortNotOpen, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, LineLostMidExchangeIsReportedOnceThenExchangesFailQuietly)
{
    device.onCommand = [this](int) { device.hangUp(RuntimeError::DeviceIOError); };
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(transport.lastWaitPasses(), 0);
    EXPECT_EQ(reportCount(errors), 1);

    device.onCommand = nullptr;
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(reportCount(errors), 1);
    EXPECT_EQ(device.written.size(), 1u);

    // The line is back once the port is opened again.
    ASSERT_TRUE(device.open(1));
    device.reply(Cmd::LiveExtended, pattern(304), 3);
    EXPECT_TRUE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(reportCount(errors), 1);
}

TEST_F(TransportTest, PortClosedByAnActionInsideTheWaitEndsItQuietly)
{
    device.onCommand = [this](int) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { device.close(); },
                                  Qt::QueuedConnection);
    };
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(transport.lastWaitPasses(), 1);
    EXPECT_EQ(reportCount(errors), 0);
}

TEST(TransportText, FailureContextNamesCommandAndLength)
{
    EXPECT_EQ(SerialTransport::exchangeText(4, 96), QStringLiteral("command:4 bytes:96"));
    EXPECT_EQ(SerialTransport::exchangeText(Cmd::port(4, Cmd::SubTIRCurve), 834),
              QStringLiteral("command:239 bytes:834"));
}

// ---- MyDoEvents and MilliTimer2 ------------------------------------------

TEST_F(TransportTest, MyDoEventsRunsPendingEventsThenSleepsOneMillisecond)
{
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    transport.MyDoEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(clock.tick, 100001);
}

struct TimerCase {
    const char* name;
    qint64 resetAt;
    qint64 advance;
    float expected;
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class MilliTimer : public TransportTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(MilliTimer, MillisecondsSinceTheLastReset)
{
    const TimerCase& c = GetParam();
    clock.tick = c.resetAt;
    EXPECT_EQ(transport.MilliTimer2(true), 0.0f);
    clock.advance(c.advance);
    EXPECT_EQ(transport.MilliTimer2(false), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, MilliTimer,
    ::testing::Values(TimerCase{"Plain", 100000, 250, 250.0f},
                      // The tick counter is kept in 32 bits; the difference survives its wrap.
                      TimerCase{"AcrossTheSigned32BitLimit", 0x7FFFFFF0LL, 40, 40.0f},
                      TimerCase{"AcrossTheUnsigned32BitWrap", 0xFFFFFFF0LL, 40, 40.0f},
                      TimerCase{"TicksBeyond32Bits", 0x1234567890LL, 1234, 1234.0f}),
    [](const auto& info) { return std::string(info.param.name); });
}
