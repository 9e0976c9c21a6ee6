// The box's answer to every command: lengths, fixed texts and layouts.
#include "SimTestSupport.h"
#include <gtest/gtest.h>
#include <ostream>
#include <cmath>

using namespace simtest;

namespace {
// Checks what the simulated box sends back for each command. A table fixes the reply length of
// every command on a freshly built box. Parameterised cases tie the firmware version to the
// firmware text and to which extended live layout is answered. Further tests decode the
// serial-number, port-status and live-data replies against the box's own sensor records and
// readings. Each test builds its own KxuBox and asks single command bytes through ask() at times
// from T0 on. The last test passes several bytes in one receive() call instead. Port 4 holds no
// sensor throughout.
constexpr qint64 T0 = 100000;

// One row of the length table: a label shown through SCOPED_TRACE, the command byte, and the
// expected reply length.
struct CommandLength {
    const char* what;
    int command;
    int bytes;   // 0: no answer
};

// All three output commands use the OutputsHigh length because each answers the same "OK". Every
// sub-command on the empty port 4 answers one byte, while unknown commands and unknown port
// sub-commands answer nothing. "P1 begin write" is the last row, so no later row is asked while
// that write is open.
const CommandLength Lengths341[] = {
    {"identification", Cmd::Identify, Exchanges::Identify.replyBytes},
    {"firmware", Cmd::Firmware, Exchanges::Firmware.replyBytes},
    {"live short", Cmd::LiveShort, Exchanges::LiveShort.replyBytes},
    {"live extended", Cmd::LiveExtended, Exchanges::LiveLong.replyBytes},
    {"serial numbers", Cmd::SerialNumbers, Exchanges::SerialNumbers.replyBytes},
    {"farewell", Cmd::Farewell, Exchanges::Farewell.replyBytes},
    {"outputs high", Cmd::AOHigh, Exchanges::OutputsHigh.replyBytes},
    {"outputs low", Cmd::AOLow, Exchanges::OutputsHigh.replyBytes},
    {"outputs normal", Cmd::AOOff, Exchanges::OutputsHigh.replyBytes},
    {"port status", Cmd::PortStatus, Exchanges::PortStatus.replyBytes},
    {"intensity test", Cmd::IntensityTest, Exchanges::IntensityTest.replyBytes},
    {"confirm without a block", Cmd::ConfirmWrite, Exchanges::ConfirmWrite.replyBytes},
    {"P1 titration", Cmd::port(1, Cmd::SubTitration), Exchanges::IoRReading.replyBytes},
    {"P2 IoR", Cmd::port(2, Cmd::SubIoR), Exchanges::IoRReading.replyBytes},
    {"P3 memory", Cmd::port(3, Cmd::SubReadMemory), Exchanges::ReadMemory.replyBytes},
    {"P1 initialisation", Cmd::port(1, Cmd::SubInitReadings), Exchanges::InitReadings.replyBytes},
    {"P2 factory reading", Cmd::port(2, Cmd::SubFactoryReading), Exchanges::FactoryReading.replyBytes},
    {"P3 TIR curve", Cmd::port(3, Cmd::SubTIRCurve), Exchanges::TIRCurve.replyBytes},
    {"P1 slope reading", Cmd::port(1, Cmd::SubSlopeReading), Exchanges::SlopeReading.replyBytes},
    {"P4 (empty) memory", Cmd::port(4, Cmd::SubReadMemory), 1},
    {"P4 (empty) IoR", Cmd::port(4, Cmd::SubIoR), 1},
    {"P4 (empty) TIR", Cmd::port(4, Cmd::SubTIRCurve), 1},
    {"P4 (empty) begin write", Cmd::port(4, Cmd::SubBeginWrite), 1},
    {"not a command: 0", 0, 0},
    {"not a command: 3", 3, 0},
    {"not a command: 11", 11, 0},
    {"unknown port sub-command", Cmd::port(2, 0), 0},
    {"unknown port sub-command 31", Cmd::port(1, 31), 0},
    {"P1 begin write", Cmd::port(1, Cmd::SubBeginWrite), Exchanges::BeginWrite.replyBytes},
};

TEST(BoxProtocol, EveryCommandAnswersWithItsLength)
{
    KxuBox box;
    qint64 now = T0;
    // Each command is asked 300 later than the one before, starting at T0 + 300, so the box's
    // clock only moves forward.
    for (const CommandLength& c : Lengths341) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(box, c.command, now += 300).size(), c.bytes);
    }
}

