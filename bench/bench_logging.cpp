// Speed of data logging and of loading a saved log.
//
//   AppendOneLogLine: LogDataNow for one point of four ports, all data, high
//     precision: the line is built, the file opened, appended to and closed.
//   LoadLog/100000, LoadLog/1000000: SavedDataLoader::loadFile on a log of
//     10^5 and 10^6 lines, four ports, all data, high precision, written with
//     the program's own line format (about 32 MB and 320 MB).
//
// KXU_BENCH_LOG_DIR names the folder the logs are written to (and kept, as
// log100000.csv and log1000000.csv); scripts/bench-load-vs-pandas times
// `wc -l` and pandas.read_csv on the very same files in the same run.
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "app/AppState.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MessageDialog.h"
#include "core/Procedures.h"
#include "logging/DataLogger.h"
#include "logging/LogFileWriter.h"
#include "logging/LogLineFormat.h"
#include "logging/SavedDataLoader.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

ScriptedMessageDialog silentMessages;
MessageDialog& messages() { return silentMessages; }

// Stores point k in the data ring with values that change from point to point.
void storePoint(AppState& st, long long k)
{
    RingBuffer& d = st.Live.Data;
    d.advance(d.size());
    const size_t i = static_cast<size_t>(d.Head);
    for (int p = 1; p <= 4; ++p) {
        PortSeries& s = d.Ports[static_cast<size_t>(p)];
        const double w = static_cast<double>(k % 1000) / 1000.0;
        s.Conc[i] = 10.0 * p + w;
        s.FTemp[i] = 21.0 + w;
        s.STemp[i] = 22.5 + w;
        s.IoR20C[i] = 1.33 + w * 1e-3;
        s.IoR[i] = 1.331 + w * 1e-3;
        s.PP[i] = 60.0 + w;
    }
    d.Time[i] = 1300 * k;
    d.DateStr[i] = QStringLiteral("12/5/2026");
    d.TimeStr[i] = QStringLiteral("03:27:54");
    st.Live.InitYet = true;
}

void setUpState(AppState& st, const QString& logPath)
{
    st.HighPrecision = true;
    st.DataMode = 1;
    st.Live.Data.reset(st.BufferSize, true);
    st.Live.Graph.reset(st.BufferSize, false);
    st.Live.TimeZeroText = QStringLiteral("12/5/2026 3:27 AM");
    st.LogFilePath = logPath;
}

void AppendOneLogLine(benchmark::State& state)
{
    QTemporaryDir dir;
    AppState st;
    SystemClock clock;
    ScriptedDialogs dialogs;
    ErrorReporter errors(st.VersionText, clock);
    Procedures procedures(errors);
    setUpState(st, dir.filePath(QStringLiteral("bench.csv")));
    DataLogger logger(st.loggingParts(), errors, dialogs, messages, clock, procedures);
    logger.txtLogRoll_Change(QStringLiteral("65000"));
    logger.Start_Click();
    long long k = 0;
    storePoint(st, k);
    for (auto _ : state) {
        logger.LogDataNow();
        state.PauseTiming();
        storePoint(st, ++k);
        state.ResumeTiming();
    }
    if (!errors.logText().isEmpty())
        state.SkipWithError("a log line failed");
    logger.Start_Click();
}
BENCHMARK(AppendOneLogLine)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Writes the log of `lines` lines once per run; returns its path.
QString bigLog(int lines)
{
    static QTemporaryDir dir;
    const QByteArray wanted = qgetenv("KXU_BENCH_LOG_DIR");
    const QString folder = wanted.isEmpty() ? dir.path() : QString::fromLocal8Bit(wanted);
    const QString path = folder + QStringLiteral("/log") + QString::number(lines) + QStringLiteral(".csv");
    static QStringList written;
    if (written.contains(path))
        return path;
    written << path;
    // KXU_BENCH_REUSE_LOGS: the logs of an earlier run are loaded as they are
    // (so that a run's peak memory is the loader's own).
    if (!qgetenv("KXU_BENCH_REUSE_LOGS").isEmpty() && QFileInfo::exists(path))
        return path;
    QFile::remove(path);
    AppState st;
    setUpState(st, path);
    const LogLineFormat::Layout layout = LogLineFormat::layoutOf(st.loggingParts(), false);
    QByteArray text =
        (LogLineFormat::headerBlock(st.loggingParts(), false) + LogLineFormat::legendLine(layout) + st.CrLf).toUtf8();
    const LogFileWriter::Result created = LogFileWriter::createNew(path, text);
    text.clear();
    for (long long k = 0; k < lines; ++k) {
        storePoint(st, k);
        text += (LogLineFormat::dataLine(st.Live.Data, st.Live.Data.Head, layout) + st.CrLf).toUtf8();
        if (text.size() > (4 << 20)) {
            LogFileWriter::append(path, created.id, text);
            text.clear();
        }
    }
    LogFileWriter::append(path, created.id, text);
    return path;
}

void LoadLog(benchmark::State& state)
{
    const QString path = bigLog(static_cast<int>(state.range(0)));
    AppState st;
    SystemClock clock;
    ScriptedDialogs dialogs;
    ErrorReporter errors(st.VersionText, clock);
    Procedures procedures(errors);
    SavedDataLoader loader(st.loggingParts(), errors, dialogs, messages, clock, procedures);
    for (auto _ : state) {
        if (!finish(loader.loadFile(path)))
            state.SkipWithError("the log did not load");
        benchmark::DoNotOptimize(st.Live.Data.Head);
    }
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
    state.counters["GraphEvery"] = st.Live.GraphEvery;
}
BENCHMARK(LoadLog)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
