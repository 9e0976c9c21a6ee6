#pragma once

// Command values of the box protocol. Box-level commands are below 128;
// port-addressed commands are 128 + 32 * (port - 1) + sub-command.
namespace Cmd {
constexpr int Identify = 1;          // 10 bytes "ZuviRizad!"
constexpr int Firmware = 2;          // 10 bytes, or the 4-byte short form
constexpr int LiveShort = 4;         // 96 bytes
constexpr int SerialNumbers = 5;     // 160 bytes
constexpr int Farewell = 6;          // 1 byte
constexpr int AOHigh = 7;            // "OK"
constexpr int AOLow = 8;             // "OK"
constexpr int AOOff = 9;             // "OK"
constexpr int PortStatus = 10;       // 8 bytes
constexpr int IntensityTest = 12;    // 160 bytes
constexpr int LiveExtended = 20;     // 160 or 304 bytes
constexpr int ConfirmWrite = 132;    // 2 bytes, first "d"

// Sub-commands of the port-addressed commands.
constexpr int SubTitration = 2;      // 4 bytes
constexpr int SubIoR = 3;            // 4 bytes
constexpr int SubReadMemory = 9;     // 2048 bytes (254 first when no sensor)
constexpr int SubBeginWrite = 10;    // 8 bytes "Proceed!"
constexpr int SubInitReadings = 11;  // 512 bytes
constexpr int SubFactoryReading = 14;// 8 bytes: two floats
constexpr int SubTIRCurve = 15;      // 834 bytes
constexpr int SubSlopeReading = 16;  // 4 bytes

constexpr int PortBase = 128;
constexpr int PortStride = 32;

constexpr int port(int portNumber, int sub) { return PortBase + PortStride * (portNumber - 1) + sub; }
// Note: ConfirmWrite (132) has the shape of port 1, sub-command 4; the box
// takes it as the write confirmation.
constexpr bool isPortCommand(int value) { return value >= PortBase; }
constexpr int portOf(int value) { return ((value - PortBase) / PortStride) + 1; }
constexpr int subOf(int value) { return (value - PortBase) % PortStride; }

// First reply byte of a memory read from a port without a sensor.
constexpr int NoSensorMarker = 254;
}

namespace BoxText {
inline constexpr const char* Identification = "ZuviRizad!";
inline constexpr const char* Proceed = "Proceed!";
inline constexpr char WriteConfirmed = 'd';
inline constexpr const char* AOOk = "OK";
}
