// Log lines survive files that refuse writing: a file held by another program
// (permission denied), a new file that cannot be written either, a folder
// that vanished and a disk that fills up. The failures are real ones that
// hold for root too: a log file replaced by a link to a read-only kernel file,
// a file-size limit on the test process, a removed folder.
#include "LoggingFixture.h"
#include "logging/LogFileWriter.h"
#include "logging/LoggingTexts.h"
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString readOnlyKernelFile = QStringLiteral("/proc/sys/kernel/osrelease");

// Limits the size of files this process may write, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { restore(); }
    void set(rlim_t bytes)
    {
        rlimit l = old_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    void restore() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

class LogWriteFailure : public LoggingFixture {
protected:
    // Replaces the current log file by a link to a file nobody may write.
    bool holdCurrentFile()
    {
        const QString file = st.LogFilePath;
        if (!QFileInfo::exists(readOnlyKernelFile))
            return false;
        QFile::remove(file);
        if (!QFile::link(readOnlyKernelFile, file))
            return false;
        return LogFileWriter::append(file, LogFileWriter::FileId(), QByteArray()).permissionDenied;
    }
    void logPoint(int k)
    {
        addPoint(st, k, 1000LL * k);
        logger->LogDataNow();
    }
    QStringList dataLines(const QString& file) const { return fileLines(file).mid(8); }
    static QString at(int k) { return QString::number(k) + QStringLiteral(".000, "); }
};

TEST_F(LogWriteFailure, PermissionDeniedRollsOverOnceAndKeepsEveryLine)
{
    ASSERT_TRUE(start());
    logPoint(0);
    logPoint(1);
    const QString held = st.LogFilePath;
    if (!holdCurrentFile())
        GTEST_SKIP() << "no file that refuses writing for this user";
    logPoint(2);
    const QString next = path(QStringLiteral("run_05Dec2026_0327_2.csv"));
    EXPECT_EQ(st.LogFilePath, next);
    EXPECT_EQ(reportsContaining(LoggingTexts::PermissionDeniedRollover), 1);
    EXPECT_EQ(logger->NumFiles(), 1);
    EXPECT_EQ(logger->DataLogLineCnt(), 3);
    EXPECT_EQ(logger->pendingLines(), 0);
    logPoint(3);
    const QStringList lines = dataLines(next);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(at(2)));
    EXPECT_TRUE(lines[1].startsWith(at(3)));
    EXPECT_EQ(fileLines(next)[0], "RX410 Version 4.5.1 Data File");
    EXPECT_TRUE(QFileInfo(held).isSymLink());
}

TEST_F(LogWriteFailure, WhenTheNewFileFailsTooTheLineWaitsForTheNextAttempt)
{
    ASSERT_TRUE(start());
    logPoint(0);
    if (!holdCurrentFile())
        GTEST_SKIP() << "no file that refuses writing for this user";
    {
        FileSizeLimit limit(50);   // less than a header block
        logPoint(1);
        EXPECT_EQ(logger->pendingLines(), 1);
        logPoint(2);
        EXPECT_EQ(logger->pendingLines(), 2);
        EXPECT_TRUE(st.LoggingActive);
    }
    // Reported once for the run of failures, with the logging counters.
    EXPECT_EQ(reportsContaining(QStringLiteral("Function: LogDataNow()")), 1);
    EXPECT_EQ(reportsContaining(QStringLiteral("DataLogLineCnt: 1 NumFiles: 1 stopLogLimitSec: 0")), 1);
    logPoint(3);
    EXPECT_EQ(logger->pendingLines(), 0);
    const QStringList lines = dataLines(st.LogFilePath);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(at(1)));
    EXPECT_TRUE(lines[1].startsWith(at(2)));
    EXPECT_TRUE(lines[2].startsWith(at(3)));
    EXPECT_EQ(logger->PointsLogged(), 4);
}

