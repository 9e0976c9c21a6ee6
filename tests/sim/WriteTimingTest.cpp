// The timing rule of a memory write: the block follows "Proceed!" at once
// and runs back to back; a block that never comes, or stops, is dropped,
// and a lone command byte taken for its start is answered as a command.
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "SimTestSupport.h"
#include <gtest/gtest.h>

using namespace simtest;

namespace {
constexpr qint64 T0 = 100000;

ByteBuffer patternImage(uint8_t seed)
{
    ByteBuffer image;
    for (int i = 1; i <= ByteBuffer::Size; ++i)
        image(i) = static_cast<uint8_t>((i * 13 + seed) & 255);
    return image;
}

QByteArray memoryOf(KxuBox& box, int port, qint64 now)
{
    return ask(box, Cmd::port(port, Cmd::SubReadMemory), now);
}

TEST(WriteTiming, PauseLimitFollowsTheLineSpeed)
{
    KxuBox box;
    EXPECT_EQ(box.lineSpeed(), 9600);
    EXPECT_NEAR(box.blockPauseMs(), KxuBox::BlockPauseChars * 10000.0 / 9600, 1e-9);
    box.setLineSpeed(300);
    EXPECT_NEAR(box.blockPauseMs(), KxuBox::BlockPauseChars * 10000.0 / 300, 1e-9);
    box.setLineSpeed(115200);   // a few dozen characters are too short to wait for
    EXPECT_EQ(box.blockPauseMs(), KxuBox::BlockPauseMinMs);
}

// A real write: every byte one character time after the last, at several speeds.
TEST(WriteTiming, BlockAtLineSpeedIsStored)
{
    for (int baud : {300, 9600, 115200}) {
        SCOPED_TRACE(baud);
        KxuBox box;
        box.setLineSpeed(baud);
        const ByteBuffer image = patternImage(static_cast<uint8_t>(baud & 255));
        const QByteArray block = fromImage(image);
        const double byteMs = 10000.0 / baud;
        qint64 t = T0;
        ASSERT_EQ(ask(box, Cmd::port(1, Cmd::SubBeginWrite), t), QByteArray("Proceed!"));
        t += static_cast<qint64>(10 * byteMs) + 5;   // "Proceed!" on the wire, the client's check
        for (int i = 0; i < block.size(); ++i)
            EXPECT_TRUE(ask(box, block.mid(i, 1), t + static_cast<qint64>(i * byteMs)).isEmpty());
        t += static_cast<qint64>(block.size() * byteMs);
        EXPECT_TRUE(box.poll(t).empty());
        EXPECT_EQ(ask(box, Cmd::ConfirmWrite, t), KxuBox::confirmText(1));
        EXPECT_EQ(memoryOf(box, 1, t + 10), block);
    }
}

// USB adapters hand the bytes on in packets: a pause of a packet's time is
// no stall.
TEST(WriteTiming, BlockInPacketsIsStored)
{
    KxuBox box;
    const QByteArray block = fromImage(patternImage(5));
    qint64 t = T0;
    ask(box, Cmd::port(2, Cmd::SubBeginWrite), t);
    const qint64 packetMs = 67;   // 64 characters at 9600 baud
    for (int pos = 0; pos < block.size(); pos += 64)
        EXPECT_TRUE(ask(box, block.mid(pos, 64), t += packetMs).isEmpty());
    EXPECT_EQ(ask(box, Cmd::ConfirmWrite, t + 1), KxuBox::confirmText(2));
    EXPECT_EQ(memoryOf(box, 2, t + 2), block);
}

// The client's check of "Proceed!" failed: it sends no block, and its next
// command is answered (late by the pause limit, not lost).
TEST(WriteTiming, AbandonedWriteAnswersTheNextCommand)
{
    struct Case {
        const char* what;
        int command;
        int replyBytes;
    };
    const Case cases[] = {
        {"live data", Cmd::LiveExtended, Exchanges::LiveLong.replyBytes},
        {"identification", Cmd::Identify, Exchanges::Identify.replyBytes},
        {"memory read", Cmd::port(3, Cmd::SubReadMemory), Exchanges::ReadMemory.replyBytes},
        {"another begin-write", Cmd::port(1, Cmd::SubBeginWrite), Exchanges::BeginWrite.replyBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxuBox box;
        const QByteArray before = memoryOf(box, 1, T0);
        ASSERT_EQ(ask(box, Cmd::port(1, Cmd::SubBeginWrite), T0), QByteArray("Proceed!"));
        // Taken for the first byte of the block: nothing yet.
        EXPECT_TRUE(ask(box, c.command, T0 + 30).isEmpty());
        const qint64 limit = T0 + 30 + static_cast<qint64>(box.blockPauseMs());
        EXPECT_TRUE(box.poll(limit).empty());
        ASSERT_TRUE(box.nextDeadlineMs().has_value());
        const std::vector<BoxReply> late = box.poll(limit + 1);
        ASSERT_EQ(late.size(), 1u);
        EXPECT_EQ(late[0].command, c.command);
        EXPECT_EQ(late[0].bytes.size(), c.replyBytes);
        if (c.command != Cmd::port(1, Cmd::SubBeginWrite)) {
            EXPECT_FALSE(box.writeInProgress());
            EXPECT_FALSE(box.nextDeadlineMs().has_value());
            EXPECT_EQ(ask(box, Cmd::Identify, limit + 5), QByteArray("ZuviRizad!"));
        }
        EXPECT_EQ(memoryOf(box, 1, limit + 2000000), before);
    }
}

// The stall is noticed when the next byte comes, too, and the late answer
// comes before that byte's own.
TEST(WriteTiming, LateCommandIsAnsweredBeforeTheNext)
{
    KxuBox box;
    ask(box, Cmd::port(1, Cmd::SubBeginWrite), T0);
    ask(box, Cmd::AOHigh, T0 + 10);
    const std::vector<BoxReply> r = box.receive(QByteArray(1, char(Cmd::Identify)), T0 + 2000);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].bytes, QByteArray("OK"));
    EXPECT_EQ(r[1].bytes, QByteArray("ZuviRizad!"));
    EXPECT_EQ(box.outputOverride(), KxuBox::OutputOverride::High);
}

