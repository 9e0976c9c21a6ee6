// Loading a saved log back into the live buffers.
#include "Finish.h"
#include "LoggingFixture.h"
#include "logging/LoggingTexts.h"
#include "logging/SavedDataLoader.h"
#include "logging/SavedLogReader.h"
#include <QProcess>
#include <QSignalSpy>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

// Every test gets a SavedDataLoader wired to the fixture's AppState parts, error log, dialogs,
// message source, clock and procedures. Most tests call loadFile directly; the dialog path goes
// through LoadSavedDataSub.
class LoaderTest : public LoggingFixture {
protected:
    std::unique_ptr<SavedDataLoader> loader;

    void SetUp() override
    {
        LoggingFixture::SetUp();
        // The loader is built after LoggingFixture::SetUp, because it takes st and the other
        // fixture members by reference.
        loader = std::make_unique<SavedDataLoader>(st.loggingParts(), errors, dialogs, messageSource(), clock, procedures);
    }

    // The text is written as UTF-8 into the fixture folder under name, and the path is returned. A
    // failed open is recorded as a failed expectation and the test goes on.
    QString writeFile(const QString& name, const QString& text)
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return p;
    }

    // The four header lines of a log. The separator follows "occured at", so a header written with
    // one separator does not match a reader set to the other.
    static QString header(const QString& sep)
    {
        return QStringLiteral("RX410 Version 4.5.1 Data File\r\nTime = 0 occured at") + sep
            + QStringLiteral("12/5/2026 3:27 AM\r\n"
                             "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n"
                             "P1 is 3 #1; SN1; \r\n");
    }

    // A basic-data log of port 1 with `rows` rows, row r at r seconds with
    // concentration r.
    QString basicLog(const QString& sep, int rows)
    {
        QString t = header(sep) + QStringLiteral("TimeStamp") + sep + QStringLiteral("Date") + sep
            + QStringLiteral("Time") + sep + QStringLiteral("P1_Conc") + sep + QStringLiteral("P1_Temp") + sep
            + QStringLiteral("P1_IoR@20C\r\n");
        // The reserve allows about 48 characters per row. This avoids repeated growth when a test
        // builds a 20000-row log.
        t.reserve(t.size() + rows * 48);
        // Row r gets stamp "r.000" and concentration "r.0000", so a loaded index can be traced
        // back to its row. For example, Conc 4.0 means row 4.
        for (int r = 1; r <= rows; ++r)
            t += QString::number(r) + QStringLiteral(".000") + sep + QStringLiteral("12/5/2026") + sep
                + QStringLiteral("03:27:54") + sep + QString::number(r) + QStringLiteral(".0000") + sep
                + QStringLiteral("21.5000") + sep + QStringLiteral("1.3330000\r\n");
        return t;
    }

    // Live data on screen before a load: five points.
    void fillLive()
    {
        // addPoint puts five points at 0 to 4000 ms into indices 1 to 5. The graph head and
        // GraphEvery are set to values a load would replace.
        for (int k = 0; k < 5; ++k)
            addPoint(st, k, 1000LL * k);
        st.Live.Graph.Head = 3;
        st.Live.GraphEvery = 5;
        // The padded serial and the "x" text let a test see whether a load rewrote the port
        // identification.
        st.PortIdent[1] = {QStringLiteral("SN1                 "), QStringLiteral("x")};
    }
    // This checks every value fillLive set, plus ConcU still holding BufferSize + 1 entries. A
    // completed load empties ConcU, as the test of shown files checks.
    void expectLiveUntouched()
    {
        EXPECT_EQ(st.Live.Data.Head, 5);
        EXPECT_EQ(st.Live.Graph.Head, 3);
        EXPECT_EQ(st.Live.GraphEvery, 5);
        EXPECT_FALSE(st.Live.LoadedData);
        // Index 5 holds the fifth point, the one addPoint made with k = 4, so the buffers are
        // 1-based.
        EXPECT_EQ(st.Live.Data.Ports[1].Conc[5], PointValues::conc(1, 4));
        EXPECT_EQ(st.Live.Data.Ports[1].ConcU.size(), static_cast<size_t>(st.BufferSize + 1));
        EXPECT_EQ(st.PortIdent[1][1], "x");
    }
};

