#pragma once
#include <QStringList>

struct IDChip;
class ByteBuffer;

// What a format-102 image holds outside its layout or its forms, found after
// the record was decoded from it (the decode reads what the layout allows):
// numbers outside their forms, a factory curve far outside any curve on the
// pixel array, a tag entry of length 0 (which ends the tagged area early)
// and a tagged area that does not end within its bytes. Empty when the image
// is as this program writes one.
QStringList imageNotes(const IDChip& decoded, const ByteBuffer& image);

namespace ImageLimits {
// A factory curve gives an IoR inside this band at every pixel of the array;
// one outside it is no curve of any fluid.
inline constexpr double FarIoRLow = 0.5;
inline constexpr double FarIoRHigh = 2.5;
}
