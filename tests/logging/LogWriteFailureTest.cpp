// Log lines survive files that refuse writing: a file held by another program
// (permission denied), a new file that cannot be written either, a folder
// that vanished and a disk that fills up. The failures are real ones that
// hold for root too: a log file replaced by a link to a read-only kernel file,
// a file-size limit on the test process, a removed folder.
#include "LoggingFixture.h"
#include "logging/LogFileWriter.h"
#include "logging/LoggingTexts.h"
#include <csignal>
#include <sys/resource.h>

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
        return LogFileWriter::append(file, QByteArray()).permissionDenied;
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
    EXPECT_EQ(logger->status().lblLoggingText, "Logging data to file #1...\r\n2 points so far");

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    logPoint(5);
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

TEST_F(LogWriteFailure, StoppingWithLinesStillWaitingSaysHowMany)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    logger->txtFilename_Change(path(QStringLiteral("sub/run.csv")));
    ASSERT_TRUE(start());
    ASSERT_TRUE(QDir(path(QStringLiteral("sub"))).removeRecursively());
    logPoint(0);
    logPoint(1);
    logger->Start_Click();
    EXPECT_FALSE(st.LoggingActive);
    EXPECT_EQ(reportsContaining(LoggingTexts::LinesDropped + QStringLiteral("2")), 1);
}

}
