/*
 * Parses a TIR reply buffer into a TIRCurveData. A ReplyReader tied to the ErrorReporter reads
 * each pixel's curve value and raw count at fixed strides. The first derivative is then computed
 * from the finished curve. The scalar fields follow, and the serial is trimmed last.
 */
#include "tir/TIRReply.h"
#include "core/ByteBuffer.h"
#include "core/RuntimeErrors.h"
#include "link/Codecs.h"
#include "tir/FirstDerivative.h"
#include <limits>

namespace TIRReply {
namespace {
// Narrows a parsed integer to int16_t; a value above 32767, such as 40000, throws RuntimeFailure
// Overflow instead of wrapping to a negative number.
int16_t signed16(int value)
{
    if (value > std::numeric_limits<int16_t>::max())
        throw RuntimeFailure(RuntimeError::Overflow);
    return static_cast<int16_t>(value);
}
}

TIRCurveData read(const ByteBuffer& reply, ErrorReporter& errors)
{
    ReplyReader r(reply, errors);
    TIRCurveData t;
    for (int i = 1; i <= TIRCurveData::Pixels; ++i) {
        // Pixel i sits 4*(i-1) bytes past CurveAt and 2*(i-1) past RawAt: curve pixel 128 starts
        // at byte 509, raw pixel 128 at byte 767.
        t.TIRcurve[i] = r.ParseNumber(CurveAt + 4 * (i - 1));
        t.RawData[i] = r.ParseInteger(RawAt + 2 * (i - 1));
    }
    // Must follow the loop, since the derivative needs every curve value.
    t.FstDeriv = FirstDerivative::of(t.TIRcurve);
    t.PixelPos = r.ParseNumber(PixelPosAt);
    t.FluidTemp = r.ParseNumber(FluidTempAt);
    t.SensorTemp = r.ParseNumber(SensorTempAt);
    t.LedCode = signed16(r.ParseInteger(LedCodeAt));
    t.IntTime = signed16(r.ParseInteger(IntTimeAt));
    t.MemStatus = signed16(r.ParseInteger(MemStatusAt));
    t.TIRSerial = trimmedField(r.ParseString(SerialAt, SerialChars));
    return t;
}
}
