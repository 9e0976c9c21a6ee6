// Every exchange of the protocol layer against the simulated box: the
// command value and reply length come from the exchange table, and each
// function reads what it returns from the reply.
#include "Finish.h"
#include "LinkFixture.h"
#include "TransportFixture.h"
#include "core/ByteBuffer.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The box is attached and its line opened before each test.
class BoxProtocolTest : public ::testing::Test, public LinkFixture {
protected:
    void SetUp() override
    {
        line.attach(1);
        ASSERT_TRUE(line.open(1));
    }
};

// A plain test: the exchange table needs no box. Port exchanges give a different command per port;
// ConfirmWrite gives the same for any port, and Identify takes none.
TEST(ExchangeTable, PortExchangesAddressTheirPort)
{
    EXPECT_EQ(Exchanges::ReadMemory.command(1), 137);
    EXPECT_EQ(Exchanges::ReadMemory.command(4), 233);
    EXPECT_EQ(Exchanges::BeginWrite.command(2), 170);
    EXPECT_EQ(Exchanges::InitReadings.command(3), 203);
    EXPECT_EQ(Exchanges::TIRCurve.command(1), 143);
    EXPECT_EQ(Exchanges::ConfirmWrite.command(3), 132);   // a box command, whatever the port
    EXPECT_EQ(Exchanges::Identify.command(), 1);
}

TEST_F(BoxProtocolTest, IdentityFirmwareAndTheTablesOfThePorts)
{
    EXPECT_EQ(finish(protocol.identify()).value(), QStringLiteral("ZuviRizad!"));
    // The firmware reply is split into a name, its version text, the short-form flag and four
    // parameters.
    const auto fw = finish(protocol.firmware());
    ASSERT_TRUE(fw);
    EXPECT_EQ(fw->name, QStringLiteral("D341Ez"));
    EXPECT_EQ(fw->versionText, QStringLiteral("341"));
    EXPECT_FALSE(fw->shortForm);
    EXPECT_EQ(fw->params, (std::array<int, 4>{35, 44, 45, 125}));

    ASSERT_TRUE(finish(protocol.readSerialNumbers()));
    // P1 holds a sensor with a serial number; P4's field trims to an empty string.
    EXPECT_FALSE(state.PortIdent[1][0].trimmed().isEmpty());
    EXPECT_EQ(state.PortIdent[4][0].trimmed(), QString());   // P4 is empty
    // Filling with 99 first shows that the read really wrote the array.
    state.PortStatusA.fill(99);
    ASSERT_TRUE(finish(protocol.readPortStatus()));
    EXPECT_NE(state.PortStatusA[1], 99);

    // A short-form identity must still give the same four parameters.
    FirmwareIdentity shortForm;
    shortForm.shortForm = true;
    shortForm.version = FirmwareIdentity::ShortVersion;
    kxu.setFirmware(shortForm);
    const auto shortFw = finish(protocol.firmware());
    ASSERT_TRUE(shortFw);
    EXPECT_TRUE(shortFw->shortForm);
    EXPECT_EQ(shortFw->params, (std::array<int, 4>{35, 44, 45, 125}));
}

// Each read of the port status that the box answered is counted, so that a
// page keeping its own terminal table knows to take it again; a read that
// failed leaves the table and the count as they were.
TEST_F(BoxProtocolTest, PortStatusReadsAreCountedOnlyWhenAnswered)
{
    ASSERT_TRUE(finish(protocol.readPortStatus()));
    ASSERT_EQ(state.PortStatusReads, 1u);
    const auto a = state.PortStatusA;
    const auto b = state.PortStatusB;
    // No reply, a short reply and one byte too many must each fail, leaving the count and both
    // arrays as they were.
    for (FaultKind kind : {FaultKind::NoReply, FaultKind::ShortReply, FaultKind::ExtraByte}) {
        SCOPED_TRACE(int(kind));
        // Each fault has a count of 1, so it spoils only the next port status exchange.
        kxu.faults().add({kind, 1, Cmd::PortStatus});
        EXPECT_FALSE(finish(protocol.readPortStatus()));
        EXPECT_EQ(state.PortStatusReads, 1u);
        EXPECT_EQ(state.PortStatusA, a);
        EXPECT_EQ(state.PortStatusB, b);
    }
    kxu.faults().clear();
    // Once the faults are gone a read is counted again, taking the count from 1 to 2.
    ASSERT_TRUE(finish(protocol.readPortStatus()));
    EXPECT_EQ(state.PortStatusReads, 2u);
}

