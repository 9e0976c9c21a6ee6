#pragma once
#include "core/ByteBuffer.h"
#include "sensor/IDChip.h"

// The sensor record of the port chosen in SensorSelect, its raw memory image
// and the mark of edits not yet written to the sensor.
struct SensorState {
    ByteBuffer SensorMemory;
    IDChip Sensor;
    bool DataChanged = false;
};
