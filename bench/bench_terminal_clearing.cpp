// A terminal clearing (DefineIO) through the Digital I/O page's logic,
// QtSerialDevice and kxu-sim on a pseudo-terminal paced at 9600 baud: one or
// two other sensors loaded, changed, backed up, written and verified, the
// port status read again and the requesting sensor reloaded. Each figure is
// set against the time its replies take on the wire (10 bits a byte). On a
// pseudo-terminal the 2048-byte block of each write leaves at once; on a
// real line it adds its own 2.13 s a sensor (block_wire_ms).
//
//   bench_terminal_clearing [--sim PATH-TO-kxu-sim] [Google Benchmark flags]
//
// Without --sim the simulator is taken from $KXU_SIM, else from the build
// tree next to this program (../sim/kxu-sim).
#include "Finish.h"
#include "KxuSimProcess.h"
#include "PageFixture.h"
#include "core/Clock.h"
#include "io/DigitalIOController.h"
#include "link/LinkControl.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
QString simProgram;
constexpr int Baud = 9600;
constexpr int Image = 2048;
constexpr int ProceedBytes = 8;
constexpr int ConfirmBytes = 2;
constexpr int StatusBytes = 8;

double wireMs(int bytes) { return bytes * 10.0 * 1000.0 / Baud; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct NoStrip : CalibrationTabs {
    void setPage(int, QWidget*) override {}
    void selectPage(int) override {}
    int currentPage() const override { return DigitalIO; }
};

// kxu-sim at 9600 baud and the sensor and Digital I/O logic on the link to it.
class ClearingRig {
public:
    ClearingRig()
    {
        if (!sim_.start(simProgram, {QStringLiteral("--baud"), QString::number(Baud)})) {
            problem_ = sim_.problem();
            return;
        }
        const QString path = sim_.device();
        device_ = std::make_unique<QtSerialDevice>(PortMap::build({}, {{1, path}}), Baud);
        parts_ = std::make_unique<PageParts>(*device_, clock_);
        parts_->state.DataDir = dir_.path();
        parts_->state.ExpertLevel = 3;
        parts_->connection.setPortIndex(0);
        parts_->connection.cmdOpen_Click();
        settle(parts_->procedures);   // the box identified before anything else is sent
        if (!device_->isOpen()) {
            problem_ = "cannot open " + path.toStdString();
            return;
        }
        memory_ = std::make_unique<SensorMemoryController>(
            parts_->context, parts_->state, LiveDisplayFlags{initYet_, parts_->state.PortShowIoR});
        io_ = std::make_unique<DigitalIOController>(parts_->context, parts_->state, parts_->state, *memory_,
                                                    &strip_);
    }
    ~ClearingRig()
    {
        io_.reset();
        memory_.reset();
        parts_.reset();
        device_.reset();
        sim_.stop();
    }
    const std::string& problem() const { return problem_; }

    // Gives the sensor on `port` terminal 19 mode `mode` through the sensor page.
    bool setMode19(int port, int mode)
    {
        finish(memory_->SensorSelectSub(port - 1));
        if (!finish(memory_->LoadInfoSub()))
            return false;
        parts_->state.Sensor.DIOMode19 = int16_t(mode);
        parts_->state.DataChanged = true;
        return finish(memory_->SaveInfoSub());
    }
    // P1 free on 19; the first `others` of P2 and P3 use it as inputs; P1 loaded.
    bool arm(int others)
    {
        if (!setMode19(1, 0))
            return false;
        for (int p = 2; p <= 3; ++p)
            if (!setMode19(p, p - 2 < others ? 5 : 0))
                return false;
        finish(memory_->SensorSelectSub(0));
        if (!finish(memory_->LoadInfoSub()))
            return false;
        // Polling runs again after the load: the port status is read under
        // a lease, or a poll cycle takes the line over while its reply is
        // awaited.
        LinkLease lease = finish(parts_->link.take());
        return lease.held() && finish(parts_->protocol.readPortStatus());
    }
    int clear()
    {
        finish(io_->DefineIO(19, TerminalKind::Output, 1));
        return io_->lastClearing() ? io_->lastClearing()->cleared : -1;
    }
    QString memoryLog() const { return parts_->memoryStatus.text(); }

private:
    KxuSimProcess sim_;
    QTemporaryDir dir_;
    SystemClock clock_;
    bool initYet_ = false;
    NoStrip strip_;
    std::unique_ptr<QtSerialDevice> device_;
    std::unique_ptr<PageParts> parts_;
    std::unique_ptr<SensorMemoryController> memory_;
    std::unique_ptr<DigitalIOController> io_;
    std::string problem_;
};

std::unique_ptr<ClearingRig> rig;

void BM_ClearTerminal9600(benchmark::State& st)
{
    if (!rig)
        rig = std::make_unique<ClearingRig>();
    if (!rig->problem().empty()) {
        st.SkipWithError(rig->problem().c_str());
        return;
    }
    const int others = int(st.range(0));
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : st) {
        st.PauseTiming();
        if (!rig->arm(others)) {
            st.SkipWithError(("arming failed: " + rig->memoryLog().right(300)).toStdString().c_str());
            return;
        }
        st.ResumeTiming();
        t.start();
        const int cleared = rig->clear();
        ms.push_back(t.nsecsElapsed() / 1e6);
        st.SetIterationTime(ms.back() / 1000);
        if (cleared != others) {
            st.SkipWithError(("the clearing failed: " + rig->memoryLog().right(300)).toStdString().c_str());
            return;
        }
    }
    // Each sensor: its load, "Proceed!", the confirmation and the verify
    // read; then the port status and the requesting sensor's reload.
    const double wire = others * wireMs(Image + ProceedBytes + ConfirmBytes + Image) + wireMs(StatusBytes + Image);
    st.counters["median_ms"] = median(ms);
    st.counters["wire_ms"] = wire;
    st.counters["over_wire_ms"] = median(ms) - wire;
    st.counters["per_sensor_ms"] = others > 0 ? (median(ms) - wireMs(StatusBytes + Image)) / others : 0;
    st.counters["block_wire_ms"] = others * wireMs(Image);   // what a real line adds
}
}

BENCHMARK(BM_ClearTerminal9600)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    simProgram = KxuSimProcess::programFromArguments(argc, argv, rest);

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rig.reset();
    return 0;
}
