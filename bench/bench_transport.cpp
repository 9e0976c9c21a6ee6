// Exchanges of command 20 (the 304-byte live-data reply of firmware 341)
// through SerialTransport and QtSerialDevice against kxu-sim on a
// pseudo-terminal: once with the simulator answering at once (--instant),
// once paced at 9600 baud.
//
//   bench_transport [--sim PATH-TO-kxu-sim] [Google Benchmark flags]
//
// Without --sim the simulator is taken from $KXU_SIM, else from the build
// tree next to this program (../sim/kxu-sim).
#include "Finish.h"
#include "KxuSimProcess.h"
#include "app/AppState.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include "link/LinkOptions.h"
#include "link/QtSerialDevice.h"
#include "link/SerialTransport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {
QString simProgram;

// One kxu-sim process and the program's side of the link to it.
class SimRig {
public:
    explicit SimRig(const QStringList& simArgs)
    {
        if (!sim_.start(simProgram, simArgs)) {
            problem_ = sim_.problem();
            return;
        }
        const QString path = sim_.device();
        device_ = std::make_unique<QtSerialDevice>(PortMap::build({}, {{1, path}}));
        transport_ = std::make_unique<SerialTransport>(*device_, clock_, errors_);
        if (!device_->open(1))
            problem_ = "cannot open " + path.toStdString();
    }
    ~SimRig()
    {
        transport_.reset();
        device_.reset();
        sim_.stop();
    }

    const std::string& problem() const { return problem_; }
    bool exchange()
    {
        return finish(transport_->GetSerialData(Cmd::LiveExtended, Exchanges::LiveLong.replyBytes,
                                                Exchanges::LiveLong.timeout))
            .ok();
    }
    QString errorLog() const { return errors_.logText(); }

private:
    KxuSimProcess sim_;
    AppState state_;
    SystemClock clock_;
    ErrorReporter errors_{state_.VersionText, clock_};
    std::unique_ptr<QtSerialDevice> device_;
    std::unique_ptr<SerialTransport> transport_;
    std::string problem_;
};

std::map<QString, std::unique_ptr<SimRig>> rigs;

SimRig& rigFor(const QStringList& simArgs)
{
    auto& rig = rigs[simArgs.join(QLatin1Char(' '))];
    if (!rig)
        rig = std::make_unique<SimRig>(simArgs);
    return *rig;
}

// Time of one reply of `bytes` bytes on a line of `baud` (10 bits a byte), ms.
double wireMs(int bytes, int baud) { return bytes * 10.0 * 1000.0 / baud; }

void exchanges(benchmark::State& st, QStringList simArgs, bool paced)
{
    SimRig& rig = rigFor(simArgs);
    if (!rig.problem().empty()) {
        st.SkipWithError(rig.problem().c_str());
        return;
    }
    std::vector<double> cycleMs;
    QElapsedTimer t;
    for (auto _ : st) {
        t.start();
        const bool ok = rig.exchange();
        cycleMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (!ok) {
            st.SkipWithError("exchange of command 20 failed");
            break;
        }
    }
    if (cycleMs.empty())
        return;
    std::sort(cycleMs.begin(), cycleMs.end());
    const double median = cycleMs[cycleMs.size() / 2];
    st.counters["median_cycle_ms"] = median;
    st.counters["exchanges_per_s"] = 1000.0 / median;
    if (paced) {
        st.counters["wire_ms"] = wireMs(Exchanges::LiveLong.replyBytes, LineSettings::DefaultBaud);
        st.counters["over_wire_ms"] = median - wireMs(Exchanges::LiveLong.replyBytes, LineSettings::DefaultBaud);
    }
}
}

BENCHMARK_CAPTURE(exchanges, command20_instant, QStringList{QStringLiteral("--instant")}, false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(exchanges, command20_paced_9600, QStringList{QStringLiteral("--baud"), QStringLiteral("9600")},
                  true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    simProgram = KxuSimProcess::programFromArguments(argc, argv, rest);

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rigs.clear();
    return 0;
}