// A log loads only when its separator matches st.FieldSeparator. A mismatch is refused with one
// "Load data error" box in mode 3.
TEST_F(LoaderTest, SeparatorDecidesWhichLegendIsFound)
{
    fillLive();
    const struct {
        const char* fileSep;
        const char* currentSep;
        bool loads;
    } cases[] = {{"\t", ", ", false}, {", ", "\t", false}, {", ", ", ", true}, {"\t", "\t", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSep);
        st.FieldSeparator = QString::fromLatin1(c.currentSep);
        // Only the messages are cleared for each case. A case that loads keeps its data, which the
        // next case then overwrites.
        messages.shown.clear();
        const QString p = writeFile(QStringLiteral("sep.csv"), basicLog(QString::fromLatin1(c.fileSep), 3));
        EXPECT_EQ(finish(loader->loadFile(p)), c.loads);
        if (c.loads) {
            EXPECT_EQ(st.Live.Data.Head, 3);
            EXPECT_EQ(st.Live.Data.Ports[1].Conc[3], 3.0);
            EXPECT_TRUE(messages.shown.empty());
        } else {
            expectLiveUntouched();
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].caption, "Load data error");
            EXPECT_EQ(messages.shown[0].mode, 3);
            EXPECT_EQ(messages.shown[0].message,
                      "Loaded .CSV file is not in a recognized format.\r\nPlease load a RX410 .CSV file.");
        }
    }
}

TEST_F(LoaderTest, NotALogLeavesTheLiveDataUntouched)
{
    fillLive();
    const QString p = writeFile(QStringLiteral("notes.csv"), QStringLiteral("a, b, c\r\n1, 2, 3\r\n"));
    dialogs.files = {p};
    // LoadSavedDataSub asks the fake dialog for a file. It then refuses a CSV without the header
    // and shows the CSV-then-all-files filter.
    EXPECT_FALSE(finish(loader->LoadSavedDataSub()));
    expectLiveUntouched();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "RX410 CSV Data File (*.csv);;All files (*.*)");
}