TEST_F(BoxProtocolTest, LiveDataInTheFormOfEachFirmware)
{
    // Each firmware version with the live-data form it sends.
    const std::pair<int, Exchange> cases[] = {
        {330, Exchanges::LiveShort}, {340, Exchanges::LiveMid}, {341, Exchanges::LiveLong}};
    for (const auto& [version, form] : cases) {
        kxu.setFirmware(FirmwareIdentity{version, false});
        EXPECT_TRUE(finish(protocol.liveData(form))) << version;
        EXPECT_FALSE(finish(protocol.liveData(form.replyBytes == 304 ? Exchanges::LiveMid : Exchanges::LiveLong)))
            << version << ": a form the firmware does not send";
    }
}

TEST_F(BoxProtocolTest, MemoryReadAndWriteBack)
{
    const Answer<ByteBuffer> read = finish(protocol.readMemory(1));
    ASSERT_TRUE(read);
    ByteBuffer image = *read;
    EXPECT_EQ(image(2), 102);
    const qint64 before = clock.ticks();
    // P4 is empty, so the read fails with NoSensor.
    EXPECT_EQ(finish(protocol.readMemory(4)).failure(), LinkFailure::NoSensor);
    EXPECT_LT(clock.ticks() - before, 100);   // the box's answer, not the 10 s time-out

    // The image read is written back unchanged: begin, write, confirm, and a read-back must match
    // it byte for byte.
    ASSERT_EQ(finish(protocol.beginWrite(1)), WriteStart::Proceed);
    ASSERT_TRUE(protocol.writeImage(image));
    EXPECT_EQ(finish(protocol.confirmWrite()), WriteConfirm::Confirmed);
    const Answer<ByteBuffer> back = finish(protocol.readMemory(1));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == image);

    EXPECT_EQ(finish(protocol.beginWrite(4)), WriteStart::NoReply);   // no sensor to take it
}

TEST_F(BoxProtocolTest, ReadingsOfAPort)
{
    // The index reading of P1 is checked to lie between 1.3 and 1.6.
    const auto ior = finish(protocol.iorReading(1));
    ASSERT_TRUE(ior);
    EXPECT_GT(*ior, 1.3);
    EXPECT_LT(*ior, 1.6);
    const auto factory = finish(protocol.factoryReading(1));
    ASSERT_TRUE(factory);
    // Both values of the factory reading must be finite numbers.
    EXPECT_TRUE(std::isfinite(factory->first) && std::isfinite(factory->second));
    EXPECT_TRUE(finish(protocol.titrationReading(1)));
    EXPECT_TRUE(finish(protocol.slopeReading(1)));
    EXPECT_TRUE(finish(protocol.initReadings(1)));
    EXPECT_TRUE(finish(protocol.tirCurve(1)));
    EXPECT_TRUE(finish(protocol.intensityTest()));
}

TEST_F(BoxProtocolTest, OutputOverride)
{
    EXPECT_EQ(finish(protocol.outputsHigh()), OverrideReply::Ok);
    EXPECT_EQ(finish(protocol.outputsLow()), OverrideReply::Ok);
    EXPECT_EQ(finish(protocol.outputsOff()), OverrideReply::Ok);
    // A corrupt reply to the high override gives Other, and no reply to the off override gives
    // NoReply.
    kxu.faults().add(Fault{FaultKind::Corrupt, 1, Cmd::AOHigh, 0});
    EXPECT_EQ(finish(protocol.outputsHigh()), OverrideReply::Other);
    kxu.faults().add(Fault{FaultKind::NoReply, 1, Cmd::AOOff, 0});
    EXPECT_EQ(finish(protocol.outputsOff()), OverrideReply::NoReply);
}

}

