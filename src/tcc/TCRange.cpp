/*
 * Chooses the selected range of points from a time window, a zoom box or all points, and sets the
 * plot bounds from one field over that range. setRange does the writing and keeps RangeCount and
 * the range times consistent with RangeStart and RangeEnd. It checks nothing, so its callers pass
 * only indexes of existing points.
 */
#include "tcc/TCRange.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include <algorithm>
#include <stdexcept>

namespace {

void setRange(TCState& s, int first, int last)
{
    s.RangeStart = first;
    s.RangeEnd = last;
    s.RangeCount = last - first + 1;
    s.RangeFirstTime = s.Points[static_cast<size_t>(first)].TimeSec;
    s.RangeLastTime = s.Points[static_cast<size_t>(last)].TimeSec;
}

}

double TCPoint::*quantityField(int quantity)
{
    switch (quantity) {
    case 0: return &TCPoint::Conc;
    case 1: return &TCPoint::IoR20C;
    case 2: return &TCPoint::FTemp;
    case 3: return &TCPoint::STemp;
    case 4: return &TCPoint::PP;
    case 5: return &TCPoint::IoR;
    default: return nullptr;
    }
}

void selectAllPoints(TCState& s)
{
    // An empty state gets the range 1..1 with times 0 without touching Points[1], which need not
    // exist.
    if (s.PointCount < 1) {
        s.RangeStart = s.RangeEnd = s.RangeCount = 1;
        s.RangeFirstTime = s.RangeLastTime = 0;
        return;
    }
    setRange(s, 1, s.PointCount);
}

bool selectTimeWindow(TCState& s, double from, double to)
{
    const double lo = std::min(from, to), hi = std::max(from, to);
    int first = 0, last = 0;
    // The range is contiguous, running from the first to the last point inside the window and
    // taking along any point between them that lies outside. For example, times 0, 10, 20, 30 with
    // a window from 25 to 5 select points 2..3. Index 0 can mean none found because points start
    // at 1.
    for (int i = 1; i <= s.PointCount; ++i) {
        const double t = s.Points[static_cast<size_t>(i)].TimeSec;
        if (t >= lo && t <= hi) {
            if (first == 0)
                first = i;
            last = i;
        }
    }
    if (first == 0)
        return false;
    setRange(s, first, last);
    return true;
}

bool DetermineIoRBounds(TCState& s, double left, double width, int quantity, ErrorReporter& errors)
{
    try {
        double TCPoint::*field = quantityField(quantity);
        if (!field)
            throw std::out_of_range("quantity");
        // IoR is restored for all points, not only for the range, before the window is chosen.
        for (int i = 1; i <= s.PointCount; ++i) {
            TCPoint& p = s.Points.at(static_cast<size_t>(i));
            p.IoR = p.IoRSaved;
        }
        if (!selectTimeWindow(s, left, left + width))
            selectAllPoints(s);
        // Because the bounds start at 10 and 0, IoRMin is never above 10 and IoRMax never below 0.
        // With no points they stay 10 and 0.
        double lo = 10.0, hi = 0.0;
        for (int i = s.RangeStart; i <= s.RangeEnd && i <= s.PointCount; ++i) {
            const double v = s.Points[static_cast<size_t>(i)].*field;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        s.IoRMin = lo;
        s.IoRMax = hi;
        return true;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("DetermineIoRBounds"), describeFailure(e));
        return false;
    }
}

bool selectZoomBox(TCState& s, double x1, double y1, double x2, double y2, bool byTemperature)
{
    const double xlo = std::min(x1, x2), xhi = std::max(x1, x2);
    const double ylo = std::min(y1, y2), yhi = std::max(y1, y2);
    int first = 0, last = 0;
    for (int i = 1; i <= s.PointCount; ++i) {
        const TCPoint& p = s.Points[static_cast<size_t>(i)];
        const double x = byTemperature ? p.FTemp : p.TimeSec;
        if (x >= xlo && x <= xhi && p.IoR >= ylo && p.IoR <= yhi) {
            if (first == 0)
                first = i;
            last = i;
        }
    }
    if (first == 0)
        return false;
    if (byTemperature)
        setRange(s, first, last);
    else
        selectTimeWindow(s, xlo, xhi);
    return true;
}
