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
#include <algorithm>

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

// ---- Stale input: the line must be quiet before a command goes out ------

struct StaleCase {
    const char* name;
    bool overrideActive;
    bool stale;        // part of an interrupted reply is waiting, more is on its way
    qint64 writtenAt;  // clock ms from the call to the command write
    bool expected;
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleInput : public TransportTest, public ::testing::WithParamInterface<StaleCase> {};

// Bytes already waiting belong to no exchange of this one: what arrives is
// read and dropped until the line has been quiet for the silence (20 ms at
// 9600 baud), in passes of 5 ms sleep plus 1 ms in MyDoEvents. The rest of
// the interrupted reply (2 ms later) is dropped with it, whoever asks.
TEST_P(StaleInput, DrainedUntilTheLineIsQuiet)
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
    EXPECT_FALSE(transport.lineSuspect());
}

INSTANTIATE_TEST_SUITE_P(
    Transport, StaleInput,
    ::testing::Values(
        // Last byte at 6 (the first pass), quiet from 6 to 30.
        StaleCase{"UserActionDrainsTheInterruptedReply", true, true, 30, true},
        StaleCase{"PollingDrainsTheInterruptedReply", false, true, 30, true},
        StaleCase{"NothingWaitingNoWait", true, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransportSilence, AFewCharacterTimesButNotBelowWhatAdaptersNeed)
{
    SettableClock clock;
    ScriptedSerialDevice device{clock};
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    SerialTransport transport{state, device, clock, errors};
    // 9600 baud: 4 characters are 4.2 ms, adapters hand bytes over up to 16 ms apart.
    EXPECT_EQ(transport.silenceMs(), SerialTransport::SilenceFloorMs);
    EXPECT_EQ(SerialTransport::silenceMsFor(300), 134);   // 4 x 33.3 ms
    EXPECT_EQ(SerialTransport::silenceMsFor(115200), 20);
}

// ---- A reply that comes after its exchange gave up ------------------------

// The box answers the first live command 3.5 s late (after the 3 s time-out)
// and queues every later reply behind it, as a real box does. Each exchange
// that succeeds must hold its own reply; the line gets back in step.
struct LateCase {
    const char* name;
    qint64 secondReplyGapMs;   // from the end of the late reply to the second reply
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateReply : public TransportTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateReply, IsNeverTakenForTheNextExchangesReply)
{
    const LateCase& c = GetParam();
    const int n = Exchanges::LiveLong.replyBytes;
    const qint64 firstWrite = clock.tick;
    // Reply k (to the k-th command) is pattern(n, k).
    int written = 0;
    device.onCommand = [&](int) {
        ++written;
        if (written == 1)
            device.arrive(pattern(n, 1), 3500);
        else if (written == 2)
            device.arrive(pattern(n, 2), firstWrite + 3500 + c.secondReplyGapMs - clock.tick);
        else
            device.arrive(pattern(n, written), 3);
    };

    std::vector<int> heldOwn;   // 1: success with its own reply, 0: failed, -1: another's reply
    for (int k = 1; k <= 5; ++k) {
        const bool ok = transport.GetSerialData(Cmd::LiveExtended, n, Exchanges::LiveLong.timeout);
        heldOwn.push_back(!ok ? 0 : (replyPrefix(state, n) == pattern(n, k) ? 1 : -1));
    }

    EXPECT_EQ(heldOwn.front(), 0);                           // timed out
    EXPECT_EQ(std::count(heldOwn.begin(), heldOwn.end(), -1), 0) << ::testing::PrintToString(heldOwn);
    EXPECT_EQ(heldOwn[3], 1) << ::testing::PrintToString(heldOwn);   // in step again
    EXPECT_EQ(heldOwn[4], 1);
    EXPECT_FALSE(transport.lineSuspect());
    EXPECT_EQ(reportCount(errors), 0);
}

INSTANTIATE_TEST_SUITE_P(Transport, LateReply,
                         ::testing::Values(LateCase{"NextReplyWithIt", 0},
                                           LateCase{"NextReplyRightBehind", 7},
                                           LateCase{"NextReplyAfterAShortPause", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply whose reader found it impossible leaves the line suspect: the next
// exchange waits for a quiet line and a reply with nothing behind it.
TEST_F(TransportTest, ARejectedReplyMakesTheNextExchangeCheckTheLine)
{
    device.reply(Cmd::LiveExtended, pattern(304, 1), 3);
    ASSERT_TRUE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    transport.markLineSuspect();
    EXPECT_TRUE(transport.lineSuspect());
    device.reply(Cmd::LiveExtended, {{3, pattern(304, 2)}, {10, pattern(8, 3)}});
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));   // something followed it
    device.reply(Cmd::LiveExtended, pattern(304, 4), 3);
    const qint64 before = clock.tick;
    EXPECT_TRUE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(replyPrefix(state, 304), pattern(304, 4));
    EXPECT_EQ(device.written.back().tick - before, 24);   // quiet for 20 ms first
    EXPECT_FALSE(transport.lineSuspect());
}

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
// link, makes its own exchange and gives the link back. It first lets the
// polling reply finish (its length is known), drops it and then sends its
// own command, so neither reply is read as the other's; the polling exchange
// then ends with false and the next one starts on a clean line.
struct NestedCase {
    const char* name;
    qint64 pollingReplyAfterMs;    // -1: the polling reply never comes
    int pollingReplyBytes;
    qint64 actionWrittenAfterMs;   // from the polling command write (the action runs
                                   // from the events of the first pass, after its 5 ms sleep)
};
void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class UserActionInsidePolling : public TransportTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(UserActionInsidePolling, ActionGetsItsReplyPollingFails)
{
    const NestedCase& c = GetParam();
    const int action = Cmd::port(1, Cmd::SubIoR);
    if (c.pollingReplyAfterMs >= 0)
        device.reply(Cmd::LiveExtended, pattern(c.pollingReplyBytes), c.pollingReplyAfterMs);
    else
        device.reply(Cmd::LiveExtended, QByteArray(), 0);
    device.reply(action, pattern(4, 77), 3);
    bool actionOk = false;
    QByteArray actionReply;
    bool posted = false;
    device.onCommand = [&](int command) {
        if (command != Cmd::LiveExtended || posted)
            return;
        posted = true;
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
    link.tmrGetMore().stop();

    // The next polling exchange.
    device.reply(Cmd::LiveExtended, pattern(304, 5), 3);
    const qint64 before = clock.tick;
    EXPECT_TRUE(transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout));
    EXPECT_EQ(replyPrefix(state, 304), pattern(304, 5));
    EXPECT_EQ(device.written.back().tick, before);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, UserActionInsidePolling,
    ::testing::Values(
        // The polling reply lands at 50: the action goes out at the pass after (5 + 8 x 6).
        NestedCase{"PollingReplyStillOnItsWay", 50, 304, 53},
        // Complete when the action starts: dropped at once.
        NestedCase{"PollingReplyArrived", 2, 304, 5},
        // Never complete: the action waits out the polling time-out (3 s) and
        // a quiet line; its own reply is then checked for anything behind it.
        NestedCase{"PollingReplyShort", 2, 300, 3005 + 24},
        NestedCase{"PollingReplyNeverComes", -1, 304, 3005 + 24}),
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

// The device closes the port when the line goes down mid-exchange; the loss
// is reported once by the owner of the line (ConnectionManager::LineLost),
// not by every exchange that meets it.
TEST_F(TransportTest, LineLostMidExchangeFailsQuietlyUntilTheLineIsBack)
{
    bool hangUp = true;
    device.onCommand = [&](int) {
        if (hangUp)
            device.hangUp(RuntimeError::DeviceIOError);
    };
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(transport.lastWaitPasses(), 0);
    EXPECT_EQ(reportCount(errors), 0);

    hangUp = false;
    EXPECT_FALSE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(reportCount(errors), 0);
    EXPECT_EQ(device.written.size(), 1u);

    // The line is back once the port is opened again.
    ASSERT_TRUE(device.open(1));
    device.reply(Cmd::LiveExtended, pattern(304), 3);
    EXPECT_TRUE(transport.GetSerialData(Cmd::LiveExtended, 304, 300));
    EXPECT_EQ(reportCount(errors), 0);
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
