/*
 * Fills the wizard's points from one port of the live graph ring buffer or from plain arrays. The
 * points are numbered 1..PointCount in time order, and all of them are selected. Each point keeps
 * a copy of its IoR in IoRSaved so the working IoR can be restored later. Both paths empty the
 * state on failure, so a caller is not left with a partly filled set of points.
 */
#include "tcc/TCPointCollection.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "live/LiveBuffers.h"
#include <limits>
#include <stdexcept>

namespace {

// With no points, the range falls back to 1..1 with times 0 rather than reading a point that does
// not exist.
void selectAll(TCState& s)
{
    s.RangeStart = 1;
    s.RangeEnd = s.PointCount > 0 ? s.PointCount : 1;
    s.RangeCount = s.RangeEnd - s.RangeStart + 1;
    s.RangeFirstTime = s.PointCount > 0 ? s.Points[1].TimeSec : 0;
    s.RangeLastTime = s.PointCount > 0 ? s.Points[static_cast<size_t>(s.PointCount)].TimeSec : 0;
}

void assign(TCState& s, const RingBuffer& g, int port, int b, int r)
{
    // Port and record are checked here. A buffer index outside the port's series or the ring's
    // time arrays makes at() throw out_of_range instead.
    if (port < 1 || port > 4 || r < 1 || r > s.PointCount)
        throw std::out_of_range("record");
    const PortSeries& ps = g.Ports[static_cast<size_t>(port)];
    const auto bi = static_cast<size_t>(b);
    TCPoint& p = s.Points.at(static_cast<size_t>(r));
    p.Conc = ps.Conc.at(bi);
    p.FTemp = ps.FTemp.at(bi);
    p.STemp = ps.STemp.at(bi);
    p.PP = ps.PP.at(bi);
    p.IoR = ps.IoR.at(bi);
    p.IoRSaved = p.IoR;
    p.IoR20C = ps.IoR20C.at(bi);
    // The ring's time is divided by 1000 to give TimeSec, e.g. 2500 becomes 2.5.
    p.TimeSec = static_cast<double>(g.Time.at(bi)) / 1000.0;
    p.TimeStr = g.TimeStr.at(bi);
    p.DateStr = g.DateStr.at(bi);
}

}

bool AssignTCpoint(TCState& state, const RingBuffer& graph, int port, int bufferIndex, int recordIndex,
                   ErrorReporter& errors)
{
    try {
        assign(state, graph, port, bufferIndex, recordIndex);
        return true;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("AssignTCpoint"), describeFailure(e));
        return false;
    }
}

bool CollectData(TCState& state, const LiveData& live, int port, ErrorReporter& errors)
{
    try {
        const RingBuffer& g = live.Graph;
        // Clearing first means even a rejected port leaves the state empty. The capacity reserves
        // room for every buffered point.
        state.clear(g.count());
        if (port < 1 || port > 4)
            throw std::out_of_range("port");
        // Oldest to newest; a wrapped ring whose tail is back at 1 is simply 1..size.
        state.PointCount = g.count();
        state.Points.resize(static_cast<size_t>(state.PointCount) + 1);
        int r = 0;
        bool ok = true;
        // Records are numbered 1, 2, ... in the ring's order. After the first failed copy the
        // remaining entries are skipped, and AssignTCpoint has already reported that failure.
        g.forEachOrdered([&](int b) {
            if (ok)
                ok = AssignTCpoint(state, g, port, b, ++r, errors);
        });
        // A traversal that visits fewer points than count() leaves r short and is rejected here.
        // One that visits more fails in assign, because r then exceeds PointCount.
        if (!ok || r != state.PointCount) {
            state.clear();
            return false;
        }
        selectAll(state);
        return true;
    } catch (const std::exception& e) {
        state.clear();
        errors.report(QStringLiteral("CollectData"), describeFailure(e));
        return false;
    }
}

bool CollectData(TCState& state, const TCSeries& s, ErrorReporter& errors)
{
    try {
        const size_t n = s.TimeSec.size();
        for (const auto* v : {&s.Conc, &s.FTemp, &s.STemp, &s.PP, &s.IoR, &s.IoR20C})
            if (v->size() != n)
                throw std::out_of_range("series length");
        if ((!s.TimeStr.empty() && s.TimeStr.size() != n) || (!s.DateStr.empty() && s.DateStr.size() != n))
            throw std::out_of_range("text length");
        // n is capped so that both n and the index of the last point fit in an int.
        if (n > static_cast<size_t>(std::numeric_limits<int>::max() - 1))
            throw RuntimeFailure(RuntimeError::Overflow);
        state.clear(static_cast<int>(n));
        state.Points.resize(n + 1);
        for (size_t k = 0; k < n; ++k) {
            // Array element k becomes point k + 1, since element 0 of Points is unused.
            TCPoint& p = state.Points[k + 1];
            p.TimeSec = s.TimeSec[k];
            p.Conc = s.Conc[k];
            p.FTemp = s.FTemp[k];
            p.STemp = s.STemp[k];
            p.PP = s.PP[k];
            p.IoR = s.IoR[k];
            p.IoRSaved = p.IoR;
            p.IoR20C = s.IoR20C[k];
            if (!s.TimeStr.empty())
                p.TimeStr = s.TimeStr[k];
            if (!s.DateStr.empty())
                p.DateStr = s.DateStr[k];
        }
        // PointCount is set only after every point is filled.
        state.PointCount = static_cast<int>(n);
        selectAll(state);
        return true;
    } catch (const std::exception& e) {
        state.clear();
        errors.report(QStringLiteral("CollectData"), describeFailure(e));
        return false;
    }
}
