// Starting, stopping, rolling over, timing and limiting a logging run.
#include "LoggingFixture.h"
#include "logging/LoggingTexts.h"
#include "logging/SavedDataLoader.h"

namespace {

using T = QString;

// roll and hours are the texts typed into the two fields; rollAfter and hoursAfter are what the
// fields hold after the start attempt.
struct ValidationCase {
    const char* roll;
    const char* hours;
    std::vector<QString> messages;
    bool starts;
    const char* rollAfter;
    const char* hoursAfter;
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << "rollover " << c.roll << ", hours " << c.hours; }

class StartValidation : public LoggingFixture, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(StartValidation, RefusesBadSettingsWithTheirMessages)
{
    const ValidationCase& c = GetParam();
    // start takes the rollover text and the time limit in hours, as typed.
    const bool started = start(QString::fromLatin1(c.roll), QString::fromLatin1(c.hours));
    EXPECT_EQ(started, c.starts);
    std::vector<QString> asked;
    for (const auto& a : messages.shown) {
        EXPECT_EQ(a.caption, LoggingTexts::LoggingErrorTitle);
        // Each refusal goes through the message box with the logging error title and mode 3.
        EXPECT_EQ(a.mode, 3);
        asked.push_back(a.message);
    }
    // Setting errors never use the plain question dialog.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(asked, c.messages);
    EXPECT_EQ(logger->controls().txtLogRoll, QString::fromLatin1(c.rollAfter));
    EXPECT_EQ(logger->controls().txtStopLogTmr, QString::fromLatin1(c.hoursAfter));
    EXPECT_EQ(logger->status().StartCaption, c.starts ? LoggingTexts::StopLogging : LoggingTexts::StartLogging);
    EXPECT_EQ(logger->status().settingsEnabled, !c.starts);
    // A refused start creates no file and leaves the label, the size display and the timer off.
    EXPECT_EQ(csvFiles().size(), c.starts ? 1 : 0);
    if (!c.starts) {
        EXPECT_FALSE(logger->status().lblLoggingVisible);
        EXPECT_FALSE(logger->status().FileSizeVisible);
        EXPECT_FALSE(logger->tmrLogData().isActive());
    }
}

// The rollover must be an integer from 100 to 65000: 99 and 65001 reset the field to 10000, while
// non-integer text and empty text stay as typed. A negative limit resets the hours to "0.0" and
// non-numeric hours stay. When both fields are bad, both messages come, rollover first.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartValidation,
    ::testing::Values(
        ValidationCase{"99", "0", {LoggingTexts::RolloverRange}, false, "10000", "0"},
        ValidationCase{"65001", "0", {LoggingTexts::RolloverRange}, false, "10000", "0"},
        ValidationCase{"100", "0", {}, true, "100", "0"},
        ValidationCase{"65000", "2.5", {}, true, "65000", "2.5"},
        ValidationCase{"ten", "0", {LoggingTexts::RolloverNotInteger}, false, "ten", "0"},
        ValidationCase{"", "0", {LoggingTexts::RolloverNotInteger}, false, "", "0"},
        ValidationCase{"100", "-1", {LoggingTexts::TimeLimitNegative}, false, "100", "0.0"},
        ValidationCase{"100", "soon", {LoggingTexts::TimeLimitNotNumber}, false, "100", "soon"},
        ValidationCase{"5", "x", {LoggingTexts::RolloverRange, LoggingTexts::TimeLimitNotNumber}, false, "10000",
                       "x"}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(LoggingFixture, MissingFolderStopsTheStartWithAPlainMessage)
{
    // The chosen file sits in a folder that does not exist.
    logger->txtFilename_Change(path(QStringLiteral("gone/run.csv")));
    EXPECT_FALSE(start());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // A missing folder gives a plain dialog with only an Ok button, not the error message box, and
    // nothing in the error log.
    EXPECT_EQ(dialogs.asked[0].text, "File location invalid: directory does not exist\r\nPlease select a new location");
    EXPECT_EQ(dialogs.asked[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(errors.logText().isEmpty());
    EXPECT_TRUE(csvFiles().isEmpty());
}

TEST_F(LoggingFixture, StartWritesAStampedFileWithHeaderAndLegendAndStopSaysHowMany)
{
    // Index 0 is unused; ports 1 to 4 are active, which gives the four column groups in the header
    // line.
    st.PortActive = {0, 1, 1, 1, 1};
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 0, 0));
    // The file name is the chosen name with the fixture's wall clock stamped in as day, month,
    // year and hour-minute.
    const QString file = path(QStringLiteral("run_05Dec2026_0327.csv"));
    EXPECT_EQ(st.LogFilePath, file);
    EXPECT_EQ(logger->controls().txtFilename, file);
    EXPECT_EQ(logger->status().lblLoggingText, "Logging data to file #1...\r\n");
    EXPECT_EQ(logger->status().lblLoggingColour, "#00FF00");
    EXPECT_EQ(logger->status().FileSizeText, "0");
    // An interval choice of 0 logs every point, so no log timer runs.
    EXPECT_TRUE(logger->logsEveryPoint());
    EXPECT_FALSE(logger->tmrLogData().isActive());
    const QStringList lines = fileLines(file);
    // A new file starts with an eight-line header, the title first and the column names last.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "RX410 Version 4.5.1 Data File");
    EXPECT_EQ(lines[7], "TimeStamp, Date, Time, P1_Conc, P1_Temp, P1_IoR@20C, , P2_Conc, P2_Temp, P2_IoR@20C, , "
                        "P3_Conc, P3_Temp, P3_IoR@20C, , P4_Conc, P4_Temp, P4_IoR@20C");

    for (int k = 0; k < 3; ++k) {
        addPoint(st, k, 1000LL * k);
        logger->LogDataNow();
    }
    EXPECT_EQ(logger->status().lblLoggingText, "Logging data to file #1...\r\n3 points so far");
    EXPECT_EQ(logger->status().FileSizeText, QString::number(QFileInfo(file).size()));
    clock.advance(60000);
    logger->Start_Click();
    EXPECT_FALSE(st.LoggingActive);
    // The finishing time is the wall clock after the 60 s advanced; the stop leaves 8 header lines
    // plus 3 data lines.
    EXPECT_EQ(logger->status().lblLoggingText, "3 points logged to file.\r\nLogging finished at \r\n03:28:54\r\non Dec 05 26");
    EXPECT_EQ(logger->status().lblLoggingColour, "#FF0000");
    EXPECT_EQ(logger->status().StartCaption, "Start Logging");
    EXPECT_FALSE(logger->status().FileSizeVisible);
    EXPECT_TRUE(logger->status().settingsEnabled);
    EXPECT_EQ(fileLines(file).size(), 11);
}

// A second run, and a run into a name someone else already uses, never
// replace an existing file.
TEST_F(LoggingFixture, ExistingFilesAreNeverReplaced)
{
    const QString existing = path(QStringLiteral("run_05Dec2026_0327.csv"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\r\n");
    }
    ASSERT_TRUE(start());
    // The stamped name is already taken, so the first run gets the suffix _2.
    EXPECT_EQ(st.LogFilePath, path(QStringLiteral("run_05Dec2026_0327_2.csv")));
    logger->Start_Click();
    ASSERT_TRUE(start());
    // A second run in the same minute moves on to _3 rather than reusing _2.
    EXPECT_EQ(st.LogFilePath, path(QStringLiteral("run_05Dec2026_0327_3.csv")));
    EXPECT_EQ(fileBytes(existing), "precious\r\n");
}

TEST_F(LoggingFixture, RolloverAt100LinesGoesToANewlyStampedFile)
{
    ASSERT_TRUE(start(QStringLiteral("100")));
    const QString first = st.LogFilePath;
    for (int k = 0; k < 100; ++k) {
        addPoint(st, k, 1000LL * k);
        clock.advance(1000);
        logger->LogDataNow();
    }
    // 100 data lines fit into a file with rollover 100; the 101st starts the next file.
    EXPECT_EQ(st.LogFilePath, first);
    addPoint(st, 100, 100000);
    logger->LogDataNow();
    // 100 s after the start the stamp is newly taken from the clock.
    EXPECT_EQ(st.LogFilePath, path(QStringLiteral("run_05Dec2026_0329.csv")));
    EXPECT_EQ(logger->NumFiles(), 2);
    // The line count restarts per file, while the points-so-far text keeps the total of 101.
    EXPECT_EQ(logger->DataLogLineCnt(), 1);
    EXPECT_EQ(logger->status().lblLoggingText, "Logging data to file #2...\r\n101 points so far");
    const QStringList a = fileLines(first);
    const QStringList b = fileLines(st.LogFilePath);
    ASSERT_EQ(a.size(), 8 + 100);
    ASSERT_EQ(b.size(), 8 + 1);
    EXPECT_EQ(b[0], "RX410 Version 4.5.1 Data File");
    EXPECT_TRUE(b[7].startsWith(QStringLiteral("TimeStamp, ")));
    EXPECT_TRUE(b[8].startsWith(QStringLiteral("100.000, ")));
}

TEST_F(LoggingFixture, ThreeRolloversInOneMinuteKeepEveryFile)
{
    // Starting at the top of the minute keeps all 35 s of points inside minute 03:27.
    clock.wall = QDateTime(QDate(2026, 12, 5), QTime(3, 27, 0));
    ASSERT_TRUE(start(QStringLiteral("100")));
    for (int k = 0; k < 350; ++k) {
        addPoint(st, k, 100LL * k);
        clock.advance(100);   // 35 s in all: one minute
        logger->LogDataNow();
    }
    const QStringList names = csvFiles();
    // Later files of the same minute are told apart by a counter, never by
    // minutes that have not come yet.
    ASSERT_EQ(names, (QStringList{"run_05Dec2026_0327.csv", "run_05Dec2026_0327_2.csv", "run_05Dec2026_0327_3.csv",
                                  "run_05Dec2026_0327_4.csv"}));
    // 350 points with rollover 100 split as 100, 100, 100 and 50, with no point lost or repeated
    // across files.
    const int expected[] = {100, 100, 100, 50};
    int k = 0;
    for (int f = 0; f < 4; ++f) {
        const QStringList lines = fileLines(path(names[f]));
        ASSERT_EQ(lines.size(), 8 + expected[f]) << names[f].toStdString();
        for (int j = 8; j < lines.size(); ++j, ++k)
            EXPECT_TRUE(lines[j].startsWith(PrettyFormatC(k * 0.1, 3, 0) + QStringLiteral(", ")));
    }
    EXPECT_EQ(k, 350);
    EXPECT_EQ(logger->NumFiles(), 4);
}

// Drives tmrLogData by hand: each tick comes after the interval that was set,
// and the tick times of the lines written are recorded.
std::vector<long long> tickTimesOfLines(LoggingFixture* f, DataLogger& logger, AppState& st, SettableClock& clock,
                                        long long until)
{
    std::vector<long long> at;
    long long t = 0;
    int k = 0;
    while (true) {
        // The interval is read again on every pass because the logger changes it after ticks, e.g.
        // from 1500 to 5000.
        const int interval = logger.tmrLogData().interval();
        if (t + interval > until)
            break;
        t += interval;
        clock.advance(interval);
        addPoint(st, k++, t);
        const int before = logger.PointsLogged();
        logger.tmrLogData_Timer();
        // Only ticks that raise PointsLogged wrote a line; the others were skipped.
        if (logger.PointsLogged() > before)
            at.push_back(t);
    }
    (void)f;
    return at;
}

TEST_F(LoggingFixture, FiveMinuteTimerLogsOncePer300010Ms)
{
    // An interval choice of 5 means five minutes; the timer still starts with 1500 ms.
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 5));
    EXPECT_TRUE(logger->tmrLogData().isActive());
    EXPECT_EQ(logger->tmrLogData().interval(), 1500);
    EXPECT_FALSE(logger->logsEveryPoint());
    const std::vector<long long> at = tickTimesOfLines(this, *logger, st, clock, 2'000'000);
    ASSERT_GE(at.size(), 5u);
    EXPECT_EQ(at[0], 1500);
    // After the first line at 1500 ms the ticks come at 60003, 60002, 60001 and 60000 ms, so the
    // second line lands at 241506.
    EXPECT_EQ(at[1], 1500 + 60003 + 60002 + 60001 + 60000);
    for (size_t i = 2; i < at.size(); ++i)
        EXPECT_EQ(at[i] - at[i - 1], 300010);
    logger->tmrLogData().stop();
}

TEST_F(LoggingFixture, FiveSecondTimerLogsAfter1500MsThenEvery5s)
{
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 1));
    const std::vector<long long> at = tickTimesOfLines(this, *logger, st, clock, 30000);
    // Choice 1 writes a line at 1500 ms and then every 5000 ms.
    EXPECT_EQ(at, (std::vector<long long>{1500, 6500, 11500, 16500, 21500, 26500}));
    logger->tmrLogData().stop();
}

