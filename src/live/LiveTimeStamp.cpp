/*
 * Gives each live data slot a millisecond stamp counted from the first point, adding tick-count
 * differences to the previous stamp. Once slot 50 is stamped, it learns the usual spacing of
 * points.
 */
#include "live/LiveTimeStamp.h"
#include "live/LiveBuffers.h"
#include <cmath>
#include <cstdlib>

namespace LiveTimeStamp {

long long stamp(LiveData& live, int index, long long now)
{
    long long t = 0;
    if (live.FirstTick == 0) {
        live.FirstTick = now;
        live.LastTick = now;
        live.CommGap = false;
        live.TypicalInterval = DefaultInterval;
    } else {
        const long long d = now - live.LastTick;
        // A jump this large with no gap before it adds the learned interval instead. For example,
        // a 700000 ms jump after 1300 ms points moves the stamp on by only 1300.
        if (std::llabs(d) < JumpLimitMs || live.CommGap) {
            t = live.LastTime + d;
            live.CommGap = false;
        } else {
            t = live.LastTime
                + (live.TypicalInterval > MinPlausibleInterval ? live.TypicalInterval : DefaultInterval);
        }
    }
    live.Data.Time.at(static_cast<size_t>(index)) = t;
    live.LastTime = t;
    live.LastTick = now;
    if (index == MeasuredAt) {
        const double span = double(live.Data.Time.at(MeasuredAt) - live.Data.Time.at(FirstMeasured));
        // The span of slots 11..50 is divided by 40, so a span of 52000 ms gives 1300.
        live.TypicalInterval = static_cast<int>(std::llround(span / (MeasuredAt - FirstMeasured + 1)));
    }
    return t;
}

}
