/*
 * Decides whether a record may be written to a port's sensor. A port with no record, or one still
 * needing initialisation, is refused with a message. A known format of 101 or 201, or an
 * unreadable source, asks for explicit replacement; everything else is allowed.
 */
#include "sensor/WriteGuard.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"

bool unreadableFormat(int format) { return format == 101 || format == 201; }

WriteVerdict writeVerdict(const SensorState& s, int port)
{
    WriteVerdict v;
    if (!s.recordOf(port)) {
        v.message = SensorText::nothingForPort(port);
        return v;
    }
    if (s.Source == RecordSource::NeedsInit) {
        v.message = SensorText::initFirst(port);
        return v;
    }
    const int known = s.knownFormat(port);
    if (unreadableFormat(known) || s.Source == RecordSource::Unreadable) {
        v.kind = WriteVerdict::Kind::AskReplace;
        // A known format of 0 falls back to the record's image format for the message.
        v.format = known != 0 ? known : s.ImageFormat;
        return v;
    }
    v.kind = WriteVerdict::Kind::Allowed;
    return v;
}
