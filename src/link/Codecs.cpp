/*
 * Encodes and decodes the box's data formats: a four-byte decimal float with a 24-bit mantissa and
 * a sign-and-exponent byte, an eight-byte one with a 56-bit mantissa, 16-bit integers, millionths
 * in 32 bits, and single-byte text. ReplyReader methods report any exception through the
 * ErrorReporter and return 0 or empty text instead of throwing. Of the MemoryWriter methods, only
 * EncodeFloat catches, counting and reporting its failures; EncodeMillion throws Overflow to its
 * caller. Small text helpers follow for padding, filtering, colours and prompts.
 */
#include "link/Codecs.h"
#include "core/ByteBuffer.h"
#include "core/DecimalDigits.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include <cmath>
#include <limits>

namespace {
const QString BadDataHint = QStringLiteral("likely: string instead of numeric; bad data!");

// mantissa x 10^(E - shift), scaled in one step by an exact power of ten
// (dividing for negative powers), so the double is the one nearest to the
// decimal value: 1,686,775 x 10^-9 reads as 0.001686775, not 0.00168677499...
double scaleDecimal(double mantissa, int shift, uint8_t signExp)
{
    // The low six bits hold the exponent's magnitude, bit 64 negates the exponent and bit 128
    // negates the value. For example, a byte of 66 gives e = -2.
    int e = signExp & 63;
    if (signExp & 64)
        e = -e;
    // With FloatDecode's shift of 7, a mantissa of 1,013,000 and e = 1 give p = -6, which reads as
    // 1.013.
    const int p = e - shift;
    const double r = p >= 0 ? mantissa * std::pow(10.0, p) : mantissa / std::pow(10.0, -p);
    return (signExp & 128) ? -r : r;
}

// The sign and exponent byte; the exponent's magnitude has six bits, so a
// value that needs more cannot be held (it would read back as another value).
uint8_t signExpByte(int e, bool negative)
{
    constexpr int MaxExponent = 63;
    if (std::abs(e) > MaxExponent)
        throw RuntimeFailure(RuntimeError::Overflow);
    int b = std::abs(e);
    if (e < 0)
        b |= 64;
    if (negative)
        b |= 128;
    return static_cast<uint8_t>(b & 255);
}
}

double FloatDecode(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // The three mantissa bytes are little-endian, so a mantissa of 10,000,000 with a zero exponent
    // byte reads as 1.0.
    return scaleDecimal(b0 + 256.0 * b1 + 65536.0 * b2, 7, b3);
}

// Gives the value as it will read back after a save. Digits past the seventh are cut, not rounded,
// so 1.23456789 becomes 1.234567.
double FloatAsStored(double value)
{
    uint8_t b[4];
    FloatEncodeBytes(value, b);
    return FloatDecode(b[0], b[1], b[2], b[3]);
}

double Float64Decode(const uint8_t b[8])
{
    // L holds the low 32 bits of the mantissa and H the next 24; the shift is 14 digits.
    const double L = b[0] + 256.0 * b[1] + 65536.0 * b[2] + 16777216.0 * b[3];
    const double H = b[4] + 256.0 * b[5] + 65536.0 * b[6];
    return scaleDecimal(L + H * 4294967296.0, 14, b[7]);
}

// The magnitude is normalised into 0.1..1 (exactly 1 stays 1, so 100 is
// 1.0 x 10^2) and its first seven decimal digits become the mantissa. The
// digits are taken from the decimal value itself: dividing by ten in binary
// would turn 1.013 into 0.10129999... and lose the last digit on every save.
void FloatEncodeBytes(double value, uint8_t out[4])
{
    if (!std::isfinite(value))
        throw RuntimeFailure(RuntimeError::Overflow);
    const bool negative = value < 0;
    uint32_t m = 0;
    int e = 0;
    if (value != 0) {
        const DecimalDigits d = shortestDecimal(value);
        // For example, 100 has digits "1" and exp10 2, giving m = 10,000,000 and e = 2. Powers
        // below 1 take the other branch: 0.01 gives m = 1,000,000 and e = -1.
        if (d.digits == "1" && d.exp10 >= 0) {
            m = 10000000u;            // a power of ten from 1 up: a = 1
            e = d.exp10;
        } else {
            std::string seven = d.digits.substr(0, 7);
            seven.resize(7, '0');
            m = static_cast<uint32_t>(std::stoul(seven));
            // The extra 1 places the value in 0.1..1. For example, 0.5 has digits "5" and exp10
            // -1, giving m = 5,000,000 and e = 0.
            e = d.exp10 + 1;
        }
    }
    const uint8_t signExp = signExpByte(e, negative);   // refuses first: nothing half written
    m &= 16777215u;
    out[0] = static_cast<uint8_t>(m & 255);
    out[1] = static_cast<uint8_t>((m >> 8) & 255);
    out[2] = static_cast<uint8_t>((m >> 16) & 255);
    out[3] = signExp;
}

void Float64EncodeBytes(double value, uint8_t out[8])
{
    // Infinity would never leave the normalising loop below.
    if (!std::isfinite(value))
        throw RuntimeFailure(RuntimeError::Overflow);
    const bool negative = value < 0;
    double a = std::fabs(value);
    int e = 0;
    if (a != 0) {
        // A magnitude of exactly 1 is left alone, as in the four-byte form, so 10 ends as a = 1
        // with e = 1.
        while (a > 1) {
            a /= 10;
            e += 1;
        }
        while (a < 0.1) {
            a *= 10;
            e -= 1;
        }
    }
    const uint8_t signExp = signExpByte(e, negative);
    // Fourteen decimal digits become an integer: a = 0.5 gives 50,000,000,000,000, which fits well
    // within 56 bits.
    const uint64_t n = static_cast<uint64_t>(std::llround(a * 1e14));
    const uint64_t L = n & 0xFFFFFFFFull;
    const uint64_t H = (n >> 32) & 0xFFFFFFull;
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>((L >> (8 * k)) & 255);
    for (int k = 0; k < 3; ++k)
        out[4 + k] = static_cast<uint8_t>((H >> (8 * k)) & 255);
    out[7] = signExp;
}

