#pragma once
#include "link/Commands.h"

// One exchange with the box: the command it sends (a box command, or the
// sub-command of a port command), the length of the reply and how long to
// wait for it (units of 10 ms).
struct Exchange {
    int code = 0;
    bool perPort = false;
    int replyBytes = 0;
    int timeout = 0;

    // The command value on the wire; `port` (1..4) only for port exchanges.
    constexpr int command(int port = 0) const { return perPort ? Cmd::port(port, code) : code; }
};

// Every exchange the program makes, in one table.
namespace Exchanges {
inline constexpr Exchange Identify{Cmd::Identify, false, 10, 200};             // "ZuviRizad!"
inline constexpr Exchange Firmware{Cmd::Firmware, false, 10, 300};             // name, version, four parameters
inline constexpr Exchange FirmwareShort{Cmd::Firmware, false, 4, 300};         // name and version only
inline constexpr Exchange LiveShort{Cmd::LiveShort, false, 96, 300};           // firmware below 331
inline constexpr Exchange LiveMid{Cmd::LiveExtended, false, 160, 300};         // 331..340
inline constexpr Exchange LiveLong{Cmd::LiveExtended, false, 304, 300};        // 341 on, with unaveraged values
inline constexpr Exchange SerialNumbers{Cmd::SerialNumbers, false, 160, 400};  // two texts of 20 per port
inline constexpr Exchange Farewell{Cmd::Farewell, false, 1, 10};
inline constexpr Exchange OutputsHigh{Cmd::AOHigh, false, 2, 200};             // "OK"
inline constexpr Exchange OutputsLow{Cmd::AOLow, false, 2, 200};               // "OK"
inline constexpr Exchange OutputsOff{Cmd::AOOff, false, 2, 200};               // "OK"
inline constexpr Exchange PortStatus{Cmd::PortStatus, false, 8, 200};          // two bytes per port
inline constexpr Exchange IntensityTest{Cmd::IntensityTest, false, 160, 400};  // 2-byte integers
inline constexpr Exchange ConfirmWrite{Cmd::ConfirmWrite, false, 2, 1000};     // "d" first
inline constexpr Exchange TitrationReading{Cmd::SubTitration, true, 4, 200};   // one float
inline constexpr Exchange IoRReading{Cmd::SubIoR, true, 4, 200};               // one float
inline constexpr Exchange ReadMemory{Cmd::SubReadMemory, true, 2048, 1000};    // 254 first: no sensor
inline constexpr Exchange BeginWrite{Cmd::SubBeginWrite, true, 8, 400};        // "Proceed!"
inline constexpr Exchange InitReadings{Cmd::SubInitReadings, true, 512, 1500}; // 2-byte integers
inline constexpr Exchange FactoryReading{Cmd::SubFactoryReading, true, 8, 200};// two floats
inline constexpr Exchange TIRCurve{Cmd::SubTIRCurve, true, 834, 500};          // the light curve
inline constexpr Exchange SlopeReading{Cmd::SubSlopeReading, true, 4, 200};    // one float
}
