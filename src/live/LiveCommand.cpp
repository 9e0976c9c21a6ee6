/*
 * Chooses the live-data exchange for a box from its firmware version and precision setting. It
 * then cuts each reply into four equal port blocks, decodes one block into a LivePortValues and
 * writes those values into one slot of a PortSeries. selectLiveCommand must come first, because
 * its layout and bytesPerPort decide how a block is decoded and whether the unaveraged series are
 * written.
 */
#include "live/LiveCommand.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "live/LiveBuffers.h"

LiveCommand selectLiveCommand(int firmwareVersion, bool highPrecision)
{
    LiveCommand c;
    // From UnaveragedFirmware on, the Long layout wins whatever highPrecision says. Below it,
    // highPrecision picks Mid over Short: firmware 335 gives Mid with it and Short without it.
    if (firmwareVersion >= UnaveragedFirmware) {
        c.exchange = Exchanges::LiveLong;
        c.layout = LiveCommand::Layout::Long;
    } else if (highPrecision) {
        c.exchange = Exchanges::LiveMid;
        c.layout = LiveCommand::Layout::Mid;
    } else {
        c.exchange = Exchanges::LiveShort;
        c.layout = LiveCommand::Layout::Short;
    }
    c.command = c.exchange.command();
    c.replyBytes = c.exchange.replyBytes;
    // The reply holds four blocks of equal size, so a 304-byte reply gives 76 bytes per port.
    c.bytesPerPort = c.replyBytes / 4;
    return c;
}

LivePortValues decodeLivePort(const LiveCommand& cmd, ReplyReader& reply, int p)
{
    // Example with the Long layout and block 2: base is 2 × 76 = 152, so Conc is read at 152 + 61
    // = 213.
    const int base = p * cmd.bytesPerPort;   // block offset o is at base + o
    auto f4 = [&](int o) { return reply.ParseNumber(base + o); };
    auto f8 = [&](int o) { return reply.ParseNumber8(base + o); };
    LivePortValues v;
    switch (cmd.layout) {
    case LiveCommand::Layout::Long:
        v.PP = f8(1);
        v.IoR = f8(9);
        v.FTemp = f4(17);
        v.STemp = f4(21);
        v.IoR20C = f8(25);
        v.PPU = f8(33);
        v.IoRU = f8(41);
        v.FTempU = f4(49);
        v.IoR20CU = f8(53);
        v.Conc = f8(61);
        v.ConcU = f8(69);
        break;
    case LiveCommand::Layout::Mid:
        v.PP = f8(1);
        v.IoR = f8(9);
        v.FTemp = f4(17);
        v.STemp = f4(21);
        v.IoR20C = f8(25);
        v.Conc = f8(33);
        break;
    case LiveCommand::Layout::Short:
        v.PP = f4(1);
        v.IoR = f4(5);
        v.FTemp = f4(9);
        v.STemp = f4(13);
        v.IoR20C = f4(17);
        v.Conc = f4(21);
        break;
    }
    return v;
}

void storeLivePort(const LiveCommand& cmd, const LivePortValues& v, PortSeries& s, int i)
{
    s.PP.at(i) = v.PP;
    s.IoR.at(i) = v.IoR;
    s.FTemp.at(i) = v.FTemp;
    s.STemp.at(i) = v.STemp;
    s.IoR20C.at(i) = v.IoR20C;
    s.Conc.at(i) = v.Conc;
    // The five unaveraged series have elements only when the buffer reset was told that the
    // firmware sends them. Otherwise they are empty and at() would throw, so they are written only
    // with the Long layout.
    if (cmd.hasUnaveraged()) {
        s.PPU.at(i) = v.PPU;
        s.IoRU.at(i) = v.IoRU;
        s.FTempU.at(i) = v.FTempU;
        s.IoR20CU.at(i) = v.IoR20CU;
        s.ConcU.at(i) = v.ConcU;
    }
}
