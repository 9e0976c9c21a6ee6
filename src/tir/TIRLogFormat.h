#pragma once
#include "tir/TIRState.h"
#include <QString>
#include <array>

struct IDChip;

// Lines of the TIR log (CSV, appended) and of the intensity-test file.
namespace TIRLogFormat {
constexpr int Bands = 8;     // intensity test: pixel bands j = 1..8
constexpr int Levels = 10;   // ... at LED levels i = 1..10
// M[j][i], 1-based (index 0 unused).
using IntensityMatrix = std::array<std::array<int, Levels + 1>, Bands + 1>;

// "AirRef" and the 128 air-reference counts of the record, each after `sep`.
QString headerLine(const IDChip& record, const QString& sep);

// One logged curve, every field after `sep`: the time of day, the port tab
// index (0..3), pixel position, fluid and sensor temperature, LED code,
// brightness and the 128 TIRcurve values.
QString dataLine(const TIRCurveData& t, int portTab, const QString& timeOfDay, const QString& sep);

// The sensor's identity in the intensity file: its head number, or its
// serial number when that is blank.
QString sensorIdentity(const IDChip& record);

// One intensity-test run: identity, date, time, then M(j, i) for j = 1..8
// and, within each, i = 1..10, every field after ", ".
QString intensityLine(const IDChip& record, const QString& date, const QString& time, const IntensityMatrix& m);
}
