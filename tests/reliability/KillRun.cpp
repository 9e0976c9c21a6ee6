// kill -9 in the middle of logging, again and again: each round starts a
// logging run (log_kill_child) into a file of its own, lets it log a random
// number of points, kills it with SIGKILL at a random moment and checks that
// every line it had written is in the file, whole, that the file loads, and
// that the files of the rounds before are unchanged.
//
//   log_kill_run CHILD DIR [--rounds N] [--seed S]
//
// Exit status 0 when every round holds.
#include "LogCheck.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The last count the child reported in `out`.
long long lastReported(const QByteArray& out)
{
    QList<QByteArray> lines = out.split('\n');
    lines.removeLast();   // a count cut off by the kill, if any
    return lines.isEmpty() ? 0 : lines.last().toLongLong();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: log_kill_run CHILD DIR [--rounds N] [--seed S]\n");
        return 2;
    }
    const QString child = QString::fromLocal8Bit(argv[1]);
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    int rounds = 5;
    unsigned long long seed = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    QDir().mkpath(dir.path());
    std::mt19937_64 rng(seed);
    std::map<QString, QByteArray> earlier;
    QStringList problems;
    long long totalLines = 0;

    for (int round = 1; round <= rounds && problems.isEmpty(); ++round) {
        // Each round logs into a folder of its own (the logger stamps the name).
        const QString folder = dir.filePath(QStringLiteral("round%1").arg(round, 4, 10, QLatin1Char('0')));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("log.csv"));
        QProcess p;
        p.setProgram(child);
        p.setArguments({path, QString::number(seed * 1000 + round)});
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start();
        if (!p.waitForStarted(10000)) {
            problems << QStringLiteral("round %1: the logging run did not start").arg(round);
            break;
        }
        // Some points, then the kill at a moment that follows no line.
        const long long target = std::uniform_int_distribution<long long>(1, 400)(rng);
        QByteArray out;
        while (lastReported(out) < target && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            out += p.readAllStandardOutput();
        }
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(rng));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        out += p.readAllStandardOutput();
        if (p.exitStatus() != QProcess::CrashExit) {
            problems << QStringLiteral("round %1: the logging run ended by itself (%2): %3")
                            .arg(round).arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAllStandardError()));
            break;
        }
        const long long reported = lastReported(out);

        const LogCheck::Report report = LogCheck::checkFolder(folder);
        if (report.files != 1)
            problems << QStringLiteral("round %1: %2 log files").arg(round).arg(report.files);
        for (const QString& problem : report.problems)
            problems << QStringLiteral("round %1: %2").arg(round).arg(problem);
        // Every line reported is in the file; at most the one being written
        // at the kill is there besides.
        if (report.dataLines < reported || report.dataLines > reported + 1)
            problems << QStringLiteral("round %1: %2 lines reported written, %3 in the file")
                            .arg(round).arg(reported).arg(report.dataLines);
        totalLines += report.dataLines;
        for (const auto& [file, digest] : earlier)
            if (digestOf(file) != digest)
                problems << QStringLiteral("round %1: %2 changed").arg(round).arg(file);
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            earlier[file.filePath()] = digestOf(file.filePath());
        std::printf("round %d: killed after %lld lines reported, %lld in the file\n", round, reported,
                    report.dataLines);
        std::fflush(stdout);
    }
    for (const QString& p : problems)
        std::printf("PROBLEM: %s\n", qPrintable(p));
    std::printf("%s (%d rounds, %lld lines)\n", problems.isEmpty() ? "kill -9: every check holds" : "kill -9: FAILED",
                rounds, totalLines);
    return problems.isEmpty() ? 0 : 1;
}
