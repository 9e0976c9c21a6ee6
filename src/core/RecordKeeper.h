#pragma once
#include "core/Task.h"

// What the shell asks of the sensor-memory page: writing the record to the
// sensor now (the tab switch's "save changes now?"), and whether a memory
// load is under way. Without that page there is nothing to save.
class RecordKeeper {
public:
    virtual ~RecordKeeper() = default;
    // SaveInfoSub: true when the sensor confirmed the write.
    virtual Task<bool> SaveInfoSub() = 0;
    virtual bool loadPending() const = 0;
};