// One bad row (a cut-off or damaged line) does not cost the whole log: every
// good row loads, and the report says how many were skipped and where.
TEST_F(LoaderTest, UnreadableRowIsSkippedAndTheOtherRowsLoad)
{
    fillLive();
    QString text = basicLog(QStringLiteral(", "), 4);
    text.replace(QStringLiteral("3.0000"), QStringLiteral("3.O000"));
    ASSERT_TRUE(finish(loader->loadFile(writeFile(QStringLiteral("bad.csv"), text))));
    // Rows 1, 2 and 4 load into indices 1 to 3. Row 4 keeps its own stamp of 4000 ms, so the gap
    // left by the skipped row stays.
    EXPECT_EQ(st.Live.Data.Head, 3);
    EXPECT_EQ(st.Live.Data.Ports[1].Conc[2], 2.0);
    EXPECT_EQ(st.Live.Data.Ports[1].Conc[3], 4.0);
    EXPECT_EQ(st.Live.Data.Time[3], 4000);
    // The skip goes to the error log as a report naming the function, not as a message box.
    EXPECT_EQ(reportsContaining(QStringLiteral("Function: LoadSavedData_Click()")), 1);
    EXPECT_EQ(reportsContaining(QStringLiteral("1 of 4 rows could not be read and were skipped: line 8  (Type mismatch)")), 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LoaderTest, CancelledDialogChangesNothing)
{
    fillLive();
    // With no file queued the dialog counts as cancelled. The spy checks that no filename is
    // passed on.
    QSignalSpy chosen(loader.get(), &SavedDataLoader::filenameChosen);
    EXPECT_FALSE(finish(loader->LoadSavedDataSub()));
    expectLiveUntouched();
    EXPECT_EQ(chosen.count(), 0);
}

// GraphEvery is rows / 10000 rounded up, and the graph keeps rows 1, 1 + GraphEvery, and so on.
// For example, 10001 rows give 2 and 5001 graph rows, and 20001 rows give 3 and 6667.
TEST_F(LoaderTest, GraphEveryFollowsTheLineCountAndTheLastRowsAreKept)
{
    const struct {
        int rows;
        int graphEvery;
        int graphRows;
    } cases[] = {{10000, 1, 10000}, {10001, 2, 5001}, {20001, 3, 6667}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // The same file name is written again for each case. Each load replaces the previous
        // case's buffers.
        ASSERT_TRUE(finish(loader->loadFile(writeFile(QStringLiteral("long.csv"), basicLog(QStringLiteral(", "), c.rows)))));
        const LiveData& live = st.Live;
        EXPECT_EQ(live.GraphEvery, c.graphEvery);
        EXPECT_EQ(live.Data.Head, 10000);
        EXPECT_EQ(live.Data.Tail, 1);
        EXPECT_FALSE(live.Data.Wrapped);
        // The data buffer holds the last 10000 rows, oldest at index 1.
        EXPECT_EQ(live.Data.Ports[1].Conc[1], c.rows - 9999);
        EXPECT_EQ(live.Data.Ports[1].Conc[10000], c.rows);
        EXPECT_EQ(live.Data.Time[10000], 1000LL * c.rows);
        // The graph buffer holds every GraphEvery-th row of the whole file.
        EXPECT_EQ(live.Graph.Head, c.graphRows);
        EXPECT_EQ(live.Graph.Ports[1].Conc[1], 1.0);
        EXPECT_EQ(live.Graph.Ports[1].Conc[2], 1.0 + c.graphEvery);
        EXPECT_EQ(live.Graph.Time[2], 1000LL * (1 + c.graphEvery));
        EXPECT_EQ(live.Graph.DateStr[2], "12/5/2026");
        EXPECT_EQ(live.Graph.TimeStr[2], "03:27:54");
    }
}

TEST_F(LoaderTest, EachLegendSwitchesTheColumnLayout)
{
    // Each legend line changes which columns the following rows fill, and an empty name marks the
    // gap between two ports. P1_Temp fills FTemp.
    const QString text = header(QStringLiteral(", "))
        + "TimeStamp, Date, Time, P1_Conc, P1_Temp, P1_IoR@20C, , P2_Conc, P2_Temp, P2_IoR@20C\r\n"
          "1.000, d, t, 11.0000, 21.0000, 1.3300000, , 12.0000, 22.0000, 1.3400000\r\n"
          "TimeStamp, Date, Time, P3_Conc, P3_FTemp, P3_STemp, P3_IoR@20C, P3_IoR, P3_PP\r\n"
          "2.000, d, t, 13.0000, 23.0000, 24.0000, 1.3500000, 1.3600000, 64.00000\r\n"
          "TimeStamp, Date, Time, P4_IoR@20C, P4_IoR, P4_FTemp\r\n"
          "3.000, d, t, 1.3700000, 1.3800000, 25.0000\r\n";
    QSignalSpy loaded(loader.get(), &SavedDataLoader::dataLoaded);
    ASSERT_TRUE(finish(loader->loadFile(writeFile(QStringLiteral("joined.csv"), text))));
    const RingBuffer& d = st.Live.Data;
    ASSERT_EQ(d.Head, 3);
    EXPECT_EQ(d.Ports[1].Conc[1], 11.0);
    EXPECT_EQ(d.Ports[1].FTemp[1], 21.0);
    EXPECT_EQ(d.Ports[1].IoR20C[1], 1.33);
    EXPECT_EQ(d.Ports[2].IoR20C[1], 1.34);
    EXPECT_EQ(d.Ports[3].Conc[2], 13.0);
    EXPECT_EQ(d.Ports[3].FTemp[2], 23.0);
    EXPECT_EQ(d.Ports[3].STemp[2], 24.0);
    EXPECT_EQ(d.Ports[3].IoR20C[2], 1.35);
    EXPECT_EQ(d.Ports[3].IoR[2], 1.36);
    EXPECT_EQ(d.Ports[3].PP[2], 64.0);
    EXPECT_EQ(d.Ports[4].IoR20C[3], 1.37);
    EXPECT_EQ(d.Ports[4].IoR[3], 1.38);
    EXPECT_EQ(d.Ports[4].FTemp[3], 25.0);
    // Rows read under a later legend write only the ports it names, so port 1 at index 2 keeps 0.
    EXPECT_EQ(d.Ports[1].Conc[2], 0.0);   // rows of the second legend leave port 1 alone
    const LoadedDataLayout& l = loader->layout();
    EXPECT_EQ(l.PortHasColumns, (std::array<bool, 5>{false, true, true, true, false}));
    EXPECT_TRUE(l.AnySTemp);
    EXPECT_EQ(l.FirstPort, 1);
    // dataLoaded fires once for the whole file, not once per legend.
    ASSERT_EQ(loaded.count(), 1);
}

TEST_F(LoaderTest, StampsThatGoBackwardsAreShiftedSoTimeKeepsIncreasing)
{
    QString text = basicLog(QStringLiteral(", "), 3);   // 1, 2, 3 s
    text += header(QStringLiteral(", "));                 // a second log joined on
    // Sections from 4 onwards drop the four header lines of the second log, leaving its legend and
    // rows at 1 s and 2 s.
    text += basicLog(QStringLiteral(", "), 2).section(QStringLiteral("\r\n"), 4);   // its legend and 1, 2 s
    ASSERT_TRUE(finish(loader->loadFile(writeFile(QStringLiteral("joined.csv"), text))));
    const RingBuffer& d = st.Live.Data;
    ASSERT_EQ(d.Head, 5);
    // The rows at 1 s and 2 s come after 3 s, so they are moved on by the last stamp and become
    // 4000 ms and 5000 ms.
    const long long expected[] = {1000, 2000, 3000, 4000, 5000};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(d.Time[static_cast<size_t>(i)], expected[i - 1]) << i;
    EXPECT_EQ(d.Ports[1].Conc[4], 1.0);
}

TEST_F(LoaderTest, LoadedFileIsShownInsteadOfLiveData)
{
    fillLive();
    QSignalSpy chosen(loader.get(), &SavedDataLoader::filenameChosen);
    const QString p = writeFile(QStringLiteral("shown.csv"), basicLog(QStringLiteral(", "), 2));
    dialogs.files = {p};
    ASSERT_TRUE(finish(loader->LoadSavedDataSub()));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), p);
    // The dialog's folder follows the chosen file's folder.
    EXPECT_EQ(loader->dialogFolder(), dir.path());
    EXPECT_TRUE(st.Live.LoadedData);
    EXPECT_TRUE(st.Live.InitYet);
    // A load sets BufferSize to 10000 and empties ConcU, whatever live acquisition had before.
    EXPECT_EQ(st.BufferSize, 10000);
    EXPECT_TRUE(st.Live.Data.Ports[1].ConcU.empty());
    // The box's identification is the link's: a file shown leaves it as it was.
    EXPECT_EQ(st.PortIdent[1][0], QStringLiteral("SN1                 "));
    EXPECT_EQ(st.PortIdent[1][1], QStringLiteral("x"));
    EXPECT_EQ(loader->layout().FileName, p);
    // backToLive ends the display of the file, and LoadedData is cleared.
    loader->backToLive();
    EXPECT_FALSE(st.Live.LoadedData);
}

