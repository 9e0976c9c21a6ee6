#pragma once
#include "link/Exchanges.h"

class ReplyReader;
struct PortSeries;

// The live-data command of the box's firmware and the layout of its reply.
struct LiveCommand {
    enum class Layout { Short, Mid, Long };
    Exchange exchange;      // command 4 or 20 with its reply length
    int command = 0;        // 4 or 20
    int replyBytes = 0;     // 96, 160 or 304
    int bytesPerPort = 0;   // 24, 40 or 76
    Layout layout = Layout::Short;
    bool hasUnaveraged() const { return layout == Layout::Long; }
};

// Firmware below 331: command 4 (96 bytes); 331..340: command 20 (160 bytes);
// 341 and later: command 20 (304 bytes, with the unaveraged values).
LiveCommand selectLiveCommand(int firmwareVersion, bool highPrecision);

// Firmware from which the box sends the unaveraged values.
constexpr int UnaveragedFirmware = 341;

// The values of one port in one live reply (the unaveraged ones only with
// the Long layout).
struct LivePortValues {
    double PP = 0, IoR = 0, FTemp = 0, STemp = 0, IoR20C = 0, Conc = 0;
    double PPU = 0, IoRU = 0, FTempU = 0, IoR20CU = 0, ConcU = 0;
};

// Decodes the values of port block p (0..3) from the reply.
LivePortValues decodeLivePort(const LiveCommand& cmd, ReplyReader& reply, int p);
// Stores them into `series` at `index`.
void storeLivePort(const LiveCommand& cmd, const LivePortValues& values, PortSeries& series, int index);