TEST(WriteTiming, BlockThatNeverStartsIsForgotten)
{
    KxuBox box;
    ask(box, Cmd::port(2, Cmd::SubBeginWrite), T0);
    ASSERT_EQ(box.nextDeadlineMs(), T0 + KxuBox::BlockStartMs + 1);   // gives up when more has passed
    EXPECT_TRUE(box.poll(T0 + KxuBox::BlockStartMs).empty());
    EXPECT_TRUE(box.writeInProgress());
    EXPECT_TRUE(box.poll(T0 + KxuBox::BlockStartMs + 1).empty());
    EXPECT_FALSE(box.writeInProgress());
    // Commands after that are commands; a confirm has nothing to confirm.
    EXPECT_EQ(ask(box, Cmd::Identify, T0 + 5000), QByteArray("ZuviRizad!"));
    EXPECT_NE(ask(box, Cmd::ConfirmWrite, T0 + 5001).at(0), BoxText::WriteConfirmed);
}

// A block that stops part-way is dropped whole: the memory keeps its old
// image and the confirm is refused.
TEST(WriteTiming, BlockThatStopsIsDropped)
{
    for (int sent : {2, 1000, 2047}) {
        SCOPED_TRACE(sent);
        KxuBox box;
        const QByteArray before = memoryOf(box, 2, T0);
        ask(box, Cmd::port(2, Cmd::SubBeginWrite), T0);
        EXPECT_TRUE(ask(box, fromImage(patternImage(1)).left(sent), T0 + 20).isEmpty());
        EXPECT_TRUE(box.poll(T0 + 20 + static_cast<qint64>(box.blockPauseMs()) + 1).empty());
        EXPECT_FALSE(box.writeInProgress());
        const QByteArray refused = ask(box, Cmd::ConfirmWrite, T0 + 1000);
        ASSERT_EQ(refused.size(), Exchanges::ConfirmWrite.replyBytes);
        EXPECT_NE(refused.at(0), BoxText::WriteConfirmed);
        EXPECT_EQ(memoryOf(box, 2, T0 + 1001), before);
    }
}

TEST(WriteTiming, CompleteBlockWaitsForItsConfirmOnlySoLong)
{
    KxuBox box;
    const QByteArray before = memoryOf(box, 1, T0);
    ask(box, Cmd::port(1, Cmd::SubBeginWrite), T0);
    ask(box, fromImage(patternImage(2)), T0 + 20);
    EXPECT_EQ(box.nextDeadlineMs(), T0 + 20 + KxuBox::BlockStartMs + 1);
    EXPECT_TRUE(box.poll(T0 + 21 + KxuBox::BlockStartMs).empty());
    EXPECT_FALSE(box.writeInProgress());
    EXPECT_NE(ask(box, Cmd::ConfirmWrite, T0 + 6000).at(0), BoxText::WriteConfirmed);
    EXPECT_EQ(memoryOf(box, 1, T0 + 6001), before);
}

