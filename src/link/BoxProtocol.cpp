#include "link/BoxProtocol.h"
#include "core/ByteBuffer.h"
#include "link/Codecs.h"
#include "link/LinkState.h"
#include "link/SerialTransport.h"

namespace {
constexpr int IdentChars = 20;
constexpr int IdentBlock = 40;
}

BoxProtocol::BoxProtocol(SerialTransport& transport, LinkState& link, ErrorReporter& errors)
    : transport_(transport), link_(link), errors_(errors)
{
}

bool BoxProtocol::exchange(const Exchange& e, int port)
{
    return transport_.GetSerialData(e.command(port), e.replyBytes, e.timeout);
}

void BoxProtocol::rejectReply() { transport_.markLineSuspect(); }

std::optional<QString> BoxProtocol::identify()
{
    if (!exchange(Exchanges::Identify))
        return std::nullopt;
    return blankControlCharacters(ReplyReader(link_.ReplyBuffer, errors_).ParseString(1, Exchanges::Identify.replyBytes));
}

std::optional<FirmwareReply> BoxProtocol::firmware()
{
    ReplyReader reply(link_.ReplyBuffer, errors_);
    FirmwareReply r;
    if (exchange(Exchanges::Firmware)) {
        r.name = blankControlCharacters(reply.ParseString(1, 6));
        for (int k = 0; k < 4; ++k)
            r.params[static_cast<size_t>(k)] = link_.ReplyBuffer(7 + k);
    } else if (exchange(Exchanges::FirmwareShort)) {
        r.name = blankControlCharacters(reply.ParseString(1, 4));
        r.shortForm = true;
    } else {
        return std::nullopt;
    }
    r.versionText = reply.ParseString(2, 3);
    return r;
}

bool BoxProtocol::liveData(const Exchange& form) { return exchange(form); }

bool BoxProtocol::readSerialNumbers()
{
    if (!exchange(Exchanges::SerialNumbers))
        return false;
    ReplyReader reply(link_.ReplyBuffer, errors_);
    for (int p = 1; p <= 4; ++p) {
        const int start = IdentBlock * (p - 1) + 1;
        link_.PortIdent[static_cast<size_t>(p)][0] = blankControlCharacters(reply.ParseString(start, IdentChars));
        link_.PortIdent[static_cast<size_t>(p)][1] =
            blankControlCharacters(reply.ParseString(start + IdentChars, IdentChars));
    }
    return true;
}

bool BoxProtocol::readPortStatus()
{
    if (!exchange(Exchanges::PortStatus))
        return false;
    for (int p = 1; p <= 4; ++p) {
        link_.PortStatusA[static_cast<size_t>(p)] = link_.ReplyBuffer(2 * p - 1);
        link_.PortStatusB[static_cast<size_t>(p)] = link_.ReplyBuffer(2 * p);
    }
    return true;
}

void BoxProtocol::farewell() { exchange(Exchanges::Farewell); }

OverrideReply BoxProtocol::outputs(const Exchange& e)
{
    if (!exchange(e))
        return OverrideReply::NoReply;
    const QString text = ReplyReader(link_.ReplyBuffer, errors_).ParseString(1, e.replyBytes);
    return text == QLatin1String(BoxText::AOOk) ? OverrideReply::Ok : OverrideReply::Other;
}

OverrideReply BoxProtocol::outputsHigh() { return outputs(Exchanges::OutputsHigh); }
OverrideReply BoxProtocol::outputsLow() { return outputs(Exchanges::OutputsLow); }
OverrideReply BoxProtocol::outputsOff() { return outputs(Exchanges::OutputsOff); }

bool BoxProtocol::intensityTest() { return exchange(Exchanges::IntensityTest); }

MemoryRead BoxProtocol::readMemory(int port)
{
    if (exchange(Exchanges::ReadMemory, port))
        return MemoryRead::Read;
    return link_.ReplyBuffer(1) == Cmd::NoSensorMarker ? MemoryRead::NoSensor : MemoryRead::Failed;
}

WriteStart BoxProtocol::beginWrite(int port)
{
    if (!exchange(Exchanges::BeginWrite, port))
        return WriteStart::NoReply;
    const QString text = ReplyReader(link_.ReplyBuffer, errors_).ParseString(1, Exchanges::BeginWrite.replyBytes);
    return text == QLatin1String(BoxText::Proceed) ? WriteStart::Proceed : WriteStart::Refused;
}

bool BoxProtocol::writeImage(const ByteBuffer& image) { return transport_.writeBlock(image.data(), ByteBuffer::Size); }

WriteConfirm BoxProtocol::confirmWrite()
{
    if (!exchange(Exchanges::ConfirmWrite))
        return WriteConfirm::NoReply;
    return link_.ReplyBuffer(1) == static_cast<uint8_t>(BoxText::WriteConfirmed) ? WriteConfirm::Confirmed
                                                                                  : WriteConfirm::NotConfirmed;
}

bool BoxProtocol::initReadings(int port) { return exchange(Exchanges::InitReadings, port); }

bool BoxProtocol::tirCurve(int port) { return exchange(Exchanges::TIRCurve, port); }

std::optional<double> BoxProtocol::reading(const Exchange& e, int port)
{
    if (!exchange(e, port))
        return std::nullopt;
    return ReplyReader(link_.ReplyBuffer, errors_).ParseNumber(1);
}

std::optional<double> BoxProtocol::iorReading(int port) { return reading(Exchanges::IoRReading, port); }
std::optional<double> BoxProtocol::titrationReading(int port) { return reading(Exchanges::TitrationReading, port); }
std::optional<double> BoxProtocol::slopeReading(int port) { return reading(Exchanges::SlopeReading, port); }

std::optional<std::pair<double, double>> BoxProtocol::factoryReading(int port)
{
    if (!exchange(Exchanges::FactoryReading, port))
        return std::nullopt;
    ReplyReader reply(link_.ReplyBuffer, errors_);
    return std::make_pair(reply.ParseNumber(1), reply.ParseNumber(5));
}
