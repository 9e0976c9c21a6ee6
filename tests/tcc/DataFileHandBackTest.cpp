/*
 * Tests the compensation wizard's two outputs: the CSV file that "Save Newly Compensated Data"
 * writes, and the new coefficients handed back into a sensor record. The file tests load a
 * three-point series into a TCCWizard through Form_Load, answer its save dialog from a
 * ScriptedDialogs queue, and then either compare the written bytes or read them back with
 * SavedLogReader. applyNewTCC is checked case by case against the expert level and non-finite
 * values. autoChangeTCCs is driven through AutoChangeHooks whose save step is a coroutine that
 * ends on a later clock turn, so the order of hook calls and status lines can be checked,
 * including the retry after a failed write.
 */
#include "core/MemoryStatusLog.h"
#include "logging/SavedLogReader.h"
#include "sensor/IDChip.h"
#include "tcc/NewTCC.h"
#include "tcc/TCCWizard.h"
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "TCCTestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <limits>

namespace {

// ---- "Save Newly Compensated Data" ----

struct DataFileTest : ::testing::Test {
    SettableClock clock;
    // The version given here is the one each expected file names in its first line.
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ScriptedDialogs dialogs;
    // The wizard shares errors and dialogs with the fixture, so tests read its reports and queue
    // dialog answers through these members.
    TCCWizard wizard{errors, dialogs};
    IDChip record;
    TCCWizardSetup setup;
    QTemporaryDir dir;

