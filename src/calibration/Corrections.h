#pragma once
#include <optional>

// The field corrections of a calibrated sensor, computed from one reading.
// The saved values are what the sensor already applies to its readings,
// which is why each new value starts from them. Each throws RuntimeFailure
// (Overflow) when its result would not be a finite number.
namespace Corrections {

// The IoR@20 a sensor reports in air (no edge).
inline constexpr double AirReading = 1.0;
// The uncorrected IoR@20 reading the slope command gives in air.
inline constexpr double SlopeAirReading = 1.013;
// The IoR@20 the slope factor turns about (water).
inline constexpr double SlopePivot = 1.333;
// The reference of DI water.
inline constexpr double DIWater = 1.333;

// New rezero offset: saved + (reading - reference); nothing for a sensor in
// air (a reading of exactly 1.0).
std::optional<double> rezeroOffset(double saved, double reading, double reference);

// New titration adjustment: saved + (sensor's concentration - titrated).
double titrationAdjust(double saved, double sensorConc, double titrated);

// New slope factor (expected - 1.333) / (reading - 1.333).
struct Slope {
    enum class Kind {
        Changed,     // factor holds the new value
        InAir,       // the air reading: nothing changes
        Unusable,    // the reading gives no finite, positive factor
    };
    Kind kind = Kind::Unusable;
    double factor = 0;
};
Slope slopeFactor(double expected, double reading);

}
