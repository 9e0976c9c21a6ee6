// A file-size limit (ulimit -f) must end in a write error that the logger
// handles (the line waits, the file keeps whole lines), not in SIGXFSZ
// ending the program mid-line.
#include "LoggingFixture.h"
#include <QProcess>

namespace {

struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;
};

ChildRun runChild(const QString& folder, const char* setUp)
{
    QProcess child;
    child.start(QStringLiteral(LOG_FILE_SIZE_CHILD), {folder, QString::fromLatin1(setUp)});
    ChildRun run;
    if (!child.waitForFinished(30000))
        return run;
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    return run;
}

TEST_F(LoggingFixture, FileSizeLimitGivesAWriteErrorNotTheEndOfTheProgram)
{
    const ChildRun run = runChild(dir.path(), "program");
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("waiting 2\n"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Function: LogDataNow()"))) << run.output.toStdString();
    const QStringList files = csvFiles();
    ASSERT_EQ(files.size(), 1);
    const QByteArray bytes = fileBytes(path(files[0]));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(fileLines(path(files[0])).size(), 8 + 1);
}

// Without the program's set-up the same run is ended by the signal: the
// case the set-up is for.
TEST_F(LoggingFixture, WithoutTheSetUpTheLimitEndsTheProcess)
{
    const ChildRun run = runChild(dir.path(), "default");
    EXPECT_EQ(run.status, QProcess::CrashExit);
}

}
