/*
 * Checks one port's reply values against the fixed bounds; a value that is NaN or infinite fails
 * every check, so a garbled reply never counts as a reading.
 */
#include "live/LiveReadingBounds.h"
#include "live/LiveCommand.h"
#include <cmath>

namespace LiveReadingBounds {
namespace {
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool pixel(double v) { return within(v, -MaxPixelPosition, MaxPixelPosition); }
bool ior(double v) { return within(v, -MaxIoR, MaxIoR); }
bool temperature(double v) { return within(v, MinTemperature, MaxTemperature); }
bool concentration(double v) { return within(v, -MaxConcentration, MaxConcentration); }
}

bool plausible(const LiveCommand& cmd, const LivePortValues& v)
{
    const bool averaged = pixel(v.PP) && ior(v.IoR) && temperature(v.FTemp) && temperature(v.STemp)
        && ior(v.IoR20C) && concentration(v.Conc);
    // The unaveraged values are checked only when the averaged ones pass and the command's layout
    // carries them; otherwise the averaged result is the answer.
    if (!averaged || !cmd.hasUnaveraged())
        return averaged;
    return pixel(v.PPU) && ior(v.IoRU) && temperature(v.FTempU) && ior(v.IoR20CU) && concentration(v.ConcU);
}
}
