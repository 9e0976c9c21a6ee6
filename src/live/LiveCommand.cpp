#include "live/LiveCommand.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "live/LiveBuffers.h"

LiveCommand selectLiveCommand(int firmwareVersion, bool highPrecision)
{
    LiveCommand c;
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
    c.bytesPerPort = c.replyBytes / 4;
    return c;
}

void decodeLivePort(const LiveCommand& cmd, ReplyReader& reply, int p, PortSeries& s, int i)
{
    const int base = p * cmd.bytesPerPort;   // block offset o is at base + o
    auto f4 = [&](int o) { return reply.ParseNumber(base + o); };
    auto f8 = [&](int o) { return reply.ParseNumber8(base + o); };
    switch (cmd.layout) {
    case LiveCommand::Layout::Long:
        s.PP.at(i) = f8(1);
        s.IoR.at(i) = f8(9);
        s.FTemp.at(i) = f4(17);
        s.STemp.at(i) = f4(21);
        s.IoR20C.at(i) = f8(25);
        s.PPU.at(i) = f8(33);
        s.IoRU.at(i) = f8(41);
        s.FTempU.at(i) = f4(49);
        s.IoR20CU.at(i) = f8(53);
        s.Conc.at(i) = f8(61);
        s.ConcU.at(i) = f8(69);
        break;
    case LiveCommand::Layout::Mid:
        s.PP.at(i) = f8(1);
        s.IoR.at(i) = f8(9);
        s.FTemp.at(i) = f4(17);
        s.STemp.at(i) = f4(21);
        s.IoR20C.at(i) = f8(25);
        s.Conc.at(i) = f8(33);
        break;
    case LiveCommand::Layout::Short:
        s.PP.at(i) = f4(1);
        s.IoR.at(i) = f4(5);
        s.FTemp.at(i) = f4(9);
        s.STemp.at(i) = f4(13);
        s.IoR20C.at(i) = f4(17);
        s.Conc.at(i) = f4(21);
        break;
    }
}
