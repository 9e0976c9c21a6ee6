// The lines of a log file, digit for digit: header block, legend and data
// lines for both data modes, averaged and unaveraged values, normal and high
// precision, with ", " and with a tab.
#include "LoggingFixture.h"
#include "logging/LogLineFormat.h"

namespace {

// Expected legend and data line for one data mode, value series and precision; mode 1 lists six
// columns per port and mode 0 three.
struct LineCase {
    int dataMode;
    bool unaveraged;
    bool highPrecision;
    const char* legend;   // written with ", "
    const char* line;     // point k = 0 at 5.25 s, ports 1 and 3
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const LineCase& c, std::ostream* os) { *os << "mode " << c.dataMode << (c.unaveraged ? " unaveraged" : "") << (c.highPrecision ? " high precision" : ""); }

// Normal precision writes concentration and temperatures with 4 decimals, the two IoR columns with
// 7 and PP with 5; high precision gives 7, 10 and 8 while temperatures keep 4. Unaveraged lines
// carry other values, an empty field stands between the ports, and the legend is checked once per
// mode.
const LineCase lineCases[] = {
    {1, false, false,
     "TimeStamp, Date, Time, P1_Conc, P1_FTemp, P1_STemp, P1_IoR@20C, P1_IoR, P1_PP, , "
     "P3_Conc, P3_FTemp, P3_STemp, P3_IoR@20C, P3_IoR, P3_PP",
     "5.250, 12/5/2026, 03:27:54, 11.3457, 21.5000, 22.1250, 1.3456789, 1.3412345, 64.12346, , "
     "13.3457, 21.5000, 22.1250, 1.3456789, 1.3412345, 64.12346"},
    {1, true, false, nullptr,
     "5.250, 12/5/2026, 03:27:54, 21.1111, 21.2500, 22.1250, 1.3450001, 1.3400009, 63.98765, , "
     "23.1111, 21.2500, 22.1250, 1.3450001, 1.3400009, 63.98765"},
    {1, false, true, nullptr,
     "5.250, 12/5/2026, 03:27:54, 11.3456780, 21.5000, 22.1250, 1.3456789000, 1.3412345000, 64.12345600, , "
     "13.3456780, 21.5000, 22.1250, 1.3456789000, 1.3412345000, 64.12345600"},
    {1, true, true, nullptr,
     "5.250, 12/5/2026, 03:27:54, 21.1111110, 21.2500, 22.1250, 1.3450001000, 1.3400009000, 63.98765400, , "
     "23.1111110, 21.2500, 22.1250, 1.3450001000, 1.3400009000, 63.98765400"},
    {0, false, false, "TimeStamp, Date, Time, P1_Conc, P1_Temp, P1_IoR@20C, , P3_Conc, P3_Temp, P3_IoR@20C",
     "5.250, 12/5/2026, 03:27:54, 11.3457, 21.5000, 1.3456789, , 13.3457, 21.5000, 1.3456789"},
    {0, true, false, nullptr, "5.250, 12/5/2026, 03:27:54, 21.1111, 21.2500, 1.3450001, , 23.1111, 21.2500, 1.3450001"},
    {0, false, true, nullptr,
     "5.250, 12/5/2026, 03:27:54, 11.3456780, 21.5000, 1.3456789000, , 13.3456780, 21.5000, 1.3456789000"},
    {0, true, true, nullptr,
     "5.250, 12/5/2026, 03:27:54, 21.1111110, 21.2500, 1.3450001000, , 23.1111110, 21.2500, 1.3450001000"},
};

// Parameter: a line case and whether fields are split by a tab instead of ", ".
class LogLineTest : public LoggingFixture, public ::testing::WithParamInterface<std::tuple<LineCase, bool>> {};

TEST_P(LogLineTest, LegendAndDataLineAreExact)
{
    const LineCase& c = std::get<0>(GetParam());
    const bool tab = std::get<1>(GetParam());
    st.FieldSeparator = tab ? QStringLiteral("\t") : QStringLiteral(", ");
    st.DataMode = c.dataMode;
    st.HighPrecision = c.highPrecision;
    // Entries are indexed by port number, so ports 1 and 3 are logged.
    st.PortActive = {0, 1, 0, 1, 0};
    // 5250 ms shows as the "5.250" timestamp.
    addPoint(st, 0, 5250);

    // In tab runs each ", " becomes a tab, so the empty field between ports (", , ") turns into
    // two tabs.
    auto withSep = [&](const char* s) {
        QString t = QString::fromLatin1(s);
        return tab ? t.replace(QStringLiteral(", "), QStringLiteral("\t")) : t;
    };
    const LogLineFormat::Layout layout = LogLineFormat::layoutOf(st.loggingParts(), c.unaveraged);
    if (c.legend) {
        EXPECT_EQ(LogLineFormat::legendLine(layout), withSep(c.legend));
    }
    // The line is built from the point at the buffer head, from the series the case picks.
    EXPECT_EQ(logger->ConstructSaveLine(st.Live.Data.Head, c.unaveraged), withSep(c.line));
}

// Eight cases times two separators make 16 runs, named like "Mode1AveragedNormalComma".
INSTANTIATE_TEST_SUITE_P(AllLayouts, LogLineTest,
                         ::testing::Combine(::testing::ValuesIn(lineCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<LogLineTest::ParamType>& info) {
                             const LineCase& c = std::get<0>(info.param);
                             return std::string("Mode") + std::to_string(c.dataMode)
                                 + (c.unaveraged ? "Unaveraged" : "Averaged") + (c.highPrecision ? "High" : "Normal")
                                 + (std::get<1>(info.param) ? "Tab" : "Comma");
                         });

// Ident texts are trimmed at both ends, double quotes become single quotes and a comma becomes ";
// "; an empty text leaves nothing after the last "; ". Every header line ends in "\r\n".
TEST_F(LoggingFixture, HeaderBlockNamesTheLoggedPortsWithFilteredIdentTexts)
{
    st.PortActive = {0, 1, 0, 1, 0};
    st.PortIdent[1] = {QStringLiteral("SN12345             "), QStringLiteral("Sugar \"A\", line 2  ")};
    st.PortIdent[3] = {QStringLiteral("  SN777             "), QString()};
    EXPECT_EQ(LogLineFormat::headerBlock(st.loggingParts(), false),
              "RX410 Version 4.5.1 Data File\r\n"
              "Time = 0 occured at, 12/5/2026 3:27 AM\r\n"
              "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n"
              "P1 is 3 #1; SN12345; Sugar 'A'; line 2\r\n"
              "P3 is 3 #3; SN777; \r\n");
    // The field separator also follows "occured at", and the unaveraged block says "Raw Data File"
    // and adds a line about unaveraged data.
    st.FieldSeparator = QStringLiteral("\t");
    EXPECT_EQ(LogLineFormat::headerBlock(st.loggingParts(), true),
              "RX410 Version 4.5.1 Raw Data File\r\n"
              "Time = 0 occured at\t12/5/2026 3:27 AM\r\n"
              "Logging unaveraged data\r\n"
              "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n"
              "P1 is 3 #1; SN12345; Sugar 'A'; line 2\r\n"
              "P3 is 3 #3; SN777; \r\n");
}

TEST_F(LoggingFixture, WithoutLoggedPortsLinesStopAfterTheTime)
{
    st.PortActive = {0, 0, 0, 0, 0};
    addPoint(st, 0, 1000);
    // With no port logged, the legend and the line end after Time with no trailing separator.
    EXPECT_EQ(LogLineFormat::legendLine(LogLineFormat::layoutOf(st.loggingParts(), false)), "TimeStamp, Date, Time");
    EXPECT_EQ(logger->ConstructSaveLine(1, false), "1.000, 12/5/2026, 03:27:54");
}

TEST_F(LoggingFixture, UnaveragedLineWithoutUnaveragedSeriesIsReportedNotWritten)
{
    st.Live.Data.reset(st.BufferSize, false);   // firmware below 341
    addPoint(st, 0, 1000);
    // Without unaveraged series the unaveraged line comes back empty and exactly one report names
    // the function and the range error.
    EXPECT_EQ(logger->ConstructSaveLine(1, true), QString());
    EXPECT_EQ(reportsContaining(QStringLiteral("Function: ConstructSaveLine(),   (Subscript out of range)")), 1);
}

// Under a comma-decimal locale the numbers carry commas and the fields are
// separated by a tab; the file written by Start and LogDataNow reads so.
TEST_F(LoggingFixture, CommaDecimalLocaleWritesTabSeparatedFile)
{
    // Under German defaults the decimal point becomes a comma in every number while the date keeps
    // its slashes.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    st.FieldSeparator = QStringLiteral("\t");
    st.PortActive = {0, 0, 1, 0, 0};
    logger->Port_Click(1, false);
    logger->Port_Click(3, false);
    logger->Port_Click(4, false);
    addPoint(st, 0, 5250);
    // The duration is written with a decimal comma; the stop limit checked below must come to 1800
    // s.
    const bool started = start(QStringLiteral("100"), QStringLiteral("0,5"), 0, 0);
    logger->LogDataNow();
    // Reset before any ASSERT, since a failing ASSERT returns at once and would leave the German
    // default for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(started);
    EXPECT_EQ(logger->stopLogLimitSec(), 1800);
    const QStringList lines = fileLines(st.LogFilePath);
    // Four header lines (version, time zero, units, P2), the legend and one data line.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], "Time = 0 occured at\t12/5/2026 3:27 AM");
    // Port 2 has empty ident texts, so only the separators remain.
    EXPECT_EQ(lines[3], "P2 is 3 #2; ; ");
    EXPECT_EQ(lines[4], "TimeStamp\tDate\tTime\tP2_Conc\tP2_Temp\tP2_IoR@20C");
    EXPECT_EQ(lines[5], "5,250\t12/5/2026\t03:27:54\t12,3457\t21,5000\t1,3456789");
}

}
