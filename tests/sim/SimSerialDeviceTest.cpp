// The in-process serial line: ports, timing by the clock, faults on the wire.
#include "ControlCommands.h"
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "SimTestSupport.h"
#include "core/RuntimeErrors.h"
#include <gtest/gtest.h>

using namespace simtest;

namespace {

// dev is built from box and clock, so it is declared after them; members are constructed in
// declaration order. Time passes only when a test advances the clock.
struct Line : ::testing::Test {
    KxuBox box;
    SettableClock clock;
    SimSerialDevice dev{box, clock};
};

TEST_F(Line, OnlyAttachedPortsOpen)
{
    // Port 3 is attached normally and port 1 silently; both of them open.
    dev.attach(3);
    dev.attachSilent(1);
    for (int com = 1; com <= 12; ++com) {
        SCOPED_TRACE(com);
        // Only attached numbers open, and the others fail with the no-such-port text. Closing
        // after each try makes every open start from a closed device.
        const bool opened = dev.open(com);
        EXPECT_EQ(opened, com == 1 || com == 3);
        EXPECT_EQ(dev.isOpen(), opened);
        if (opened) {
            EXPECT_EQ(dev.comNumber(), com);
            EXPECT_TRUE(dev.takeError().isEmpty());
        } else {
            EXPECT_EQ(dev.takeError(), SimSerialDevice::noSuchPortText(com));
        }
        dev.close();
    }
}

TEST_F(Line, SilentPortNeverAnswers)
{
    dev.attachSilent(1);
    ASSERT_TRUE(dev.open(1));
    EXPECT_TRUE(dev.writeCommand(Cmd::Identify));
    // Even 5 seconds later not one byte has arrived.
    clock.advance(5000);
    EXPECT_EQ(dev.bytesWaiting(), 0);
}

TEST_F(Line, InstantReplyByDefault)
{
    dev.attach(3);
    ASSERT_TRUE(dev.open(3));
    ASSERT_TRUE(dev.writeCommand(Cmd::Identify));
    // With no baud rate or delay set, the whole 10-byte reply is waiting as soon as the command is
    // written.
    EXPECT_EQ(dev.bytesWaiting(), 10);
    EXPECT_EQ(dev.readAll(), QByteArray("ZuviRizad!"));
    EXPECT_EQ(dev.bytesWaiting(), 0);
    EXPECT_EQ(dev.commandsWritten(), 1);
}

TEST_F(Line, PacedAtTheLineSpeedAfterTheDelay)
{
    dev.attach(3);
    // At 10 bits a byte, 9600 baud sends 960 bytes a second.
    dev.setBaud(9600);          // 1.0417 ms a byte
    dev.setReplyDelayMs(20);
    ASSERT_TRUE(dev.open(3));
    ASSERT_TRUE(dev.writeCommand(Cmd::LiveExtended));
    EXPECT_EQ(dev.bytesWaiting(), 0);
    clock.advance(20);
    EXPECT_EQ(dev.bytesWaiting(), 0);
    clock.advance(5);           // 5 ms of bytes: 4 whole ones
    EXPECT_EQ(dev.bytesWaiting(), 4);
    clock.advance(311);         // 20 + 316.7 ms
    // 316 ms / 1.0417 ms is 303.3, so 303 whole bytes have arrived. All 304 are in at 20 + 316.7
    // ms, which is reached one millisecond later.
    EXPECT_EQ(dev.bytesWaiting(), 303);
    clock.advance(1);
    EXPECT_EQ(dev.bytesWaiting(), 304);
}

TEST_F(Line, ClearInputLeavesBytesStillOnTheWire)
{
    dev.attach(3);
    // "late 100" holds the reply back. clearInput at 50 ms drops only bytes already received, so
    // the reply still arrives by 110 ms.
    runControl(box, QStringLiteral("late 100"));
    ASSERT_TRUE(dev.open(3));
    ASSERT_TRUE(dev.writeCommand(Cmd::Identify));
    clock.advance(50);
    dev.clearInput();
    EXPECT_EQ(dev.bytesWaiting(), 0);
    clock.advance(60);
    EXPECT_EQ(dev.readAll(), QByteArray("ZuviRizad!"));
}

TEST_F(Line, WritingToAClosedPortFails)
{
    dev.attach(3);
    EXPECT_FALSE(dev.writeCommand(Cmd::Identify));
    EXPECT_EQ(dev.takeError(), RuntimeError::PortNotOpen);
    EXPECT_EQ(dev.bytesWaiting(), 0);
    EXPECT_FALSE(dev.writeCommand(256));
}

TEST_F(Line, HangUpInTheMiddleOfAReplyClosesThePort)
{
    dev.attach(3);
    dev.setBaud(9600);
    runControl(box, QStringLiteral("hangup-mid cmd=20"));
    ASSERT_TRUE(dev.open(3));
    ASSERT_TRUE(dev.writeCommand(Cmd::LiveExtended));
    clock.advance(100);
    EXPECT_TRUE(dev.isOpen());
    EXPECT_GT(dev.bytesWaiting(), 0);
    // With no delay, about 96 bytes have arrived by 100 ms. By 200 ms the hang-up at byte 152 has
    // closed the port and the waiting bytes are gone.
    clock.advance(100);         // 152 bytes are out by 158 ms
    EXPECT_FALSE(dev.isOpen());
    EXPECT_EQ(dev.bytesWaiting(), 0);
    EXPECT_EQ(dev.takeError(), SimSerialDevice::hungUpText());
    // The line is back: the next exchange works.
    ASSERT_TRUE(dev.open(3));
    ASSERT_TRUE(dev.writeCommand(Cmd::LiveExtended));
    clock.advance(400);
    // Reopened, the full 304-byte reply needs about 317 ms, so it is complete by 400 ms.
    EXPECT_EQ(dev.bytesWaiting(), 304);
}

TEST_F(Line, HangUpNowAndDetach)
{
    dev.attach(3);
    ASSERT_TRUE(dev.open(3));
    // hangUp closes the port at once and leaves an error. detach closes an open port and makes its
    // number fail to open.
    dev.hangUp();
    EXPECT_FALSE(dev.isOpen());
    EXPECT_FALSE(dev.takeError().isEmpty());
    ASSERT_TRUE(dev.open(3));
    dev.detach(3);
    EXPECT_FALSE(dev.isOpen());
    EXPECT_FALSE(dev.open(3));
}

TEST_F(Line, MemoryWriteThroughTheDevice)
{
    dev.attach(2);
    ASSERT_TRUE(dev.open(2));
    ByteBuffer image;
    for (int i = 1; i <= ByteBuffer::Size; ++i)
        image(i) = static_cast<uint8_t>(i % 251);
    ASSERT_TRUE(dev.writeCommand(Cmd::port(1, Cmd::SubBeginWrite)));
    EXPECT_EQ(dev.readAll(), QByteArray("Proceed!"));
    ASSERT_TRUE(dev.writeBlock(image.data(), ByteBuffer::Size));
    // The block itself gets no reply. The confirmation arrives as the first byte of the reply to
    // ConfirmWrite.
    EXPECT_EQ(dev.bytesWaiting(), 0);
    ASSERT_TRUE(dev.writeCommand(Cmd::ConfirmWrite));
    EXPECT_EQ(dev.readAll().at(0), BoxText::WriteConfirmed);
    ASSERT_TRUE(dev.writeCommand(Cmd::port(1, Cmd::SubReadMemory)));
    EXPECT_EQ(dev.readAll(), fromImage(image));
}

TEST_F(Line, ReadingsFollowTheClock)
{
    dev.attach(3);
    ASSERT_TRUE(dev.open(3));
    dev.writeCommand(Cmd::LiveExtended);
    const QByteArray first = dev.readAll();
    // Replies depend on the clock: at the same time the reply is identical, and after a second it
    // differs.
    dev.writeCommand(Cmd::LiveExtended);
    EXPECT_EQ(dev.readAll(), first);   // no time passed, nothing measured
    clock.advance(1000);
    dev.writeCommand(Cmd::LiveExtended);
    EXPECT_NE(dev.readAll(), first);
}
}