TEST_F(LoggingFixture, TimerSkipsLinesWhilePausedOrCommErrorShown)
{
    bool paused = true, commError = false;
    logger->setGraphQueries([&] { return paused; }, [&] { return commError; });
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 1));
    addPoint(st, 0, 0);
    // A tick while paused writes nothing but still switches the interval from 1500 to 5000.
    logger->tmrLogData_Timer();
    EXPECT_EQ(logger->PointsLogged(), 0);
    EXPECT_EQ(logger->tmrLogData().interval(), 5000);
    paused = false;
    commError = true;
    // A shown communication error skips the line in the same way.
    logger->tmrLogData_Timer();
    EXPECT_EQ(logger->PointsLogged(), 0);
    commError = false;
    logger->tmrLogData_Timer();
    EXPECT_EQ(logger->PointsLogged(), 1);
    logger->tmrLogData().stop();
}

TEST_F(LoggingFixture, HalfHourLimitStopsAtTheFirstLine1800sAfterTheFirst)
{
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0.5")));
    // 0.5 h is turned into 1800 s.
    EXPECT_EQ(logger->stopLogLimitSec(), 1800);
    const long long seconds[] = {0, 900, 1799, 1800, 1801};
    int written = 0;
    // Points at 0, 900, 1799 and 1800 s are written; the line at 1800 s reaches the limit and
    // stops logging, so the point at 1801 s is never written.
    for (long long s : seconds) {
        clock.wall = QDateTime(QDate(2026, 12, 5), QTime(3, 27, 54)).addSecs(s);
        addPoint(st, written, s * 1000);
        if (!st.LoggingActive)
            break;
        logger->LogDataNow();
        ++written;
    }
    EXPECT_EQ(written, 4);
    EXPECT_FALSE(st.LoggingActive);
    // The finishing time is the point at 1800 s, 30 minutes after 03:27:54.
    EXPECT_EQ(logger->status().lblLoggingText, "4 points logged to file.\r\nLogging finished at \r\n03:57:54\r\non Dec 05 26");
    EXPECT_EQ(fileLines(st.LogFilePath).size(), 8 + 4);
    EXPECT_TRUE(logger->status().settingsEnabled);
}

