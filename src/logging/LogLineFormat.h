#pragma once
#include <QString>
#include <array>
#include <cstdint>

struct LoggingParts;
struct RingBuffer;

// The lines of a CSV log file. Lines carry no line break; the header block
// ends with one after each line.
namespace LogLineFormat {

// What decides the columns and digits of a log.
struct Layout {
    QString separator;                        // FieldSeparator: ", " or a tab
    int dataMode = 1;                         // 0 basic, 1 all data
    bool unaveraged = false;                  // values of the unaveraged series
    bool highPrecision = false;               // more digits (firmware 331+)
    std::array<int16_t, 5> portActive{};      // 1..4, non-zero = logged
};

Layout layoutOf(const LoggingParts& st, bool unaveraged);

// Lines 1 to 5: identity, time zero, (unaveraged note), units, one line per
// logged port with its identification texts.
QString headerBlock(const LoggingParts& st, bool unaveraged);

// "TimeStamp", "Date", "Time", then the logged ports' column names, an
// empty column between ports.
QString legendLine(const Layout& layout);

// One logged value and the decimals its column shows.
struct Field {
    double value = 0;
    int digits = 0;
};
// The logged values of port p (1..4) at data-buffer index i, in the order of
// its columns (at most 6, written to `out`); returns how many. Throws
// std::out_of_range as dataLine does.
int portFields(const RingBuffer& data, int i, const Layout& layout, int p, Field* out);
// The names of a port's columns after "Pn_" ("Conc", "FTemp", ...); *count
// gets how many the layout's data mode has.
const char* const* columnNames(int dataMode, int* count);

// One data line for data-buffer index i. Throws std::out_of_range when i or
// a needed series is outside the buffer.
QString dataLine(const RingBuffer& data, int i, const Layout& layout);

// Joins the three leading fields and the ports' fields the way every log line
// is joined: each field followed by the separator, one more after each port,
// the last two separators dropped.
QString joinFields(const QString (&lead)[3], const QString* portFields, int count, int perPort,
                   const QString& separator);
}
