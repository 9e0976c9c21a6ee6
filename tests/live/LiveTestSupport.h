#pragma once
#include "Finish.h"
#include "PageFixture.h"
#include "live/LiveDataController.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "link/SerialTransport.h"
#include "live/LiveCommand.h"
#include <array>
#include <functional>
#include <ostream>

// The values one port reports in one live reply.
struct PortValues {
    double PP = 61.25, IoR = 1.34125, FTemp = 25.5, STemp = 26.25, IoR20C = 1.3405, Conc = 12.5;
    double PPU = 61.5, IoRU = 1.3413, FTempU = 25.25, IoR20CU = 1.3406, ConcU = 12.75;

    // Port p (1..4) of the fixture: every value differs from every other
    // port's and every other quantity's, so a mix-up of ports or quantities
    // shows (port 1 reads the defaults).
    static PortValues forPort(int p)
    {
        const double k = p - 1;
        PortValues v;
        v.PP += 3 * k, v.IoR += 0.0011 * k, v.FTemp += 2 * k, v.STemp += 2.5 * k, v.IoR20C += 0.0012 * k;
        v.Conc += 1.5 * k, v.PPU += 3.5 * k, v.IoRU += 0.0013 * k, v.FTempU += 1.75 * k;
        v.IoR20CU += 0.0014 * k, v.ConcU += 1.25 * k;
        return v;
    }
};

// The reply bytes of the live-data command `cmd` carrying `ports`.
inline QByteArray liveReply(const LiveCommand& cmd, const std::array<PortValues, 4>& ports)
{
    QByteArray b(cmd.replyBytes, '\0');
    auto f4 = [&](int pos, double v) {
        uint8_t o[4];
        FloatEncodeBytes(v, o);
        for (int k = 0; k < 4; ++k)
            b[pos - 1 + k] = char(o[k]);
    };
    auto f8 = [&](int pos, double v) {
        uint8_t o[8];
        Float64EncodeBytes(v, o);
        for (int k = 0; k < 8; ++k)
            b[pos - 1 + k] = char(o[k]);
    };
    for (int p = 0; p < 4; ++p) {
        const PortValues& v = ports[size_t(p)];
        const int base = p * cmd.bytesPerPort;
        switch (cmd.layout) {
        case LiveCommand::Layout::Long:
            f8(base + 1, v.PP), f8(base + 9, v.IoR), f4(base + 17, v.FTemp), f4(base + 21, v.STemp);
            f8(base + 25, v.IoR20C), f8(base + 33, v.PPU), f8(base + 41, v.IoRU), f4(base + 49, v.FTempU);
            f8(base + 53, v.IoR20CU), f8(base + 61, v.Conc), f8(base + 69, v.ConcU);
            break;
        case LiveCommand::Layout::Mid:
            f8(base + 1, v.PP), f8(base + 9, v.IoR), f4(base + 17, v.FTemp), f4(base + 21, v.STemp);
            f8(base + 25, v.IoR20C), f8(base + 33, v.Conc);
            break;
        case LiveCommand::Layout::Short:
            f4(base + 1, v.PP), f4(base + 5, v.IoR), f4(base + 9, v.FTemp), f4(base + 13, v.STemp);
            f4(base + 17, v.IoR20C), f4(base + 21, v.Conc);
            break;
        }
    }
    return b;
}

// The 160-byte identification reply: per port 20 characters serial number
// text and 20 characters second text.
inline QByteArray identReply(const std::array<QString, 4>& serials, const std::array<QString, 4>& seconds)
{
    QByteArray b;
    for (int p = 0; p < 4; ++p) {
        b += serials[size_t(p)].leftJustified(20, QLatin1Char(' '), true).toLatin1();
        b += seconds[size_t(p)].leftJustified(20, QLatin1Char(' '), true).toLatin1();
    }
    return b;
}

// Everything a live-data object needs, with a scripted box behind the
// real transport: the link, the page context, the program's message dialog.
struct LiveFixture : ScriptedLine, PageParts {
    ScriptedSerialDevice& device = box;

    std::array<PortValues, 4> ports{PortValues::forPort(1), PortValues::forPort(2), PortValues::forPort(3),
                                    PortValues::forPort(4)};
    std::array<QString, 4> serials{QStringLiteral("RX0021"), QStringLiteral("RX0022"), QStringLiteral("RX0023"),
                                   QStringLiteral("RX0024")};
    std::array<QString, 4> seconds{QStringLiteral("Sucrose"), QStringLiteral("Sucrose"), QStringLiteral("Brine"),
                                   QStringLiteral("Water")};
    int failLive = 0;          // live replies still to fail (no reply)
    int liveLengthError = 0;   // bytes added to (or taken from) each live reply
    std::function<void()> beforeLiveReply;   // runs as the box takes a live command

    explicit LiveFixture(int firmware = 341) : PageParts(box, clock)
    {
        setFirmware(firmware);
        device.responder = [this](int c) { return respond(c); };
        device.open(1);
        link.setTalking(true);
    }

    void setFirmware(int firmware)
    {
        state.FirmwareVersion = firmware;
        state.HighPrecision = firmware >= 331;
    }
    LiveCommand command() const { return selectLiveCommand(state.FirmwareVersion, state.HighPrecision); }

    // Empty, sized buffers as after the graph reset.
    void resetBuffers()
    {
        state.Live.Data.reset(state.BufferSize, state.FirmwareVersion >= UnaveragedFirmware);
        state.Live.Graph.reset(state.BufferSize, false);
        state.Live.InitYet = false;
        state.Live.FirstTick = 0;
    }

    QByteArray respond(int c)
    {
        if (c == Cmd::LiveShort || c == Cmd::LiveExtended) {
            if (beforeLiveReply)
                beforeLiveReply();
            if (failLive > 0) {
                --failLive;
                return QByteArray();
            }
            QByteArray r = liveReply(command(), ports);
            if (liveLengthError > 0)
                r += QByteArray(liveLengthError, 'x');
            else if (liveLengthError < 0)
                r.chop(-liveLengthError);
            return r;
        }
        if (c == Cmd::Firmware)
            return firmwareReply(state.FirmwareVersion);
        if (c == Cmd::SerialNumbers)
            return identReply(serials, seconds);
        if (c == Cmd::PortStatus)
            return QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        return QByteArray();
    }
};

// One tick of the polling timer, and the cycle it starts to its end.
inline void tick(LiveDataController& ctl)
{
    ctl.tmrGetMore_Timer();
    if (!FinishDetail::runUntil([&] { return !ctl.cycleRunning(); }, 60000))
        throw std::runtime_error("the cycle did not end");
}

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
