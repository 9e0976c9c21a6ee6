/*
 * Checks the link codecs that turn numbers and texts into device buffer bytes and back: a
 * four-byte and an eight-byte decimal float, two-byte integers, unsigned millionths and
 * one-byte-per-character texts, plus small text helpers. Each test writes with MemoryWriter or
 * reads with ReplyReader over one shared ByteBuffer, then compares bytes or values and the
 * ErrorReporter log. Table-driven suites run both directions of the float codec from one list, and
 * a random round trip checks that decoded bytes re-encode unchanged. Out-of-range reads must log
 * under the reader's name and give zero, while some writers throw instead.
 */
#include "core/ByteBuffer.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/Codecs.h"
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "SettableClock.h"
#include <gtest/gtest.h>
#include <random>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <limits>
#include <vector>

namespace {

// Only the numeric readers append this to the log message, as the OutOfRange cases show; the
// string and millionth readers log without it.
const QString BadDataHint = QStringLiteral("likely: string instead of numeric; bad data!");

// Members are built in declaration order, so the clock exists before the reporter that takes it,
// and the buffer and reporter exist before the reader and writer built from them; reordering these
// fields would hand over objects not yet constructed. The version given to the reporter appears as
// "V4.5.1" at the start of each expected log line.
struct CodecFixture : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ByteBuffer buf;
    ReplyReader reader{buf, errors};
    MemoryWriter writer{buf, errors};

    // Writes each value from pos upward, keeping only its low eight bits through the cast; e.g.
    // put(1, {0x34, 0x12}) sets buf(1) and buf(2).
    void put(int pos, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            buf(pos++) = static_cast<uint8_t>(b);
    }
    // Reads n bytes from pos as ints so that vectors of expected bytes compare directly and print
    // readably on failure.
    std::vector<int> bytesAt(int pos, int n) const
    {
        std::vector<int> out;
        for (int k = 0; k < n; ++k)
            out.push_back(buf(pos + k));
        return out;
    }
};

// ---- 4-byte decimal float: one table, both directions ----

struct FloatCase {
    double value;
    std::array<int, 4> bytes;
    double decoded;   // what the bytes read back as (7 digits, truncated)
};

// Each row is checked in both directions: value must encode to bytes, and bytes must decode to
// decoded, which differs from value only where the seven kept digits cut the value short.
const FloatCase FloatCases[] = {
    {1.333, {0x08, 0x57, 0x14, 0x01}, 1.333},
    {0.5, {0x40, 0x4B, 0x4C, 0x00}, 0.5},
    {-2.5, {0xA0, 0x25, 0x26, 0x81}, -2.5},
    {20, {0x80, 0x84, 0x1E, 0x02}, 20},
    {100, {0x80, 0x96, 0x98, 0x02}, 100},
    {0.001, {0x40, 0x42, 0x0F, 0x42}, 0.001},
    {0, {0x00, 0x00, 0x00, 0x00}, 0},
    {1234.5678, {0x87, 0xD6, 0x12, 0x04}, 1234.567},   // truncated, not rounded
    {1, {0x80, 0x96, 0x98, 0x00}, 1},                   // M = 10,000,000, E = 0
    {-0.00125, {0xD0, 0x12, 0x13, 0xC2}, -0.00125},     // both sign bits
    // Seven digits taken from the decimal value: dividing by ten in binary
    // would give 0.10129999... and lose the last digit.
    {1.013, {0x08, 0x75, 0x0F, 0x01}, 1.013},
    {-123.5, {0x38, 0xD8, 0x12, 0x83}, -123.5},
    {10, {0x80, 0x96, 0x98, 0x01}, 10},                 // a power of ten stays 1.0 x 10^E
};

// Prints only the value so that a failing parameter is named by its number rather than by gtest's
// raw byte dump.
void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.value; }

class FloatTable : public CodecFixture, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatTable, EncodesToTheBytes)
{
    const FloatCase& c = GetParam();
    // Writes at index 9 so that the untouched neighbours at 8 and 13 can show the encoder writes
    // exactly four bytes.
    writer.EncodeFloat(c.value, 9);
    EXPECT_EQ(bytesAt(9, 4), std::vector<int>(c.bytes.begin(), c.bytes.end()));
    uint8_t out[4];
    // The bare encoder must give the same four bytes as the writer, so both paths stay in step.
    FloatEncodeBytes(c.value, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>(c.bytes.begin(), c.bytes.end()));
    // The fixture buffer starts all zero, so a nonzero byte here would mean the encoder spilled
    // past its four bytes.
    EXPECT_EQ(buf(8), 0);
    EXPECT_EQ(buf(13), 0);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_P(FloatTable, DecodesFromTheBytes)
{
    const FloatCase& c = GetParam();
    EXPECT_DOUBLE_EQ(FloatDecode(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]), c.decoded);
    // Starting at 2045 puts the last byte at 2048, the highest index the readers accept, so a
    // reader that mis-checked its upper bound would log or fail here.
    put(2045, {c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]});   // last four bytes of the buffer
    EXPECT_DOUBLE_EQ(reader.ParseNumber(2045), c.decoded);
    EXPECT_TRUE(errors.logText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, FloatTable, ::testing::ValuesIn(FloatCases));

