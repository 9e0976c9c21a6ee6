#pragma once
#include "KxuBox.h"
#include "core/ByteBuffer.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include <QByteArray>
#include <algorithm>

// Small helpers for talking to a KxuBox directly and reading its replies.
namespace simtest {

// All reply bytes a box sends for `bytes` at time `now`.
inline QByteArray ask(KxuBox& box, const QByteArray& bytes, qint64 now)
{
    QByteArray out;
    for (const BoxReply& r : box.receive(bytes, now))
        out += r.bytes;
    return out;
}

inline QByteArray ask(KxuBox& box, int command, qint64 now)
{
    return ask(box, QByteArray(1, static_cast<char>(command)), now);
}

inline const uint8_t* u8(const QByteArray& b, int pos) { return reinterpret_cast<const uint8_t*>(b.constData()) + pos - 1; }

// Readers at 1-based positions, as the program reads the reply buffer.
inline double f4At(const QByteArray& b, int pos)
{
    const uint8_t* p = u8(b, pos);
    return FloatDecode(p[0], p[1], p[2], p[3]);
}
inline double f8At(const QByteArray& b, int pos) { return Float64Decode(u8(b, pos)); }
inline int int16At(const QByteArray& b, int pos) { return u8(b, pos)[0] + 256 * u8(b, pos)[1]; }

inline ByteBuffer toImage(const QByteArray& b)
{
    ByteBuffer image;
    std::copy(b.begin(), b.begin() + std::min<int>(b.size(), ByteBuffer::Size), reinterpret_cast<char*>(image.data()));
    return image;
}

inline QByteArray fromImage(const ByteBuffer& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), ByteBuffer::Size);
}

// Writes `image` into the sensor on `port` the way the program does; the
// reply texts of the three steps, joined.
inline QByteArray writeImage(KxuBox& box, int port, const ByteBuffer& image, qint64 now)
{
    QByteArray said = ask(box, Cmd::port(port, Cmd::SubBeginWrite), now);
    said += ask(box, fromImage(image), now);
    said += ask(box, Cmd::ConfirmWrite, now);
    return said;
}

}
