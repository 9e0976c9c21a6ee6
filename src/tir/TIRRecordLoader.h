#pragma once
#include "core/PageContext.h"
#include "core/Task.h"
#include "sensor/IDChip.h"
#include <functional>
#include <optional>

struct SensorState;
class SensorPortChoice;

// The sensor record TIR work needs (the air reference in a TIR log's header,
// the identity of an intensity test), read from the sensor right before,
// so that the box has just addressed that port.
//
// With the sensor-memory page, its LoadInfoSub loads the record of the
// port chosen in SensorSelect, and that record is used. Without it, the
// memory of the port is read and decoded for this use only; the program's
// record is left alone.
class TIRRecordLoader {
public:
    TIRRecordLoader(const PageContext& context, SensorState& sensor) : context_(context), sensor_(sensor) {}

    // LoadInfoSub of the sensor-memory page: loads the port chosen in SensorSelect.
    void setLoadInfoSub(std::function<Task<bool>()> load) { loadInfoSub_ = std::move(load); }
    // The sensor page's port choice (SensorSelect); without it nothing is chosen.
    void setSensorPorts(SensorPortChoice* ports) { ports_ = ports; }
    bool canLoad() const { return static_cast<bool>(loadInfoSub_); }

    // Chooses `port` in SensorSelect (when `selectPort`) and reads its
    // memory. A record with unsaved changes is only given up after the user
    // agrees; nothing when the user kept it (nothing was chosen or read).
    // A memory that cannot be read gives a record with its defaults. The
    // question is asked without the link; the link is held for the read only.
    Task<std::optional<IDChip>> load(int port, bool selectPort);

private:
    Task<IDChip> readForThisUse(int port);

    PageContext context_;
    SensorState& sensor_;
    std::function<Task<bool>()> loadInfoSub_;
    SensorPortChoice* ports_ = nullptr;
};
