// Faults of a memory write, per port: a memory in a layout of another
// format, the line going down in the middle of the block, a block that
// arrives short, and a sensor that confirms but stores something else.
#include "ControlCommands.h"
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "SimTestSupport.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace simtest;

namespace {
constexpr qint64 T0 = 100000;

ByteBuffer patternImage(uint8_t seed)
{
    ByteBuffer image;
    for (int i = 1; i <= ByteBuffer::Size; ++i)
        image(i) = static_cast<uint8_t>((i * 29 + seed) & 255);
    return image;
}

QByteArray memoryOf(KxuBox& box, int port, qint64 now)
{
    return ask(box, Cmd::port(port, Cmd::SubReadMemory), now);
}

void control(KxuBox& box, const char* line)
{
    const ControlResult r = runControl(box, QString::fromLatin1(line));
    ASSERT_TRUE(r.ok) << line << ": " << r.text.toStdString();
}

TEST(WriteFaults, ControlLines)
{
    struct Line {
        const char* text;
        bool ok;
    };
    const Line lines[] = {
        {"format 1 101", true},        {"format P2 201", true},          {"format 1 102", false},
        {"format 1 35", false},        {"format 4 101", false},          {"format 1", false},
        {"format 9 101", false},       {"write-hangup 1", true},         {"write-hangup P3 2", true},
        {"write-hangup", false},       {"write-hangup 5", false},        {"write-short 2 always", true},
        {"write-short 2 0", false},    {"write-alter 1", true},          {"write-alter 1 at=30 3", true},
        {"write-alter 1 at=0", false}, {"write-alter 1 at=2049", false}, {"write-alter 1 cmd=20", false},
        {"write-short 1 at=5", false},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        KxuBox box;
        const QByteArray before = memoryOf(box, 1, T0);
        const ControlResult r = runControl(box, QString::fromLatin1(l.text));
        EXPECT_EQ(r.ok, l.ok) << r.text.toStdString();
        if (!l.ok) {
            EXPECT_TRUE(box.faults().empty());
            EXPECT_EQ(memoryOf(box, 1, T0), before);
        }
    }
}

// The sensor's memory holds a layout of another format: byte 2 says so,
// the rest of the image and the sensor's readings stay as they were.
TEST(WriteFaults, FormatOfAnotherLayout)
{
    for (const char* code : {"101", "201"}) {
        SCOPED_TRACE(code);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        KxuBox box;
        ASSERT_TRUE(box.setStateDir(dir.path()));
        box.advanceTo(T0);
        const QByteArray before = memoryOf(box, 2, T0);
        const SensorReading reading = box.readings(2).averaged;
        const QByteArray serials = ask(box, Cmd::SerialNumbers, T0);
        control(box, (QByteArrayLiteral("format 2 ") + code).constData());

        const QByteArray after = memoryOf(box, 2, T0);
        EXPECT_EQ(uint8_t(after[1]), QByteArray(code).toInt());
        EXPECT_EQ(after.left(1), before.left(1));
        EXPECT_EQ(after.mid(2), before.mid(2));
        EXPECT_EQ(box.readings(2).averaged.ior20, reading.ior20);
        EXPECT_EQ(box.readings(2).averaged.conc, reading.conc);
        EXPECT_EQ(ask(box, Cmd::SerialNumbers, T0), serials);
        QFile kept(QDir(dir.path()).filePath(KxuBox::memoryFileName(2)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), after);

        // Overwriting it is the client's choice: the box stores what it gets.
        EXPECT_EQ(writeImage(box, 2, toImage(before), T0 + 10), QByteArray("Proceed!") + KxuBox::confirmText(2));
        EXPECT_EQ(memoryOf(box, 2, T0 + 20), before);
    }
}

TEST(WriteFaults, FormatNeedsACalibratedSensor)
{
    KxuBox box;
    EXPECT_FALSE(runControl(box, QStringLiteral("format 4 101")).ok);   // empty port
    box.plug(4);                                                         // a new head: layout 35
    EXPECT_FALSE(runControl(box, QStringLiteral("format 4 101")).ok);
    EXPECT_EQ(uint8_t(memoryOf(box, 4, T0)[1]), 35);
}

// The line goes down once half of the block is in; the memory is untouched
// and the fault was for one write.
TEST(WriteFaults, HangUpInTheMiddleOfTheBlock)
{
    KxuBox box;
    SettableClock clock;
    SimSerialDevice dev(box, clock);
    dev.attach(1);
    const QByteArray before = memoryOf(box, 3, clock.ticks());
    control(box, "write-hangup 3");
    ASSERT_TRUE(dev.open(1));
    ASSERT_TRUE(dev.writeCommand(Cmd::port(3, Cmd::SubBeginWrite)));
    EXPECT_EQ(dev.readAll(), QByteArray("Proceed!"));
    const ByteBuffer image = patternImage(3);
    ASSERT_TRUE(dev.writeBlock(image.data(), ByteBuffer::Size));
    dev.writeCommand(Cmd::ConfirmWrite);
    clock.advance(100);
    EXPECT_FALSE(dev.isOpen());
    EXPECT_EQ(dev.takeError(), SimSerialDevice::hungUpText());
    EXPECT_FALSE(box.writeInProgress());
    EXPECT_EQ(memoryOf(box, 3, clock.ticks()), before);
    EXPECT_TRUE(box.faults().empty());

    // The line is back and the next write goes through.
    ASSERT_TRUE(dev.open(1));
    ASSERT_TRUE(dev.writeCommand(Cmd::port(3, Cmd::SubBeginWrite)));
    ASSERT_TRUE(dev.writeBlock(image.data(), ByteBuffer::Size));
    ASSERT_TRUE(dev.writeCommand(Cmd::ConfirmWrite));
    EXPECT_EQ(dev.readAll(), QByteArray("Proceed!") + KxuBox::confirmText(3));
    EXPECT_EQ(memoryOf(box, 3, clock.ticks()), fromImage(image));
}

TEST(WriteFaults, HangUpIsAskedForHalfWayThroughTheBlock)
{
    KxuBox box;
    control(box, "write-hangup 1");
    ask(box, Cmd::port(1, Cmd::SubBeginWrite), T0);
    const QByteArray block = fromImage(patternImage(6));
    EXPECT_TRUE(box.receive(block.left(FaultPlan::WriteHangUpAfterBytes - 1), T0).empty());
    const std::vector<BoxReply> r = box.receive(block.mid(FaultPlan::WriteHangUpAfterBytes - 1), T0 + 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].hangUpAfter);
    EXPECT_TRUE(r[0].bytes.isEmpty());
    // Until the line is down the box hears nothing more.
    EXPECT_TRUE(ask(box, Cmd::Identify, T0 + 2).isEmpty());
    box.lineDropped();
    EXPECT_EQ(ask(box, Cmd::Identify, T0 + 3), QByteArray("ZuviRizad!"));
}

