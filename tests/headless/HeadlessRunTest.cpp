// 410-log as a service runs it, against kxu-sim on a pseudo-terminal: the
// files it writes, its status lines, how it stops and what its exit code says.
#include "KxuSimProcess.h"
#include "LogCheck.h"
#include "LoggerProcess.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Shared by both suites. The simulator serves on the path `box` in the temporary folder, the
// logger writes into `logs`, and `said()` is everything the logger has printed so far.
class HeadlessRun : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    LoggerProcess logger;

    QString box() const { return dir.filePath(QStringLiteral("box")); }
    QString logs() const { return dir.filePath(QStringLiteral("logs")); }
    // Every run puts the simulator on the `box` link in `--instant` mode, and `more` is appended
    // after that.
    void startSim(const QStringList& more)
    {
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE),
                              QStringList{QStringLiteral("--link"), box(), QStringLiteral("--instant")} + more))
            << sim.problem();
    }
    void startLogger(const QStringList& more = {})
    {
        logger.start(QStringList{QStringLiteral("--com"), box(), QStringLiteral("--dir"), logs()} + more);
    }
    std::string said() { return logger.said().toStdString(); }
    QStringList csvFiles() const { return QDir(logs()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name); }
};

TEST_F(HeadlessRun, LogsTheWindowsFileAndStopsOnSigtermWithTheLastLineWhole)
{
    startSim({});
    startLogger({QStringLiteral("--name"), QStringLiteral("tank")});
    // The file name must be the `--name` value followed by the stamp pattern and `.csv`; waiting
    // for this line means logging has begun.
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("^.*logging to .*/tank_\\d\\d\\w{3}\\d{4}_\\d{4}\\.csv$"), 20000))
        << said();
    QThread::msleep(1500);
    ASSERT_EQ(logger.terminate(), 0) << said();

    const QString text = logger.said();
    EXPECT_TRUE(text.contains(QStringLiteral("opening ") + box() + QStringLiteral(" at 9600 baud"))) << said();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "talking to D341Ez, firmware 341; sensors: P1 RX4-2408-0117, P2 RX4-2408-0123, P3 RX4-2411-0342, P4 none")))
        << said();
    const QRegularExpressionMatch stopped =
        QRegularExpression(QStringLiteral("stopped logging: (\\d+) lines in 1 file")).match(text);
    ASSERT_TRUE(stopped.hasMatch()) << said();
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("stopped"))) << said();

    // The window's logging wrote it: header, legend, whole lines, each point once.
    const LogCheck::Report report = LogCheck::checkFolder(logs());
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(report.files, 1);
    EXPECT_GT(report.dataLines, 10);
    EXPECT_EQ(report.dataLines, stopped.captured(1).toLongLong());
    QFile file(QDir(logs()).filePath(csvFiles().value(0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.value(0).startsWith("RX410 Version ")) << lines.value(0).toStdString();
    EXPECT_TRUE(lines.value(3).startsWith("P1 is 3 #1; RX4-2408-0117; ")) << lines.value(3).toStdString();
}

// The test starts no simulator when `simArgs` begins with "none", and each "BOX" in `loggerArgs`
// is replaced by the `box()` path.
struct ExitCase {
    const char* name;
    QStringList simArgs;      // empty first element: no simulator
    QStringList loggerArgs;   // "BOX" stands for the simulator's device
    int code;
    const char* says;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class HeadlessExit : public HeadlessRun, public ::testing::WithParamInterface<ExitCase> {};

// Appends `--dir` to every case, then waits up to 30 s for the logger to exit. It checks both the
// exit code and a fragment of what the logger printed.
TEST_P(HeadlessExit, TheExitCodeSaysWhy)
{
    const ExitCase& c = GetParam();
    if (c.simArgs.value(0) != QLatin1String("none"))
        startSim(c.simArgs);
    QStringList args;
    for (const QString& a : c.loggerArgs)
        args << (a == QLatin1String("BOX") ? box() : a);
    logger.start(args + QStringList{QStringLiteral("--dir"), logs()});
    EXPECT_EQ(logger.waitForExit(30000), c.code) << said();
    EXPECT_TRUE(logger.said().contains(QString::fromUtf8(c.says))) << said();
}

// The cases cover four exit codes: 2 for a refused option value, 3 when no box answers (no device,
// or a wrong identity), and 5 when the box lacks the requested data type. Each case's `name`
// becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessExit,
    ::testing::Values(
        ExitCase{"BadInterval", {QStringLiteral("none")}, {QStringLiteral("--com"), QStringLiteral("BOX"), QStringLiteral("--every"), QStringLiteral("7s")}, 2,
                 "--every is point, 5s, 10s, 30s, 1min or 5min"},
        ExitCase{"NoDevice", {QStringLiteral("none")}, {QStringLiteral("--com"), QStringLiteral("/dev/no-such-box")}, 3, "no box on /dev/no-such-box"},
        ExitCase{"NotAKxu", {QStringLiteral("--wrong-id")}, {QStringLiteral("--com"), QStringLiteral("BOX")}, 3, "no box on"},
        ExitCase{"TypeTheBoxLacks", {QStringLiteral("--firmware"), QStringLiteral("340")},
                 {QStringLiteral("--com"), QStringLiteral("BOX"), QStringLiteral("--data"), QStringLiteral("unaveraged")}, 5, "logging did not start"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// The line goes as a pulled USB adapter does and comes back: the same box,
// the same file, no point lost or twice.
TEST_F(HeadlessRun, AnUnpluggedBoxThatComesBackGoesOnInTheSameFile)
{
    // The three waits must succeed in order: logging starts, the loss is reported, and the same
    // box comes back with logging going on.
    startSim({QStringLiteral("--link-unplug-at"), QStringLiteral("3,2")});
    startLogger();
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("logging to "), 20000)) << said();
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("link lost.*; waiting for ") + QRegularExpression::escape(box())
                                       + QStringLiteral(" to come back"),
                                   20000))
        << said();
    // The reported time away must have exactly one decimal digit.
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("the same box is back on .* after \\d+\\.\\d s: logging goes on in "),
                                   20000))
        << said();
    QThread::msleep(1000);
    ASSERT_EQ(logger.terminate(), 0) << said();
    const LogCheck::Report report = LogCheck::checkFolder(logs());
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
    // A single file shows the logger resumed in the file it had open rather than starting a new
    // one.
    EXPECT_EQ(report.files, 1) << said();
}

TEST_F(HeadlessRun, ALineThatStaysAwayEndsTheRunWithItsOwnCode)
{
    startSim({QStringLiteral("--link-unplug-at"), QStringLiteral("3")});
    // With `--give-up 2` the logger waits 2 s for the line, then exits with code 4. The file
    // written before the loss must still pass the checker and hold data.
    startLogger({QStringLiteral("--give-up"), QStringLiteral("2")});
    EXPECT_EQ(logger.waitForExit(30000), 4) << said();
    EXPECT_TRUE(logger.said().contains(box() + QStringLiteral(" stayed away for 2 s: giving up"))) << said();
    const LogCheck::Report report = LogCheck::checkFolder(logs());
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(report.dataLines, 0);
}

}
