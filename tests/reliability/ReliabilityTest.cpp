// The reliability runs, short: the soak against the simulated box with
// injected faults, and kill -9 in the middle of logging. Both are programs
// of their own (scripts/soak and scripts/kill-logging run them long); here
// they run briefly. The log check they rely on is tested first, on a log
// written by the program and on that log spoilt in the ways a fault would
// spoil it.
#include "LogCheck.h"
#include "LoggingRun.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The data lines of a log: everything after the legend line.
qsizetype firstDataLine(const QByteArray& log)
{
    const qsizetype legend = log.indexOf("\r\nTimeStamp,");
    return log.indexOf("\r\n", legend + 2) + 2;
}

struct Spoil {
    const char* what;
    std::function<QByteArray(QByteArray)> apply;
    const char* problem;   // a part of the problem reported
};

TEST(LogCheck, FindsEveryKindOfDamageInALogTheProgramWrote)
{
    QTemporaryDir dir;
    LoggingRun run;
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.startLogging(dir.filePath(QStringLiteral("good.csv"))));
    int stored = 0;
    for (int n = 0; n < 20; ++n)
        stored += run.cycle();
    run.logging.stopLogging();
    ASSERT_EQ(stored, 20);

    const LogCheck::Report good = LogCheck::checkFolder(dir.path());
    EXPECT_TRUE(good.problems.isEmpty()) << good.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(good.files, 1);
    EXPECT_EQ(good.dataLines, 20);

    // The logger stamps the name it was given.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QByteArray log = readAll(dir.filePath(files[0]));
    const qsizetype data = firstDataLine(log);
    const qsizetype second = log.indexOf("\r\n", data) + 2;
    const QByteArray firstLine = log.mid(data, second - data);
    const Spoil spoils[] = {
        {"last line cut", [](QByteArray b) { return b.chopped(5); }, "not whole"},
        {"a line repeated", [&](QByteArray b) { return b.insert(second, firstLine); }, "does not follow"},
        {"a field lost", [&](QByteArray b) { return b.remove(data, b.indexOf(',', data) + 1 - data); }, "does not parse"},
        {"a bare line feed", [&](QByteArray b) { return b.remove(second - 2, 1); }, "CR LF"},
        {"stamps going back",
         [&](QByteArray b) {
             const QByteArray secondLine = b.mid(second, b.indexOf("\r\n", second) + 2 - second);
             return b.remove(second, secondLine.size()).insert(data, secondLine);
         },
         "does not follow"},
        {"no legend", [](QByteArray b) { return b.replace("TimeStamp,", "Stamp,"); }, "no legend"},
    };
    for (const Spoil& s : spoils) {
        QTemporaryDir spoilt;
        writeAll(QDir(spoilt.path()).filePath(QStringLiteral("log.csv")), s.apply(log));
        const LogCheck::Report r = LogCheck::checkFolder(spoilt.path());
        EXPECT_TRUE(r.problems.join(QLatin1Char('\n')).contains(QLatin1String(s.problem)))
            << s.what << ": " << r.problems.join(QLatin1Char('\n')).toStdString();
    }

    // The same point in two files (a rollover that wrote a line twice).
    QTemporaryDir twice;
    writeAll(QDir(twice.path()).filePath(QStringLiteral("a.csv")), log);
    writeAll(QDir(twice.path()).filePath(QStringLiteral("b.csv")), log);
    EXPECT_TRUE(LogCheck::checkFolder(twice.path()).problems.join(QLatin1Char('\n')).contains(QLatin1String("repeats")));
}

// Runs a reliability program; its output when it fails.
void runProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(-1));
    const QByteArray out = p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(p.exitCode(), 0) << out.constData();
}

TEST(Reliability, ShortSoakWithInjectedFaults)
{
    QTemporaryDir dir;
    runProgram(QStringLiteral(SOAK_RUN), {QStringLiteral("--dir"), dir.path(), QStringLiteral("--cycles"),
                                          QStringLiteral("4000"), QStringLiteral("--fault-every"), QStringLiteral("20"),
                                          QStringLiteral("--rollover"), QStringLiteral("300"), QStringLiteral("--seed"),
                                          QStringLiteral("11")});
}

// 410-log's logger against the kxu-sim program with a fault every 1.5 s on
// average, the line pulled now and then.
TEST(Reliability, ShortHeadlessSoakWithInjectedFaults)
{
    QTemporaryDir dir;
    runProgram(QStringLiteral(LOG_SOAK_RUN),
               {QStringLiteral("--sim"), QStringLiteral(KXU_SIM_EXECUTABLE), QStringLiteral("--dir"), dir.path(),
                QStringLiteral("--seconds"), QStringLiteral("25"), QStringLiteral("--fault-every-ms"),
                QStringLiteral("1500"), QStringLiteral("--rollover"), QStringLiteral("300"), QStringLiteral("--seed"),
                QStringLiteral("5")});
}

TEST(Reliability, KillDuringLoggingLosesNoLine)
{
    QTemporaryDir dir;
    runProgram(QStringLiteral(LOG_KILL_RUN), {QStringLiteral(LOG_KILL_CHILD), dir.path(), QStringLiteral("--rounds"),
                                              QStringLiteral("6"), QStringLiteral("--seed"), QStringLiteral("3")});
}

}