TEST(WriteTiming, LineDroppedInTheMiddleOfABlock)
{
    KxuBox box;
    const QByteArray before = memoryOf(box, 3, T0);
    ask(box, Cmd::port(3, Cmd::SubBeginWrite), T0);
    ask(box, fromImage(patternImage(4)).left(700), T0 + 5);
    box.lineDropped();
    EXPECT_FALSE(box.writeInProgress());
    EXPECT_EQ(ask(box, Cmd::Identify, T0 + 6), QByteArray("ZuviRizad!"));
    EXPECT_EQ(memoryOf(box, 3, T0 + 7), before);
}

// Through the in-process line, with the clock moving only as the client waits.
struct WriteLine : ::testing::Test {
    KxuBox box;
    SettableClock clock;
    SimSerialDevice dev{box, clock};
    void SetUp() override
    {
        dev.attach(1);
        ASSERT_TRUE(dev.open(1));
    }
    // Waits in 5 ms steps, as the transport does, until `bytes` are there.
    int waitFor(int bytes, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs && dev.bytesWaiting() < bytes; waited += 5)
            clock.advance(5);
        return dev.bytesWaiting();
    }
};

TEST_F(WriteLine, WriteAtLineSpeedAndInstantly)
{
    for (int baud : {0, 9600}) {
        SCOPED_TRACE(baud);
        dev.setBaud(baud);
        const ByteBuffer image = patternImage(static_cast<uint8_t>(baud & 255) + 1);
        ASSERT_TRUE(dev.writeCommand(Cmd::port(2, Cmd::SubBeginWrite)));
        ASSERT_EQ(waitFor(8, 4000), 8);
        EXPECT_EQ(dev.readAll(), QByteArray("Proceed!"));
        ASSERT_TRUE(dev.writeBlock(image.data(), ByteBuffer::Size));
        ASSERT_TRUE(dev.writeCommand(Cmd::ConfirmWrite));
        ASSERT_EQ(waitFor(2, 10000), 2);
        EXPECT_EQ(dev.readAll(), KxuBox::confirmText(2));
        ASSERT_TRUE(dev.writeCommand(Cmd::port(2, Cmd::SubReadMemory)));
        ASSERT_EQ(waitFor(2048, 10000), 2048);
        EXPECT_EQ(dev.readAll(), fromImage(image));
    }
}

TEST_F(WriteLine, CommandAfterAFailedCheckIsAnswered)
{
    dev.setBaud(9600);
    ASSERT_TRUE(dev.writeCommand(Cmd::port(1, Cmd::SubBeginWrite)));
    ASSERT_EQ(waitFor(8, 4000), 8);
    dev.readAll();
    // The client found fault with the reply and goes back to polling.
    clock.advance(40);
    ASSERT_TRUE(dev.writeCommand(Cmd::LiveExtended));
    EXPECT_EQ(waitFor(Exchanges::LiveLong.replyBytes, 3000), Exchanges::LiveLong.replyBytes);
    ASSERT_TRUE(dev.writeCommand(Cmd::Identify));
    EXPECT_EQ(waitFor(Exchanges::LiveLong.replyBytes + 10, 2000), Exchanges::LiveLong.replyBytes + 10);
    EXPECT_TRUE(dev.readAll().endsWith("ZuviRizad!"));
}

TEST_F(WriteLine, ClosingThePortDropsAHalfBlock)
{
    const QByteArray before = memoryOf(box, 1, clock.ticks());
    ASSERT_TRUE(dev.writeCommand(Cmd::port(1, Cmd::SubBeginWrite)));
    const ByteBuffer image = patternImage(8);
    ASSERT_TRUE(dev.writeBlock(image.data(), 1000));
    dev.close();
    EXPECT_FALSE(box.writeInProgress());
    ASSERT_TRUE(dev.open(1));
    ASSERT_TRUE(dev.writeCommand(Cmd::Identify));
    EXPECT_EQ(dev.readAll(), QByteArray("ZuviRizad!"));
    EXPECT_EQ(memoryOf(box, 1, clock.ticks()), before);
}
}