TEST_F(CodecFixture, EncodeFloatOfANonFiniteValueIsReportedAndWritesNothing)
{
    // Known bytes go in first so that even a partial write would show.
    put(20, {1, 2, 3, 4});
    writer.EncodeFloat(std::numeric_limits<double>::infinity(), 20);
    writer.EncodeFloat(std::nan(""), 20);
    EXPECT_EQ(bytesAt(20, 4), (std::vector<int>{1, 2, 3, 4}));
    // Neither call throws out of the writer: each non-finite value is logged once as an Overflow,
    // hence exactly two entries.
    EXPECT_EQ(errors.logText().count(QStringLiteral("Function: EncodeFloat(),   (Overflow)")), 2);
}

TEST_F(CodecFixture, DecodingAndEncodingAgainKeepsTheBytes)
{
    // A sensor image loaded and saved again must not creep: every 4-byte
    // float read back re-encodes to the same bytes.
    std::mt19937 rng(7);
    // Draws seven-digit mantissas and exponent magnitudes of 0..12; the fixed seed 7 makes the
    // 20000 cases the same on every run.
    std::uniform_int_distribution<int> mant(1000001, 9999999), exp(0, 12), sign(0, 1);
    for (int n = 0; n < 20000; ++n) {
        const uint32_t m = static_cast<uint32_t>(mant(rng));
        const int e = exp(rng);
        const bool negativeExponent = e != 0 && sign(rng);   // "-0" is not a form the encoder writes
        // The top byte as built here: bits 0..5 hold the exponent magnitude, 64 marks a negative
        // exponent and 128 a negative value; e.g. e = 5 with both signs negative gives 5 | 64 |
        // 128 = 197.
        const uint8_t b3 = static_cast<uint8_t>(e | (negativeExponent ? 64 : 0) | (sign(rng) ? 128 : 0));
        // The mantissa goes low byte first into the first three bytes.
        const uint8_t in[4] = {uint8_t(m & 255), uint8_t((m >> 8) & 255), uint8_t((m >> 16) & 255), b3};
        uint8_t out[4];
        FloatEncodeBytes(FloatDecode(in[0], in[1], in[2], in[3]), out);
        // ASSERT stops the loop at the first mismatch and prints the mantissa and top byte so the
        // failing case can be rebuilt.
        ASSERT_EQ(std::vector<int>(out, out + 4), std::vector<int>(in, in + 4)) << m << " e" << int(b3);
    }
}

// ---- 8-byte decimal float ----

TEST_F(CodecFixture, Float64ReadsItsLayout)
{
    // 0.5 = 50,000,000,000,000 x 10^-14: L = 0x883D2000, H = 0x002D79.
    put(100, {0x00, 0x20, 0x3D, 0x88, 0x79, 0x2D, 0x00, 0x00});
    EXPECT_DOUBLE_EQ(reader.ParseNumber8(100), 0.5);
    put(100, {0x00, 0x20, 0x3D, 0x88, 0x79, 0x2D, 0x00, 0xC3});   // negative, E = -3
    EXPECT_DOUBLE_EQ(reader.ParseNumber8(100), -0.0005);
}

TEST_F(CodecFixture, Float64RoundTripKeepsFourteenDigits)
{
    for (double v : {1.333, -2.5, 0.001, 1.0, 100.0, 1234.56789012345, -0.000123456789012, 987654321.123,
                     0.0}) {
        uint8_t b[8];
        Float64EncodeBytes(v, b);
        const double back = Float64Decode(b);
        // The tolerance is relative, 1e-13 of the value, so about fourteen significant digits must
        // survive; for 0.0 it is zero and the value must come back exactly.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-13) << v;
        // Bit 128 of byte 7 carries the sign, as it does in the four-byte form's top byte.
        EXPECT_EQ((b[7] & 128) != 0, v < 0) << v;
    }
}

