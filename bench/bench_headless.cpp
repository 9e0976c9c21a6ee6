// 410-log against the kxu-sim program at 9600 baud, each figure beside its
// anchor measured in the same run:
//
// - BM_LoggerCpuWhilePolling: the share of a core 410-log uses while it polls
//   and logs for 20 s, and its resident set; anchor: the raw reader (command
//   20, a blocking read of its 304 bytes) on a line of its own for as long.
//   The window's figure is bench_shell's BM_CpuWhilePolling.
// - BM_LoggerPublishing: 410-log publishing every reading to a mosquitto
//   broker on 127.0.0.1 against 410-log without, 20 s each, alternating
//   twice: the CPU a published reading adds.
// - BM_ReadingMessage: one reading's message of three ports built, against
//   the log line of the same point (the anchor).
//
//   build-release/bench/bench_headless
//
// kxu-sim and 410-log are taken from the build tree next to this program,
// mosquitto from /usr/sbin (or $MOSQUITTO).
#include "KxuSimProcess.h"
#include "MqttBroker.h"
#include "RawReader.h"
#include "live/LiveState.h"
#include "logging/LogLineFormat.h"
#include "publish/ReadingMessage.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int Baud = 9600;
constexpr int RunMs = 20000;
constexpr int WarmUpMs = 2000;

QString buildDir() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("..")); }
QString simProgram() { return QDir(buildDir()).filePath(QStringLiteral("sim/kxu-sim")); }
QString loggerProgram() { return QDir(buildDir()).filePath(QStringLiteral("src/headless/410-log")); }

// CPU time (user and system) of process `pid`, ms.
double processCpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the program's name in parentheses: utime is the 14th
    // field of the line, stime the 15th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A line of /proc/<pid>/status in MiB ("VmRSS", "VmHWM").
double processMemoryMiB(qint64 pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromLatin1(f.readAll())).captured(1).toDouble() / 1024.0;
}

struct LoggerRun {
    double cpuPct = -1;
    double rssMiB = 0;
    double peakMiB = 0;
    double linesPerS = 0;
    long long lines = 0;
    std::string problem;
};

// 410-log on a kxu-sim of its own for RunMs after a warm-up.
LoggerRun runLogger(const QStringList& more)
{
    LoggerRun r;
    QTemporaryDir dir;
    KxuSimProcess sim;
    const QString box = dir.filePath(QStringLiteral("box"));
    if (!sim.start(simProgram(), {QStringLiteral("--baud"), QString::number(Baud), QStringLiteral("--link"), box})) {
        r.problem = sim.problem();
        return r;
    }
    QProcess logger;
    logger.setProcessChannelMode(QProcess::MergedChannels);
    logger.start(loggerProgram(), QStringList{QStringLiteral("--com"), box, QStringLiteral("--dir"),
                                              dir.filePath(QStringLiteral("logs"))}
                                      + more);
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (!said.contains("logging to ") && t.elapsed() < 20000 && logger.state() != QProcess::NotRunning) {
        logger.waitForReadyRead(100);
        said += logger.readAll();
    }
    if (!said.contains("logging to ")) {
        r.problem = "410-log did not start logging: " + said.toStdString();
        return r;
    }
    QThread::msleep(WarmUpMs);
    const qint64 pid = logger.processId();
    const double cpu0 = processCpuMs(pid);
    QElapsedTimer run;
    run.start();
    QThread::msleep(RunMs);
    r.cpuPct = 100.0 * (processCpuMs(pid) - cpu0) / double(run.elapsed());
    r.rssMiB = processMemoryMiB(pid, "VmRSS");
    r.peakMiB = processMemoryMiB(pid, "VmHWM");
    const double totalS = t.elapsed() / 1000.0;
    logger.terminate();
    logger.waitForFinished(20000);
    said += logger.readAll();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("stopped logging: (\\d+) lines")).match(QString::fromUtf8(said));
    r.lines = m.captured(1).toLongLong();
    r.linesPerS = double(r.lines) / totalS;
    if (more.contains(QStringLiteral("--mqtt")) && !said.contains("0 dropped when the queue was full, 0 not sent"))
        r.problem = "not every message was published: " + said.toStdString();
    return r;
}

