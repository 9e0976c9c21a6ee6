#pragma once
#include "SensorReading.h"
#include <QByteArray>
#include <array>

// Byte layouts of the box's longer replies. Ports are 1..4 (element 0 of a
// per-port array is unused). Numbers are the box's decimal floats (4 or 8
// bytes) and 2-byte little-endian integers.
namespace ReplyLayout {
using PerPort = std::array<PortReadings, 5>;

QByteArray f4(double value);
QByteArray f8(double value);
QByteArray int16(int value);

QByteArray liveShort(const PerPort& ports);                          // command 4: 96 bytes
QByteArray liveExtended(const PerPort& ports, bool withUnaveraged);  // command 20: 160 or 304 bytes
// Command 5: per port the serial-number text and the second text, 20 each.
QByteArray serialNumbers(const std::array<QByteArray, 5>& serial, const std::array<QByteArray, 5>& second);
// Command 10: per port the modes of terminal 19 and terminal 20.
QByteArray portStatus(const std::array<uint8_t, 5>& mode19, const std::array<uint8_t, 5>& mode20);
QByteArray tirCurve(const TirSnapshot& tir);                          // port+15: 834 bytes
QByteArray initReadings(const InitReadings& init);                    // port+11: 512 bytes
QByteArray intensity(const IntensityTable& table);                    // command 12: 160 bytes
}
