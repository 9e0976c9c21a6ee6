// The soak: the program's live data and logging against the simulated box
// for many acquisition cycles, with faults injected into the box's replies
// at random (no reply, short, one byte too many, late, corrupted, the line
// going down half-way). A lost line is opened again as the user would.
// At the end it checks that nothing crashed, that the heap in use after the
// warm-up has not grown by more than 5 %, and that every log line written
// is whole, parses, loads, and that no point is missing or logged twice.
//
//   soak_run --dir DIR [--cycles N] [--seed S] [--fault-every K] [--rollover R]
//
// Exit status 0 when every check holds; the figures go to standard output.
#include "FaultPlan.h"
#include "LogCheck.h"
#include "LoggingRun.h"
#include "MemoryUse.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: soak_run --dir DIR [--cycles N] [--seed S] [--fault-every K] [--rollover R]\n");
    return 2;
}

struct FaultChoice {
    FaultKind kind;
    int weight;
};
// A line going down costs an open again; it comes less often.
const FaultChoice Choices[] = {
    {FaultKind::NoReply, 20}, {FaultKind::ShortReply, 20}, {FaultKind::ExtraByte, 20},
    {FaultKind::LateReply, 15}, {FaultKind::Corrupt, 20}, {FaultKind::HangUp, 5},
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dir;
    long long cycles = 100000;
    unsigned long long seed = 1;
    long long faultEvery = 50;
    int rollover = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* v = argv[++i];
        if (a == "--dir")
            dir = QString::fromLocal8Bit(v);
        else if (a == "--cycles")
            cycles = std::atoll(v);
        else if (a == "--seed")
            seed = std::strtoull(v, nullptr, 10);
        else if (a == "--fault-every")
            faultEvery = std::atoll(v);
        else if (a == "--rollover")
            rollover = std::atoi(v);
        else
            return usage();
    }
    if (dir.isEmpty() || cycles < 1 || faultEvery < 1)
        return usage();
    QDir().mkpath(dir);

    std::mt19937_64 rng(seed);
    auto chance = [&](long long oneIn) { return std::uniform_int_distribution<long long>(1, oneIn)(rng) == 1; };
    int totalWeight = 0;
    for (const FaultChoice& c : Choices)
        totalWeight += c.weight;

    LoggingRun run;
    run.kxu.reseed(seed);
    QStringList problems;
    if (!run.open() || !run.startLogging(QDir(dir).filePath(QStringLiteral("soak.csv")), rollover)) {
        std::fprintf(stderr, "soak_run: the link or logging did not start\n");
        return 1;
    }

    const long long warmUp = std::max<long long>(1, std::min<long long>(cycles / 10, 5000));
    size_t heapStart = 0, rssStart = 0;
    long long stored = 0, reopens = 0, failedOpens = 0, faults = 0;
    std::map<QString, long long> faultsByKind;
    QElapsedTimer elapsed;
    elapsed.start();

    for (long long n = 1; n <= cycles; ++n) {
        if (n == warmUp) {
            heapStart = MemoryUse::heapInUse();
            rssStart = MemoryUse::residentBytes();
        }
        if (chance(faultEvery)) {
            int pick = std::uniform_int_distribution<int>(1, totalWeight)(rng);
            const FaultChoice* c = Choices;
            while (pick > c->weight)
                pick -= (c++)->weight;
            Fault f;
            f.kind = c->kind;
            f.count = chance(4) ? 2 : 1;
            // Mostly the live command; now and then whatever is asked next.
            f.command = chance(5) ? -1 : run.live.acquisition().command().command;
            run.kxu.faults().add(f);
            ++faults;
            ++faultsByKind[FaultPlan::kindName(f.kind)];
        }
        if (run.linkDown()) {
            if (run.open())
                ++reopens;
            else if (++failedOpens > 50) {
                problems << QStringLiteral("the link could not be opened again");
                break;
            }
            if (!run.state.LoggingActive) {
                problems << QStringLiteral("logging stopped at cycle %1").arg(n);
                break;
            }
            continue;
        }
        stored += run.cycle();
    }
    const size_t heapEnd = MemoryUse::heapInUse();
    const size_t rssEnd = MemoryUse::residentBytes();
    const int linesLost = run.linesLost;
    const QString errorsLog = run.errors.logText();
    run.logging.stopLogging();

    const LogCheck::Report logs = LogCheck::checkFolder(dir);
    problems << logs.problems;
    if (logs.dataLines != stored)
        problems << QStringLiteral("%1 points stored, %2 lines logged").arg(stored).arg(logs.dataLines);
    if (heapStart == 0)
        problems << QStringLiteral("the heap in use could not be read");
    else if (heapEnd > heapStart + heapStart / 20)
        problems << QStringLiteral("the heap grew from %1 to %2 bytes").arg(heapStart).arg(heapEnd);

    std::printf("cycles %lld, points stored and logged %lld, log files %d, seconds %.1f\n", cycles, stored,
                logs.files, elapsed.elapsed() / 1000.0);
    std::printf("faults injected %lld:", faults);
    for (const auto& [kind, count] : faultsByKind)
        std::printf(" %s %lld", qPrintable(kind), count);
    std::printf("\nline lost %d times, opened again %lld times\n", linesLost, reopens);
    std::printf("heap in use after %lld cycles %zu bytes, at the end %zu bytes (%+.2f %%)\n", warmUp, heapStart,
                heapEnd, heapStart ? 100.0 * (double(heapEnd) - double(heapStart)) / double(heapStart) : 0.0);
    std::printf("resident set after %lld cycles %zu bytes, at the end %zu bytes\n", warmUp, rssStart, rssEnd);
    std::printf("error panel text %lld characters\n", (long long)errorsLog.size());
    for (const QString& p : problems)
        std::printf("PROBLEM: %s\n", qPrintable(p));
    std::printf("%s\n", problems.isEmpty() ? "soak: every check holds" : "soak: FAILED");
    return problems.isEmpty() ? 0 : 1;
}
