#pragma once
#include "tir/TIRState.h"

class ByteBuffer;
class ErrorReporter;

// The reply of the TIR command (834 bytes, 1-based positions): 128 curve
// values (4-byte floats from byte 1), 128 raw counts (2-byte integers from
// byte 513), pixel position, fluid and sensor temperature (769, 773, 777),
// LED code, integration time and memory status (781, 783, 785), and a
// 40-character serial number from byte 795.
namespace TIRReply {
constexpr int CurveAt = 1;
constexpr int RawAt = 513;
constexpr int PixelPosAt = 769;
constexpr int FluidTempAt = 773;
constexpr int SensorTempAt = 777;
constexpr int LedCodeAt = 781;
constexpr int IntTimeAt = 783;
constexpr int MemStatusAt = 785;
constexpr int SerialAt = 795;
constexpr int SerialChars = 40;

// A fresh curve read from `reply`, its first derivative computed; the
// serial number without surrounding blanks (NUL counts as a blank).
// Throws RuntimeFailure (Overflow) for a 16-bit field above 32767.
TIRCurveData read(const ByteBuffer& reply, ErrorReporter& errors);
}
