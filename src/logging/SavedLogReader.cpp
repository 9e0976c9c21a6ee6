#include "logging/SavedLogReader.h"
#include "core/RuntimeErrors.h"
#include "core/UserFile.h"
#include "logging/LoggingTexts.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace SavedLogReader {

namespace {

struct Span {
    const char* p = nullptr;
    int n = 0;
};

// One line without its line break; `overlong` when it was longer than
// MaxLineBytes (then only its start is in `text`).
struct Line {
    Span text;
    bool overlong = false;
};

// Where a legend puts one value: port 1..4 and quantity (PortSeries order
// 0 Conc, 1 IoR20C, 2 FTemp, 3 STemp, 4 PP, 5 IoR); port 0 = not a value.
struct Column {
    int port = 0;
    int quantity = 0;
};

constexpr int MaxFields = 64;
constexpr int ChunkBytes = 256 * 1024;   // a reused read buffer; several lines at a time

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

Line lineOf(const char* p, qsizetype n)
{
    if (n > 0 && p[n - 1] == '\r')
        --n;
    Line l;
    l.overlong = n > MaxLineBytes;
    l.text = {p, static_cast<int>(std::min<qsizetype>(n, MaxLineBytes))};
    return l;
}

// The lines of the input, from the start, as often as asked.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line; false at the end (or on a read error, see failed()).
    virtual bool next(Line& line) = 0;
    virtual bool rewind() = 0;
    virtual QString failed() const { return QString(); }
};

class MemorySource : public LineSource {
public:
    explicit MemorySource(const QByteArray& text) : begin_(text.constData()), end_(begin_ + text.size()), p_(begin_) {}
    bool next(Line& line) override
    {
        if (p_ >= end_)
            return false;
        const char* nl = static_cast<const char*>(std::memchr(p_, '\n', static_cast<size_t>(end_ - p_)));
        const char* stop = nl ? nl : end_;
        line = lineOf(p_, stop - p_);
        p_ = nl ? nl + 1 : end_;
        return true;
    }
    bool rewind() override
    {
        p_ = begin_;
        return true;
    }

private:
    const char* begin_;
    const char* end_;
    const char* p_;
};

// Reads a regular file in chunks into one reused buffer.
class FileSource : public LineSource {
public:
    explicit FileSource(const Progress& progress) : progress_(progress), buf_(new char[ChunkBytes])
    {
        begin_ = end_ = buf_.get();
    }

    // Opens `path` when it is a regular file: the refusal else.
    UserFile::Refusal open(const QString& path)
    {
        const UserFile::Refusal refusal = file_.open(path);
        if (refusal != UserFile::Refusal::None)
            error_ = UserFile::describe(refusal, file_.error());
        return refusal;
    }

    bool next(Line& line) override
    {
        for (;;) {
            if (skipping_) {
                // The rest of an overlong line.
                const char* nl = static_cast<const char*>(std::memchr(begin_, '\n', static_cast<size_t>(end_ - begin_)));
                if (nl) {
                    begin_ = nl + 1;
                    skipping_ = false;
                    continue;
                }
                begin_ = end_;
                if (!fill())
                    return false;
                continue;
            }
            const char* nl = static_cast<const char*>(std::memchr(begin_, '\n', static_cast<size_t>(end_ - begin_)));
            if (nl) {
                line = lineOf(begin_, nl - begin_);
                begin_ = nl + 1;
                return true;
            }
            if (eof_) {
                if (begin_ == end_)
                    return false;
                line = lineOf(begin_, end_ - begin_);
                begin_ = end_;
                return true;
            }
            if (begin_ == buf_.get() && end_ == buf_.get() + ChunkBytes) {
                // A line longer than the buffer: its start, then skip the rest.
                line = lineOf(begin_, ChunkBytes);
                line.overlong = true;
                begin_ = end_;
                skipping_ = true;
                return true;
            }
            if (!fill())
                return begin_ != end_ ? next(line) : false;
        }
    }

    bool rewind() override
    {
        if (!file_.rewind())
            return false;
        begin_ = end_ = buf_.get();
        eof_ = skipping_ = false;
        return true;
    }