// A log written by the program comes back with the values it wrote, for both
// separators (the tab one under a comma-decimal locale), and Python's csv
// module reads it cleanly.
class RoundTrip : public LoaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTrip, LogWrittenByTheProgramLoadsBackWithTheSameValues)
{
    const bool comma = GetParam();
    if (comma)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    st.FieldSeparator = comma ? QStringLiteral("\t") : QStringLiteral(", ");
    st.HighPrecision = true;
    const int n = 50;
    // There are 50 points at k seconds plus 250 ms, so the fractional stamps are kept through the
    // round trip too.
    for (int k = 0; k < n; ++k)
        addPoint(st, k, 1000LL * k + 250);
    // With AlsoSave on, the points already buffered go into the log; the Python count of 50 rows
    // checks this.
    logger->AlsoSave_Click(true);
    ASSERT_TRUE(start());
    logger->Start_Click();
    const QString file = st.LogFilePath;

    // The written buffer is copied before the load, because the load replaces st.Live.Data.
    AppState before;
    before.Live.Data = st.Live.Data;
    const bool loaded = finish(loader->loadFile(file));
    // The locale is restored before the first assertion, so a failed ASSERT cannot leave the
    // German default for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(loaded);
    const RingBuffer& d = st.Live.Data;
    ASSERT_EQ(d.Head, n);
    for (int i = 1; i <= n; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(d.Time[k], before.Live.Data.Time[k]);
        EXPECT_EQ(d.DateStr[k], before.Live.Data.DateStr[k]);
        for (int p = 1; p <= 4; ++p) {
            const PortSeries& a = d.Ports[static_cast<size_t>(p)];
            const PortSeries& b = before.Live.Data.Ports[static_cast<size_t>(p)];
            EXPECT_NEAR(a.Conc[k], b.Conc[k], 0.5e-7);
            EXPECT_NEAR(a.FTemp[k], b.FTemp[k], 0.5e-4);
            EXPECT_NEAR(a.STemp[k], b.STemp[k], 0.5e-4);
            EXPECT_NEAR(a.IoR20C[k], b.IoR20C[k], 0.5e-10);
            EXPECT_NEAR(a.IoR[k], b.IoR[k], 0.5e-10);
            EXPECT_NEAR(a.PP[k], b.PP[k], 0.5e-8);
        }
    }
    EXPECT_EQ(loader->layout().PortHasColumns, (std::array<bool, 5>{false, true, true, true, true}));

    // The Python check needs /usr/bin/python3; without it the test is skipped after the load
    // checks have run.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        GTEST_SKIP() << "no /usr/bin/python3";
    // Every row after the legend has the legend's fields; every value field is
    // a number (with "." after the decimal comma is swapped), the port gaps empty.
    const char* script = R"PY(
import csv, sys
path, sep = sys.argv[1], sys.argv[2]
with open(path, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f, delimiter=sep, skipinitialspace=True))
start = next(i for i, r in enumerate(rows) if r and r[0] == 'TimeStamp')
legend = rows[start]
data = rows[start + 1:]
for r in data:
    assert len(r) == len(legend), (r, legend)
    for name, v in zip(legend, r):
        if name.startswith('P') or name == 'TimeStamp':
            float(v.replace(',', '.'))
        elif name == '':
            assert v == '', v