namespace {

// Texts the box sends are shown in the link status and the graph page and
// written into log headers: a control character in them (a CR LF or a tab
// in a serial number, NUL padding) must not reach either. Each becomes a
// blank, so the fixed widths stay.
class BoxTexts : public ::testing::Test, public ScriptedLinkFixture {
protected:
    // The scripted box is opened on port 1 before each test.
    void SetUp() override { ASSERT_TRUE(box.open(1)); }
};

TEST_F(BoxTexts, ControlCharactersNeverLeaveTheProtocolLayer)
{
    // Each row is one scripted reply, a read that returns the field or "failed", and the text
    // expected.
    struct Row {
        const char* what;
        int command;
        QByteArray reply;
        std::function<QString(BoxProtocol&, AppState&)> read;
        QString expected;
    };
    // Pads with blanks or cuts to the given width, 20 by default.
    auto field = [](const QByteArray& text, int width = 20) { return text.leftJustified(width, ' ', true); };
    // The fields that follow port 1's serial number and comment.
    const QByteArray others = field("RX0022") + field("Brine") + field("") + field("") + field("RX0024") + field("");
    const Row rows[] = {
        {"serial number with CR LF and tab", Cmd::SerialNumbers,
         field(QByteArray("SN\r\n12\t4", 8)) + field("Sucrose") + others,
         [](BoxProtocol& p, AppState& s) { return finish(p.readSerialNumbers()) ? s.PortIdent[1][0] : QStringLiteral("failed"); },
         QStringLiteral("SN  12 4").leftJustified(20)},
        {"comment with DEL and C1 codes", Cmd::SerialNumbers,
         field("SN1") + field(QByteArray("Glu\x7f" "co\x85se\x9b", 10)) + others,
         [](BoxProtocol& p, AppState& s) { return finish(p.readSerialNumbers()) ? s.PortIdent[1][1] : QStringLiteral("failed"); },
         QStringLiteral("Glu co se ").leftJustified(20)},
        {"NUL padding", Cmd::SerialNumbers, QByteArray("SN7", 3) + QByteArray(17, '\0') + field("x") + others,
         [](BoxProtocol& p, AppState& s) { return finish(p.readSerialNumbers()) ? s.PortIdent[1][0] : QStringLiteral("failed"); },
         QStringLiteral("SN7").leftJustified(20)},
        {"firmware name", Cmd::Firmware, QByteArray("D3\n1E\x00\x23\x2c\x2d\x7d", 10),
         [](BoxProtocol& p, AppState&) {
             // The name's control characters, a newline and a NUL, each become a blank.
             const auto fw = finish(p.firmware());
             return fw ? fw->name : QStringLiteral("failed");
         },
         QStringLiteral("D3 1E ")},
        {"identification", Cmd::Identify, QByteArray("Zuvi\x1bRizad", 10),
         [](BoxProtocol& p, AppState&) {
             // The ESC becomes a blank, so "Zuvi Rizad" keeps its ten characters.
             const auto id = finish(p.identify());
             return id ? *id : QStringLiteral("failed");
         },
         QStringLiteral("Zuvi Rizad")},
    };
    // box.reply scripts the next reply to that command; "SN\r\n12\t4", eight bytes, comes back as
    // "SN  12 4" padded to 20.
    for (const Row& r : rows) {
        box.reply(r.command, r.reply);
        EXPECT_EQ(r.read(protocol, state), r.expected) << r.what;
    }
    // Printable text beyond ASCII stays as it is.
    box.reply(Cmd::SerialNumbers, field("SN\xb5\xe9") + field("") + others);
    ASSERT_TRUE(finish(protocol.readSerialNumbers()));
    EXPECT_EQ(state.PortIdent[1][0], (QStringLiteral("SN") + QChar(0xb5) + QChar(0xe9)).leftJustified(20));
}

}