TEST_F(CodecFixture, Float64EncodeRefusesNonFiniteValues)
{
    uint8_t b[8];
    // Unlike the writer's EncodeFloat, the bare encoder throws on a non-finite value instead of
    // logging.
    EXPECT_THROW(Float64EncodeBytes(std::numeric_limits<double>::infinity(), b), std::exception);
    EXPECT_THROW(Float64EncodeBytes(std::nan(""), b), std::exception);
}

// The exponent byte holds a magnitude of 0..63: a value that would need a
// larger one is refused (Overflow) like a non-finite one, never written with
// its exponent cut to six bits (1e70 read back as 1e-6, -3e-66 as -0.03).
struct ExponentCase {
    double value;
    bool fits;
};

void PrintTo(const ExponentCase& c, std::ostream* os) { *os << c.value; }

class ExponentRange : public CodecFixture, public ::testing::WithParamInterface<ExponentCase> {};

TEST_P(ExponentRange, FourByteFormRefusesExponentsBeyondSixtyThree)
{
    const ExponentCase& c = GetParam();
    put(20, {1, 2, 3, 4});
    // The writer runs in both branches; for a value that does not fit it must leave the four known
    // bytes and log exactly one line.
    writer.EncodeFloat(c.value, 20);
    uint8_t b[4];
    if (c.fits) {
        FloatEncodeBytes(c.value, b);
        // A relative tolerance of one millionth allows for the seven-digit mantissa.
        EXPECT_NEAR(FloatDecode(b[0], b[1], b[2], b[3]), c.value, std::fabs(c.value) * 1e-6) << c.value;
        EXPECT_EQ(bytesAt(20, 4), std::vector<int>(b, b + 4)) << c.value;
        EXPECT_TRUE(errors.logText().isEmpty()) << c.value;
    } else {
        // The bare encoder throws RuntimeFailure, while the writer logs the same Overflow and
        // writes nothing, as the next two checks show.
        EXPECT_THROW(FloatEncodeBytes(c.value, b), RuntimeFailure) << c.value;
        EXPECT_EQ(bytesAt(20, 4), (std::vector<int>{1, 2, 3, 4})) << c.value;
        // The whole log must match, so any extra entry fails; the time in it comes from the
        // fixture's settable clock.
        EXPECT_EQ(errors.logText(), QStringLiteral("\r\nV4.5.1 Function: EncodeFloat(),   (Overflow) at 12/5/2026 "
                                                   "3:27:54 AM"))
            << c.value;
    }
}

TEST_P(ExponentRange, EightByteFormRefusesExponentsBeyondSixtyThree)
{
    const ExponentCase& c = GetParam();
    uint8_t b[8];
    if (c.fits) {
        Float64EncodeBytes(c.value, b);
        EXPECT_NEAR(Float64Decode(b), c.value, std::fabs(c.value) * 1e-13) << c.value;
    } else {
        EXPECT_THROW(Float64EncodeBytes(c.value, b), RuntimeFailure) << c.value;
    }
}

// The cases lie on both sides of the limit for large and small magnitudes: 1.5e62 and -2.5e-63
// fit, 9.5e63 and 5e-66 do not, and 4.9e-324 is the smallest positive subnormal double.
INSTANTIATE_TEST_SUITE_P(Values, ExponentRange,
                         ::testing::Values(ExponentCase{1e70, false}, ExponentCase{-3e-66, false},
                                           ExponentCase{9.5e63, false}, ExponentCase{5e-66, false},
                                           ExponentCase{-1e300, false}, ExponentCase{4.9e-324, false},
                                           ExponentCase{1.5e62, true}, ExponentCase{-2.5e-63, true},
                                           ExponentCase{123.456, true}));

// ---- integers, millionths, texts ----

TEST_F(CodecFixture, ParseIntegerIsUnsignedLowByteFirst)
{
    put(1, {0x34, 0x12, 0xFF, 0xFF});
    // 0x1234 = 4660, read low byte first; 0xFFFF reads as 65535, so this reader never gives a
    // negative value.
    EXPECT_EQ(reader.ParseInteger(1), 4660);
    EXPECT_EQ(reader.ParseInteger(3), 65535);
}

TEST_F(CodecFixture, EncodeIntegerWritesTwoBytesTwosComplement)
{
    writer.EncodeInteger(4660, 1);
    // -1 is stored in two's complement as 0xFFFF, which ParseInteger reads back as 65535, not -1.
    writer.EncodeInteger(-1, 3);
    EXPECT_EQ(bytesAt(1, 4), (std::vector<int>{0x34, 0x12, 0xFF, 0xFF}));
    // At index 2048 there is no room for the second byte, and unlike EncodeFloat this writer
    // throws rather than logging.
    EXPECT_THROW(writer.EncodeInteger(1, 2048), std::out_of_range);
}