    QString failed() const override { return error_; }
    qint64 size() const { return file_.size(); }

private:
    // Moves the unread rest to the front and reads more after it; false at
    // the end of the file or on an error.
    bool fill()
    {
        if (eof_)
            return false;
        char* buf = buf_.get();
        const qsizetype rest = end_ - begin_;
        if (rest > 0 && begin_ != buf)
            std::memmove(buf, begin_, static_cast<size_t>(rest));
        begin_ = buf;
        end_ = buf + rest;
        const qint64 n = file_.read(buf + rest, ChunkBytes - rest);
        if (n < 0) {
            error_ = file_.error();
            eof_ = true;
            return false;
        }
        if (n == 0) {
            eof_ = true;
            return rest > 0;
        }
        end_ += n;
        done_ += n;
        if (progress_)
            progress_(done_, 2 * file_.size());
        return true;
    }

    const Progress& progress_;
    UserFile::Reader file_;
    std::unique_ptr<char[]> buf_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    bool eof_ = false;
    bool skipping_ = false;
    qint64 done_ = 0;
    QString error_;
};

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

Span firstField(Span line, char sep)
{
    const char* hit = static_cast<const char*>(std::memchr(line.p, sep, static_cast<size_t>(line.n)));
    return {line.p, hit ? static_cast<int>(hit - line.p) : line.n};
}

// A finite decimal number written by the logger: a leading blank, "." or ","
// as the decimal mark (a comma can only be a decimal mark inside a field).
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
    return res.ec == std::errc() && res.ptr == buf + s.n && std::isfinite(value);
}

int quantityOf(Span name)
{
    const QByteArray n = QByteArray::fromRawData(name.p, name.n);
    if (n == "Conc") return 0;
    if (n == "IoR@20C") return 1;
    if (n == "FTemp" || n == "Temp") return 2;
    if (n == "STemp") return 3;
    if (n == "PP") return 4;
    if (n == "IoR") return 5;
    return -1;
}

// Column positions of one legend line and the port flags it sets; true when
// it names at least one port column.
bool readLegend(Span line, char sep, std::vector<Column>& columns, LoadedDataLayout& layout,
                std::array<bool, 5>& anyColumns)
{
    Span fields[MaxFields];
    const int n = splitFields(line, sep, fields, MaxFields);
    columns.assign(static_cast<size_t>(n), Column{});
    bool any = false;
    for (int c = 3; c < n; ++c) {
        const Span f = trimmed(fields[c]);
        if (f.n < 4 || f.p[0] != 'P' || f.p[1] < '1' || f.p[1] > '4' || f.p[2] != '_')
            continue;
        const int port = f.p[1] - '0';
        const int q = quantityOf({f.p + 3, f.n - 3});
        if (q < 0)
            continue;
        columns[static_cast<size_t>(c)] = {port, q};
        anyColumns[static_cast<size_t>(port)] = true;
        any = true;
        if (q == 0 || q == 3)   // "_Conc" or "_STemp"
            layout.PortHasColumns[static_cast<size_t>(port)] = true;
        if (q == 3)
            layout.AnySTemp = true;
    }
    return any;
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
    buf.Time.at(i) = timeMs;
    buf.DateStr.at(i) = date;
    buf.TimeStr.at(i) = time;
    for (int c = 3; c < nFields && c < static_cast<int>(cols.size()); ++c) {
        const Column& col = cols[static_cast<size_t>(c)];
        if (col.port != 0)
            buf.Ports[static_cast<size_t>(col.port)].quantity(col.quantity)->at(i) = values[c];
    }
}

enum class Kind { Skip, Legend, Header, Data };

// A header line naming a logged sensor, "P2 is 3 #2; SN12345; texts": the
// port (0: not such a line) and the serial number, trimmed.
struct LoggedSensor {
    int port = 0;
    QString serial;
};

LoggedSensor loggedSensorOf(Span line)
{
    LoggedSensor s;
    static const QByteArray middle = QByteArrayLiteral(" is 3 #");
    if (line.n < 2 + middle.size() + 1 || line.p[0] != 'P' || line.p[1] < '1' || line.p[1] > '4')
        return s;
    if (!startsWith({line.p + 2, line.n - 2}, middle) || line.p[2 + middle.size()] != line.p[1])
        return s;
    Span rest{line.p + 3 + middle.size(), line.n - 3 - static_cast<int>(middle.size())};
    if (rest.n < 1 || rest.p[0] != ';')
        return s;
    rest = {rest.p + 1, rest.n - 1};
    const char* end = static_cast<const char*>(std::memchr(rest.p, ';', static_cast<size_t>(rest.n)));
    if (end)
        rest.n = static_cast<int>(end - rest.p);
    s.port = line.p[1] - '0';
    s.serial = text(rest);
    return s;
}