    DataFileTest()
    {
        // Traced at 30 degrees: 1.339 - (30 - 20) * (-1e-4) = 1.34, the value the expected files
        // give in the P2_IoR@20C column of each row.
        record.FTCC1 = -1e-4;
        // Port 2 gives every data column its P2_ prefix.
        setup.port = 2;
        // Level 3 puts FTCC1, FTCC2 and FTCC3 into the header; the level 1 case below lists only
        // FTCC1.
        setup.expertLevel = 3;
        setup.windowLeft = 1;   // the main graph shows points 2 and 3
        setup.windowWidth = 5;
    }
    // Fluid 20, 30, 40 degrees; IoR falls 1e-4 per degree, so with FTCC1 = -1e-4 CIoR is 1.34.
    static TCSeries points()
    {
        TCSeries s;
        // The file writes these seconds with three decimals, and SavedLogReader reads 3.250 back
        // as 3250.
        s.TimeSec = {0, 1.5, 3.25};
        s.FTemp = {20, 30, 40};
        s.STemp = {21.5, 22.25, 23};
        s.IoR = {1.34, 1.339, 1.338};
        s.PP = {80.1234567, 81, 82.5};
        s.Conc = {5, 5, 5};
        // These stored values are not what the file writes: the P2_IoR@20C column holds the
        // compensated 1.34 in every row.
        s.IoR20C = {1.3401, 1.3402, 1.3403};
        // The first point's date and time head the file as time zero, although that point's row
        // lies outside the window and is not written.
        s.DateStr = {QStringLiteral("12/05/2026"), QStringLiteral("12/05/2026"), QStringLiteral("12/05/2026")};
        s.TimeStr = {QStringLiteral("03:27:54"), QStringLiteral("03:27:55"), QStringLiteral("03:27:57")};
        return s;
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // A missing or unopenable file gives an empty array, which never equals an expected file text.
    QByteArray contents(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Queues the path as the answer to the next file dialog, then runs the save click to its end;
    // with nothing queued the dialog counts as cancelled.
    TCCOutcome saveAs(const QString& p)
    {
        dialogs.files.push_back(p);
        return finish(wizard.SaveCompData_Click(dir.path()));
    }
};

struct FileCase {
    const char* name;
    int level;
    // Selects ten IoR decimals and eight PP decimals instead of seven and five, as the two
    // expected files show.
    bool highPrecision;
    const char* text;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture to the parameter, so each case reuses its wizard, record and folder.
class DataFileFormat : public DataFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DataFileFormat, HeaderLegendAndOneRowPerPointOfTheRange)
{
    const FileCase& c = GetParam();
    // Set before Form_Load, which is the call that receives the setup.
    setup.expertLevel = c.level;
    setup.highPrecision = c.highPrecision;
    ASSERT_TRUE(finish(wizard.Form_Load(record, points(), setup)));
    ASSERT_TRUE(saveAs(path(QStringLiteral("comp.csv"))).ok);
    // Compared byte for byte, so the CRLF line ends, the header lines and every column's decimals
    // are all checked.
    EXPECT_EQ(contents(path(QStringLiteral("comp.csv"))), QByteArray(c.text));
    EXPECT_EQ(dialogs.count(QStringLiteral("save")), 1);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("RX410 CSV Data File (*.csv);;All files (*.*)"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFileFormat,
    ::testing::Values(
        FileCase{"ExpertStandardPrecision", 3, false,
                 "RX410 Version 4.5.1 Data File\r\n"
                 "Time = 0 occured at, 12/05/2026 03:27:54\r\n"
                 "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n"
                 "This file was saved from the TCC Wizard\r\n"
                 "FTCC1:, -1e-4\r\n"
                 "FTCC2:, 0e+0\r\n"
                 "FTCC3:, 0e+0\r\n"
                 "\r\n"
                 "TimeStamp, Date, Time, P2_Conc, P2_FTemp, P2_STemp, P2_IoR@20C, P2_IoR, P2_PP\r\n"
                 "1.500, 12/05/2026, 03:27:55, 0, 30.0000, 22.2500, 1.3400000, 1.3390000, 81.00000\r\n"
                 "3.250, 12/05/2026, 03:27:57, 0, 40.0000, 23.0000, 1.3400000, 1.3380000, 82.50000\r\n"},
        FileCase{"LevelOneHighPrecision", 1, true,
                 "RX410 Version 4.5.1 Data File\r\n"
                 "Time = 0 occured at, 12/05/2026 03:27:54\r\n"
                 "TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius\r\n"
                 "This file was saved from the TCC Wizard\r\n"
                 "FTCC1:, -1e-4\r\n"
                 "\r\n"
                 "TimeStamp, Date, Time, P2_Conc, P2_FTemp, P2_STemp, P2_IoR@20C, P2_IoR, P2_PP\r\n"
                 "1.500, 12/05/2026, 03:27:55, 0, 30.0000, 22.2500, 1.3400000000, 1.3390000000, 81.00000000\r\n"
                 "3.250, 12/05/2026, 03:27:57, 0, 40.0000, 23.0000, 1.3400000000, 1.3380000000, 82.50000000\r\n"}),
    [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

TEST_F(DataFileTest, TheFileLoadsBackAsALogWithTheCompensatedIoR)
{
    ASSERT_TRUE(finish(wizard.Form_Load(record, points(), setup)));
    ASSERT_TRUE(saveAs(path(QStringLiteral("comp.csv"))).ok);
    // The separator matches the ", " the writer puts between fields.
    const SavedLogReader::Result r =
        SavedLogReader::read(contents(path(QStringLiteral("comp.csv"))), QStringLiteral("RX410"), QStringLiteral(", "), 10000);
    ASSERT_EQ(r.outcome, SavedLogReader::Outcome::Loaded) << r.description.toStdString();
    ASSERT_EQ(r.rows, 2);
    // Series are indexed from 1: index 2 is the second written row, at 3.25 s.
    const PortSeries& p2 = r.graph.Ports[2];
    EXPECT_DOUBLE_EQ(p2.IoR20C[1], 1.34);
    EXPECT_DOUBLE_EQ(p2.IoR[2], 1.338);
    EXPECT_DOUBLE_EQ(p2.FTemp[2], 40);
    EXPECT_EQ(r.graph.Time[2], 3250);
}

TEST_F(DataFileTest, CancelAndTheOverwriteQuestion)
{
    ASSERT_TRUE(finish(wizard.Form_Load(record, points(), setup)));
    // Cancelled dialog: silent, nothing written.
    TCCOutcome o = finish(wizard.SaveCompData_Click(dir.path()));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.text.isEmpty());

    // A file with known content, to show that a cancelled overwrite leaves it as it was.
    const QString p = path(QStringLiteral("old.csv"));
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // Taken as the answer to the overwrite question; answers are used in queue order.
    dialogs.answers.push_back(MsgAnswer::Cancel);
    o = saveAs(p);
    EXPECT_FALSE(o.ok);
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("SaveAs Warning"));
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("File already exists!\r\nOverwrite file?"));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::OkCancel);
    EXPECT_EQ(contents(p), QByteArray("keep me"));

    dialogs.answers.push_back(MsgAnswer::Ok);
    EXPECT_TRUE(saveAs(p).ok);
    EXPECT_TRUE(contents(p).startsWith("RX410 Version"));
    // Only the finished file remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.csv")});
}

TEST_F(DataFileTest, ANameWithoutExtensionGetsCsvAndAnUnwritablePlaceIsAReportedFailure)
{
    ASSERT_TRUE(finish(wizard.Form_Load(record, points(), setup)));
    // A name with no extension is saved with .csv added.
    EXPECT_TRUE(saveAs(path(QStringLiteral("plain"))).ok);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("plain.csv"))));

    // The folder does not exist, so the write fails, giving a message in the outcome and one
    // report under the click's name.
    const TCCOutcome o = saveAs(path(QStringLiteral("missing/folder/comp.csv")));
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.text.isEmpty());
    EXPECT_EQ(reportsOf(errors, QStringLiteral("SaveCompData_Click")), 1);
}

