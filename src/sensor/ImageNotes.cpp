#include "sensor/ImageNotes.h"
#include "core/ByteBuffer.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipLayout.h"
#include "sensor/RecordCheck.h"
#include "sensor/SensorTexts.h"
#include <cmath>

namespace {

using namespace IDChipLayout;

// The first pixel where the factory curve leaves the band of any fluid.
void checkFactoryCurve(const IDChip& c, QStringList& notes)
{
    const auto& k = c.FactoryCoeff;
    for (int pixel = 1; pixel <= IDChip::AirPoints; ++pixel) {
        const double pp = pixel;
        const double ior = ((k[3] * pp + k[2]) * pp + k[1]) * pp + k[0];
        if (!(ior >= ImageLimits::FarIoRLow && ior <= ImageLimits::FarIoRHigh)) {
            notes << SensorText::farCurve(ior, pixel);
            return;
        }
    }
}

// Walks the tagged area as the decoder does, noting where it ends early or
// does not end within its bytes.
void checkTagArea(const ByteBuffer& img, QStringList& notes)
{
    int p = PosTagArea;
    while (p <= EndTagArea) {
        const int tag = img(p);
        if (tag == 0)
            return;
        int length = 0;
        if (tag > LastKnownTag) {
            length = img(p + 1);
            if (length == 0) {
                notes << SensorText::tagLengthZero(tag, p);
                return;
            }
            if (length < 2)
                return;   // the decoder refuses such an image
        } else {
            length = TagLength[tag];
        }
        p += length;
    }
    notes << SensorText::tagAreaNotEnded(PosTagArea, EndTagArea);
}

}

QStringList imageNotes(const IDChip& decoded, const ByteBuffer& image)
{
    QStringList notes = recordProblems(decoded);
    checkFactoryCurve(decoded, notes);
    checkTagArea(image, notes);
    return notes;
}
