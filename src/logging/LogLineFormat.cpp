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
    const QString& crlf = st.program.CrLf;
    QString h = st.program.ModelName + QStringLiteral(" Version ") + st.program.VersionText
        + (unaveraged ? QStringLiteral(" Raw Data File") : QStringLiteral(" Data File")) + crlf;
    h += LoggingTexts::HeaderTimeZero + st.program.FieldSeparator + st.live.Live.TimeZeroText + crlf;
    if (unaveraged)
        h += LoggingTexts::HeaderUnaveraged + crlf;
    h += LoggingTexts::HeaderUnits + crlf;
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

QString joinFields(const QString (&lead)[3], const QString* portFields, int count, int perPort,
                   const QString& separator)
{
    QString s;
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

QString legendLine(const Layout& layout)
{
    static const char* const basic[] = {"_Conc", "_Temp", "_IoR@20C"};
    static const char* const all[] = {"_Conc", "_FTemp", "_STemp", "_IoR@20C", "_IoR", "_PP"};
    const int per = columnsPerPort(layout.dataMode);
    const char* const* names = layout.dataMode == 0 ? basic : all;
    std::vector<QString> fields;
    for (int p = 1; p <= 4; ++p) {
        if (layout.portActive[p] == 0)
            continue;
        for (int c = 0; c < per; ++c)
            fields.push_back(portTag(p) + QLatin1String(names[c]));
    }
    const QString lead[3] = {LoggingTexts::LegendStart, QStringLiteral("Date"), QStringLiteral("Time")};
    return joinFields(lead, fields.data(), static_cast<int>(fields.size()), per, layout.separator);
}

QString dataLine(const RingBuffer& data, int i, const Layout& layout)
{
    if (i < 1)
        throw std::out_of_range("log line index");
    const int P = layout.highPrecision ? 5 : 2;
    const bool u = layout.unaveraged;
    const int per = columnsPerPort(layout.dataMode);
    QString fields[4 * 6];
    int n = 0;
    for (int p = 1; p <= 4; ++p) {
        if (layout.portActive[p] == 0)
            continue;
        const PortSeries& s = data.Ports[static_cast<size_t>(p)];
        const size_t k = static_cast<size_t>(i);
        fields[n++] = fmt((u ? s.ConcU : s.Conc).at(k), P + 2);
        fields[n++] = fmt((u ? s.FTempU : s.FTemp).at(k), 4);
        if (layout.dataMode == 0) {
            fields[n++] = fmt((u ? s.IoR20CU : s.IoR20C).at(k), P + 5);
        } else {
            fields[n++] = fmt(s.STemp.at(k), 4);
            fields[n++] = fmt((u ? s.IoR20CU : s.IoR20C).at(k), P + 5);
            fields[n++] = fmt((u ? s.IoRU : s.IoR).at(k), P + 5);
            fields[n++] = fmt((u ? s.PPU : s.PP).at(k), P + 3);
        }
    }
    const size_t k = static_cast<size_t>(i);
    const QString lead[3] = {fmt(static_cast<double>(data.Time.at(k)) / 1000.0, 3), data.DateStr.at(k),
                             data.TimeStr.at(k)};
    return joinFields(lead, fields, n, per, layout.separator);
}

}