// ---- the hand-back written into the sensor record ----

struct ApplyCase {
    const char* name;
    int level;
    // Index 0 is unused; indexes 1 to 4 carry FTCC1, STCC1, FTCC2 and FTCC3, the order the cases
    // below follow.
    NewTCCArray newTCC;
    // Whether applyNewTCC reports a write; the four doubles after it are the chip's expected
    // values afterwards.
    bool written;
    double FTCC1, STCC1, FTCC2, FTCC3;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class ApplyNewTCC : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyNewTCC, WritesWhatTheLevelTunesAndNothingThatIsNotANumber)
{
    const ApplyCase& c = GetParam();
    IDChip chip;
    // Distinct non-zero starting values, so a slot left alone and a slot written can be told
    // apart.
    chip.FTCC1 = -4e-5;
    chip.STCC1 = 1e-5;
    chip.FTCC2 = 2e-7;
    chip.FTCC3 = 3e-3;
    EXPECT_EQ(applyNewTCC(chip, c.newTCC, c.level), c.written);
    EXPECT_EQ(chip.FTCC1, c.FTCC1);
    EXPECT_EQ(chip.STCC1, c.STCC1);
    EXPECT_EQ(chip.FTCC2, c.FTCC2);
    EXPECT_EQ(chip.FTCC3, c.FTCC3);
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// From level 2 all four slots are written, zeros included. A zero FTCC1 means no change, so
// nothing is written. A non-finite value in any slot the level uses stops the whole write, while
// one in an unused slot is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyNewTCC,
    ::testing::Values(
        // Levels 0 and 1 tune FTCC1 only: zeros left in 2..4 by an older run are not written.
        ApplyCase{"LevelZero", 0, {0, -1e-4, 0, 0, 0}, true, -1e-4, 1e-5, 2e-7, 3e-3},
        ApplyCase{"LevelOne", 1, {0, -1e-4, 9, 9, 9}, true, -1e-4, 1e-5, 2e-7, 3e-3},
        ApplyCase{"LevelTwo", 2, {0, -1e-4, 5e-6, -1e-7, 1e-3}, true, -1e-4, 5e-6, -1e-7, 1e-3},
        ApplyCase{"LevelFourZeros", 4, {0, -1e-4, 0, 0, 0}, true, -1e-4, 0, 0, 0},
        ApplyCase{"NoChange", 4, {0, 0, 5e-6, -1e-7, 1e-3}, false, -4e-5, 1e-5, 2e-7, 3e-3},
        ApplyCase{"InfiniteFTCC1", 0, {0, Inf, 0, 0, 0}, false, -4e-5, 1e-5, 2e-7, 3e-3},
        ApplyCase{"NaNFTCC3", 3, {0, -1e-4, 0, 0, NaN}, false, -4e-5, 1e-5, 2e-7, 3e-3},
        ApplyCase{"NaNUnusedAtLevelOne", 1, {0, -1e-4, NaN, NaN, NaN}, true, -1e-4, 1e-5, 2e-7, 3e-3}),
    [](const ::testing::TestParamInfo<ApplyCase>& i) { return std::string(i.param.name); });