TEST_F(CodecFixture, ParseMillionIsUnsigned)
{
    put(1, {0x40, 0x42, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    // 0x000F4240 is 1,000,000 millionths = 1.0; all four bytes at 0xFF give 4,294,967,295
    // millionths = 4294.967295, the largest value that fits.
    EXPECT_DOUBLE_EQ(reader.ParseMillion(1), 1.0);
    EXPECT_DOUBLE_EQ(reader.ParseMillion(5), 4294.967295);
}

TEST_F(CodecFixture, EncodeMillionRoundsHalvesToEvenAndRefusesWhatDoesNotFit)
{
    writer.EncodeMillion(1.0, 1);
    writer.EncodeMillion(2.5e-6, 5);        // 2.5 millionths -> 2
    writer.EncodeMillion(4294.967295, 9);
    EXPECT_EQ(bytesAt(1, 12),
              (std::vector<int>{0x40, 0x42, 0x0F, 0x00, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Negative values and anything above 4294.967295 are refused by throwing; 4294.9673 is
    // 4,294,967,300 millionths, five past the 32-bit maximum.
    EXPECT_THROW(writer.EncodeMillion(-1.0, 1), std::exception);
    EXPECT_THROW(writer.EncodeMillion(4294.9673, 1), std::exception);
    // Index 2046 leaves room for only three of the four bytes.
    EXPECT_THROW(writer.EncodeMillion(1.0, 2046), std::out_of_range);
}

TEST_F(CodecFixture, ParseStringReadsOneCharacterPerByte)
{
    put(10, {'A', 'B', ' ', 0xE9});
    // 0xE9 comes back as the character with the same code: one byte per character, with no
    // multi-byte decoding.
    EXPECT_EQ(reader.ParseString(10, 4), QStringLiteral("AB ") + QChar(0xE9));
    EXPECT_EQ(reader.ParseString(10, 0), QString());
    // At index 2048 the one byte still lies inside the buffer, which starts zero, so a single NUL
    // character comes back.
    EXPECT_EQ(reader.ParseString(2048, 1), QString(QChar(0)));
}

TEST_F(CodecFixture, EncodeStringPadsWithZerosAndCutsToItsLength)
{
    put(1, {9, 9, 9, 9, 9, 9});
    writer.EncodeString(QStringLiteral("AB"), 4, 1);
    // The two bytes after the padded field keep their 9s, so the writer touches exactly its
    // length.
    EXPECT_EQ(bytesAt(1, 6), (std::vector<int>{0x41, 0x42, 0, 0, 9, 9}));
    writer.EncodeString(QStringLiteral("XYZW"), 2, 1);
    // A text longer than the field is cut to its two bytes; bytes 3 and 4 keep the zero padding
    // from the earlier call.
    EXPECT_EQ(bytesAt(1, 4), (std::vector<int>{'X', 'Y', 0, 0}));
    EXPECT_THROW(writer.EncodeString(QStringLiteral("AB"), 4, 2046), std::out_of_range);
}

// ---- index out of range: reported under the reader's name, result 0 ----

struct RangeCase {
    const char* name;
    std::function<double(ReplyReader&)> read;
    // The name the log uses; ParseNumber8 reports under "ParseNumber".
    const char* procedure;
    // Whether BadDataHint appears between the procedure name and the error text.
    bool hint;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRange : public CodecFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(OutOfRange, IsReportedWithItsProcedureNameAndGivesZero)
{
    const RangeCase& c = GetParam();
    // Filling with 0x11 makes every in-range byte nonzero, so a zero result shows the reader gave
    // up rather than decoding.
    buf.fill(0x11);
    EXPECT_EQ(c.read(reader), 0.0);
    const QString extra = c.hint ? BadDataHint : QString();
    const QString expected = QStringLiteral("\r\nV4.5.1 Function: ") + QLatin1String(c.procedure)
        + QStringLiteral("(), ") + extra + QStringLiteral("  (Subscript out of range) at 12/5/2026 3:27:54 AM");
    EXPECT_EQ(errors.logText(), expected);
}

// ParseNumberAtZero shows that index 0 is out of range too, so the readers' valid indexes start at
// 1.
const RangeCase RangeCases[] = {
    {"ParseNumberPastTheEnd", [](ReplyReader& r) { return r.ParseNumber(2046); }, "ParseNumber", true},
    {"ParseNumberAtZero", [](ReplyReader& r) { return r.ParseNumber(0); }, "ParseNumber", true},
    {"ParseNumber8PastTheEnd", [](ReplyReader& r) { return r.ParseNumber8(2042); }, "ParseNumber", true},
    {"ParseIntegerPastTheEnd", [](ReplyReader& r) { return double(r.ParseInteger(2048)); }, "ParseInteger", true},
    {"ParseMillionPastTheEnd", [](ReplyReader& r) { return r.ParseMillion(2046); }, "ParseMillion", false},
    {"ParseStringPastTheEnd",
     [](ReplyReader& r) { return double(r.ParseString(2047, 5).size()); }, "ParseString", false},
};

// The lambda names each instance after its case, so listings show which reader failed.
INSTANTIATE_TEST_SUITE_P(Readers, OutOfRange, ::testing::ValuesIn(RangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodecFixture, EncodeFloatOutOfRangeIsReportedAndWritesNothing)
{
    writer.EncodeFloat(1.0, 2046);
    // Index 2046 would run past 2048; the four bytes ending at 2048 stay zero, so nothing was
    // partly written.
    EXPECT_EQ(bytesAt(2045, 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("Function: EncodeFloat(),   (Subscript out of range)")));
}

// ---- text utilities ----

TEST(TextUtilities, PadLeftJustifyGivesExactlyTheWidth)
{
    // Shorter text is padded with spaces on the right, longer text is cut, and width 0 gives an
    // empty string.
    const struct { const char* in; int width; const char* out; } cases[] = {
        {"abc", 5, "abc  "}, {"abcdef", 4, "abcd"}, {"", 3, "   "}, {"abc", 3, "abc"}, {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadLeftJustify(QString::fromLatin1(c.in), c.width), QString::fromLatin1(c.out)) << c.in;
}

TEST(TextUtilities, StringFilterMakesTextSafeForCommaSeparatedFiles)
{
    // Double quotes become apostrophes and commas become semicolons, one for one, so the length
    // never changes.
    EXPECT_EQ(StringFilter(QStringLiteral("a\"b,c")), QStringLiteral("a'b;c"));
    EXPECT_EQ(StringFilter(QStringLiteral("\"\",,")), QStringLiteral("'';;"));
}

TEST(TextUtilities, CharCodeAndHexColour)
{
    // CharCode gives the code of the first character, and 0 for an empty string.
    EXPECT_EQ(CharCode(QStringLiteral("Abc")), 65);
    EXPECT_EQ(CharCode(QString()), 0);
    // The digits are read as RRGGBB and returned in decimal with red in the low byte: #00FF00
    // gives 0xFF00 = 65280 and 0000FF gives 0xFF0000 = 16711680; the leading '#' is optional.
    EXPECT_EQ(HexColourToRgb(QStringLiteral("#FF0000")), QStringLiteral("255"));
    EXPECT_EQ(HexColourToRgb(QStringLiteral("#00FF00")), QStringLiteral("65280"));
    EXPECT_EQ(HexColourToRgb(QStringLiteral("0000FF")), QStringLiteral("16711680"));
}

TEST(TextUtilities, GetStringTrimsAndFallsBackToTheDefault)
{
    // Whitespace-only, empty and cancelled answers all fall back to the default, which comes back
    // trimmed.
    const struct { std::optional<QString> answer; const char* result; } cases[] = {
        {QStringLiteral("  new name  "), "new name"},
        {QStringLiteral("   "), "old"},      // cleared field
        {QString(), "old"},
        {std::nullopt, "old"},               // cancelled
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.inputs.push_back(c.answer);
        dialogs.answerLater = true;   // the asking procedure waits; the caller goes on
        Task<QString> asked = GetString(dialogs, QStringLiteral("Name?"), QStringLiteral("Title"), QStringLiteral("  old "));
        // GetString has returned but its task is still pending, because the scripted dialog has
        // not answered yet.
        EXPECT_FALSE(asked.done());
        // finish drives the task to its end and yields its result.
        EXPECT_EQ(finish(std::move(asked)), QString::fromLatin1(c.result));
        ASSERT_EQ(dialogs.count(QStringLiteral("input")), 1);
        EXPECT_EQ(dialogs.last()->title, QStringLiteral("Title"));
        // The recorded dialog text joins the prompt and the offered default with '|'.
        EXPECT_EQ(dialogs.last()->text, QStringLiteral("Name?|old"));   // the default is offered trimmed
    }
}

}
