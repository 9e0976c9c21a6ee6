// Loading and saving a sensor's memory through the sensor page's logic,
// QtSerialDevice and kxu-sim on a pseudo-terminal paced at 9600 baud. Each
// figure is set against the time its replies take on the wire (10 bits a
// byte): a load is the 2048-byte read; a save is "Proceed!" (8 bytes), the
// confirmation (2) and the verify read (2048). On a pseudo-terminal the
// 2048-byte block itself leaves at once; on a real line it adds its own
// 2.13 s (block_wire_ms).
//
//   bench_sensor_memory [--sim PATH-TO-kxu-sim] [Google Benchmark flags]
//
// Without --sim the simulator is taken from $KXU_SIM, else from the build
// tree next to this program (../sim/kxu-sim).
#include "Finish.h"
#include "KxuSimProcess.h"
#include "PageFixture.h"
#include "calibration/CalibrationBatches.h"
#include "calibration/CalibrationSubsystem.h"
#include "core/Clock.h"
#include "link/LinkOptions.h"
#include "link/PortMap.h"
#include "link/ProtocolTrace.h"
#include "link/QtSerialDevice.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <utility>
#include <vector>

namespace {
QString simProgram;
constexpr int Baud = 9600;
constexpr int ProceedBytes = 8;
constexpr int ConfirmBytes = 2;

double wireMs(int bytes) { return bytes * 10.0 * 1000.0 / Baud; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// kxu-sim at 9600 baud and the sensor page's logic on the link to it.
class SensorRig {
public:
    SensorRig()
    {
        if (!sim_.start(simProgram, {QStringLiteral("--baud"), QString::number(Baud)})) {
            problem_ = sim_.problem();
            return;
        }
        const QString path = sim_.device();
        device_ = std::make_unique<QtSerialDevice>(PortMap::build({}, {{1, path}}), Baud);
        parts_ = std::make_unique<PageParts>(*device_, clock_);
        parts_->state.DataDir = dir_.path();
        parts_->state.ExpertLevel = 2;
        parts_->connection.setPortIndex(0);
        parts_->connection.cmdOpen_Click();
        settle(parts_->procedures);   // the open and the box's identification
        if (!device_->isOpen()) {
            problem_ = "cannot open " + path.toStdString();
            return;
        }
        memory_ = std::make_unique<SensorMemoryController>(
            parts_->context, parts_->state, LiveDisplayFlags{initYet_, parts_->state.PortShowIoR});
        calibration_ = std::make_unique<CalibrationSubsystem>(parts_->context, parts_->state, *memory_);
        parts_->transport.setTrace(&replies_);
    }
    ~SensorRig()
    {
        parts_->transport.setTrace(nullptr);
        calibration_.reset();
        memory_.reset();
        parts_.reset();
        device_.reset();
        sim_.stop();
    }
    const std::string& problem() const { return problem_; }
    SensorMemoryController& memory() { return *memory_; }
    SensorState& sensor() { return parts_->state; }
    QString errorLog() const { return parts_->errors.logText(); }
    QString memoryLog() const { return parts_->memoryStatus.text(); }
    CalibrationBatches& batches() { return calibration_->batches(); }
    Procedures& procedures() { return parts_->procedures; }
    // Reply bytes that came since the last call.
    qint64 takeReplyBytes() { return std::exchange(replies_.bytes, 0); }

private:
    // Counts the reply bytes of every exchange: the time they take on the
    // line is the floor of a batch.
    struct ReplyBytes : TraceSink {
        qint64 bytes = 0;
        void record(const TraceEntry& entry) override { bytes += entry.received; }
    };
    ReplyBytes replies_;
    KxuSimProcess sim_;
    QTemporaryDir dir_;
    SystemClock clock_;
    bool initYet_ = false;
    std::unique_ptr<QtSerialDevice> device_;
    std::unique_ptr<PageParts> parts_;
    std::unique_ptr<SensorMemoryController> memory_;
    std::unique_ptr<CalibrationSubsystem> calibration_;
    std::string problem_;
};

std::unique_ptr<SensorRig> rig;

SensorRig* sharedRig(benchmark::State& st)
{
    if (!rig)
        rig = std::make_unique<SensorRig>();
    if (!rig->problem().empty()) {
        st.SkipWithError(rig->problem().c_str());
        return nullptr;
    }
    return rig.get();
}

void BM_LoadMemory9600(benchmark::State& st)
{
    SensorRig* r = sharedRig(st);
    if (!r)
        return;
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : st) {
        t.start();
        const bool ok = finish(r->memory().LoadInfoSub());
        ms.push_back(t.nsecsElapsed() / 1e6);
        st.SetIterationTime(ms.back() / 1000);
        if (!ok) {
            st.SkipWithError("the load failed");
            return;
        }
    }
    st.counters["median_ms"] = median(ms);
    st.counters["wire_ms"] = wireMs(2048);
    st.counters["over_wire_ms"] = median(ms) - wireMs(2048);
}

void BM_SaveMemory9600(benchmark::State& st)
{
    SensorRig* r = sharedRig(st);
    if (!r)
        return;
    if (!finish(r->memory().LoadInfoSub())) {
        st.SkipWithError("the load before the saves failed");
        return;
    }
    std::vector<double> ms, writeMs, verifyMs;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : st) {
        r->sensor().Sensor.Comments = QStringLiteral("bench save %1").arg(++n);
        r->sensor().DataChanged = true;
        t.start();
        const bool ok = finish(r->memory().SaveInfoSub());
        ms.push_back(t.nsecsElapsed() / 1e6);
        st.SetIterationTime(ms.back() / 1000);
        if (!ok) {
            st.SkipWithError(("the save failed: " + r->memoryLog().right(300)).toStdString().c_str());
            return;
        }
        writeMs.push_back(double(r->memory().lastWrite().writeMs));
        verifyMs.push_back(double(r->memory().lastWrite().verifyMs));
    }
    const double wire = wireMs(ProceedBytes + ConfirmBytes + 2048);
    st.counters["median_ms"] = median(ms);
    st.counters["wire_ms"] = wire;
    st.counters["over_wire_ms"] = median(ms) - wire;
    st.counters["write_ms"] = median(writeMs);          // begin-write to confirmation
    st.counters["verify_ms"] = median(verifyMs);        // the read-back alone
    st.counters["verify_wire_ms"] = wireMs(2048);
    st.counters["block_wire_ms"] = wireMs(2048);        // what a real line adds to the write
}
}

