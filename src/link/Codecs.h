#pragma once
#include "core/Task.h"
#include <QString>
#include <cstdint>

class ByteBuffer;
class ErrorReporter;
class Dialogs;

// Number forms of the box and the sensor memory (little-endian throughout):
// 4-byte decimal float (24-bit mantissa, sign and exponent byte, 7 digits),
// 8-byte decimal float, 2-byte unsigned integer, 4-byte millionths, text.

double FloatDecode(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
double Float64Decode(const uint8_t b[8]);
// The four bytes EncodeFloat writes for `value` (tests, the simulator).
void FloatEncodeBytes(double value, uint8_t out[4]);
// The value the 4-byte form holds for `value` (encoded, then decoded): what a
// sensor keeps of a coefficient written to it. Throws as FloatEncodeBytes.
double FloatAsStored(double value);
// The eight bytes of the 8-byte form for `value` (14 significant digits).
// Both encoders throw RuntimeFailure (Overflow) for an infinite or NaN value
// and for one whose decimal exponent is beyond the format's 63 (1e70, 3e-66).
void Float64EncodeBytes(double value, uint8_t out[8]);

// Readers of the reply buffer. Positions are 1-based.
class ReplyReader {
public:
    ReplyReader(const ByteBuffer& reply, ErrorReporter& errors) : buf_(reply), errors_(errors) {}

    double ParseNumber(int i);
    double ParseNumber8(int i);
    int ParseInteger(int i);
    double ParseMillion(int i);
    QString ParseString(int start, int length);

private:
    const ByteBuffer& buf_;
    ErrorReporter& errors_;
};

// Writers of the sensor memory image. EncodeString, EncodeInteger and
// EncodeMillion throw std::out_of_range for a position outside the image
// (the caller reports it); EncodeFloat reports its own failures, writes
// nothing then, and counts them so that the caller can fail its operation.
class MemoryWriter {
public:
    MemoryWriter(ByteBuffer& memory, ErrorReporter& errors) : buf_(memory), errors_(errors) {}

    void EncodeFloat(double value, int i);
    void EncodeString(const QString& text, int n, int i);
    void EncodeInteger(int value, int i);
    void EncodeMillion(double value, int i);

    // EncodeFloat calls that failed so far, and the description of the last.
    int failures() const { return failures_; }
    const QString& lastFailure() const { return lastFailure_; }

private:
    ByteBuffer& buf_;
    ErrorReporter& errors_;
    int failures_ = 0;
    QString lastFailure_;
};

// Text utilities
// `text` with every control character (C0, DEL, C1) as a blank: texts the box
// sends are shown and written into files, where a line break or tab in them
// would break a line or a field.
QString blankControlCharacters(const QString& text);
QString PadLeftJustify(const QString& text, int width);
QString StringFilter(const QString& text);
int CharCode(const QString& text);
QString HexColourToRgb(const QString& text);
// Asks for one line of text; the trimmed answer, or the trimmed default when
// the answer is empty or the dialog is cancelled. A procedure: only the
// caller waits for the answer.
Task<QString> GetString(Dialogs& dialogs, QString prompt, QString title, QString defaultText);
// A text as single-byte codes (Latin-1; characters beyond become '?').
QByteArray toSingleByte(const QString& text);
