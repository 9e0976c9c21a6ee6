/*
 * Implements each box command as a coroutine over the serial transport. exchange sends the command
 * with its table row's reply length and time-out. Each caller turns the resulting Reply into an
 * Answer, a three-way outcome or a bool, and failureOf maps how a reply ended to a LinkFailure.
 * readSerialNumbers and readPortStatus also store their results in the shared LinkState;
 * readPortStatus bumps PortStatusReads, which TerminalTable::follow watches. keepBoxIdentity and
 * forgetBoxIdentity store or clear what the connection learned from the firmware reply.
 */
#include "link/BoxProtocol.h"
#include "link/Codecs.h"
#include "link/LinkState.h"
#include "link/SerialTransport.h"

namespace {
// Each port's block of the serial-number reply holds two texts of IdentChars characters, so
// IdentBlock is twice IdentChars.
constexpr int IdentChars = 20;
constexpr int IdentBlock = 40;
}

BoxProtocol::BoxProtocol(SerialTransport& transport, LinkState& link, ErrorReporter& errors)
    : transport_(transport), link_(link), errors_(errors)
{
}

LinkFailure BoxProtocol::failureOf(const Reply& reply)
{
    switch (reply.end) {
    case Reply::End::Whole: return LinkFailure::None;
    case Reply::End::NotOpen: return LinkFailure::NotOpen;
    case Reply::End::Short: return LinkFailure::NoReply;
    case Reply::End::Garbled: return LinkFailure::WrongReply;
    case Reply::End::DeviceError: return LinkFailure::DeviceError;
    case Reply::End::OneByteAnswer: return LinkFailure::NoSensor;
    }
    // Any end outside the listed cases counts as a missing reply.
    return LinkFailure::NoReply;
}

// Port 0 is the default for box-wide commands. Box-wide commands get NoOneByteAnswer, so no single
// byte counts as a complete reply for them.
Task<Reply> BoxProtocol::exchange(Exchange e, int port)
{
    // A port command is answered by 254 alone when the port holds no sensor.
    return transport_.GetSerialData(e.command(port), e.replyBytes, e.timeout,
                                    e.perPort ? Cmd::NoSensorMarker : SerialTransport::NoOneByteAnswer);
}

// A whole reply is returned as raw bytes, undecoded.
Task<Answer<ByteBuffer>> BoxProtocol::bytesOf(Exchange e, int port)
{
    const Reply r = co_await exchange(e, port);
    if (!r.ok())
        co_return failureOf(r);
    co_return r.buffer();
}

void BoxProtocol::rejectReply() { transport_.markLineSuspect(); }

Task<Answer<QString>> BoxProtocol::identify()
{
    const Reply r = co_await exchange(Exchanges::Identify);
    if (!r.ok())
        co_return failureOf(r);
    // The whole reply is read as one text, from position 1 for the table row's full reply length.
    co_return blankControlCharacters(ReplyReader(r.buffer(), errors_).ParseString(1, Exchanges::Identify.replyBytes));
}

Task<Answer<FirmwareReply>> BoxProtocol::firmware()
{
    FirmwareReply f;
    Reply r = co_await exchange(Exchanges::Firmware);
    ByteBuffer b = r.buffer();
    ReplyReader reply(b, errors_);
    // Only when the 10-byte form fails is the 4-byte form tried. The short form leaves params at
    // DefaultBoxParams and sets shortForm.
    if (r.ok()) {
        f.name = blankControlCharacters(reply.ParseString(1, 6));
        for (int k = 0; k < 4; ++k)
            f.params[static_cast<size_t>(k)] = b(7 + k);
    } else {
        r = co_await exchange(Exchanges::FirmwareShort);
        if (!r.ok())
            co_return failureOf(r);
        b = r.buffer();
        f.name = blankControlCharacters(reply.ParseString(1, 4));
        f.shortForm = true;
    }
    // The three characters from position 2 lie inside the name text already read, in either form.
    f.versionText = reply.ParseString(2, 3);
    co_return f;
}

Task<Answer<ByteBuffer>> BoxProtocol::liveData(Exchange form) { return bytesOf(form); }

Task<Answer<LinkState::PortIdentTable>> BoxProtocol::readSerialNumbers()
{
    const Reply r = co_await exchange(Exchanges::SerialNumbers);
    if (!r.ok())
        co_return failureOf(r);
    const ByteBuffer b = r.buffer();
    ReplyReader reply(b, errors_);
    // The copy starts from the current table, so index 0 keeps its contents, and the link's table
    // is replaced in one assignment.
    LinkState::PortIdentTable ident = link_.PortIdent;
    for (int p = 1; p <= 4; ++p) {
        // For port 3, start is 40*2+1 = 81: the first text is bytes 81 to 100 and the second is
        // 101 to 120.
        const int start = IdentBlock * (p - 1) + 1;
        ident[static_cast<size_t>(p)][0] = blankControlCharacters(reply.ParseString(start, IdentChars));
        ident[static_cast<size_t>(p)][1] = blankControlCharacters(reply.ParseString(start + IdentChars, IdentChars));
    }
    link_.PortIdent = ident;
    co_return ident;
}