// Each port's logged serial over every header of the file: a port whose
// headers name different sensors is left unknown.
struct LoggedSerials {
    std::array<QString, 5> serial{};
    std::array<bool, 5> mixed{};

    void take(const LoggedSensor& s)
    {
        const size_t p = static_cast<size_t>(s.port);
        if (s.serial.isEmpty() || mixed[p])
            return;
        if (serial[p].isEmpty())
            serial[p] = s.serial;
        else if (serial[p] != s.serial)
            mixed[p] = true;
    }
    std::array<QString, 5> known() const
    {
        std::array<QString, 5> r{};
        for (size_t p = 1; p <= 4; ++p)
            if (!mixed[p])
                r[p] = serial[p];
        return r;
    }
};

// How the lines of a log are told apart, the same in both passes.
struct Classifier {
    QByteArray model;
    QByteArray legendStart;
    bool inData = false;

    Kind kindOf(const Line& line)
    {
        if (startsWith(line.text, legendStart)) {
            inData = true;
            return Kind::Legend;
        }
        if (startsWith(line.text, model)) {
            inData = false;   // the header of a log joined to this one
            return Kind::Header;
        }
        if (inData && (line.overlong || trimmed(line.text).n > 0))
            return Kind::Data;
        return Kind::Skip;
    }
};

// Time keeps increasing: a stamp below the previous one (two logs joined)
// continues one mean spacing after the last stored point.
struct TimeLine {
    long long firstMs = 0, prevMs = 0, shiftMs = 0;
    int rows = 0;   // rows taken so far

    // The row's time in ms, or -1 when it is outside what a log can hold.
    long long place(double seconds, long long& newShift) const
    {
        newShift = shiftMs;
        if (!(seconds >= 0) || seconds > MaxStampSeconds)
            return -1;
        long long ms = std::llround(seconds * 1000.0) + shiftMs;
        if (rows > 0 && ms < prevMs) {
            const long long mean = rows > 1 ? (prevMs - firstMs) / (rows - 1) : 1000;
            const long long wanted = prevMs + (mean > 0 ? mean : 1000);
            newShift += wanted - ms;
            ms = wanted;
        }
        return (ms >= 0 && ms <= MaxStampMs) ? ms : -1;
    }
    void take(long long ms, long long newShift)
    {
        if (rows == 0)
            firstMs = ms;
        prevMs = ms;
        shiftMs = newShift;
        ++rows;
    }
};

