#pragma once

struct LivePortValues;
struct LiveCommand;

// What a sensor port can report at all. A live reply with a value outside
// these bounds (or not a finite number) is not a reading: it was read out of
// step with the box or garbled on the line, and is treated as a failed
// exchange. The bounds are wide on purpose: they let through every reading
// and every marker a sensor gives (-113, -123 and below for the
// concentration, 0 for an empty port, 1.0 for a sensor in air) and stop the
// values a misread reply produces (such as 2.75e33 degC or an IoR of 3.3e61).
namespace LiveReadingBounds {
constexpr double MaxPixelPosition = 1000;     // |PP|: the line sensor has 128 pixels
constexpr double MaxIoR = 10;                 // |IoR|, |IoR@20C|: liquids lie near 1.3 to 1.8 RIU
constexpr double MinTemperature = -273.15;    // degC
constexpr double MaxTemperature = 1000;       // degC
constexpr double MaxConcentration = 1e6;      // |Conc| in %, markers and extrapolated curves included

// Every value of one port that the command's layout carries lies within the bounds.
bool plausible(const LiveCommand& cmd, const LivePortValues& v);
}
