#include "logging/SavedLogReader.h"
#include "core/RuntimeErrors.h"
#include "logging/LoggingTexts.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace SavedLogReader {

namespace {

struct Span {
    const char* p = nullptr;
    int n = 0;
};

enum class Kind : char { Skip, Legend, Data };

// Where a legend puts one value: port 1..4 and quantity (PortSeries order
// 0 Conc, 1 IoR20C, 2 FTemp, 3 STemp, 4 PP, 5 IoR); port 0 = not a value.
struct Column {
    int port = 0;
    int quantity = 0;
};

Span trimmed(Span s)
{
    while (s.n > 0 && (s.p[0] == ' ' || s.p[0] == '\t'))
        ++s.p, --s.n;
    while (s.n > 0 && (s.p[s.n - 1] == ' ' || s.p[s.n - 1] == '\t' || s.p[s.n - 1] == '\r'))
        --s.n;
    return s;
}

bool startsWith(Span s, const QByteArray& prefix)
{
    return s.n >= prefix.size() && std::memcmp(s.p, prefix.constData(), static_cast<size_t>(prefix.size())) == 0;
}

std::vector<Span> splitLines(const QByteArray& text)
{
    std::vector<Span> lines;
    lines.reserve(static_cast<size_t>(text.size() / 64 + 16));
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        int n = static_cast<int>(stop - p);
        if (n > 0 && p[n - 1] == '\r')
            --n;
        lines.push_back({p, n});
        p = nl ? nl + 1 : end;
    }
    return lines;
}

// Splits a line on one character into at most `max` fields; returns the count.
int splitFields(Span line, char sep, Span* out, int max)
{
    int count = 0;
    const char* p = line.p;
    const char* end = line.p + line.n;
    while (count < max) {
        const char* hit = static_cast<const char*>(std::memchr(p, sep, static_cast<size_t>(end - p)));
        const char* stop = hit ? hit : end;
        out[count++] = {p, static_cast<int>(stop - p)};
        if (!hit)
            break;
        p = hit + 1;
    }
    return count;
}

// A decimal number written by the logger: a leading blank, "." or "," as the
// decimal mark (a comma can only be a decimal mark inside a field).
bool readNumber(Span field, double& value)
{
    const Span s = trimmed(field);
    if (s.n == 0 || s.n > 63)
        return false;
    char buf[64];
    for (int i = 0; i < s.n; ++i)
        buf[i] = s.p[i] == ',' ? '.' : s.p[i];
    const char* first = buf;
    if (s.n > 1 && buf[0] == '+')
        ++first;
    const auto res = std::from_chars(first, buf + s.n, value);
    return res.ec == std::errc() && res.ptr == buf + s.n;
}

int quantityOf(const QByteArray& name)
{
    if (name == "Conc") return 0;
    if (name == "IoR@20C") return 1;
    if (name == "FTemp" || name == "Temp") return 2;
    if (name == "STemp") return 3;
    if (name == "PP") return 4;
    if (name == "IoR") return 5;
    return -1;
}

constexpr int MaxFields = 64;

// Column positions of one legend line, and the port flags it sets.
std::vector<Column> readLegend(Span line, char sep, LoadedDataLayout& layout, std::array<bool, 5>& anyColumns)
{
    Span fields[MaxFields];
    const int n = splitFields(line, sep, fields, MaxFields);
    std::vector<Column> columns(static_cast<size_t>(n));
    for (int c = 3; c < n; ++c) {
        const Span f = trimmed(fields[c]);
        if (f.n < 4 || f.p[0] != 'P' || f.p[1] < '1' || f.p[1] > '4' || f.p[2] != '_')
            continue;
        const int port = f.p[1] - '0';
        const int q = quantityOf(QByteArray::fromRawData(f.p + 3, f.n - 3));
        if (q < 0)
            continue;
        columns[static_cast<size_t>(c)] = {port, q};
        anyColumns[static_cast<size_t>(port)] = true;
        if (q == 0 || q == 3)    // "_Conc" or "_STemp"
            layout.PortHasColumns[static_cast<size_t>(port)] = true;
        if (q == 3)
            layout.AnySTemp = true;
    }
    return columns;
}

QString text(Span s)
{
    const Span t = trimmed(s);
    return QString::fromUtf8(t.p, t.n);
}

void storeRow(RingBuffer& buf, int index, long long timeMs, const double* values, const std::vector<Column>& cols,
              int nFields, const QString& date, const QString& time)
{
    const size_t i = static_cast<size_t>(index);
    buf.Time[i] = timeMs;
    buf.DateStr[i] = date;
    buf.TimeStr[i] = time;
    for (int c = 3; c < nFields && c < static_cast<int>(cols.size()); ++c) {
        const Column& col = cols[static_cast<size_t>(c)];
        if (col.port != 0)
            (*buf.Ports[static_cast<size_t>(col.port)].quantity(col.quantity))[i] = values[c];
    }
}

}

