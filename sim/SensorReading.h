#pragma once
#include <QByteArray>
#include <array>

// What a sensor port reports, in the units of the live data: pixel position,
// IoR at process temperature, fluid and sensor temperature (°C), IoR
// compensated to 20 °C, concentration (%).
struct SensorReading {
    double pp = 0, ior = 0, ftemp = 0, stemp = 0, ior20 = 0, conc = 0;
};

struct PortReadings {
    SensorReading averaged;
    SensorReading unaveraged;
};

namespace SensorSignal {
// A sensor that sees no edge (in air) reports these.
inline constexpr double AirPixel = 1.0;
inline constexpr double AirIoR = 1.0;
inline constexpr double AirConcentration = -125.0;
// The slope reading of a sensor in air: the program leaves the slope factor alone.
inline constexpr double AirSlopeReading = 1.013;
// Concentration of a sensor set to show IoR only. Below -123.4499, so that
// both live-data forms mark the port as showing IoR.
inline constexpr double NoConcentration = -123.5;
inline constexpr double AmbientTemp = 22.5;
}

// One TIR light curve of a port (pixels 1..128, element 0 unused).
struct TirSnapshot {
    std::array<double, 129> curve{};
    std::array<int, 129> raw{};
    double pixelPos = 0, fluidTemp = 0, sensorTemp = 0;
    int ledCode = 0, intTime = 0, memStatus = 0;
    QByteArray serial;   // 40 characters
};

// The two curves of an initialisation (pixels 1..128).
struct InitReadings {
    std::array<int, 129> airRef{};    // counts with the LED on
    std::array<int, 129> airRef2{};   // counts with the LED off
};

// LED intensity test: mean raw counts of pixel band j (1..8, 16 pixels each)
// at LED level i (1..10 tenths of the present drive): table[j][i].
using IntensityTable = std::array<std::array<int, 11>, 9>;