TEST_F(LoggingFixture, NoLimitNeverStopsByItself)
{
    ASSERT_TRUE(start());
    for (int k = 0; k < 3; ++k) {
        // Each point comes 100 hours after the last, and with limit 0 logging goes on.
        clock.advance(100LL * 3600 * 1000);
        addPoint(st, k, k);
        logger->LogDataNow();
    }
    EXPECT_TRUE(st.LoggingActive);
    logger->Start_Click();
}

struct ExistingCase {
    int bufferSize;
    int points;        // stored one per second
    int when;          // cboxWhen
    std::vector<double> expectedSeconds;
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.points << " points in " << c.bufferSize << ", interval " << c.when; }

class AlsoSaveExisting : public LoggingFixture, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(AlsoSaveExisting, WritesTheBufferOldestFirstThinnedToTheInterval)
{
    const ExistingCase& c = GetParam();
    st.BufferSize = c.bufferSize;
    // The buffer is rebuilt at the case's size so that more points than slots make it wrap.
    st.Live.Data.reset(c.bufferSize, true);
    for (int k = 0; k < c.points; ++k)
        addPoint(st, k, 1000LL * k);
    logger->AlsoSave_Click(true);
    // With AlsoSave set, starting writes the buffered points before any live point.
    ASSERT_TRUE(start(QStringLiteral("100"), QStringLiteral("0"), c.when));
    logger->tmrLogData().stop();
    const QStringList lines = fileLines(st.LogFilePath);
    ASSERT_EQ(lines.size(), 8 + static_cast<int>(c.expectedSeconds.size()));
    for (size_t j = 0; j < c.expectedSeconds.size(); ++j)
        EXPECT_TRUE(lines[8 + static_cast<int>(j)].startsWith(PrettyFormat(c.expectedSeconds[j], 3, 0) + ", "))
            << lines[8 + static_cast<int>(j)].toStdString();
    EXPECT_EQ(logger->PointsLogged(), static_cast<int>(c.expectedSeconds.size()));
    EXPECT_EQ(logger->status().lblLoggingText,
              "Save Acquired Data, " + QString::number(c.expectedSeconds.size()) + " points");
    // These lines do not count towards the rollover of the first file.
    addPoint(st, c.points, 1000LL * c.points);
    logger->LogDataNow();
    // One live point after the saved ones leaves the line count at 1, so saved lines never bring
    // the first rollover closer.
    EXPECT_EQ(logger->DataLogLineCnt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, AlsoSaveExisting,
    ::testing::Values(ExistingCase{10, 13, 0, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},   // wrapped, every point
                      ExistingCase{10, 13, 1, {3, 8}},                              // wrapped, 5 s
                      ExistingCase{10, 20, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},   // wrapped a full turn
                      ExistingCase{10, 7, 1, {0, 5}},                               // not wrapped
                      ExistingCase{10, 10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),     // just full
    [](const ::testing::TestParamInfo<ExistingCase>& info) {
        // The suite name is built from the point count and the interval.
        return std::to_string(info.param.points) + "PointsInterval" + std::to_string(info.param.when);
    });

// Logging never writes the chosen name itself (every file gets a stamp), so
// the file answered "Overwrite" for is kept.
TEST_F(LoggingFixture, BrowseAsksBeforeOverwritingButNeverDeletesTheChosenFile)
{
    const QString chosen = path(QStringLiteral("mine.csv"));
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older log\r\n");
    }
    const QString before = logger->controls().txtFilename;
    // The three browses take the chosen file twice and then an empty name, which counts as cancel;
    // the first overwrite question is answered Cancel, the second Ok.
    dialogs.files = {chosen, chosen, QString()};
    dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    logger->Browse_Click();
    // Cancel at the overwrite question keeps the old name and leaves the file in place.
    EXPECT_EQ(logger->controls().txtFilename, before);
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(dialogs.asked[1].title, "SaveAs Warning");
    EXPECT_EQ(dialogs.asked[1].text, "File already exists!\r\nOverwrite file?");
    EXPECT_EQ(dialogs.asked[1].buttons, MsgButtons::OkCancel);
    logger->Browse_Click();
    EXPECT_EQ(logger->controls().txtFilename, chosen);
    EXPECT_EQ(st.LogFilePath, chosen);
    EXPECT_EQ(logger->dialogFolder(), dir.path());
    // The first dialog call records the file filter.
    EXPECT_EQ(dialogs.asked[0].text, "RX410 CSV Data File (*.csv);;All files (*.*)");
    logger->Browse_Click();   // cancelled
    EXPECT_EQ(logger->controls().txtFilename, chosen);
    EXPECT_EQ(fileBytes(chosen), "an older log\r\n");
    ASSERT_TRUE(start());
    logger->Start_Click();
    // Logging writes only stamped names, so after a run the chosen file is unchanged and a second
    // csv file exists.
    EXPECT_EQ(fileBytes(chosen), "an older log\r\n");
    EXPECT_EQ(csvFiles().size(), 2);
}

// The file dialogs of logging and of the saved-data loader start in the data
// directory, wherever the program was started from.
TEST_F(LoggingFixture, FileDialogsStartInTheDataDirectory)
{
    st.DataDir = path(QStringLiteral("RX410Data"));
    ASSERT_TRUE(QDir().mkpath(st.DataDir));
    // The process's current directory differs from DataDir, so the dialog folder must come from
    // DataDir.
    ASSERT_NE(QDir::currentPath(), st.DataDir);
    EXPECT_EQ(logger->dialogFolder(), st.DataDir);
    SavedDataLoader loader(st.loggingParts(), errors, dialogs, messageSource(), clock, procedures);
    EXPECT_EQ(loader.dialogFolder(), st.DataDir);
}

TEST_F(LoggingFixture, ClosingTheLinkStopsLoggingAndRestoresTheControls)
{
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 2));
    // stopLogging is the path taken when the link closes; it must stop the timer and restore the
    // controls like a Stop click.
    logger->stopLogging();
    EXPECT_FALSE(st.LoggingActive);
    EXPECT_FALSE(logger->tmrLogData().isActive());
    EXPECT_EQ(logger->status().StartCaption, "Start Logging");
    EXPECT_FALSE(logger->status().lblLoggingVisible);
    EXPECT_TRUE(logger->status().settingsEnabled);
}

TEST_F(LoggingFixture, UnaveragedChoiceLogsRawDataAsDataMode1)
{
    st.FirmwareVersion = 341;
    addPoint(st, 0, 0);
    // The last argument 2 chooses unaveraged data with firmware 341.
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 0, 2));
    EXPECT_EQ(st.DataMode, 1);
    EXPECT_TRUE(logger->LogUnaveraged());
    logger->LogDataNow();
    const QStringList lines = fileLines(st.LogFilePath);
    EXPECT_EQ(lines[0], "RX410 Version 4.5.1 Raw Data File");
    EXPECT_EQ(lines[2], "Logging unaveraged data");
    EXPECT_EQ(logger->status().lblLoggingText, "Logging raw data to file #1...\r\n1 points so far");
    logger->refreshControls();
    // After a refresh the data selector shows the unaveraged choice again.
    EXPECT_EQ(logger->controls().btnDataSelect, 2);
}

}