TEST_F(LogWriteFailure, RemovedFolderIsReportedOnceAndLoggingGoesOn)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    logger->txtFilename_Change(path(QStringLiteral("sub/run.csv")));
    ASSERT_TRUE(start());
    logPoint(0);
    logPoint(1);
    ASSERT_TRUE(QDir(path(QStringLiteral("sub"))).removeRecursively());
    for (int k = 2; k < 5; ++k)
        logPoint(k);
    EXPECT_TRUE(st.LoggingActive);
    EXPECT_EQ(logger->pendingLines(), 3);
    EXPECT_EQ(reportsContaining(QStringLiteral("Function: LogDataNow()")), 1);
    EXPECT_EQ(reportsContaining(QStringLiteral("(Path not found DataLogLineCnt: 2 NumFiles: 1 stopLogLimitSec: 0)")),
              1);
    // The status says that logging fails, not green; nothing else floods the panel.
    EXPECT_EQ(logger->status().lblLoggingText,
              "Logging data to file #1...\r\n2 points so far\r\nLog file cannot be written: Path not found, 3 lines waiting");
    EXPECT_EQ(logger->status().lblLoggingColour, LoggingTexts::ColourFailing);
    EXPECT_EQ(reportsContaining(QStringLiteral("Function: PrepDataFile()")), 0);
    EXPECT_EQ(reportsContaining(QStringLiteral("Function: SaveLegend()")), 0);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    logPoint(5);
    EXPECT_EQ(logger->status().lblLoggingColour, LoggingTexts::ColourLogging);
    EXPECT_EQ(logger->status().lblLoggingText, "Logging data to file #1...\r\n6 points so far");
    const QStringList all = fileLines(st.LogFilePath);
    ASSERT_EQ(all.size(), 8 + 4);
    EXPECT_EQ(all[0], "RX410 Version 4.5.1 Data File");
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(all[8 + k - 2].startsWith(at(k)));
    EXPECT_EQ(logger->PointsLogged(), 6);
}

TEST_F(LogWriteFailure, FullDiskLeavesTheLinesInTheFileIntact)
{
    ASSERT_TRUE(start());
    for (int k = 0; k < 3; ++k)
        logPoint(k);
    const QString file = st.LogFilePath;
    const QByteArray before = fileBytes(file);
    {
        FileSizeLimit limit(static_cast<rlim_t>(before.size() + 10));   // a tenth of a line fits
        logPoint(3);
    }
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(reportsContaining(QStringLiteral("DataLogLineCnt: 3 NumFiles: 1 stopLogLimitSec: 0")), 1);
    logPoint(4);
    const QByteArray after = fileBytes(file);
    ASSERT_TRUE(after.startsWith(before));
    const QStringList added = QString::fromUtf8(after.mid(before.size())).split(QStringLiteral("\r\n"));
    ASSERT_EQ(added.size(), 3);   // two lines and the empty rest after the last line break
    EXPECT_TRUE(added[0].startsWith(at(3)));
    EXPECT_TRUE(added[1].startsWith(at(4)));
}

// Lines that still wait when logging stops go to a file of their own (with a
// header, so it loads like a log), and the report says where.
TEST_F(LogWriteFailure, StoppingWithLinesStillWaitingSavesThemWhereTheUserIsTold)
{
    st.DataDir = path(QStringLiteral("RX410Data"));
    ASSERT_TRUE(QDir().mkpath(st.DataDir));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    logger->txtFilename_Change(path(QStringLiteral("sub/run.csv")));
    ASSERT_TRUE(start());
    ASSERT_TRUE(QDir(path(QStringLiteral("sub"))).removeRecursively());
    logPoint(0);
    logPoint(1);
    logger->Start_Click();
    EXPECT_FALSE(st.LoggingActive);
    const QString rescue = QDir(st.DataDir).filePath(QStringLiteral("run_unsaved_05Dec2026_0327.csv"));
    EXPECT_EQ(reportsContaining(QStringLiteral("2 log lines that could not be written to the log file were saved in ")
                                + rescue),
              1);
    EXPECT_EQ(reportsContaining(LoggingTexts::LinesDropped), 0);
    const QStringList lines = fileLines(rescue);
    ASSERT_EQ(lines.size(), 8 + 2);
    EXPECT_EQ(lines[0], "RX410 Version 4.5.1 Data File");
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("TimeStamp, ")));
    EXPECT_TRUE(lines[8].startsWith(at(0)));
    EXPECT_TRUE(lines[9].startsWith(at(1)));
}

