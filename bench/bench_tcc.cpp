// Temperature-compensation wizard: the two FTCC1 searches over a full graph
// buffer (10,000 points) and opening the wizard on it: its logic alone, its
// window up to the first paint, and FindTempComp in the main window on the
// in-process simulator (sensor load included, wire time not).
#include "Finish.h"
#include "KxuBox.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "WindowSeams.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "live/LiveBuffers.h"
#include "sensor/IDChip.h"
#include "tcc/TCCWizard.h"
#include "tcc/TCCompensation.h"
#include "tcc/TCPointCollection.h"
#include "tcc/TCSearch.h"
#include "tcc/TCCWizardLauncher.h"
#include "tcc/TCCWizardWindow.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "link/ConnectionManager.h"
#include "link/LinkControl.h"
#include "core/ShellEvents.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int Points = 10000;
constexpr double TrueFTCC1 = -0.000123;

struct StillClock : Clock {
    qint64 ticks() const override { return 1000; }
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 5), QTime(9, 0, 0)); }
};

struct NoDialogs : Dialogs {
    Task<MsgAnswer> message(QString, QString, MsgButtons, MsgIcon, MsgDefault) override { co_return MsgAnswer::Ok; }
    Task<std::optional<QString>> inputText(QString, QString, QString) override { co_return std::nullopt; }
    Task<QString> openFileName(QString, QString, QString) override { co_return QString(); }
    Task<QString> saveFileName(QString, QString, QString) override { co_return QString(); }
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
// A full graph buffer whose port `port` holds the ramp.
void fillGraph(LiveData& live, int port)
{
    live.Graph.reset(Points, false);
    for (int k = 0; k < Points; ++k) {
        live.Graph.advance(Points);
        const auto h = static_cast<size_t>(live.Graph.Head);
        const Sample p = sampleAt(k);
        live.Graph.Time[h] = std::llround(p.t * 1000);
        live.Graph.TimeStr[h] = QStringLiteral("09:00:00");
        live.Graph.DateStr[h] = QStringLiteral("12/05/2026");
        PortSeries& s = live.Graph.Ports[static_cast<size_t>(port)];
        s.FTemp[h] = p.ftemp;
        s.STemp[h] = p.stemp;
        s.IoR[h] = p.ior;
        s.IoR20C[h] = 1.34;
        s.PP[h] = 80;
    }
}

void BM_WizardFormLoad(benchmark::State& st)
{
    StillClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    NoDialogs dialogs;
    LiveData live;
    fillGraph(live, 1);
    IDChip record;
    TCCWizardSetup setup;
    setup.port = 1;
    setup.expertLevel = 3;
    TCCWizard wizard(errors, dialogs);
    for (auto _ : st) {
        benchmark::DoNotOptimize(finish(wizard.Form_Load(record, live, setup)));
        benchmark::DoNotOptimize(wizard.controls().maxMin);
    }
}
BENCHMARK(BM_WizardFormLoad)->Unit(benchmark::kMillisecond);

// Shows the window and lets the platform lay it out and paint it.
void showAndPaint(TCCWizardWindow& window)
{
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The wizard as the user sees it open: Form_Load on a full graph buffer,
// the window built, shown and painted (both plots of 10,000 points).
void BM_WizardWindowOpen(benchmark::State& st)
{
    StillClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    NoDialogs dialogs;
    LiveData live;
    fillGraph(live, 1);
    IDChip record;
    TCCWizardSetup setup;
    setup.port = 1;
    setup.expertLevel = 3;
    for (auto _ : st) {
        TCCWizard wizard(errors, dialogs);
        finish(wizard.Form_Load(record, live, setup));
        TCCWizardWindow window(wizard, dialogs);
        showAndPaint(window);
        benchmark::DoNotOptimize(window.wizard().controls().maxMin);
        window.close();
    }
}
BENCHMARK(BM_WizardWindowOpen)->Unit(benchmark::kMillisecond);

// Stands in for the wizard's entry in the main window: builds the wizard's
// window, shows and paints it, takes the times and closes it again.
struct TimedWizardWindow {
    Dialogs& dialogs;
    QWidget* parent;
    QElapsedTimer& sinceClick;
    double toPainted = 0;
    double windowMs = 0;

    Task<> show(TCCWizard& wizard)
    {
        QElapsedTimer windowTimer;
        windowTimer.start();
        TCCWizardWindow w(wizard, dialogs, parent);
        showAndPaint(w);
        windowMs = windowTimer.nsecsElapsed() / 1e6;
        toPainted = sinceClick.nsecsElapsed() / 1e6;
        w.close();
        co_return;
    }
};

// The graph page's button in the real main window, the in-process
// simulator on COM1 (its replies come at once: no wire time) and 10,000
// points of P2 in the graph buffer: from the click to the painted wizard
// (sensor load, Form_Load, window), and the window's own share.
void BM_FindTempCompInMainWindow(benchmark::State& st)
{
    QTemporaryDir dir;
    SettableClock clock;
    ScriptedDialogs dialogs;
    ScriptedMessageDialog messages;
    KxuBox kxu;
    SimSerialDevice line{kxu, clock};
    line.attach(1);
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    MainWindow window(testSeams(line, dialogs, settings, dir, &clock));
    window.setMessageDialog(&messages);
    window.show();
    window.connection().setPortIndex(0);
    window.connection().cmdOpen_Click();
    settle(window.procedures());
    window.link().tmrGetMore().stop();
    window.state().ExpertLevel = 1;
    emit window.events().expertLevelChanged(1);
    auto* graph = window.findChild<LiveDataTab*>();
    auto* launcher = window.findChild<TCCWizardLauncher*>();
    if (!graph || !launcher || window.state().FirmwareVersion != 341) {
        st.SkipWithError("no main window on the simulator");
        return;
    }
    graph->controller().TabSensorNum_Click(1);
    fillGraph(window.state().Live, 2);

    QElapsedTimer sinceClick;
    TimedWizardWindow timed{dialogs, &window, sinceClick};
    std::vector<double> total, own;
    TCCWizardViewHooks hooks;
    hooks.showModal = [&timed](TCCWizard& wizard) { return timed.show(wizard); };
    launcher->setViewHooks(hooks);
    QPushButton* button = window.findChild<QPushButton*>(QStringLiteral("FindTempComp"));
    for (auto _ : st) {
        sinceClick.start();
        button->click();
        settle(window.procedures());
        window.link().tmrGetMore().stop();
        total.push_back(timed.toPainted);
        own.push_back(timed.windowMs);
    }
    std::sort(total.begin(), total.end());
    std::sort(own.begin(), own.end());
    st.counters["click_to_painted_median_ms"] = total[total.size() / 2];
    st.counters["window_median_ms"] = own[own.size() / 2];
}
BENCHMARK(BM_FindTempCompInMainWindow)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
