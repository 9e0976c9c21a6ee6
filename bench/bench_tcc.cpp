// Temperature-compensation wizard: the two FTCC1 searches over a full graph
// buffer (10,000 points) and opening the wizard on it.
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "live/LiveBuffers.h"
#include "sensor/IDChip.h"
#include "tcc/TCCWizard.h"
#include "tcc/TCCompensation.h"
#include "tcc/TCPointCollection.h"
#include "tcc/TCSearch.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <optional>

namespace {

constexpr int Points = 10000;
constexpr double TrueFTCC1 = -0.000123;

struct StillClock : Clock {
    qint64 ticks() const override { return 1000; }
    void sleepMs(int) override {}
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 5), QTime(9, 0, 0)); }
};

struct NoDialogs : Dialogs {
    MsgAnswer message(const QString&, const QString&, MsgButtons, MsgIcon) override { return MsgAnswer::Ok; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// Point k of a record taken every 1.3 s while the fluid warms from 20 to
// 60 degrees C with a ripple; the raw IoR falls with the temperature as
// FTCC1 = -0.000123 says, with a little noise.
struct Sample {
    double t, ftemp, stemp, ior;
};
Sample sampleAt(int k)
{
    const double pi = std::acos(-1.0);
    Sample s;
    s.t = 1.3 * k;
    s.ftemp = 20 + 40.0 * k / (Points - 1) + 4 * std::sin(2 * pi * k / 250);
    s.stemp = 20 + 0.5 * (s.ftemp - 20);
    s.ior = 1.34 + (s.ftemp - 20) * TrueFTCC1 + 2e-6 * std::sin(k * 0.7);
    return s;
}

TCSeries series()
{
    TCSeries s;
    for (int k = 0; k < Points; ++k) {
        const Sample p = sampleAt(k);
        s.TimeSec.push_back(p.t);
        s.FTemp.push_back(p.ftemp);
        s.STemp.push_back(p.stemp);
        s.IoR.push_back(p.ior);
        s.IoR20C.push_back(1.34);
        s.Conc.push_back(0);
        s.PP.push_back(80);
    }
    return s;
}

struct Fixture {
    StillClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    TCState state;
    Fixture()
    {
        CollectData(state, series(), errors);
        RegenerateDD(state, errors);
    }
};

void BM_CalcTempComp2(benchmark::State& st)
{
    Fixture f;
    TCCoefficients c;
    c.FTCC1 = st.range(0) == 0 ? -0.00004 : -0.004;   // the record's default, or far off
    TCSearchResult r;
    for (auto _ : st) {
        r = CalcTempComp2(f.state, c, f.errors);
        benchmark::DoNotOptimize(r);
    }
    st.counters["evaluations"] = r.evaluations;
    st.counters["FTCC1_found"] = r.x;
}
BENCHMARK(BM_CalcTempComp2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalcTempComp3(benchmark::State& st)
{
    Fixture f;
    TCSearchResult r;
    for (auto _ : st) {
        r = CalcTempComp3(f.state, TCCoefficients{}, f.errors);
        benchmark::DoNotOptimize(r);
    }
    st.counters["evaluations"] = r.evaluations;
    st.counters["FTCC1_found"] = r.x;
}
BENCHMARK(BM_CalcTempComp3)->Unit(benchmark::kMillisecond);

// Opening the wizard on a full graph buffer: collect, range, rate terms,
// compensated IoR, measures and both plots.
void BM_WizardFormLoad(benchmark::State& st)
{
    StillClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    NoDialogs dialogs;
    LiveData live;
    live.Graph.reset(Points, false);
    for (int k = 0; k < Points; ++k) {
        live.Graph.advance(Points);
        const auto h = static_cast<size_t>(live.Graph.Head);
        const Sample p = sampleAt(k);
        live.Graph.Time[h] = std::llround(p.t * 1000);
        live.Graph.TimeStr[h] = QStringLiteral("09:00:00");
        live.Graph.DateStr[h] = QStringLiteral("12/05/2026");
        PortSeries& s = live.Graph.Ports[1];
        s.FTemp[h] = p.ftemp;
        s.STemp[h] = p.stemp;
        s.IoR[h] = p.ior;
        s.IoR20C[h] = 1.34;
        s.PP[h] = 80;
    }
    IDChip record;
    TCCWizardSetup setup;
    setup.port = 1;
    setup.expertLevel = 3;
    TCCWizard wizard(errors, dialogs);
    for (auto _ : st) {
        benchmark::DoNotOptimize(wizard.Form_Load(record, live, setup));
        benchmark::DoNotOptimize(wizard.controls().maxMin);
    }
}
BENCHMARK(BM_WizardFormLoad)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