print(len(data), len(legend))
)PY";
    QProcess py;
    // The comma case passes ","; Python's skipinitialspace then drops the space that follows each
    // comma.
    py.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file, comma ? QStringLiteral("\t") : QStringLiteral(",")});
    ASSERT_TRUE(py.waitForFinished(20000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // There are 50 rows and 30 legend fields. That is TimeStamp, Date and Time, six fields each
    // for four ports, and three empty gaps between the ports.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), "50 30");
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "TabCommaDecimal" : "CommaSpace");
});

}

namespace {

// ---- the malformed-log corpus --------------------------------------------------

enum class Expect { Loads, NotRecognised, NothingReadable };

// Each case makes a file, says how it must end and, for loads, how many rows must arrive and what
// the skip report must name.
struct CorpusCase {
    const char* name;
    // Writes the case into `folder` (or names a path) and returns the path.
    std::function<QString(const QString& folder)> make;
    Expect expect;
    int rowsLoaded;            // Data.Head when it loads
    int skipped;               // rows named as skipped in the report
    long long firstSkipped;    // line number of the first of them
    void (*check)(const AppState&) = nullptr;   // more to check when it loads
};

// gtest prints a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.name; }

const char* const Header = "RX410 Version 4.5.1 Data File\r\n"
                           "Time = 0 occured at, 12/5/2026 3:27 AM\r\n"
                           "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n"
                           "P1 is 3 #1; SN1; \r\n"
                           "TimeStamp, Date, Time, P1_Conc, P1_Temp, P1_IoR@20C\r\n";   // lines 1..5
constexpr int FirstRowLine = 6;

// The stamp and the concentration can be replaced; the other cells are always readable.
QByteArray row(const QByteArray& stamp, const QByteArray& conc = "1.0000")
{
    return stamp + ", 12/5/2026, 03:27:54, " + conc + ", 21.5000, 1.3330000\r\n";
}

// An empty path means the case could not be written, and the test turns that into a skip.
QString write(const QString& folder, const char* name, const QByteArray& bytes)
{
    const QString p = QDir(folder).filePath(QString::fromLatin1(name));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return p;
}

// The same seed always gives the same bytes. Each byte is the top byte of the state after one
// linear congruential step.
QByteArray junk(int bytes, quint32 seed)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (char& c : b) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return b;
}

