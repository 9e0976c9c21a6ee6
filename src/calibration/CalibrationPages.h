#pragma once

struct PageContext;
struct SensorState;
class CalibrationSubsystem;
class CalibrationTabs;
class SensorMemoryController;
class QWidget;

// Puts the calibration pages into the sensor page's calibration tab strip:
// "Chemical Calibration", "Factory Calibration" and "Multiple Sensors", and
// gives the sensor page the curves it refits before every write. `owner`
// (the sensor page) owns the logic; the curve window opens over the main
// window.
namespace CalibrationPages {
CalibrationSubsystem* create(const PageContext& context, SensorState& sensor, SensorMemoryController& memory,
                             CalibrationTabs& tabs, QWidget* owner);
}
