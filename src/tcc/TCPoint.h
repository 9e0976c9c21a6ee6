#pragma once
#include <QString>
#include <vector>

// One recorded point of the port the wizard works on.
struct TCPoint {
    double Conc = 0;       // %
    double FTemp = 0;      // fluid temperature, degrees C
    double STemp = 0;      // sensor temperature, degrees C
    double PP = 0;         // pixel position
    double IoR = 0;        // IoR at process temperature (working copy)
    double IoRSaved = 0;   // IoR as collected (restores IoR)
    double IoR20C = 0;     // IoR compensated by the sensor itself
    double TimeSec = 0;    // seconds since time zero
    QString TimeStr;       // wall-clock time
    QString DateStr;       // wall-clock date
    double CIoR = 0;       // IoR compensated with the trial coefficients
    double QuadTerm = 0;   // (FTemp - 20)^2
    double RateTerm = 0;   // fluid-temperature rate term, 0 while it is off
};

// The trial coefficients, in the order the compensation takes them.
struct TCCoefficients {
    double FTCC1 = 0;
    double STCC1 = 0;
    double FTCC2 = 0;
    double FTCC3 = 0;
};

// The wizard's points and selected range. Points[1..PointCount] hold the
// points in time order; element 0 is unused.
struct TCState {
    std::vector<TCPoint> Points = std::vector<TCPoint>(1);
    int PointCount = 0;
    int RangeStart = 1;            // selected time range, inclusive
    int RangeEnd = 1;
    int RangeCount = 1;            // RangeEnd - RangeStart + 1
    double RangeFirstTime = 0;     // TimeSec of RangeStart and RangeEnd
    double RangeLastTime = 0;
    bool DerivOn = true;           // the rate term is in use
    double IoRMin = 10;            // plot bounds
    double IoRMax = 0;
    bool Busy = false;             // a search is writing its result

    // Empties the points (PointCount 0) and keeps room for `capacity` of them.
    void clear(int capacity = 0)
    {
        Points.assign(1, TCPoint());
        Points.reserve(static_cast<size_t>(capacity) + 1);
        PointCount = 0;
        RangeStart = RangeEnd = RangeCount = 1;
        RangeFirstTime = RangeLastTime = 0;
    }
    // The selected range is a run of existing points.
    bool rangeValid() const
    {
        return PointCount > 0 && RangeStart >= 1 && RangeStart <= RangeEnd && RangeEnd <= PointCount;
    }
};