TEST(BoxProtocol, EmptyPortAnswers254)
{
    KxuBox box;
    // These are the eight port sub-commands the length table also uses; on port 4 each must give
    // the single byte 254.
    for (int sub : {Cmd::SubTitration, Cmd::SubIoR, Cmd::SubReadMemory, Cmd::SubBeginWrite, Cmd::SubInitReadings,
                    Cmd::SubFactoryReading, Cmd::SubTIRCurve, Cmd::SubSlopeReading}) {
        SCOPED_TRACE(sub);
        EXPECT_EQ(ask(box, Cmd::port(4, sub), T0), QByteArray(1, char(254)));
    }
    // No write was begun: the box still takes commands.
    EXPECT_EQ(ask(box, Cmd::Identify, T0), QByteArray("ZuviRizad!"));
}

// A firmware text for FirmwareIdentity::parse, the full reply expected to Cmd::Firmware, and the
// expected length of the Cmd::LiveExtended reply.
struct FirmwareCase {
    const char* firmware;
    QByteArray firmwareReply;
    int extendedBytes;   // command 20; 0: not answered
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.firmware; }

class FirmwareVariants : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareVariants, IdentityAndLiveDataForms)
{
    const FirmwareCase& c = GetParam();
    KxuBox box;
    // The parse result is dereferenced without a check, so every case's text, "short" included,
    // must parse.
    box.setFirmware(*FirmwareIdentity::parse(QString::fromLatin1(c.firmware)));
    EXPECT_EQ(ask(box, Cmd::Firmware, T0), c.firmwareReply);
    // Asked twice (the program's second try after a failed 10-byte exchange)
    // the answer is the same.
    EXPECT_EQ(ask(box, Cmd::Firmware, T0 + 3000), c.firmwareReply);
    // The version picks the extended layout: 306 and 330 give no reply, 331 and 340 the mid
    // layout, and 341 the long one. The short live reply keeps one length for all versions.
    EXPECT_EQ(ask(box, Cmd::LiveExtended, T0).size(), c.extendedBytes);
    EXPECT_EQ(ask(box, Cmd::LiveShort, T0).size(), Exchanges::LiveShort.replyBytes);
}

// These four bytes follow "D<version>Ez" in every full firmware reply; the "short" case's reply
// stops after "D306".
const QByteArray Params("\x23\x2c\x2d\x7d", 4);   // 35, 44, 45, 125

INSTANTIATE_TEST_SUITE_P(Sim, FirmwareVariants,
                         ::testing::Values(FirmwareCase{"306", QByteArray("D306Ez") + Params, 0},
                                           FirmwareCase{"330", QByteArray("D330Ez") + Params, 0},
                                           FirmwareCase{"331", QByteArray("D331Ez") + Params, Exchanges::LiveMid.replyBytes},
                                           FirmwareCase{"340", QByteArray("D340Ez") + Params, Exchanges::LiveMid.replyBytes},
                                           FirmwareCase{"341", QByteArray("D341Ez") + Params, Exchanges::LiveLong.replyBytes},
                                           FirmwareCase{"short", QByteArray("D306"), 0}));

TEST(BoxProtocol, FirmwareNameCarriesTheVersionDigits)
{
    // Each version gives a 10-byte reply whose bytes at indices 1 to 3 are the version, e.g. "341"
    // gives "D341Ez" followed by the four parameter bytes.
    for (const char* v : {"306", "330", "331", "340", "341"}) {
        KxuBox box;
        box.setFirmware(*FirmwareIdentity::parse(QString::fromLatin1(v)));
        const QByteArray r = ask(box, Cmd::Firmware, T0);
        EXPECT_EQ(r.mid(1, 3), QByteArray(v));   // characters 2..4
        EXPECT_EQ(r.size(), 10);
    }
}