double ReplyReader::ParseNumber(int i)
{
    try {
        // Any exception from reading or decoding the four bytes is reported with BadDataHint, and
        // the result is 0.
        return FloatDecode(buf_(i), buf_(i + 1), buf_(i + 2), buf_(i + 3));
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ParseNumber"), describeFailure(e), BadDataHint);
        return 0;
    }
}

double ReplyReader::ParseNumber8(int i)
{
    try {
        uint8_t b[8];
        for (int k = 0; k < 8; ++k)
            b[k] = buf_(i + k);
        return Float64Decode(b);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ParseNumber"), describeFailure(e), BadDataHint);
        return 0;
    }
}

int ReplyReader::ParseInteger(int i)
{
    try {
        // This is an unsigned little-endian 16-bit value: bytes 52 and 1 give 308.
        return buf_(i) + 256 * buf_(i + 1);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ParseInteger"), describeFailure(e), BadDataHint);
        return 0;
    }
}

double ReplyReader::ParseMillion(int i)
{
    try {
        const uint32_t n = buf_(i) | (uint32_t(buf_(i + 1)) << 8) | (uint32_t(buf_(i + 2)) << 16)
            | (uint32_t(buf_(i + 3)) << 24);
        // A stored 2,500,000 reads as 2.5.
        return n / 1000000.0;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ParseMillion"), describeFailure(e));
        return 0;
    }
}

QString ReplyReader::ParseString(int start, int length)
{
    try {
        QString s;
        // A zero or negative length gives an empty string, because the loop never runs.
        s.reserve(length > 0 ? length : 0);
        for (int k = start; k < start + length; ++k)
            s += QChar(static_cast<ushort>(buf_(k)));
        return s;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ParseString"), describeFailure(e));
        return QString();
    }
}

void MemoryWriter::EncodeFloat(double value, int i)
{
    try {
        uint8_t b[4];
        FloatEncodeBytes(value, b);
        // Encoding happens before the bounds check. An unencodable value and a bad position are
        // both counted and reported, and the image is left untouched in either case.
        if (!ByteBuffer::inRange(i) || !ByteBuffer::inRange(i + 3))
            throw std::out_of_range("Subscript out of range");
        for (int k = 0; k < 4; ++k)
            buf_(i + k) = b[k];
    } catch (const std::exception& e) {
        ++failures_;
        lastFailure_ = describeFailure(e);
        errors_.report(QStringLiteral("EncodeFloat"), lastFailure_);
    }
}

void MemoryWriter::EncodeString(const QString& text, int n, int i)
{
    const QByteArray bytes = toSingleByte(text);
    for (int k = 0; k < n; ++k)
        buf_(i + k) = k < bytes.size() ? static_cast<uint8_t>(bytes.at(k)) : 0;
}

void MemoryWriter::EncodeInteger(int value, int i)
{
    // The value wraps modulo 65536, so -1 is written as bytes 255 and 255.
    const uint16_t v = static_cast<uint16_t>(value);
    buf_(i) = static_cast<uint8_t>(v & 255);
    buf_(i + 1) = static_cast<uint8_t>(v >> 8);
}

void MemoryWriter::EncodeMillion(double value, int i)
{
    const double scaled = std::nearbyint(value * 1e6);   // halves to even
    // Negative values, values past the 32-bit range and non-finite values throw; nothing here
    // catches the exception. For example, 1.5 stores 1,500,000.
    if (!std::isfinite(scaled) || scaled < 0 || scaled > 4294967295.0)
        throw RuntimeFailure(RuntimeError::Overflow);
    const uint32_t n = static_cast<uint32_t>(scaled);
    for (int k = 0; k < 4; ++k)
        buf_(i + k) = static_cast<uint8_t>((n >> (8 * k)) & 255);
}

QString blankControlCharacters(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        const ushort u = c.unicode();
        // C0 controls, DEL and the C1 range become spaces, so the length is unchanged.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QLatin1Char(' ');
    }
    return s;
}

QString PadLeftJustify(const QString& text, int width)
{
    // A width of 0 or less gives empty text, longer text is cut, and shorter text is padded with
    // spaces on the right.
    if (width <= 0)
        return QString();
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString StringFilter(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    s.replace(QLatin1Char(','), QLatin1Char(';'));
    return s;
}

int CharCode(const QString& text)
{
    // Returns the first character's code, or 0 for empty text.
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

QString HexColourToRgb(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('#'));
    bool okR = false, okG = false, okB = false;
    const int r = s.mid(0, 2).toInt(&okR, 16);
    const int g = s.mid(2, 2).toInt(&okG, 16);
    const int b = s.mid(4, 2).toInt(&okB, 16);
    // The components combine as R + 256G + 65536B, so "#FF8000" gives 255 + 32768 + 0 = 33023.
    return QString::number(static_cast<long>(r) + 256L * g + 65536L * b);
}

Task<QString> GetString(Dialogs& dialogs, QString prompt, QString title, QString defaultText)
{
    // A cancelled or blank answer gives the trimmed default.
    const QString def = defaultText.trimmed();
    const std::optional<QString> answer = co_await dialogs.inputText(prompt, title, def);
    if (!answer)
        co_return def;
    const QString trimmed = answer->trimmed();
    co_return trimmed.isEmpty() ? def : trimmed;
}

QByteArray toSingleByte(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return out;
}
