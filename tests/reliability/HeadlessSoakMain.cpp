// The soak of 410-log: the headless logger (the program minus its main)
// against the kxu-sim program on a pseudo-terminal for a given time, with
// faults injected into the box's replies at random (no reply, short, one
// byte too many, late, corrupted, half a reply and a hang-up) and now and
// then the line pulled as a USB adapter is and plugged in again. At the end
// it checks that logging still runs, that the heap in use after the
// warm-up has not grown by more than 5 %, and that every log line written is
// whole, parses, loads, and that no point is logged twice.
//
//   log_soak_run --sim PATH --dir DIR [--seconds N] [--seed S] [--fault-every-ms K] [--rollover R]
//
// Exit status 0 when every check holds; the figures go to standard output.
#include "KxuSimProcess.h"
#include "LogCheck.h"
#include "MemoryUse.h"
#include "core/Clock.h"
#include "headless/HeadlessLogger.h"
#include "link/QtSerialDevice.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int SettleMs = 5000;

int usage()
{
    std::fprintf(stderr, "usage: log_soak_run --sim PATH --dir DIR [--seconds N] [--seed S] [--fault-every-ms K] "
                         "[--rollover R]\n");
    return 2;
}

struct FaultChoice {
    const char* line;   // the control line, %1 a count
    int weight;
};
// Mostly the live command (20); a pulled line costs a wait for it, so it
// comes less often.
const FaultChoice Choices[] = {
    {"noreply %1 cmd=20", 20}, {"short %1 cmd=20", 20},   {"extra %1 cmd=20", 20}, {"late 3500 %1 cmd=20", 10},
    {"corrupt %1 cmd=20", 20}, {"noreply %1", 5},         {"hangup-mid %1", 3},     {"link-unplug 1500", 2},
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString sim, dir;
    int seconds = 600;
    unsigned long long seed = 1;
    int faultEveryMs = 1000;
    int rollover = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* v = argv[++i];
        if (a == "--sim")
            sim = QString::fromLocal8Bit(v);
        else if (a == "--dir")
            dir = QString::fromLocal8Bit(v);
        else if (a == "--seconds")
            seconds = std::atoi(v);
        else if (a == "--seed")
            seed = std::strtoull(v, nullptr, 10);
        else if (a == "--fault-every-ms")
            faultEveryMs = std::atoi(v);
        else if (a == "--rollover")
            rollover = std::atoi(v);
        else
            return usage();
    }
    if (sim.isEmpty() || dir.isEmpty() || seconds < 1 || faultEveryMs < 1)
        return usage();
    QDir().mkpath(dir);
    const QString link = QDir(dir).filePath(QStringLiteral("box"));
    const QString logs = QDir(dir).filePath(QStringLiteral("logs"));

    KxuSimProcess box;
    if (!box.start(sim, {QStringLiteral("--link"), link, QStringLiteral("--instant"), QStringLiteral("--seed"),
                         QString::number(seed)})) {
        std::fprintf(stderr, "log_soak_run: %s\n", box.problem().c_str());
        return 1;
    }

    LoggerOptions options;
    options.device = link;
    options.dir = logs;
    options.linesPerFile = rollover;
    SystemClock clock;
    QtSerialDevice line(std::map<int, QString>{{1, link}}, options.baud);
    line.setSystemPortLookup([] { return std::vector<SystemSerialPort>{}; });
    std::map<QString, long long> said;
    QStringList lastSaid;
    QElapsedTimer elapsed;
    elapsed.start();
    HeadlessLogger logger(options, line, clock, [&](const QString& text) {
        // What it says, counted by kind (the first words); the last lines kept.
        ++said[text.section(QLatin1Char(' '), 0, 1)];
        lastSaid << QStringLiteral("%1 s: %2").arg(elapsed.elapsed() / 1000.0, 0, 'f', 1).arg(text);
        if (lastSaid.size() > 12)
            lastSaid.removeFirst();
    });
    int exitCode = -1;
    QObject::connect(&logger, &HeadlessLogger::finished, &app, [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::quit();
    });

    std::mt19937_64 rng(seed);
    int totalWeight = 0;
    for (const FaultChoice& c : Choices)
        totalWeight += c.weight;
    std::map<std::string, long long> faults;
    QTimer faultTimer;
    faultTimer.setSingleShot(true);
    QObject::connect(&faultTimer, &QTimer::timeout, &app, [&] {
        int pick = std::uniform_int_distribution<int>(1, totalWeight)(rng);
        const FaultChoice* c = Choices;
        while (pick > c->weight)
            pick -= (c++)->weight;
        const int count = std::uniform_int_distribution<int>(1, 4)(rng) == 1 ? 2 : 1;
        const QByteArray control = QString::fromLatin1(c->line).arg(count).toLatin1();
        box.control(control);
        lastSaid << QStringLiteral("%1 s: (fault) %2").arg(elapsed.elapsed() / 1000.0, 0, 'f', 1).arg(QString::fromLatin1(control));
        if (lastSaid.size() > 12)
            lastSaid.removeFirst();
        ++faults[std::string(c->line).substr(0, std::string(c->line).find(' '))];
        faultTimer.start(std::uniform_int_distribution<int>(faultEveryMs / 2, faultEveryMs * 3 / 2)(rng));
    });

    // The heap after the warm-up (a fifth of the run), and at the end.
    size_t heapStart = 0, heapEnd = 0, rssStart = 0, rssEnd = 0;
    QTimer::singleShot(seconds * 1000 / 5, &app, [&] {
        heapStart = MemoryUse::heapInUse();
        rssStart = MemoryUse::residentBytes();
    });
    bool stillLogging = false;
    // The faults end with the run; a line pulled at the last moment has a
    // few seconds to come back before the logger is stopped.
    QTimer::singleShot(seconds * 1000, &app, [&] {
        faultTimer.stop();
        box.control("clear");
    });
    QTimer::singleShot(seconds * 1000 + SettleMs, &app, [&] {
        heapEnd = MemoryUse::heapInUse();
        rssEnd = MemoryUse::residentBytes();
        stillLogging = logger.state().LoggingActive;
        logger.stop();
    });
    QTimer::singleShot(0, &logger, &HeadlessLogger::start);
    faultTimer.start(faultEveryMs);
    app.exec();
    box.stop();

    QStringList problems;
    if (exitCode != HeadlessLogger::Stopped)
        problems << QStringLiteral("the logger ended with code %1").arg(exitCode);
    if (!stillLogging)
        problems << QStringLiteral("logging had stopped before the end");
    const long long back = said[QStringLiteral("the same")] + said[QStringLiteral("another box")];
    if (said[QStringLiteral("link lost")] != back)
        problems << QStringLiteral("the line was lost %1 times and came back %2 times").arg(said[QStringLiteral("link lost")]).arg(back);
    const LogCheck::Report report = LogCheck::checkFolder(logs);
    problems << report.problems;
    if (report.dataLines < 1)
        problems << QStringLiteral("nothing was logged");
    if (heapStart == 0)
        problems << QStringLiteral("the heap in use could not be read");
    else if (heapEnd > heapStart + heapStart / 20)
        problems << QStringLiteral("the heap grew from %1 to %2 bytes").arg(heapStart).arg(heapEnd);

    std::printf("seconds %.1f, lines logged %lld, log files %d\n", elapsed.elapsed() / 1000.0, report.dataLines,
                report.files);
    std::printf("faults injected:");
    for (const auto& [kind, count] : faults)
        std::printf(" %s %lld", kind.c_str(), count);
    std::printf("\nstatus lines:");
    for (const auto& [kind, count] : said)
        std::printf(" \"%s\" %lld", qPrintable(kind), count);
    std::printf("\nheap in use after the warm-up %zu bytes, at the end %zu bytes (%+.2f %%)\n", heapStart, heapEnd,
                heapStart ? 100.0 * (double(heapEnd) - double(heapStart)) / double(heapStart) : 0.0);
    std::printf("resident set after the warm-up %zu bytes, at the end %zu bytes\n", rssStart, rssEnd);
    for (const QString& p : problems)
        std::printf("PROBLEM: %s\n", qPrintable(p));
    if (!problems.isEmpty())
        for (const QString& l : lastSaid)
            std::printf("  %s\n", qPrintable(l));
    std::printf("%s\n", problems.isEmpty() ? "soak: every check holds" : "soak: FAILED");
    return problems.isEmpty() ? 0 : 1;
}
