#pragma once
#include <QString>

struct SensorState;

// Whether the record may be written to the sensor on `port`.
struct WriteVerdict {
    enum class Kind {
        Allowed,
        Refused,       // message says why; nothing may be sent
        AskReplace,    // the sensor holds a memory this program cannot read:
                       // only the user's explicit choice replaces it
    };
    Kind kind = Kind::Refused;
    QString message;
    int format = 0;    // AskReplace: the format of the memory that would go
};

// The rules every memory write obeys:
// - the record belongs to `port` and came from that port's sensor, was
//   initialised for it or was read from a file for it; a record of nothing,
//   or of another port, is never written;
// - a new head (format 30/35) or an image of no known format is initialised
//   first;
// - a sensor known to hold format 101 or 201, or whose record stands for
//   such a memory, is replaced only by explicit choice.
WriteVerdict writeVerdict(const SensorState& sensor, int port);

// A format this program reads as "kept, not readable": 101 and 201.
bool unreadableFormat(int format);
