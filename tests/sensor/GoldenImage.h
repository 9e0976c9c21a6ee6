#pragma once
#include "core/ByteBuffer.h"

// A complete sensor memory image of layout 102, written down once by hand
// from the layout table (every field away from its default, every tag,
// packed factory and chemical points up to the form's limits, one entry of
// an unknown tag), not produced by the encoder. Its encode stamp is that of
// SensorImages::encodeTime() in the US locale.
namespace GoldenImage {
ByteBuffer image();
}
