#pragma once
#include "tcc/TCPoint.h"
#include <QString>
#include <vector>

struct LiveData;
struct RingBuffer;
class ErrorReporter;

// One port's recorded points as plain arrays, oldest first (0-based). Every
// value array holds the same number of points; TimeStr and DateStr may be
// empty (the points then carry empty texts).
struct TCSeries {
    std::vector<double> TimeSec;   // seconds since time zero
    std::vector<double> Conc, FTemp, STemp, PP, IoR, IoR20C;
    std::vector<QString> TimeStr, DateStr;
};

// Copies point `bufferIndex` of port `port` (1..4) of the graph buffer into
// record `recordIndex`. An index outside the buffer or the records is
// reported; the result is then false.
bool AssignTCpoint(TCState& state, const RingBuffer& graph, int port, int bufferIndex, int recordIndex,
                   ErrorReporter& errors);

// Fills the records from the graph buffer of port 1..4, oldest point first
// (a saved log on show fills the same buffer). The range becomes all points.
// False (reported) when the port or the buffer is unusable; the records are
// then empty.
bool CollectData(TCState& state, const LiveData& live, int port, ErrorReporter& errors);

// The same from plain arrays. False (reported) when the arrays differ in length.
bool CollectData(TCState& state, const TCSeries& series, ErrorReporter& errors);