// Bytes of the block are lost on the way: the box waits for the rest, takes
// the confirm for block data, and drops the block when it stops.
TEST(WriteFaults, ShortBlockIsNeverConfirmed)
{
    KxuBox box;
    const QByteArray before = memoryOf(box, 1, T0);
    control(box, "write-short 1");
    EXPECT_EQ(writeImage(box, 1, patternImage(9), T0), QByteArray("Proceed!"));
    EXPECT_TRUE(box.writeInProgress());
    EXPECT_TRUE(box.poll(T0 + 10000).empty());
    EXPECT_FALSE(box.writeInProgress());
    EXPECT_EQ(memoryOf(box, 1, T0 + 10001), before);
    // Once only.
    EXPECT_EQ(writeImage(box, 1, patternImage(9), T0 + 10002), QByteArray("Proceed!") + KxuBox::confirmText(1));
}

TEST(WriteFaults, ConfirmedButStoredWrong)
{
    struct Case {
        const char* line;
        int at;
    };
    for (const Case& c : {Case{"write-alter 2", FaultPlan::DefaultAlterAt}, Case{"write-alter 2 at=30", 30}}) {
        SCOPED_TRACE(c.line);
        KxuBox box;
        control(box, c.line);
        const QByteArray written = memoryOf(box, 2, T0);   // its own image, written back
        EXPECT_EQ(writeImage(box, 2, toImage(written), T0), QByteArray("Proceed!") + KxuBox::confirmText(2));
        const QByteArray stored = memoryOf(box, 2, T0 + 1);
        ASSERT_EQ(stored.size(), written.size());
        int differ = 0;
        for (int i = 0; i < stored.size(); ++i)
            if (stored[i] != written[i]) {
                ++differ;
                EXPECT_EQ(i + 1, c.at);
            }
        EXPECT_EQ(differ, 1);
        EXPECT_EQ(writeImage(box, 2, toImage(written), T0 + 2), QByteArray("Proceed!") + KxuBox::confirmText(2));
        EXPECT_EQ(memoryOf(box, 2, T0 + 3), written);
    }
}

// The default byte is a calibration value: the stored record reads back
// differently, not only its bytes.
TEST(WriteFaults, AlteredByteChangesTheRecord)
{
    KxuBox box;
    control(box, "write-alter 1");
    const QByteArray written = memoryOf(box, 1, T0);
    writeImage(box, 1, toImage(written), T0);
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("test"), clock);
    ByteBuffer scratch;
    IDChip sent, stored;
    ASSERT_TRUE(IDChipDecode(sent, toImage(written), scratch, 102, errors));
    ASSERT_TRUE(IDChipDecode(stored, toImage(memoryOf(box, 1, T0 + 1)), scratch, 102, errors));
    EXPECT_NE(stored.FTCC1, sent.FTCC1);
    EXPECT_GT(std::abs(stored.FTCC1 - sent.FTCC1), 1e-7);
}

TEST(WriteFaults, FaultsBelongToTheirPort)
{
    KxuBox box;
    control(box, "write-short 2 always");
    control(box, "write-alter 3 2");
    const ByteBuffer image = patternImage(1);
    EXPECT_EQ(writeImage(box, 1, image, T0), QByteArray("Proceed!") + KxuBox::confirmText(1));
    EXPECT_EQ(memoryOf(box, 1, T0), fromImage(image));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(writeImage(box, 2, image, T0 + 10000 * (k + 1)), QByteArray("Proceed!"));
        box.poll(T0 + 10000 * (k + 1) + 5000);
    }
    EXPECT_NE(memoryOf(box, 2, T0 + 50000), fromImage(image));
    const QStringList armed = box.faults().describe();
    ASSERT_EQ(armed.size(), 2);
    EXPECT_EQ(armed[0], QStringLiteral("write-short P2 always"));
    EXPECT_EQ(armed[1], QStringLiteral("write-alter P3 at=%1 2").arg(FaultPlan::DefaultAlterAt));
    // Reply faults pass write faults by.
    control(box, "short cmd=1");
    EXPECT_EQ(ask(box, Cmd::Identify, T0 + 60000).size(), 9);
    EXPECT_EQ(box.faults().describe().size(), 2);
}
}