const CorpusCase corpus[] = {
    {"AlternatingHugeStamps",
     [](const QString& folder) {
         QByteArray t = Header;
         for (int k = 0; k < 2000; ++k)
             t += k % 2 ? row(k % 4 == 1 ? "9e12" : "-9e12") : row(QByteArray::number(k));
         return write(folder, "huge.csv", t);
     },
     Expect::Loads, 1000, 1000, FirstRowLine + 1},
    {"NonFiniteStamps",
     [](const QString& folder) {
         QByteArray t = Header;
         t += row("1.000") + row("nan") + row("inf") + row("-inf") + row("1e400") + row("2.000");
         return write(folder, "nonfinite.csv", t);
     },
     Expect::Loads, 2, 4, FirstRowLine + 1},
    {"StampsBeyondWhatALogHolds",
     [](const QString& folder) {
         QByteArray t = Header;
         t += row("1.000") + row("1e300") + row("4e9") + row("-5.000") + row("2.000");
         return write(folder, "absurd.csv", t);
     },
     Expect::Loads, 2, 3, FirstRowLine + 1},
    {"NaNAndInfCells",
     [](const QString& folder) {
         QByteArray t = Header;
         // Unreadable concentration cells also skip their rows, whether spelled "nan", "-inf" or
         // "INF".
         t += row("1.000") + row("2.000", "nan") + row("3.000", "-inf") + row("4.000", "INF") + row("5.000");
         return write(folder, "cells.csv", t);
     },
     Expect::Loads, 2, 3, FirstRowLine + 1},
    {"LegendWithoutPortColumns",
     [](const QString& folder) {
         return write(folder, "noports.csv",
                      "RX410 Version 4.5.1 Data File\r\nTimeStamp, Date, Time, X, Y\r\n1.000, d, t, 1, 2\r\n");
     },
     Expect::NotRecognised, 0, 0, 0},
    {"Fifo",
     [](const QString& folder) {
         const QString p = QDir(folder).filePath(QStringLiteral("fifo.csv"));
         // A named pipe with no writer; loading it must still end, and it is refused.
         return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0 ? p : QString();
     },
     Expect::NotRecognised, 0, 0, 0},
    {"DevZero", [](const QString&) { return QFileInfo::exists("/dev/zero") ? QStringLiteral("/dev/zero") : QString(); },
     Expect::NotRecognised, 0, 0, 0},
    {"Folder", [](const QString& folder) { return folder; }, Expect::NotRecognised, 0, 0, 0},
    {"EmptyFile", [](const QString& folder) { return write(folder, "empty.csv", QByteArray()); },
     Expect::NotRecognised, 0, 0, 0},
    {"TruncatedLastLine",
     [](const QString& folder) {
         QByteArray t = Header;
         for (int k = 1; k <= 5; ++k)
             t += row(QByteArray::number(k) + ".000");
         t += "6.000, 12/5/2026, 03:2";
         return write(folder, "cut.csv", t);
     },
     Expect::Loads, 5, 1, FirstRowLine + 5},
    {"BinaryJunkFile", [](const QString& folder) { return write(folder, "junk.csv", junk(64 * 1024, 7)); },
     Expect::NotRecognised, 0, 0, 0},
    {"BinaryJunkAfterTheRows",
     [](const QString& folder) {
         QByteArray t = Header;
         for (int k = 1; k <= 3; ++k)
             t += row(QByteArray::number(k) + ".000");
         QByteArray j = junk(4096, 11);
         j.replace('\n', 'x');
         return write(folder, "junkrows.csv", t + j + "\n" + junk(100, 3).replace('\n', 'y') + "\n");
     },
     Expect::Loads, 3, 2, FirstRowLine + 3},
    {"FiftyMegabyteLine",
     [](const QString& folder) {
         QByteArray t = Header;
         t += row("1.000");
         t += QByteArray(50 << 20, '7') + "\r\n";
         t += row("2.000");
         return write(folder, "longline.csv", t);
     },
     Expect::Loads, 2, 1, FirstRowLine + 1},
    {"TwoMillionLines",
     [](const QString& folder) {
         const QString p = QDir(folder).filePath(QStringLiteral("twomillion.csv"));
         QFile f(p);
         if (!f.open(QIODevice::WriteOnly))
             return QString();
         f.write(Header);
         // Row k: "k, d, t, k mod 1000, 21.5, 1.333", written straight into
         // a reused buffer (the test builds 2 million of them).
         std::vector<char> buf(1 << 20);
         size_t used = 0;
         for (int k = 1; k <= 2000000; ++k) {
             // Each row needs at most 33 bytes (up to 7 digits for k, 8 bytes, 3 digits, 15
             // bytes), so flushing when fewer than 64 bytes are left never overruns the buffer.
             if (used + 64 > buf.size()) {
                 f.write(buf.data(), static_cast<qint64>(used));
                 used = 0;
             }
             char* p0 = buf.data() + used;
             char* q = std::to_chars(p0, p0 + 16, k).ptr;
             std::memcpy(q, ", d, t, ", 8);
             q = std::to_chars(q + 8, q + 24, k % 1000).ptr;
             std::memcpy(q, ", 21.5, 1.333\r\n", 15);
             used += static_cast<size_t>(q + 15 - p0);
         }
         f.write(buf.data(), static_cast<qint64>(used));
         return p;
     },
     Expect::Loads, 10000, 0, 0,
     // The last rows in the data buffer, every 200th row in the graph.
     [](const AppState& st) {
         // 2000000 rows give GraphEvery 200. The graph buffer holds rows 1, 201 and so on up to
         // exactly 10000 rows, and the data buffer holds rows 1990001 to 2000000.
         EXPECT_EQ(st.Live.GraphEvery, 200);
         EXPECT_EQ(st.Live.Data.Time[10000], 2000000LL * 1000);
         EXPECT_EQ(st.Live.Data.Ports[1].Conc[1], (2000000 - 9999) % 1000);
         EXPECT_EQ(st.Live.Graph.Head, 10000);
         EXPECT_EQ(st.Live.Graph.Time[2], 201LL * 1000);
     }},
};

class MalformedLog : public LoaderTest, public ::testing::WithParamInterface<CorpusCase> {};

