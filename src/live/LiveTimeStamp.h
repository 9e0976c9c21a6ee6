#pragma once

struct LiveData;

// Time stamping of live points: milliseconds since the first point, built
// from differences of the tick counter so that a wall-clock change never
// shows in the data.
namespace LiveTimeStamp {
// A tick jump this long or longer between two good points (without a
// communication gap before it) counts as a stall of the counter, not as time.
constexpr long long JumpLimitMs = 600000;
constexpr int DefaultInterval = 1300;
constexpr int MinPlausibleInterval = 100;
// TypicalInterval is measured over the points FirstMeasured..MeasuredAt.
constexpr int FirstMeasured = 11;
constexpr int MeasuredAt = 50;

// Gives data slot `index` its time stamp for tick count `now`, updates
// FirstTick, LastTick, LastTime, CommGap and (at slot 50) TypicalInterval.
// Returns the stamp.
long long stamp(LiveData& live, int index, long long now);
}