// Each output command answers "OK" and moves outputOverride to High, Low and then None. A begin
// write on an occupied port answers "Proceed!", and the Identify asked after it is still answered.
TEST(BoxProtocol, FixedTexts)
{
    KxuBox box;
    EXPECT_EQ(ask(box, Cmd::Identify, T0), QByteArray("ZuviRizad!"));
    EXPECT_EQ(ask(box, Cmd::AOHigh, T0), QByteArray("OK"));
    EXPECT_EQ(box.outputOverride(), KxuBox::OutputOverride::High);
    EXPECT_EQ(ask(box, Cmd::AOLow, T0), QByteArray("OK"));
    EXPECT_EQ(box.outputOverride(), KxuBox::OutputOverride::Low);
    EXPECT_EQ(ask(box, Cmd::AOOff, T0), QByteArray("OK"));
    EXPECT_EQ(box.outputOverride(), KxuBox::OutputOverride::None);
    EXPECT_EQ(ask(box, Cmd::port(2, Cmd::SubBeginWrite), T0), QByteArray("Proceed!"));
    box.setWrongIdentification(true);
    // With a wrong identification set, the reply keeps its 10-byte length but its text differs
    // from the normal one.
    const QByteArray wrong = ask(box, Cmd::Identify, T0 + 5000);
    EXPECT_EQ(wrong.size(), 10);
    EXPECT_NE(wrong, QByteArray("ZuviRizad!"));
}

TEST(BoxProtocol, SerialNumbersAndPortStatusFollowTheSensorMemories)
{
    KxuBox box;
    const QByteArray sn = ask(box, Cmd::SerialNumbers, T0);
    // The reply is four 40-byte blocks, one a port: a 20-byte serial field, then a 20-byte field
    // holding the record's Comments. For example, port 2's serial is bytes 40 to 59 and its
    // comment bytes 60 to 79.
    ASSERT_EQ(sn.size(), 160);
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        const QByteArray serial = sn.mid(40 * (p - 1), 20);
        const QByteArray second = sn.mid(40 * (p - 1) + 20, 20);
        if (p == 4) {
            EXPECT_EQ(serial, QByteArray(20, ' '));
            EXPECT_EQ(second, QByteArray(20, ' '));
        } else {
            // Both sides are trimmed because the fields are padded with spaces to 20 bytes.
            EXPECT_EQ(serial.trimmed(), box.sensor(p)->record().SerialNumber.trimmed().toLatin1());
            EXPECT_EQ(second.trimmed(), box.sensor(p)->record().Comments.trimmed().toLatin1());
            EXPECT_FALSE(serial.trimmed().isEmpty());
        }
    }
    // Port status gives two bytes a port, DIOMode19 then DIOMode20: bytes 0 and 1 for P1, up to 4
    // and 5 for P3. The empty P4's last two bytes are zero.
    const QByteArray status = ask(box, Cmd::PortStatus, T0);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(uint8_t(status[2 * p - 2]), box.sensor(p)->record().DIOMode19);
        EXPECT_EQ(uint8_t(status[2 * p - 1]), box.sensor(p)->record().DIOMode20);
    }
    EXPECT_EQ(status.right(2), QByteArray(2, 0));
}