// Load Memory on port 4, which holds no sensor: the box answers with the one
// byte 254 at once, so the load ends after the command, that byte and the
// line's silence (goal: "No Sensor #4" within 100 ms).
void BM_LoadEmptyPort9600(benchmark::State& st)
{
    SensorRig* r = sharedRig(st);
    if (!r)
        return;
    r->memory().ports().SensorSelect_Click(3);
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : st) {
        t.start();
        const bool ok = finish(r->memory().LoadInfoSub());
        ms.push_back(t.nsecsElapsed() / 1e6);
        st.SetIterationTime(ms.back() / 1000);
        if (ok || !r->memoryLog().contains(QStringLiteral("No Sensor #4"))) {
            st.SkipWithError("port 4 was not reported empty");
            break;
        }
    }
    r->memory().ports().SensorSelect_Click(0);
    st.counters["median_ms"] = median(ms);
    st.counters["wire_ms"] = wireMs(2);
}

// The two batches over all four ports of the default box (P4 empty): every
// sensor loaded, corrected, read again before its write, written and read
// back. The floor is the time the box's replies take on the line; port 4
// costs its one-byte answers.
void batch(benchmark::State& st, bool rezero)
{
    SensorRig* r = sharedRig(st);
    if (!r)
        return;
    std::vector<double> ms, floorMs;
    QElapsedTimer t;
    for (auto _ : st) {
        r->takeReplyBytes();
        t.start();
        if (rezero) {
            r->batches().SuperReZero_Click();
        } else {
            r->batches().SuperCalIoR_Change(QStringLiteral("1.33300"));
            r->batches().SuperCalAdd_Click();
        }
        settle(r->procedures());
        ms.push_back(t.nsecsElapsed() / 1e6);
        floorMs.push_back(wireMs(int(r->takeReplyBytes())));
        st.SetIterationTime(ms.back() / 1000);
        const QString end = r->memoryLog().right(40);
        if (!end.contains(QStringLiteral("3 Sensors"))) {
            st.SkipWithError(("the batch did not write three sensors: " + r->memoryLog().right(300)).toStdString().c_str());
            return;
        }
        for (int port = 1; port <= 3; ++port) {
            if (r->batches().outcome(port) != CalibrationBatches::PortOutcome::Written) {
                st.SkipWithError("a port was not written");
                return;
            }
        }
    }
    st.counters["median_ms"] = median(ms);
    st.counters["wire_ms"] = median(floorMs);
    st.counters["ratio"] = median(ms) / median(floorMs);
}
void BM_ReZeroAllWithEmptyPort9600(benchmark::State& st) { batch(st, true); }
void BM_AddCalPointToAllWithEmptyPort9600(benchmark::State& st) { batch(st, false); }

BENCHMARK(BM_LoadMemory9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_SaveMemory9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_LoadEmptyPort9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ReZeroAllWithEmptyPort9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddCalPointToAllWithEmptyPort9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