Result read(const QByteArray& fileText, const QString& modelName, const QString& separator, int bufferSize)
{
    Result r;
    const std::vector<Span> lines = splitLines(fileText);
    const QByteArray model = modelName.toUtf8();
    if (lines.empty() || !startsWith(lines[0], model)) {
        r.outcome = Outcome::NotALog;
        return r;
    }
    const char sep = separator.isEmpty() ? ',' : static_cast<char>(separator.at(0).toLatin1());
    const QByteArray legendStart = LoggingTexts::LegendStart.toLatin1() + sep;

    // Which lines are legends, which are data rows.
    std::vector<Kind> kinds(lines.size(), Kind::Skip);
    size_t firstLegend = lines.size();
    int rows = 0;
    bool inData = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Span& line = lines[k];
        if (startsWith(line, legendStart)) {
            kinds[k] = Kind::Legend;
            if (firstLegend == lines.size())
                firstLegend = k;
            inData = true;
        } else if (startsWith(line, model)) {
            inData = false;   // the header of a log joined to this one
        } else if (inData && trimmed(line).n > 0) {
            kinds[k] = Kind::Data;
            ++rows;
        }
    }
    if (firstLegend == lines.size()) {
        r.outcome = Outcome::NoLegend;
        return r;
    }

    const long long afterLegend = static_cast<long long>(lines.size() - firstLegend - 1);
    r.graphEvery = afterLegend > 0 ? 1 + static_cast<int>((afterLegend - 1) / bufferSize) : 1;
    r.rows = rows;
    r.data.reset(bufferSize, false);
    r.graph.reset(bufferSize, false);
    std::array<bool, 5> anyColumns{};

    const int skipRows = rows > bufferSize ? rows - bufferSize : 0;
    std::vector<Column> columns;
    Span fields[MaxFields];
    double values[MaxFields];
    int row = 0;            // data rows so far
    int segmentRow = 0;     // rows since the last legend
    int graphCount = 0;
    long long firstMs = 0, prevMs = 0, shiftMs = 0;

    for (size_t k = 0; k < lines.size(); ++k) {
        if (kinds[k] == Kind::Legend) {
            columns = readLegend(lines[k], sep, r.layout, anyColumns);
            segmentRow = 0;
            continue;
        }
        if (kinds[k] != Kind::Data)
            continue;
        const int n = splitFields(lines[k], sep, fields, MaxFields);
        double ts = 0;
        bool ok = n >= 3 && n >= static_cast<int>(columns.size()) && readNumber(fields[0], ts);
        for (int c = 3; ok && c < n && c < static_cast<int>(columns.size()); ++c) {
            if (columns[static_cast<size_t>(c)].port != 0)
                ok = readNumber(fields[c], values[c]);
        }
        if (!ok || !std::isfinite(ts) || std::fabs(ts) > 9e12) {
            r.outcome = Outcome::BadRow;
            r.description = RuntimeError::TypeMismatch + QStringLiteral(" in line ") + QString::number(k + 1);
            return r;
        }
        ++row;
        ++segmentRow;

        // Time keeps increasing: a stamp below the previous one (two logs
        // joined) continues one mean spacing after the last stored point.
        long long ms = std::llround(ts * 1000.0) + shiftMs;
        if (row == 1) {
            firstMs = ms;
        } else if (ms < prevMs) {
            const long long mean = row > 2 ? (prevMs - firstMs) / (row - 2) : 1000;
            const long long wanted = prevMs + (mean > 0 ? mean : 1000);
            shiftMs += wanted - ms;
            ms = wanted;
        }
        prevMs = ms;

        const bool toData = row > skipRows;
        const bool toGraph = (segmentRow - 1) % r.graphEvery == 0 && graphCount < bufferSize;
        if (!toData && !toGraph)
            continue;
        const QString date = text(fields[1]);
        const QString time = text(fields[2]);
        if (toData)
            storeRow(r.data, row - skipRows, ms, values, columns, n, date, time);
        if (toGraph)
            storeRow(r.graph, ++graphCount, ms, values, columns, n, date, time);
    }

    r.data.Head = rows < bufferSize ? rows : bufferSize;
    r.graph.Head = graphCount;
    for (int p = 1; p <= 4; ++p) {
        if (r.layout.PortHasColumns[static_cast<size_t>(p)]) {
            r.layout.FirstPort = p;
            break;
        }
    }
    if (!r.layout.PortHasColumns[static_cast<size_t>(r.layout.FirstPort)]) {
        for (int p = 4; p >= 1; --p)
            if (anyColumns[static_cast<size_t>(p)])
                r.layout.FirstPort = p;
    }
    r.outcome = Outcome::Loaded;
    return r;
}

}