// The three live-data layouts carry the same values of every port.
TEST(BoxProtocol, LiveDataLayouts)
{
    // The first ask uses the box's firmware as built, which answers the 304-byte layout. After the
    // switch to "331", the same command answers 160 bytes.
    KxuBox box;
    const QByteArray l304 = ask(box, Cmd::LiveExtended, T0);
    box.setFirmware(*FirmwareIdentity::parse(QStringLiteral("331")));
    const QByteArray l160 = ask(box, Cmd::LiveExtended, T0);
    const QByteArray l96 = ask(box, Cmd::LiveShort, T0);
    ASSERT_EQ(l304.size(), 304);
    ASSERT_EQ(l160.size(), 160);
    ASSERT_EQ(l96.size(), 96);
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        const PortReadings r = box.readings(p);
        const SensorReading& a = r.averaged;
        const SensorReading& u = r.unaveraged;
        // Each layout repeats one block a port, 76, 40 or 24 bytes wide, and the port's values
        // start at offset 1 of its block. For example, P3 in the 304-byte layout starts at 152, so
        // its averaged PP is read at 153.
        const int b76 = 76 * (p - 1), b40 = 40 * (p - 1), b24 = 24 * (p - 1);
        // 8-byte values carry 14 digits, 4-byte values 7 (truncated).
        auto near8 = [](double got, double want) { EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))); };
        // Both tolerances are relative and scaled by at least 1, so values smaller than 1 get an
        // absolute bound of 1e-12 or 1e-6.
        auto near4 = [](double got, double want) { EXPECT_NEAR(got, want, 1e-6 * std::max(1.0, std::fabs(want))); };
        near8(f8At(l304, b76 + 1), a.pp);
        near8(f8At(l304, b76 + 9), a.ior);
        near4(f4At(l304, b76 + 17), a.ftemp);
        near4(f4At(l304, b76 + 21), a.stemp);
        near8(f8At(l304, b76 + 25), a.ior20);
        near8(f8At(l304, b76 + 33), u.pp);
        near8(f8At(l304, b76 + 41), u.ior);
        near4(f4At(l304, b76 + 49), u.ftemp);
        near8(f8At(l304, b76 + 53), u.ior20);
        near8(f8At(l304, b76 + 61), a.conc);
        near8(f8At(l304, b76 + 69), u.conc);

        near8(f8At(l160, b40 + 1), a.pp);
        near8(f8At(l160, b40 + 9), a.ior);
        near4(f4At(l160, b40 + 17), a.ftemp);
        near4(f4At(l160, b40 + 21), a.stemp);
        near8(f8At(l160, b40 + 25), a.ior20);
        near8(f8At(l160, b40 + 33), a.conc);

        near4(f4At(l96, b24 + 1), a.pp);
        near4(f4At(l96, b24 + 5), a.ior);
        near4(f4At(l96, b24 + 9), a.ftemp);
        near4(f4At(l96, b24 + 13), a.stemp);
        near4(f4At(l96, b24 + 17), a.ior20);
        near4(f4At(l96, b24 + 21), a.conc);
    }
    // The empty port reports zeros; P3 (IoR only) a concentration both forms
    // read as "no concentration".
    EXPECT_EQ(f8At(l304, 3 * 76 + 1), 0.0);
    EXPECT_EQ(f8At(l304, 3 * 76 + 61), 0.0);
    // The 8-byte marker is only bounded from above. The 4-byte form must also match
    // SensorSignal::NoConcentration to within 1e-9.
    EXPECT_LE(f8At(l304, 2 * 76 + 61), -123.4499);
    EXPECT_LE(f4At(l96, 2 * 24 + 21), -123.4499);
    EXPECT_NEAR(f4At(l96, 2 * 24 + 21), SensorSignal::NoConcentration, 1e-9);
}

TEST(BoxProtocol, ReadingsOfOnePort)
{
    KxuBox box;
    // The clock is moved to T0 before readings() is taken, so the readings match the time the asks
    // below use.
    box.advanceTo(T0);
    const SensorReading a = box.readings(1).averaged;
    // Single-port replies carry a 4-byte value at offset 1, which is why the tolerances are wider
    // than in the 8-byte live forms.
    EXPECT_NEAR(f4At(ask(box, Cmd::port(1, Cmd::SubTitration), T0), 1), a.conc, 1e-4);
    EXPECT_NEAR(f4At(ask(box, Cmd::port(1, Cmd::SubIoR), T0), 1), a.ior20, 2e-6);
    const QByteArray factory = ask(box, Cmd::port(1, Cmd::SubFactoryReading), T0);
    // The factory reading carries two 4-byte values: PP at offset 1 and FTemp at offset 5.
    EXPECT_NEAR(f4At(factory, 1), a.pp, 1e-4);
    EXPECT_NEAR(f4At(factory, 5), a.ftemp, 1e-4);
    // P1 has no slope factor: the slope reading is its IoR@20.
    EXPECT_NEAR(f4At(ask(box, Cmd::port(1, Cmd::SubSlopeReading), T0), 1), a.ior20, 2e-6);
}

TEST(BoxProtocol, SeveralCommandsInOneChunkAnswerInOrder)
{
    KxuBox box;
    QByteArray cmds;
    cmds.append(char(Cmd::Identify));
    cmds.append(char(Cmd::AOOff));
    cmds.append(char(Cmd::Farewell));
    // receive() returns one BoxReply per command byte in the chunk, in the order the bytes came.
    // Farewell is matched by its command field alone, not by its bytes.
    const std::vector<BoxReply> replies = box.receive(cmds, T0);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].bytes, QByteArray("ZuviRizad!"));
    EXPECT_EQ(replies[1].bytes, QByteArray("OK"));
    EXPECT_EQ(replies[2].command, Cmd::Farewell);
}
}