struct AutoChangeTest : ::testing::Test {
    SettableClock clock;
    // Each line enters the log after a CRLF, as the expected texts show.
    MemoryStatusLog status{QStringLiteral("\r\n")};
    IDChip chip;
    std::vector<QString> calls;
    // Scripted results for successive writes, taken from the front; once the queue is empty, every
    // write succeeds.
    std::deque<bool> writes;
    std::vector<QString> logWhenWritten;   // MemoryStatus as each write ended
    AutoChangeHooks hooks;

    AutoChangeTest()
    {
        hooks.showCalibrationTab = [this] { calls.push_back(QStringLiteral("tab3")); };
        hooks.stopPolling = [this] { calls.push_back(QStringLiteral("stop")); };
        hooks.refreshSettings = [this] { calls.push_back(QStringLiteral("grid")); };
        // The save hook hands back the coroutine, so autoChangeTCCs has to await the write before
        // it can log the outcome.
        hooks.saveInfo = [this] { return write(); };
    }
    // A write takes the box's time: it ends at a later turn of the event loop.
    Task<bool> write()
    {
        // The recorded FTCC1 shows that the chip already holds the new coefficient when it is
        // saved.
        calls.push_back(QStringLiteral("save FTCC1=") + QString::number(chip.FTCC1));
        const bool ok = writes.empty() ? true : writes.front();
        if (!writes.empty())
            writes.pop_front();
        // Suspends until the settable clock moves on by 800, so the write ends on a later turn of
        // the event loop.
        co_await clock.after(800);
        // Takes the log at the moment the write ends, before autoChangeTCCs can add its outcome
        // line.
        logWhenWritten.push_back(status.text());
        co_return ok;
    }
};

TEST_F(AutoChangeTest, WritesTheSensorAndLogsEachStep)
{
    // At level 0 with FTCC1 = -1e-4, the hooks run in this order: tab, stop polling, refresh,
    // save.
    EXPECT_TRUE(finish(autoChangeTCCs(chip, {0, -1e-4, 0, 0, 0}, 0, status, hooks)));
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("tab3"), QStringLiteral("stop"), QStringLiteral("grid"),
                                           QStringLiteral("save FTCC1=-0.0001")}));
    EXPECT_EQ(status.text(), QStringLiteral("\r\nAuto Changing TCCs...\r\nChanged All Temp Comp Coeffs"
                                            "\r\nAuto Change TCCs success"));
    // The outcome is logged once the write has ended, not before.
    EXPECT_EQ(logWhenWritten, (std::vector<QString>{
                                  QStringLiteral("\r\nAuto Changing TCCs...\r\nChanged All Temp Comp Coeffs")}));
}

TEST_F(AutoChangeTest, AFailedWriteIsTriedOnceMoreWithPollingStopped)
{
    writes = {false, true};
    EXPECT_TRUE(finish(autoChangeTCCs(chip, {0, -1e-4, 0, 0, 0}, 0, status, hooks)));
    // Six calls: the first four, then stop and save again for the retry.
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], QStringLiteral("stop"));
    EXPECT_TRUE(status.text().endsWith(QStringLiteral("Auto Change TCCs success")));

    // With both writes failing there is no third try, and the result is false.
    writes = {false, false};
    calls.clear();
    EXPECT_FALSE(finish(autoChangeTCCs(chip, {0, -1e-4, 0, 0, 0}, 0, status, hooks)));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const QString& c) { return c.startsWith("save"); }), 2);
    EXPECT_TRUE(status.text().endsWith(QStringLiteral("Auto Change TCCs FAILURE!")));
}

TEST_F(AutoChangeTest, NoChangeDoesNothingAndAValueThatIsNotANumberIsNeverWritten)
{
    // An FTCC1 of zero means no change: the result is false, no hook is called and nothing is
    // logged, even though the other slots are non-zero.
    EXPECT_FALSE(finish(autoChangeTCCs(chip, {0, 0, 1, 1, 1}, 4, status, hooks)));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(status.text().isEmpty());

    // FTCC2 is not a number at level 4, so nothing is saved and the chip keeps its FTCC1, yet the
    // attempt is still logged as a failure.
    EXPECT_FALSE(finish(autoChangeTCCs(chip, {0, -1e-4, NaN, 0, 0}, 4, status, hooks)));
    EXPECT_EQ(chip.FTCC1, -0.00004);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const QString& c) { return c.startsWith("save"); }), 0);
    EXPECT_TRUE(status.text().endsWith(QStringLiteral("Auto Change TCCs FAILURE!")));
}

}
