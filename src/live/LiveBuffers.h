#pragma once
#include <QString>
#include <array>
#include <vector>

// The eleven value series of one port, each indexed 1..BufferSize.
struct PortSeries {
    std::vector<double> Conc, IoR20C, FTemp, STemp, PP, IoR;      // averaged
    std::vector<double> ConcU, IoR20CU, FTempU, PPU, IoRU;        // unaveraged (firmware 341+)

    // Quantity in the order of the graph's quantity tabs:
    // 0 Conc, 1 IoR20C, 2 FTemp, 3 STemp, 4 PP, 5 IoR. nullptr outside 0..5.
    std::vector<double>* quantity(int q);
    const std::vector<double>* quantity(int q) const;
};

// One ring buffer of live points for all four ports (records 1..4).
struct RingBuffer {
    std::array<PortSeries, 5> Ports;    // index 1..4 used
    std::vector<long long> Time;        // ms since time zero
    std::vector<QString> TimeStr;       // "hh:mm:ss"
    std::vector<QString> DateStr;       // short date
    int Head = 0;                       // newest point, 0 = empty
    int Tail = 1;                       // oldest point
    bool Wrapped = false;

    // Sizes every used array to 1..bufferSize (zeros) and empties the ring.
    // Without `withUnaveraged` the five unaveraged series stay empty.
    void reset(int bufferSize, bool withUnaveraged);
    // Moves Head one step on (wrapping); returns true when it was empty.
    bool advance(int bufferSize);
    int size() const { return Time.empty() ? 0 : static_cast<int>(Time.size()) - 1; }
    // Indexes from the oldest to the newest point.
    std::vector<int> orderedIndexes() const;
    // Number of points held.
    int count() const { return Head == 0 ? 0 : (Tail == 1 ? Head : size()); }
    // Calls f(index) from the oldest to the newest point without allocating.
    template <class F>
    void forEachOrdered(F&& f) const
    {
        if (Head == 0)
            return;
        if (Tail != 1)
            for (int i = Tail, n = size(); i <= n; ++i)
                f(i);
        for (int i = 1; i <= Head; ++i)
            f(i);
    }
};

// Acquisition state shared by the live-data parts.
struct LiveData {
    RingBuffer Data;     // every point
    RingBuffer Graph;    // every GraphEvery-th point
    bool InitYet = false;
    long long FirstTick = 0;
    long long LastTick = 0;
    long long LastTime = 0;           // time stamp of the previous point (continues across a clear)
    int TypicalInterval = 1300;
    bool CommGap = false;
    bool GraphDue = false;
    int GraphEvery = 1;
    int FailCount = 0;
    bool Minus113Seen = false;
    bool LoadedData = false;          // a saved log is on show instead of live data
    QString TimeZeroText;             // date and time of the last graph reset
};