Task<bool> BoxProtocol::readPortStatus()
{
    const Reply r = co_await exchange(Exchanges::PortStatus);
    if (!r.ok())
        co_return false;
    const ByteBuffer b = r.buffer();
    for (int p = 1; p <= 4; ++p) {
        // Each port has a byte pair, the odd position for terminal 19 and the even one for 20.
        // Port 1 uses bytes 1 and 2; port 4 uses 7 and 8.
        link_.PortStatusA[static_cast<size_t>(p)] = b(2 * p - 1);
        link_.PortStatusB[static_cast<size_t>(p)] = b(2 * p);
    }
    // The counter moves only after both arrays are filled. A failed read changes nothing, so
    // TerminalTable keeps its local edits.
    ++link_.PortStatusReads;
    co_return true;
}

Task<> BoxProtocol::farewell() { (void)co_await exchange(Exchanges::Farewell); }

Task<OverrideReply> BoxProtocol::outputs(Exchange e)
{
    const Reply r = co_await exchange(e);
    if (!r.ok())
        co_return OverrideReply::NoReply;
    const QString text = ReplyReader(r.buffer(), errors_).ParseString(1, e.replyBytes);
    // Only an exact match with AOOk gives Ok; any other whole reply gives Other.
    co_return text == QLatin1String(BoxText::AOOk) ? OverrideReply::Ok : OverrideReply::Other;
}

Task<OverrideReply> BoxProtocol::outputsHigh() { return outputs(Exchanges::OutputsHigh); }
Task<OverrideReply> BoxProtocol::outputsLow() { return outputs(Exchanges::OutputsLow); }
Task<OverrideReply> BoxProtocol::outputsOff() { return outputs(Exchanges::OutputsOff); }

Task<Answer<ByteBuffer>> BoxProtocol::intensityTest() { return bytesOf(Exchanges::IntensityTest); }

Task<Answer<ByteBuffer>> BoxProtocol::readMemory(int port)
{
    const Reply r = co_await exchange(Exchanges::ReadMemory, port);
    if (r.ok())
        co_return r.buffer();
    // This catches a reply that starts with the no-sensor marker even when it did not end as a
    // one-byte answer, which failureOf would map to something else.
    if (!r.bytes.isEmpty() && static_cast<uint8_t>(r.bytes.at(0)) == Cmd::NoSensorMarker)
        co_return LinkFailure::NoSensor;
    co_return failureOf(r);
}

Task<WriteStart> BoxProtocol::beginWrite(int port)
{
    const Reply r = co_await exchange(Exchanges::BeginWrite, port);
    if (!r.ok())
        co_return WriteStart::NoReply;
    const QString text = ReplyReader(r.buffer(), errors_).ParseString(1, Exchanges::BeginWrite.replyBytes);
    co_return text == QLatin1String(BoxText::Proceed) ? WriteStart::Proceed : WriteStart::Refused;
}

// The whole image of ByteBuffer::Size bytes is written without waiting for a reply; confirmWrite
// collects the box's answer afterwards.
bool BoxProtocol::writeImage(const ByteBuffer& image) { return transport_.writeBlock(image.data(), ByteBuffer::Size); }

Task<WriteConfirm> BoxProtocol::confirmWrite()
{
    const Reply r = co_await exchange(Exchanges::ConfirmWrite);
    if (!r.ok())
        co_return WriteConfirm::NoReply;
    // Only the reply's first byte is compared.
    co_return static_cast<uint8_t>(r.bytes.at(0)) == static_cast<uint8_t>(BoxText::WriteConfirmed)
        ? WriteConfirm::Confirmed
        : WriteConfirm::NotConfirmed;
}

Task<Answer<ByteBuffer>> BoxProtocol::initReadings(int port) { return bytesOf(Exchanges::InitReadings, port); }

Task<Answer<ByteBuffer>> BoxProtocol::tirCurve(int port) { return bytesOf(Exchanges::TIRCurve, port); }

Task<Answer<double>> BoxProtocol::reading(Exchange e, int port)
{
    const Reply r = co_await exchange(e, port);
    if (!r.ok())
        co_return failureOf(r);
    // The reply is one four-byte decimal float at position 1.
    co_return ReplyReader(r.buffer(), errors_).ParseNumber(1);
}

Task<Answer<double>> BoxProtocol::iorReading(int port) { return reading(Exchanges::IoRReading, port); }
Task<Answer<double>> BoxProtocol::titrationReading(int port) { return reading(Exchanges::TitrationReading, port); }
Task<Answer<double>> BoxProtocol::slopeReading(int port) { return reading(Exchanges::SlopeReading, port); }

Task<Answer<std::pair<double, double>>> BoxProtocol::factoryReading(int port)
{
    const Reply r = co_await exchange(Exchanges::FactoryReading, port);
    if (!r.ok())
        co_return failureOf(r);
    const ByteBuffer b = r.buffer();
    ReplyReader reply(b, errors_);
    // The reply holds two four-byte floats, at positions 1 and 5.
    co_return std::make_pair(reply.ParseNumber(1), reply.ParseNumber(5));
}

void BoxProtocol::forgetBoxIdentity() { link_.resetBoxIdentity(); }

// The params come from the reply, so after a short-form reply they are DefaultBoxParams.
void BoxProtocol::keepBoxIdentity(const FirmwareReply& reply, int version, bool highPrecision)
{
    link_.FirmwareVersion = version;
    link_.HighPrecision = highPrecision;
    link_.FirmwareShortForm = reply.shortForm;
    link_.BoxParams = reply.params;
}
