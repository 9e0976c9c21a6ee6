#pragma once
#include "core/PageContext.h"
#include <functional>

struct SensorState;

// Loads a sensor's memory into the sensor record for TIR work (the header of
// a TIR log, the identity of an intensity test), through the sensor-memory
// page's LoadInfoSub when the program has that page. Without it the record
// is used as it stands.
class TIRRecordLoader {
public:
    TIRRecordLoader(const PageContext& context, SensorState& sensor) : context_(context), sensor_(sensor) {}

    // LoadInfoSub of the sensor-memory page: loads the port chosen in SensorSelect.
    void setLoadInfoSub(std::function<bool()> load) { loadInfoSub_ = std::move(load); }
    bool canLoad() const { return static_cast<bool>(loadInfoSub_); }

    // Chooses `port` in SensorSelect (when `selectPort`) and loads its
    // memory. A record with unsaved changes is only given up after the user
    // agrees; false when the user kept it (nothing was chosen or loaded).
    bool load(int port, bool selectPort);

private:
    PageContext context_;
    SensorState& sensor_;
    std::function<bool()> loadInfoSub_;
};
