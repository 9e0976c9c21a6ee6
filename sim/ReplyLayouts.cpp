/*
 * Builds the byte strings of the box's longer replies from readings and tables, port by port for
 * ports 1 to 4 and in a fixed field order. Three primitives are used: 4-byte and 8-byte decimal
 * floats from the link codecs, and clamped 2-byte little-endian integers. Fixed-width texts are
 * cut and padded with spaces, so each reply keeps its length.
 */
#include "ReplyLayouts.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include <algorithm>
#include <cmath>

namespace ReplyLayout {

// The sensor memory encoder truncates to seven digits; the box rounds its
// readings to the nearest seven-digit mantissa instead.
QByteArray f4(double value)
{
    uint8_t b[4];
    FloatEncodeBytes(value, b);
    // The low three bytes hold the mantissa. The next value up is tried and kept only when it
    // decodes closer to the value, so the nearer of the two neighbours wins. At the largest
    // mantissa no step up is tried.
    const uint32_t m = b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16);
    if (m < 0xFFFFFFu) {
        const uint32_t up = m + 1;
        const uint8_t c[4] = {uint8_t(up & 255), uint8_t((up >> 8) & 255), uint8_t((up >> 16) & 255), b[3]};
        if (std::fabs(FloatDecode(c[0], c[1], c[2], c[3]) - value) < std::fabs(FloatDecode(b[0], b[1], b[2], b[3]) - value))
            return QByteArray(reinterpret_cast<const char*>(c), 4);
    }
    return QByteArray(reinterpret_cast<const char*>(b), 4);
}

QByteArray f8(double value)
{
    uint8_t b[8];
    Float64EncodeBytes(value, b);
    return QByteArray(reinterpret_cast<const char*>(b), 8);
}

QByteArray int16(int value)
{
    // Out-of-range values are clamped rather than wrapped: -5 is sent as 0 and 70000 as 65535.
    const int v = std::clamp(value, 0, 65535);
    QByteArray r(2, 0);
    r[0] = static_cast<char>(v & 255);
    r[1] = static_cast<char>((v >> 8) & 255);
    return r;
}

QByteArray liveShort(const PerPort& ports)
{
    QByteArray r;
    for (int p = 1; p <= 4; ++p) {
        const SensorReading& a = ports[p].averaged;
        // Six 4-byte floats per port make 24 bytes, so 96 in all.
        r += f4(a.pp) + f4(a.ior) + f4(a.ftemp) + f4(a.stemp) + f4(a.ior20) + f4(a.conc);
    }
    return r;
}

QByteArray liveExtended(const PerPort& ports, bool withUnaveraged)
{
    QByteArray r;
    for (int p = 1; p <= 4; ++p) {
        const SensorReading& a = ports[p].averaged;
        const SensorReading& u = ports[p].unaveraged;
        r += f8(a.pp) + f8(a.ior) + f4(a.ftemp) + f4(a.stemp) + f8(a.ior20);
        // Each port takes 40 bytes, or 76 with the unaveraged values and both concentrations,
        // which gives 160 or 304.
        if (withUnaveraged)
            r += f8(u.pp) + f8(u.ior) + f4(u.ftemp) + f8(u.ior20) + f8(a.conc) + f8(u.conc);
        else
            r += f8(a.conc);
    }
    return r;
}

QByteArray serialNumbers(const std::array<QByteArray, 5>& serial, const std::array<QByteArray, 5>& second)
{
    QByteArray r;
    for (int p = 1; p <= 4; ++p)
        r += serial[p].left(20).leftJustified(20, ' ') + second[p].left(20).leftJustified(20, ' ');
    return r;
}

QByteArray portStatus(const std::array<uint8_t, 5>& mode19, const std::array<uint8_t, 5>& mode20)
{
    QByteArray r;
    for (int p = 1; p <= 4; ++p) {
        r.append(static_cast<char>(mode19[p]));
        r.append(static_cast<char>(mode20[p]));
    }
    return r;
}

QByteArray tirCurve(const TirSnapshot& t)
{
    QByteArray r;
    // The layout is 128 curve floats (512 bytes), 128 counts (256), three floats and three
    // integers (18), 8 free bytes and 40 bytes of serial: 834 in all.
    for (int i = 1; i <= 128; ++i)
        r += f4(t.curve[i]);
    for (int i = 1; i <= 128; ++i)
        r += int16(t.raw[i]);
    r += f4(t.pixelPos) + f4(t.fluidTemp) + f4(t.sensorTemp);
    r += int16(t.ledCode) + int16(t.intTime) + int16(t.memStatus);
    r += QByteArray(8, 0);   // 787..794: kept free
    r += t.serial.left(40).leftJustified(40, ' ');
    return r;
}

QByteArray initReadings(const InitReadings& init)
{
    QByteArray r;
    for (int i = 1; i <= 128; ++i)
        r += int16(init.airRef2[i]);
    for (int i = 1; i <= 128; ++i)
        r += int16(init.airRef[i]);
    return r;
}

QByteArray intensity(const IntensityTable& m)
{
    QByteArray r;
    // Bytes run level by level, and band by band within a level, giving 10 × 8 integers or 160
    // bytes; the table itself is indexed band first.
    for (int level = 1; level <= 10; ++level)
        for (int band = 1; band <= 8; ++band)
            r += int16(m[band][level]);
    return r;
}

}
