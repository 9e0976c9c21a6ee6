// GetSerialData and MilliTimer2 on a scripted line in settable clock time:
// every wait is counted in passes and clock milliseconds.
#include "Finish.h"
#include "ScriptedSerialDevice.h"
#include "SettableClock.h"
#include "TransportFixture.h"
#include "core/RuntimeErrors.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include "link/ProtocolTrace.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override { device.open(1); }
    // Clock milliseconds from the command write to the end of the exchange.
    qint64 waitMs() const { return clock.tick - device.written.back().tick; }
    Reply exchange(int command, int replyBytes, int timeout)
    {
        return finish(transport.GetSerialData(command, replyBytes, timeout));
    }

    SettableClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    ScriptedSerialDevice device{clock};
    SerialTransport transport{device, clock, errors};
};

// ---- Reply shapes -------------------------------------------------------

struct ReplyCase {
    const char* name;
    int replyBytes;
    int timeout;
    std::vector<ScriptedSerialDevice::Chunk> chunks;
    bool expected;
    Reply::End end;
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

    const Reply r = exchange(Cmd::LiveExtended, c.replyBytes, c.timeout);

    EXPECT_EQ(r.ok(), c.expected);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(transport.lastWaitPasses(), c.passes);
    EXPECT_EQ(waitMs(), c.waitMs);
    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].command, Cmd::LiveExtended);
    // Whatever arrived by the end of the wait is the reply's bytes, whole or
    // not; the codecs read it from position 1.
    QByteArray arrived;
    for (const auto& chunk : c.chunks)
        if (chunk.afterMs <= c.waitMs)
            arrived += chunk.bytes;
    EXPECT_EQ(r.bytes, arrived);
    const int copied = std::min<int>(arrived.size(), ByteBuffer::Size);
    EXPECT_EQ(replyPrefix(r, copied), arrived.left(copied));
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_FALSE(transport.busy());
    EXPECT_EQ(reportCount(errors), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, ReplyShapes,
    ::testing::Values(
        // Passes of 5 ms; the time-out counts in tens of milliseconds, rounded.
        ReplyCase{"CompleteInFirstPass", 304, 300, {{3, pattern(304)}}, true, Reply::End::Whole, 1, 5},
        ReplyCase{"InPieces", 160, 300, {{3, pattern(100)}, {20, pattern(60, 9)}}, true, Reply::End::Whole, 4, 20},
        ReplyCase{"OneByteShortAtTimeOut", 4, 10, {{3, pattern(3)}}, false, Reply::End::Short, 19, 95},
        ReplyCase{"SecondPieceAfterTimeOut", 8, 10, {{3, pattern(4)}, {200, pattern(4)}}, false, Reply::End::Short,
                  19, 95},
        ReplyCase{"OneByteTooMany", 4, 200, {{3, pattern(5)}}, false, Reply::End::Garbled, 1, 5},
        ReplyCase{"NoReply", 10, 20, {}, false, Reply::End::Short, 39, 195},
        ReplyCase{"StrayNoise", 2, 200, {{3, QByteArray("\x07\xff\x00\x41\x13", 5)}}, false, Reply::End::Garbled, 1,
                  5},
        ReplyCase{"LongerThanReplyBuffer", 2048, 1000, {{3, pattern(3000)}}, false, Reply::End::Garbled, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stale input: the line must be quiet before a command goes out ------

struct StaleCase {
    const char* name;
    bool stale;        // part of an interrupted reply is waiting, more is on its way
    qint64 writtenAt;  // clock ms from the call to the command write
    bool expected;
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleInput : public TransportTest, public ::testing::WithParamInterface<StaleCase> {};

// Bytes already waiting belong to no exchange of this one: what arrives is
// read and dropped until the line has been quiet for the silence (20 ms at
// 9600 baud), in passes of 5 ms. The rest of the earlier reply (2 ms later)
// is dropped with it.
TEST_P(StaleInput, DrainedUntilTheLineIsQuiet)
{
    const StaleCase& c = GetParam();
    if (c.stale) {
        device.arrive(pattern(50, 40));
        device.arrive(pattern(50, 41), 2);
    }
    device.reply(Cmd::LiveShort, pattern(96), 4);
    const qint64 start = clock.tick;

    const Reply r = exchange(Cmd::LiveShort, 96, 300);

    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].tick - start, c.writtenAt);
    EXPECT_EQ(r.ok(), c.expected);
    if (r.ok()) {
        EXPECT_EQ(r.bytes, pattern(96));
    }
    EXPECT_FALSE(transport.lineSuspect());
}

INSTANTIATE_TEST_SUITE_P(
    Transport, StaleInput,
    ::testing::Values(
        // Last byte read at 5 (the first pass), quiet from 5 to 25.
        StaleCase{"EarlierReplyDrained", true, 25, true},
        StaleCase{"NothingWaitingNoWait", false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransportSilence, AFewCharacterTimesButNotBelowWhatAdaptersNeed)
{
    SettableClock clock;
    ScriptedSerialDevice device{clock};
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    SerialTransport transport{device, clock, errors};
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
        const Reply r = exchange(Cmd::LiveExtended, n, Exchanges::LiveLong.timeout);
        heldOwn.push_back(!r.ok() ? 0 : (r.bytes == pattern(n, k) ? 1 : -1));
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
    ASSERT_TRUE(exchange(Cmd::LiveExtended, 304, 300).ok());
    transport.markLineSuspect();
    EXPECT_TRUE(transport.lineSuspect());
    device.reply(Cmd::LiveExtended, {{3, pattern(304, 2)}, {10, pattern(8, 3)}});
    EXPECT_EQ(exchange(Cmd::LiveExtended, 304, 300).end, Reply::End::Garbled);   // something followed it
    device.reply(Cmd::LiveExtended, pattern(304, 4), 3);
    const qint64 before = clock.tick;
    const Reply r = exchange(Cmd::LiveExtended, 304, 300);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, pattern(304, 4));
    EXPECT_EQ(device.written.back().tick - before, 20);   // quiet for 20 ms first
    EXPECT_FALSE(transport.lineSuspect());
}

// ---- A port that holds no sensor --------------------------------------------

// The box answers a port command for an empty port at once with the single
// byte 254. The exchange ends when that byte has stood alone for the silence
// (20 ms at 9600 baud), not at the 10 s time-out of a memory read; a reply
// that merely begins with 254 is read whole, and bytes that come after the
// early end are never taken for the next exchange's reply.
struct LoneAnswerCase {
    const char* name;
    std::vector<ScriptedSerialDevice::Chunk> chunks;
    Reply::End end;
    qint64 waitMs;   // clock time from the command write to the end
};
void PrintTo(const LoneAnswerCase& c, std::ostream* os) { *os << c.name; }

QByteArray startingWith(uint8_t first, int n)
{
    QByteArray b = pattern(n, 7);
    b[0] = static_cast<char>(first);
    return b;
}

class LoneAnswer : public TransportTest, public ::testing::WithParamInterface<LoneAnswerCase> {};

TEST_P(LoneAnswer, EndsTheWaitOnlyWhenTheByteStandsAlone)
{
    const LoneAnswerCase& c = GetParam();
    const Exchange read = Exchanges::ReadMemory;
    device.reply(read.command(4), c.chunks);

    const Reply r =
        finish(transport.GetSerialData(read.command(4), read.replyBytes, read.timeout, Cmd::NoSensorMarker));

    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(waitMs(), c.waitMs);
    QByteArray sent;
    for (const auto& chunk : c.chunks)
        sent += chunk.bytes;
    if (r.ok()) {
        EXPECT_EQ(r.bytes, sent);
    }

    // Whatever still comes belongs to no exchange: the next one gets only its own reply.
    device.reply(Exchanges::IoRReading.command(1), pattern(4, 9), 3);
    const Reply next = exchange(Exchanges::IoRReading.command(1), 4, Exchanges::IoRReading.timeout);
    EXPECT_TRUE(next.ok());
    EXPECT_EQ(next.bytes, pattern(4, 9));
}

INSTANTIATE_TEST_SUITE_P(
    Transport, LoneAnswer,
    ::testing::Values(
        // Seen at the first pass (5), alone until 25.
        LoneAnswerCase{"NoSensorAnswerEndsAfterTheSilence", {{1, QByteArray(1, char(254))}},
                       Reply::End::OneByteAnswer, 25},
        // An image whose first byte is 254, its rest 8 ms behind: read whole.
        LoneAnswerCase{"ImageStartingWith254IsReadWhole",
                       {{1, QByteArray(1, char(254))}, {9, startingWith(254, 2048).mid(1)}},
                       Reply::End::Whole, 10},
        // Another lone byte is not the box's answer: the reply is awaited
        // until the time-out (as every wait counts it).
        LoneAnswerCase{"OtherLoneByteWaitsForTheTimeOut", {{1, QByteArray(1, char(7))}}, Reply::End::Short, 9995},
        // A real reply after the early end (a slow box) is drained before the next exchange.
        LoneAnswerCase{"LateBytesAfterTheAnswerAreDropped",
                       {{1, QByteArray(1, char(254))}, {200, pattern(2047, 3)}},
                       Reply::End::OneByteAnswer, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- One exchange at a time -----------------------------------------------

// An exchange started while another one's reply is half received (a user
// action during a polling cycle) waits for the line: it goes out when the
// first has ended, and each sees only its own reply.
struct OverlapCase {
    const char* name;
    qint64 firstReplyAfterMs;   // -1: the first reply never comes
    int firstReplyBytes;
    qint64 secondWrittenAfterMs;   // from the first command write
    bool firstOk;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class ExchangeDuringAnother : public TransportTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(ExchangeDuringAnother, WaitsForTheLineAndGetsOnlyItsOwnReply)
{
    const OverlapCase& c = GetParam();
    const int action = Cmd::port(1, Cmd::SubIoR);
    if (c.firstReplyAfterMs >= 0)
        device.reply(Cmd::LiveExtended, {{2, pattern(100)}, {c.firstReplyAfterMs, pattern(c.firstReplyBytes - 100, 9)}});
    else
        device.reply(Cmd::LiveExtended, pattern(100), 2);
    device.reply(action, pattern(4, 77), 3);

    Task<Reply> polling = transport.GetSerialData(Cmd::LiveExtended, 304, Exchanges::LiveLong.timeout);
    // The action starts while a third of the polling reply has arrived.
    Task<Reply> user;
    device.onCommand = [&](int) {};
    for (int pass = 0; pass < 3 && !polling.done(); ++pass)
        QCoreApplication::processEvents();
    ASSERT_FALSE(polling.done());
    EXPECT_TRUE(transport.busy());
    user = transport.GetSerialData(action, Exchanges::IoRReading.replyBytes, Exchanges::IoRReading.timeout);

    const Reply first = finish(std::move(polling));
    const Reply second = finish(std::move(user));

    EXPECT_EQ(first.ok(), c.firstOk);
    if (c.firstOk) {
        EXPECT_EQ(first.bytes, pattern(100) + pattern(204, 9));
    }
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(second.bytes, pattern(4, 77));
    ASSERT_EQ(device.written.size(), 2u);
    EXPECT_EQ(device.written[1].command, action);
    EXPECT_EQ(device.written[1].tick - device.written[0].tick, c.secondWrittenAfterMs);
    EXPECT_EQ(device.bytesWaiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, ExchangeDuringAnother,
    ::testing::Values(
        // The rest lands at 50: the first ends in that pass, the second follows.
        OverlapCase{"RestOfTheReplyStillOnItsWay", 50, 304, 50, true},
        // Never complete: the second waits out the first one's time-out (3 s),
        // a quiet line (20 ms), and its reply is checked for anything behind it.
        OverlapCase{"FirstReplyShort", 2, 300, 2995 + 20, false},
        OverlapCase{"FirstReplyNeverEnds", -1, 304, 2995 + 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The trace ------------------------------------------------------------

// A trace switched off while an exchange waits is never written to; one
// switched on meanwhile records the exchange.
TEST_F(TransportTest, TheTraceSetWhenTheExchangeEndsIsTheOneThatRecordsIt)
{
    struct Count : TraceSink {
        int entries = 0;
        void record(const TraceEntry&) override { ++entries; }
    };
    auto sink = std::make_unique<Count>();
    device.reply(Cmd::LiveExtended, pattern(304), 30);
    transport.setTrace(sink.get());
    Task<Reply> r = transport.GetSerialData(Cmd::LiveExtended, 304, 300);
    transport.setTrace(nullptr);
    sink.reset();   // the trace is gone while the exchange waits
    EXPECT_TRUE(finish(std::move(r)).ok());

    Count later;
    device.reply(Cmd::LiveExtended, pattern(304), 30);
    Task<Reply> r2 = transport.GetSerialData(Cmd::LiveExtended, 304, 300);
    transport.setTrace(&later);
    EXPECT_TRUE(finish(std::move(r2)).ok());
    EXPECT_EQ(later.entries, 1);
    transport.setTrace(nullptr);
}

// ---- Closed port and failures -----------------------------------------

TEST_F(TransportTest, ClosedPortFailsSilentlyWithoutWriting)
{
    device.close();
    EXPECT_EQ(exchange(Cmd::Farewell, 1, 10).end, Reply::End::NotOpen);
    EXPECT_TRUE(device.written.empty());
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

    EXPECT_FALSE(exchange(Cmd::LiveShort, 96, 300).ok());
    EXPECT_FALSE(transport.busy());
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
    EXPECT_EQ(exchange(Cmd::LiveExtended, 304, 300).end, Reply::End::NotOpen);
    EXPECT_EQ(transport.lastWaitPasses(), 0);
    EXPECT_EQ(reportCount(errors), 0);

    hangUp = false;
    EXPECT_FALSE(exchange(Cmd::LiveExtended, 304, 300).ok());
    EXPECT_EQ(reportCount(errors), 0);
    EXPECT_EQ(device.written.size(), 1u);

    // The line is back once the port is opened again.
    ASSERT_TRUE(device.open(1));
    device.reply(Cmd::LiveExtended, pattern(304), 3);
    EXPECT_TRUE(exchange(Cmd::LiveExtended, 304, 300).ok());
    EXPECT_EQ(reportCount(errors), 0);
}

TEST_F(TransportTest, PortClosedWhileTheExchangeWaitsEndsItQuietly)
{
    device.onCommand = [this](int) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { device.close(); },
                                  Qt::QueuedConnection);
    };
    EXPECT_EQ(exchange(Cmd::LiveExtended, 304, 300).end, Reply::End::NotOpen);
    EXPECT_EQ(transport.lastWaitPasses(), 1);
    EXPECT_EQ(reportCount(errors), 0);
}

TEST(TransportText, FailureContextNamesCommandAndLength)
{
    EXPECT_EQ(SerialTransport::exchangeText(4, 96), QStringLiteral("command:4 bytes:96"));
    EXPECT_EQ(SerialTransport::exchangeText(Cmd::port(4, Cmd::SubTIRCurve), 834),
              QStringLiteral("command:239 bytes:834"));
}

// ---- MilliTimer2 ----------------------------------------------------------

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
