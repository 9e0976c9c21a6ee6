/*
 * Builds the text of a CSV log: the header block, the column legend and one line per data-buffer
 * index. layoutOf takes a snapshot of the settings that fix the columns (separator, data mode,
 * precision, active ports), so that later lines match the legend. legendLine and dataLine both go
 * through columnsPerPort and joinFields, which keeps names and values aligned column for column.
 * portFields supplies the values together with their decimals in the same order that columnNames
 * gives the names.
 */
#include "logging/LogLineFormat.h"
#include "core/ProgramState.h"
#include "link/LinkState.h"
#include "live/LiveState.h"
#include "logging/LoggingState.h"
#include "link/Codecs.h"
#include "logging/LoggingTexts.h"
#include "plot/PrettyFormat.h"
#include <stdexcept>
#include <vector>

namespace LogLineFormat {

namespace {

QString fmt(double v, int digits) { return PrettyFormat(v, digits, 0); }

// Data mode 0 gives 3 columns per port, and any other value gives 6.
int columnsPerPort(int dataMode) { return dataMode == 0 ? 3 : 6; }

QString portTag(int p) { return QStringLiteral("P") + QString::number(p); }

}

Layout layoutOf(const LoggingParts& st, bool unaveraged)
{
    Layout l;
    l.separator = st.program.FieldSeparator;
    l.dataMode = st.log.DataMode;
    l.unaveraged = unaveraged;
    l.highPrecision = st.link.HighPrecision;
    l.portActive = st.live.PortActive;
    return l;
}

QString headerBlock(const LoggingParts& st, bool unaveraged)
{
    // Every header line ends with the program's line-break text, unlike the legend and data lines.
    const QString& crlf = st.program.CrLf;
    QString h = st.program.ModelName + QStringLiteral(" Version ") + st.program.VersionText
        + (unaveraged ? QStringLiteral(" Raw Data File") : QStringLiteral(" Data File")) + crlf;
    h += LoggingTexts::HeaderTimeZero + st.program.FieldSeparator + st.live.Live.TimeZeroText + crlf;
    if (unaveraged)
        h += LoggingTexts::HeaderUnaveraged + crlf;
    h += LoggingTexts::HeaderUnits + crlf;
    // Only ports marked non-zero in PortActive get an identity line, for example "P2 is 3 #2;
    // text; text".
    for (int p = 1; p <= 4; ++p) {
        if (st.live.PortActive[p] == 0)
            continue;
        const QString n = QString::number(p);
        h += QStringLiteral("P") + n + QStringLiteral(" is 3 #") + n + QStringLiteral("; ")
            + StringFilter(st.link.PortIdent[p][0].trimmed()) + QStringLiteral("; ")
            + StringFilter(st.link.PortIdent[p][1].trimmed()) + crlf;
    }
    return h;
}

// Example with separator ", ", perPort 3 and six fields: "T, D, Tm, a, b, c, , d, e, f". The
// doubled separator marks the port boundary.
QString joinFields(const QString (&lead)[3], const QString* portFields, int count, int perPort,
                   const QString& separator)
{
    QString s;
    // Only a capacity guess: about 14 characters per field.
    s.reserve(32 + count * 14);
    s += lead[0];
    s += separator;
    s += lead[1];
    s += separator;
    s += lead[2];
    for (int k = 0; k < count; ++k) {
        s += separator;
        if (k > 0 && k % perPort == 0)
            s += separator;   // the empty column between ports
        s += portFields[k];
    }
    return s;
}

// The arrays are static, so the returned pointer stays valid after the call. In basic mode, FTemp
// is named "Temp".
const char* const* columnNames(int dataMode, int* count)
{
    static const char* const basic[] = {"Conc", "Temp", "IoR@20C"};
    static const char* const all[] = {"Conc", "FTemp", "STemp", "IoR@20C", "IoR", "PP"};
    *count = columnsPerPort(dataMode);
    return dataMode == 0 ? basic : all;
}

QString legendLine(const Layout& layout)
{
    int per = 0;
    const char* const* names = columnNames(layout.dataMode, &per);
    std::vector<QString> fields;
    for (int p = 1; p <= 4; ++p) {
        if (layout.portActive[p] == 0)
            continue;
        for (int c = 0; c < per; ++c)
            fields.push_back(portTag(p) + QLatin1Char('_') + QLatin1String(names[c]));
    }
    const QString lead[3] = {LoggingTexts::LegendStart, QStringLiteral("Date"), QStringLiteral("Time")};
    return joinFields(lead, fields.data(), static_cast<int>(fields.size()), per, layout.separator);
}

int portFields(const RingBuffer& data, int i, const Layout& layout, int p, Field* out)
{
    // Index 0 is refused. The series are read with at(), which throws when k is past the end of a
    // series.
    if (i < 1)
        throw std::out_of_range("log line index");
    // Example: normal precision gives Conc 4 decimals and the IoR columns 7, and high precision
    // gives 7 and 10. Temperatures always get 4.
    const int P = layout.highPrecision ? 5 : 2;
    const bool u = layout.unaveraged;
    const PortSeries& s = data.Ports[static_cast<size_t>(p)];
    const size_t k = static_cast<size_t>(i);
    int n = 0;
    out[n++] = {(u ? s.ConcU : s.Conc).at(k), P + 2};
    out[n++] = {(u ? s.FTempU : s.FTemp).at(k), 4};
    if (layout.dataMode == 0) {
        out[n++] = {(u ? s.IoR20CU : s.IoR20C).at(k), P + 5};
    } else {
        // STemp has only one series, so the unaveraged flag does not change it.
        out[n++] = {s.STemp.at(k), 4};
        out[n++] = {(u ? s.IoR20CU : s.IoR20C).at(k), P + 5};
        out[n++] = {(u ? s.IoRU : s.IoR).at(k), P + 5};
        out[n++] = {(u ? s.PPU : s.PP).at(k), P + 3};
    }
    return n;
}

QString dataLine(const RingBuffer& data, int i, const Layout& layout)
{
    // Checked here as well, because with no active port portFields never runs and data.Time.at
    // would be reached first.
    if (i < 1)
        throw std::out_of_range("log line index");
    const int per = columnsPerPort(layout.dataMode);
    // Room for four ports with at most six columns each.
    QString fields[4 * 6];
    int n = 0;
    for (int p = 1; p <= 4; ++p) {
        if (layout.portActive[p] == 0)
            continue;
        Field values[6];
        const int count = portFields(data, i, layout, p, values);
        for (int c = 0; c < count; ++c)
            fields[n++] = fmt(values[c].value, values[c].digits);
    }
    const size_t k = static_cast<size_t>(i);
    // Time is held in milliseconds and shown in seconds with 3 decimals: 12345 becomes 12.345.
    const QString lead[3] = {fmt(static_cast<double>(data.Time.at(k)) / 1000.0, 3), data.DateStr.at(k),
                             data.TimeStr.at(k)};
    return joinFields(lead, fields, n, per, layout.separator);
}

}