// After a full disk the waiting lines go out oldest first, as many as fit,
// instead of all or nothing.
TEST_F(LogWriteFailure, BacklogIsWrittenLineByLineAsSpaceAllows)
{
    ASSERT_TRUE(start());
    for (int k = 0; k < 3; ++k)
        logPoint(k);
    const QString file = st.LogFilePath;
    const qint64 size = fileBytes(file).size();
    const qint64 lineBytes = logger->ConstructSaveLine(st.Live.Data.Head, false).size() + 2;
    {
        FileSizeLimit limit(static_cast<rlim_t>(size + 10));
        for (int k = 3; k < 8; ++k)
            logPoint(k);
        EXPECT_EQ(logger->pendingLines(), 5);
        limit.set(static_cast<rlim_t>(size + 2 * lineBytes + lineBytes / 2));
        logPoint(8);
        EXPECT_EQ(logger->pendingLines(), 4);
        EXPECT_EQ(dataLines(file).size(), 3 + 2);
    }
    logPoint(9);
    EXPECT_EQ(logger->pendingLines(), 0);
    const QStringList lines = dataLines(file);
    ASSERT_EQ(lines.size(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(lines[k].startsWith(at(k))) << k;
    EXPECT_EQ(logger->PointsLogged(), 10);
}

struct ReplacementCase {
    const char* name;
    // Puts something else in the place of the log file; returns false when
    // the system cannot do it.
    std::function<bool(const QString& logFile, const QString& other)> replace;
};

void PrintTo(const ReplacementCase& c, std::ostream* os) { *os << c.name; }

class LogFileReplaced : public LogWriteFailure, public ::testing::WithParamInterface<ReplacementCase> {};

// A run writes only into the file it created: whatever now has its name is
// left alone, and the lines go to a new file with its own header.
TEST_P(LogFileReplaced, LinesGoToANewFileAndNeverThroughTheName)
{
    ASSERT_TRUE(start());
    logPoint(0);
    logPoint(1);
    const QString first = st.LogFilePath;
    const QString other = path(QStringLiteral("other.txt"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a log\n");
    }
    ASSERT_TRUE(GetParam().replace(first, other));
    logPoint(2);
    logPoint(3);
    EXPECT_EQ(fileBytes(other), "not a log\n");
    const QStringList lines = fileLines(st.LogFilePath);
    ASSERT_EQ(lines.size(), 8 + 2);
    EXPECT_EQ(lines[0], "RX410 Version 4.5.1 Data File");
    EXPECT_TRUE(lines[8].startsWith(at(2)));
    EXPECT_TRUE(lines[9].startsWith(at(3)));
    EXPECT_EQ(reportsContaining(LoggingTexts::FileReplaced), 1);
    EXPECT_EQ(reportsContaining(st.LogFilePath), 1);
    EXPECT_EQ(logger->PointsLogged(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, LogFileReplaced,
    ::testing::Values(
        ReplacementCase{"SymlinkToAnotherFile",
                        [](const QString& log, const QString& other) {
                            return QFile::remove(log) && QFile::link(other, log);
                        }},
        ReplacementCase{"AnotherFileMovedIntoPlace",
                        [](const QString& log, const QString& other) {
                            QFile::copy(other, other + QStringLiteral(".bak"));
                            return QFile::remove(log) && QFile::rename(other + QStringLiteral(".bak"), log);
                        }},
        ReplacementCase{"Removed", [](const QString& log, const QString&) { return QFile::remove(log); }}),
    [](const ::testing::TestParamInfo<ReplacementCase>& info) { return std::string(info.param.name); });

// A folder nobody may write in (for root too: a kernel folder).
QString readOnlyFolder(QTemporaryDir& dir)
{
    if (::geteuid() == 0)
        return QStringLiteral("/sys/kernel");
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return folder;
}

TEST_F(LogWriteFailure, StartRefusesAFolderThatCannotTakeTheFile)
{
    const QString folder = readOnlyFolder(dir);
    if (LogFileWriter::createNew(QDir(folder).filePath(QStringLiteral("probe.csv")), "x").ok)
        GTEST_SKIP() << "no folder that refuses new files for this user";
    const QString typed = QDir(folder).filePath(QStringLiteral("run.csv"));
    logger->txtFilename_Change(typed);
    EXPECT_FALSE(start());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].text.startsWith(LoggingTexts::CannotCreateLogFile + QDir(folder).filePath(QStringLiteral("run_05Dec2026_0327.csv"))))
        << dialogs.asked[0].text.toStdString();
    EXPECT_TRUE(dialogs.asked[0].text.contains(QStringLiteral("(Permission denied)")));
    EXPECT_EQ(dialogs.asked[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(logger->status().StartCaption, "Start Logging");
    EXPECT_FALSE(logger->status().lblLoggingVisible);
    EXPECT_TRUE(logger->status().settingsEnabled);
    EXPECT_EQ(logger->controls().txtFilename, typed);
    EXPECT_TRUE(errors.logText().isEmpty());
    addPoint(st, 0, 0);
    EXPECT_FALSE(logger->logsEveryPoint());
}

}