Result readLines(LineSource& src, const QString& modelName, const QString& separator, int bufferSize)
{
    Result r;
    Classifier kinds;
    kinds.model = modelName.toUtf8();
    const char sep = separator.isEmpty() ? ',' : static_cast<char>(separator.at(0).toLatin1());
    kinds.legendStart = LoggingTexts::LegendStart.toLatin1() + sep;
    auto readError = [&r, &src]() {
        r.outcome = Outcome::ReadError;
        r.description = src.failed().isEmpty() ? RuntimeError::DeviceIOError : src.failed();
        return r;
    };

    // Pass 1: the first line, the first legend, the lines and the rows.
    Line line;
    if (!src.next(line)) {
        if (!src.failed().isEmpty())
            return readError();
        r.outcome = Outcome::NotALog;
        return r;
    }
    if (!startsWith(line.text, kinds.model)) {
        r.outcome = Outcome::NotALog;
        return r;
    }
    qint64 lineNo = 1;
    qint64 firstLegend = 0;
    qint64 rows = 0;
    LoggedSerials logged;
    kinds.kindOf(line);
    while (src.next(line)) {
        ++lineNo;
        const Kind k = kinds.kindOf(line);
        if (k == Kind::Legend && firstLegend == 0)
            firstLegend = lineNo;
        else if (k == Kind::Data)
            ++rows;
        else if (k == Kind::Skip && !kinds.inData)
            logged.take(loggedSensorOf(trimmed(line.text)));
    }
    if (!src.failed().isEmpty())
        return readError();
    if (firstLegend == 0) {
        r.outcome = Outcome::NoLegend;
        return r;
    }
    const qint64 totalLines = lineNo;
    const qint64 afterLegend = totalLines - firstLegend;
    r.graphEvery = afterLegend > 0 ? static_cast<int>(1 + (afterLegend - 1) / bufferSize) : 1;
    r.rows = static_cast<int>(std::min<qint64>(rows, std::numeric_limits<int>::max()));
    r.data.reset(bufferSize, false);
    r.graph.reset(bufferSize, false);

    // Pass 2: every row's time stamp; the values of the rows kept.
    if (!src.rewind())
        return readError();
    kinds.inData = false;
    const qint64 skipRows = rows > bufferSize ? rows - bufferSize : 0;
    std::array<bool, 5> anyColumns{};
    std::vector<Column> columns;
    bool legendHasPorts = false;
    bool anyPortLegend = false;
    Span fields[MaxFields];
    double values[MaxFields];
    TimeLine time;
    qint64 row = 0;           // data rows so far
    qint64 segmentRow = 0;    // rows since the last legend
    int dataCount = 0;
    int graphCount = 0;
    auto skip = [&r](qint64 at) {
        ++r.skippedRows;
        if (static_cast<int>(r.skippedLines.size()) < MaxListedLines)
            r.skippedLines.push_back(at);
    };

    lineNo = 0;
    while (src.next(line)) {
        ++lineNo;
        const Kind k = kinds.kindOf(line);
        if (k == Kind::Legend) {
            legendHasPorts = readLegend(line.text, sep, columns, r.layout, anyColumns);
            anyPortLegend = anyPortLegend || legendHasPorts;
            segmentRow = 0;
            continue;
        }
        if (k != Kind::Data)
            continue;
        ++row;
        ++segmentRow;
        if (!legendHasPorts || line.overlong) {
            skip(lineNo);
            continue;
        }
        double seconds = 0;
        long long shift = 0;
        const long long ms = readNumber(firstField(line.text, sep), seconds) ? time.place(seconds, shift) : -1;
        if (ms < 0) {
            skip(lineNo);
            continue;
        }
        const bool toData = row > skipRows && dataCount < bufferSize;
        const bool toGraph = (segmentRow - 1) % r.graphEvery == 0 && graphCount < bufferSize;
        if (!toData && !toGraph) {
            time.take(ms, shift);
            continue;
        }
        const int n = splitFields(line.text, sep, fields, MaxFields);
        bool ok = n >= 3 && n >= static_cast<int>(columns.size());
        for (int c = 3; ok && c < n && c < static_cast<int>(columns.size()); ++c) {
            if (columns[static_cast<size_t>(c)].port != 0)
                ok = readNumber(fields[c], values[c]);
        }
        if (!ok) {
            skip(lineNo);
            continue;
        }
        time.take(ms, shift);
        const QString date = text(fields[1]);
        const QString clock = text(fields[2]);
        if (toData)
            storeRow(r.data, ++dataCount, ms, values, columns, n, date, clock);
        if (toGraph)
            storeRow(r.graph, ++graphCount, ms, values, columns, n, date, clock);
    }
    if (!src.failed().isEmpty())
        return readError();
    if (!anyPortLegend) {
        r.outcome = Outcome::NoPortColumns;
        return r;
    }
    // Rows whose stamps were read but that neither buffer holds show nothing:
    // the file has no row that can be shown.
    if (rows > 0 && (time.rows == 0 || (dataCount == 0 && graphCount == 0))) {
        r.outcome = Outcome::NoReadableRows;
        return r;
    }

    r.data.Head = dataCount;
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
    r.layout.PortSerial = logged.known();
    r.outcome = Outcome::Loaded;
    return r;
}

}

Result read(const QByteArray& fileText, const QString& modelName, const QString& separator, int bufferSize)
{
    MemorySource src(fileText);
    return readLines(src, modelName, separator, bufferSize);
}

Result readFile(const QString& path, const QString& modelName, const QString& separator, int bufferSize,
                const Progress& progress)
{
    FileSource src(progress);
    const UserFile::Refusal refusal = src.open(path);
    if (refusal != UserFile::Refusal::None) {
        Result r;
        r.outcome = refusal == UserFile::Refusal::NotAFile ? Outcome::NotAFile : Outcome::ReadError;
        r.description = src.failed();
        return r;
    }
    return readLines(src, modelName, separator, bufferSize);
}

}
