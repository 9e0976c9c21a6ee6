// The 2048-byte sensor memory image, read as LoadInfoSub reads it: by the
// layout its format byte names. A decoded record is encoded again.
#include "FuzzTargets.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/IDChipLayout.h"
#include <QDateTime>
#include <algorithm>

// The older layout LoadInfoSub reads as layout 35.
constexpr int OldFormat30 = 30;

int fuzzSensorImage(const uint8_t* data, size_t size)
{
    ByteBuffer image;
    std::copy(data, data + std::min(size, size_t(ByteBuffer::Size)), image.data());
    const int format = image(IDChipLayout::PosFormatCode);
    if (format != IDChipLayout::Format102 && format != IDChipLayout::Format35 && format != OldFormat30)
        return 0;
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    IDChip chip;
    ByteBuffer scratch;
    const bool decoded =
        IDChipDecode(chip, image, scratch, format == IDChipLayout::Format102 ? format : IDChipLayout::Format35, errors);
    fuzzExpect(decoded || !errors.logText().isEmpty() || format != IDChipLayout::Format102, "sensor-image",
               "an image refused is reported");
    if (decoded && format == IDChipLayout::Format102) {
        ByteBuffer again;
        IDChipEncode(chip, again, errors, QDateTime(QDate(2026, 12, 5), QTime(3, 27)));
    }
    return decoded ? 1 : 0;
}