// Whatever the file holds, loading ends (no hang, no undefined behaviour under
// the sanitizers), refuses only what is no log, and keeps every good row.
TEST_P(MalformedLog, LoadsTheGoodRowsOrRefusesWhatIsNoLog)
{
    const CorpusCase& c = GetParam();
    fillLive();
    const QString p = c.make(dir.path());
    // Cases that the system cannot build, such as a missing /dev/zero or a failed mkfifo, return
    // an empty path and are skipped.
    if (p.isEmpty())
        GTEST_SKIP() << "this system cannot make the case";
    const bool loaded = finish(loader->loadFile(p));
    switch (c.expect) {
    case Expect::Loads:
        ASSERT_TRUE(loaded) << errors.logText().toStdString();
        EXPECT_EQ(st.Live.Data.Head, c.rowsLoaded);
        EXPECT_TRUE(messages.shown.empty());
        // Loaded stamps must rise strictly, and every concentration must be finite.
        for (int i = 2; i <= st.Live.Data.Head; ++i)
            ASSERT_GT(st.Live.Data.Time[static_cast<size_t>(i)], st.Live.Data.Time[static_cast<size_t>(i) - 1]) << i;
        for (int i = 1; i <= st.Live.Data.Head; ++i) {
            ASSERT_TRUE(std::isfinite(st.Live.Data.Ports[1].Conc[static_cast<size_t>(i)])) << i;
            // No loaded stamp may pass 100 years of 366 days, counted in milliseconds.
            ASSERT_LE(st.Live.Data.Time[static_cast<size_t>(i)], 100LL * 366 * 24 * 3600 * 1000) << i;
        }
        if (c.check)
            c.check(st);
        break;
    case Expect::NotRecognised:
        EXPECT_FALSE(loaded);
        expectLiveUntouched();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message,
                  "Loaded .CSV file is not in a recognized format.\r\nPlease load a RX410 .CSV file.");
        break;
    case Expect::NothingReadable:
        EXPECT_FALSE(loaded);
        expectLiveUntouched();
        break;
    }
    // The report must name the skip count as "N of", and the first skipped line after "line" or
    // "lines".
    if (c.skipped > 0) {
        EXPECT_EQ(reportsContaining(QString::number(c.skipped) + QStringLiteral(" of ")), 1) << errors.logText().toStdString();
        EXPECT_EQ(reportsContaining(QStringLiteral("skipped: line") + (c.skipped > 1 ? "s " : " ")
                                    + QString::number(c.firstSkipped)),
                  1)
            << errors.logText().toStdString();
    } else {
        // When no row was skipped, nothing may be written to the error log at all.
        EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, MalformedLog, ::testing::ValuesIn(corpus),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) { return std::string(info.param.name); });

// A file whose rows are all beyond reading is refused: the data on screen stays.
TEST_F(LoaderTest, ALogWithoutOneReadableRowLeavesTheDataOnScreen)
{
    fillLive();
    QByteArray t = Header;
    t += row("nan") + row("9e12");
    EXPECT_FALSE(finish(loader->loadFile(write(dir.path(), "none.csv", t))));
    expectLiveUntouched();
    EXPECT_EQ(reportsContaining(QStringLiteral("2 of 2 rows could not be read and were skipped: lines 6, 7")), 1);
}

TEST_F(LoaderTest, ALogWhoseOnlyReadableRowIsNeitherKeptNorDrawnLeavesTheDataOnScreen)
{
    // One row more than the loaded buffers hold: the data buffer keeps the
    // last 10000 rows, the graph every second row from the first. The one
    // readable row (row 2) is in neither; nothing could be shown.
    fillLive();
    QByteArray t = Header;
    for (int r = 1; r <= 10002; ++r)
        t += r == 2 ? row("2.000") : row(QByteArray::number(r) + ".000", "x");
    EXPECT_FALSE(finish(loader->loadFile(write(dir.path(), "hidden.csv", t))));
    expectLiveUntouched();
    // Only row 2 is readable. With GraphEvery 2 the graph keeps odd rows, and the data keeps rows
    // 3 to 10002, so row 2 is in neither.
    EXPECT_EQ(reportsContaining(QStringLiteral("10001 of 10002 rows could not be read")), 1);
}

// The file is read on a thread of its own: the load waits for it, the data
// on screen stays as it was until the file is read, and a second load in the
// meantime does nothing.
TEST_F(LoaderTest, WhileAFileIsReadTheDataOnScreenStaysAndASecondLoadDoesNothing)
{
    fillLive();
    const QString p = writeFile(QStringLiteral("read.csv"), basicLog(QStringLiteral(", "), 20000));
    QSignalSpy loaded(loader.get(), &SavedDataLoader::dataLoaded);
    // 20000 rows are enough that the Task is still running when loadFile returns.
    Task<bool> first = loader->loadFile(p);
    EXPECT_FALSE(first.done());
    expectLiveUntouched();
    // A second load while the first one runs fails at once, and so does the dialog path, which
    // does not even ask for a file.
    EXPECT_FALSE(finish(loader->loadFile(p)));
    EXPECT_FALSE(finish(loader->LoadSavedDataSub()));
    EXPECT_EQ(dialogs.count(QStringLiteral("open")), 0);   // no file is asked for meanwhile
    expectLiveUntouched();
    // Only the first load finishes, and it is the one whose last concentration, 20000, is on show.
    EXPECT_TRUE(finish(std::move(first)));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(st.Live.LoadedData);
    EXPECT_EQ(st.Live.Data.Ports[1].Conc[st.Live.Data.Head], 20000.0);
}