void BM_LoggerCpuWhilePolling(benchmark::State& st)
{
    for (auto _ : st) {
        double rawShare = 0;
        int rawExchanges = 0;
        {
            KxuSimProcess sim;
            if (!sim.start(simProgram(), {QStringLiteral("--baud"), QString::number(Baud)})) {
                st.SkipWithError(sim.problem().c_str());
                return;
            }
            rawShare = rawReaderCpuShare(sim.device(), Baud, RunMs, rawExchanges);
        }
        const LoggerRun r = runLogger({});
        if (!r.problem.empty()) {
            st.SkipWithError(r.problem.c_str());
            return;
        }
        st.counters["logger_cpu_pct"] = r.cpuPct;
        st.counters["raw_reader_cpu_pct"] = rawShare;
        st.counters["ratio_to_raw_reader"] = r.cpuPct / std::max(1e-9, rawShare);
        st.counters["logger_rss_mib"] = r.rssMiB;
        st.counters["logger_peak_rss_mib"] = r.peakMiB;
        st.counters["lines_per_s"] = r.linesPerS;
        st.counters["raw_exchanges_per_s"] = rawExchanges * 1000.0 / RunMs;
    }
}
BENCHMARK(BM_LoggerCpuWhilePolling)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LoggerPublishing(benchmark::State& st)
{
    for (auto _ : st) {
        QTemporaryDir dir;
        MqttBroker broker(dir.filePath(QStringLiteral("broker")));
        std::string problem;
        if (!broker.start(&problem)) {
            st.SkipWithError(problem.c_str());
            return;
        }
        const QStringList publish{QStringLiteral("--mqtt"), QStringLiteral("127.0.0.1:%1").arg(broker.port())};
        std::vector<LoggerRun> with, without;
        for (int round = 0; round < 2; ++round) {
            without.push_back(runLogger({}));
            with.push_back(runLogger(publish));
        }
        double cpuWith = 0, cpuWithout = 0, linesWith = 0;
        for (size_t k = 0; k < with.size(); ++k) {
            if (!with[k].problem.empty() || !without[k].problem.empty()) {
                st.SkipWithError((with[k].problem + without[k].problem).c_str());
                return;
            }
            cpuWith += with[k].cpuPct / double(with.size());
            cpuWithout += without[k].cpuPct / double(with.size());
            linesWith += with[k].linesPerS / double(with.size());
        }
        st.counters["cpu_with_publishing_pct"] = cpuWith;
        st.counters["cpu_without_pct"] = cpuWithout;
        st.counters["ratio_with_to_without"] = cpuWith / std::max(1e-9, cpuWithout);
        // A core's share is ms of CPU per s; a line publishes three ports.
        st.counters["publishing_cpu_ms_per_line"] = (cpuWith - cpuWithout) * 10.0 / std::max(1e-9, linesWith);
        st.counters["lines_per_s"] = linesWith;
    }
}
BENCHMARK(BM_LoggerPublishing)->Unit(benchmark::kSecond)->Iterations(1);

// A point of three sensors as the acquisition stores it.
RingBuffer onePoint()
{
    RingBuffer data;
    data.reset(10, true);
    data.advance(data.size());
    const size_t i = size_t(data.Head);
    for (int p = 1; p <= 4; ++p) {
        PortSeries& s = data.Ports[size_t(p)];
        s.Conc[i] = 29.81234 + p;
        s.FTemp[i] = 24.9876;
        s.STemp[i] = 26.125;
        s.IoR20C[i] = 1.3456789;
        s.IoR[i] = 1.3412345;
        s.PP[i] = 64.123456;
    }
    data.Time[i] = 5250;
    data.DateStr[i] = QStringLiteral("13 Dec 2026");
    data.TimeStr[i] = QStringLiteral("22:41:05");
    return data;
}

LogLineFormat::Layout threePorts()
{
    LogLineFormat::Layout l;
    l.separator = QStringLiteral(", ");
    l.highPrecision = true;
    l.portActive = {0, 1, 1, 1, 0};
    return l;
}

void BM_ReadingMessage(benchmark::State& st)
{
    const RingBuffer data = onePoint();
    const LogLineFormat::Layout layout = threePorts();
    const QDateTime when = QDateTime::currentDateTimeUtc();
    for (auto _ : st)
        for (int p = 1; p <= 3; ++p)
            benchmark::DoNotOptimize(ReadingMessage::json(data, data.Head, layout, {QStringLiteral("box"), p, QStringLiteral("RX4-2408-0117"), when}));
}
BENCHMARK(BM_ReadingMessage);

void BM_LogLineAnchor(benchmark::State& st)
{
    const RingBuffer data = onePoint();
    const LogLineFormat::Layout layout = threePorts();
    for (auto _ : st)
        benchmark::DoNotOptimize(LogLineFormat::dataLine(data, data.Head, layout));
}
BENCHMARK(BM_LogLineAnchor);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