// A box answered on a newly opened link while the file was read: its live
// data stays on show, and a later load goes as ever.
TEST_F(LoaderTest, ABoxAnsweringWhileAFileIsReadKeepsItsLiveData)
{
    fillLive();
    const QString p = writeFile(QStringLiteral("late.csv"), basicLog(QStringLiteral(", "), 100));
    QSignalSpy loaded(loader.get(), &SavedDataLoader::dataLoaded);
    Task<bool> loading = loader->loadFile(p);
    // backToLive during the read throws the result away. The Task then ends false, without
    // dataLoaded and without a message.
    loader->backToLive();
    EXPECT_FALSE(finish(std::move(loading)));
    expectLiveUntouched();
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(messages.shown.empty());
    // A load after the discarded one works as usual.
    EXPECT_TRUE(finish(loader->loadFile(p)));
    EXPECT_EQ(loaded.count(), 1);
}

// A clock that moves on every look, as a long load does.
class MovingClock : public SettableClock {
public:
    qint64 step = 0;
    qint64 ticks() const override
    {
        const_cast<MovingClock*>(this)->tick += step;
        return tick;
    }
};

TEST_F(LoaderTest, ALongLoadShowsTheWaitBoxAndAQuickOneDoesNot)
{
    const QString p = writeFile(QStringLiteral("rows.csv"), basicLog(QStringLiteral(", "), 20000));
    MovingClock moving;
    SavedDataLoader slow(st.loggingParts(), errors, dialogs, messageSource(), moving, procedures);
    moving.step = 0;
    // With a still clock the load never looks long, so no wait box is shown.
    ASSERT_TRUE(finish(slow.loadFile(p)));
    EXPECT_TRUE(messages.shown.empty());

    // Each look at the clock finds the load ProgressAfterMs older: the first
    // report of the reading shows the box.
    moving.step = SavedDataLoader::ProgressAfterMs;
    ASSERT_TRUE(finish(slow.loadFile(p)));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].mode, 0);
    EXPECT_EQ(messages.shown[0].caption, "Load Saved Data");
    EXPECT_EQ(messages.shown[0].message, "Loading rows.csv...");
    // The bar has to have moved at least once, and the box has to be hidden again by the time the
    // load ends.
    EXPECT_GT(messages.barSteps, 0);
    EXPECT_FALSE(messages.visible);
}

}

// The header names the sensor logged on each port ("Pn is 3 #n; serial;
// texts"); the layout keeps each port's serial so the compensation wizard
// can start from that sensor. Joined logs that disagree on a port leave it
// unknown.
TEST_F(LoaderTest, TheHeaderNamesTheSensorLoggedOnEachPort)
{
    // The legend and a single row are shared by every case, so only the header lines decide the
    // serials.
    const QString legend = QStringLiteral("TimeStamp, Date, Time, P1_Conc, P1_Temp, P1_IoR@20C\r\n"
                                          "1.000, d, t, 11.0000, 21.0000, 1.3300000\r\n");
    const QString head = QStringLiteral("RX410 Version 4.5.1 Data File\r\nTime = 0 occured at, x\r\n"
                                        "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n");
    struct Case {
        const char* name;
        QString text;
        std::array<QString, 5> serials;
    };
    const Case cases[] = {
        {"ports 1 and 3", head + "P1 is 3 #1; SN12345; Sugar 'A'; line 2\r\nP3 is 3 #3; SN777; \r\n" + legend,
         {QString(), "SN12345", QString(), "SN777", QString()}},
        {"blank serial", head + "P2 is 3 #2; ; \r\n" + legend, {}},
        {"a data line that looks like one is not read",
         head + legend + "P4 is 3 #4; SN4; \r\n", {}},
        {"joined logs that agree",
         head + "P1 is 3 #1; SN1; \r\n" + legend + head + "P1 is 3 #1; SN1; \r\n" + legend,
         {QString(), "SN1", QString(), QString(), QString()}},
        {"joined logs of another sensor on the port",
         head + "P1 is 3 #1; SN1; \r\nP2 is 3 #2; SN2; \r\n" + legend + head + "P1 is 3 #1; SN9; \r\n" + legend,
         {QString(), QString(), "SN2", QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // read() is called on the bytes directly, with "RX410" and ", " as the reader's settings.
        const SavedLogReader::Result r =
            SavedLogReader::read(c.text.toUtf8(), QStringLiteral("RX410"), QStringLiteral(", "), 100);
        // Each case still loads; only the serials differ.
        ASSERT_EQ(r.outcome, SavedLogReader::Outcome::Loaded);
        EXPECT_EQ(r.layout.PortSerial, c.serials);
    }
}
