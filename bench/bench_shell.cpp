// The real main window against the kxu-sim program at 9600 baud, measured
// where a user feels it, each figure beside an anchor measured in the same
// run:
//
// - BM_ActionLatency: 50 clicks of Update Sensor Info while the box is
//   polled, each at a random moment (mostly inside a polling reply). The
//   latency of a click runs from the moment its event is handled to the end
//   of the work it starts (its procedure). Its budget is the rest of the polling reply on the wire
//   plus the action's own wire time (commands 5 and 10: 170 characters) plus
//   30 ms; the anchor is the same click on a paused (idle) line.
// - BM_CpuWhilePolling: share of a core the program uses while it polls for
//   20 s; anchor: a raw reader that sends command 20 and blocks for its
//   304-byte reply on the same line, for the same time.
// - BM_CpuPausedAndClosed: share of a core and polling-timer wake-ups for 10 s
//   with Pause Data Collection checked, then 10 s with the link closed;
//   anchor: an empty window's event loop for 10 s in the same process.
// - BM_StartUp: wall time from start to the window on screen, 410-link
//   --exit-after-shown against an empty Qt window built with the same flags
//   (this program run as --empty-window), 15 runs each, alternating.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build-release/bench/bench_shell
//
// Without a display it runs on the offscreen platform. kxu-sim and 410-link
// are taken from the build tree next to this program.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "RawReader.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/MainWindow.h"
#include "link/LinkControl.h"
#include "link/LinkOptions.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

QString buildDir() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("..")); }
QString simProgram() { return QDir(buildDir()).filePath(QStringLiteral("sim/kxu-sim")); }
QString appProgram() { return QDir(buildDir()).filePath(QStringLiteral("src/app/410-link")); }

constexpr int Baud = 9600;
double charMs() { return 10000.0 / Baud; }

// CPU time of this process (all threads), ms.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Runs the event loop for `ms`, sleeping while nothing happens.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// kxu-sim at 9600 baud and the real window with COM1 on it.
struct Rig {
    QTemporaryDir dir;
    KxuSimProcess sim;
    std::unique_ptr<QtSerialDevice> line;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;
    std::string problem;

    Rig()
    {
        if (!sim.start(simProgram(), {QStringLiteral("--baud"), QString::number(Baud)})) {
            problem = sim.problem();
            return;
        }
        line = std::make_unique<QtSerialDevice>(PortMap::build({}, {{1, sim.device()}}), Baud);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        window = std::make_unique<MainWindow>(testSeams(*line, dialogs, *settings, dir));
        window->show();
        window->connection().cmdOpen_Click();
        if (!line->isOpen())
            problem = "the window did not open the link";
        window->mainTabs()->setCurrentIndex(1);   // the graph page, as a user watches it
    }
    ~Rig()
    {
        if (window)
            window->link().tmrGetMore().stop();
        window.reset();
        line.reset();
        sim.stop();
    }
    LiveDataController& live() { return window->findChild<LiveDataTab*>()->controller(); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QLatin1String(name)); }
};

// Update Sensor Info: command 5 (160-byte reply) and command 10 (8 bytes),
// with their command bytes: its own time on the wire.
double actionWireMs() { return (1 + 160 + 1 + 8) * charMs(); }

// Clicks `button` and waits for the work it started: milliseconds from the
// click to the end of its procedure.
double clickToEnd(Rig& rig, QPushButton* button)
{
    QElapsedTimer t;
    t.start();
    button->click();
    FinishDetail::runUntil([&] { return rig.window->procedures().running() == 0; }, 20000);
    return t.nsecsElapsed() / 1e6;
}

void BM_ActionLatency(benchmark::State& st)
{
    for (auto _ : st) {
        Rig rig;
        if (!rig.problem.empty()) {
            st.SkipWithError(rig.problem.c_str());
            return;
        }
        AppState& s = rig.window->state();
        runEvents(1500);
        QPushButton* update = rig.button("UpdateSensorInfo");
        const int replyBytes = 304;   // firmware 341 polls with command 20

        std::vector<double> latency, budgetOver, ratio;
        int failedReads = 0;
        QRandomGenerator rng(410);
        auto clickNow = [&](bool polling) {
            const bool inFlight = s.GetDataBusy;
            const int arrived = rig.line->bytesWaiting();
            const double remaining = polling && inFlight ? std::max(0, replyBytes - arrived) * charMs() : 0.0;
            const QString before = rig.live().controls().lblSNC;
            rig.live().controls().lblSNC.clear();
            const double ms = clickToEnd(rig, update);
            if (!rig.live().controls().lblSNC.startsWith(QStringLiteral("P1 is ")))
                ++failedReads;
            (void)before;
            latency.push_back(ms);
            budgetOver.push_back(ms - remaining - actionWireMs());
            ratio.push_back(ms / (remaining + actionWireMs()));
        };

        // Anchor: the same click on a paused line, no reply in flight.
        rig.live().PauseGraph_Click(true);
        runEvents(600);
        std::vector<double> idle;
        for (int k = 0; k < 10; ++k) {
            idle.push_back(clickToEnd(rig, update));
            runEvents(50);
        }
        rig.live().PauseGraph_Click(false);
        runEvents(1000);

        const int headBefore = s.Live.Data.Head;
        const QString errorsBefore = rig.window->errors().logText();
        for (int k = 0; k < 50; ++k) {
            bool done = false;
            QTimer::singleShot(150 + int(rng.bounded(300)), rig.window.get(), [&] {
                clickNow(true);
                done = true;
            });
            while (!done)
                runEvents(20);
        }
        runEvents(500);

        std::vector<double> sorted = latency;
        std::sort(sorted.begin(), sorted.end());
        st.counters["clicks"] = double(latency.size());
        st.counters["latency_median_ms"] = median(latency);
        st.counters["latency_max_ms"] = sorted.back();
        st.counters["own_wire_ms"] = actionWireMs();
        st.counters["over_budget_median_ms"] = median(budgetOver);   // latency - remaining - own wire
        st.counters["over_budget_max_ms"] = *std::max_element(budgetOver.begin(), budgetOver.end());
        st.counters["ratio_to_wire_median"] = median(ratio);
        st.counters["ratio_to_wire_max"] = *std::max_element(ratio.begin(), ratio.end());
        st.counters["idle_click_median_ms"] = median(idle);
        st.counters["ratio_to_idle_click"] = median(latency) / std::max(1e-9, median(idle));
        st.counters["failed_reads"] = failedReads;
        st.counters["points_meanwhile"] = s.Live.Data.Head - headBefore;
        st.counters["new_errors"] = rig.window->errors().logText() != errorsBefore;
    }
}
BENCHMARK(BM_ActionLatency)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CpuWhilePolling(benchmark::State& st)
{
    constexpr int RunMs = 20000;
    for (auto _ : st) {
        double rawShare = 0;
        int rawExchanges = 0;
        {
            // The anchor first, on a line of its own.
            KxuSimProcess sim;
            if (!sim.start(simProgram(), {QStringLiteral("--baud"), QString::number(Baud)})) {
                st.SkipWithError(sim.problem().c_str());
                return;
            }
            rawShare = rawReaderCpuShare(sim.device(), Baud, RunMs, rawExchanges);
            sim.stop();
        }
        Rig rig;
        if (!rig.problem.empty()) {
            st.SkipWithError(rig.problem.c_str());
            return;
        }
        runEvents(2000);
        const int head0 = rig.window->state().Live.Data.Head;
        const double cpu0 = cpuMs();
        QElapsedTimer t;
        t.start();
        runEvents(RunMs);
        const double share = 100.0 * (cpuMs() - cpu0) / double(t.elapsed());
        st.counters["program_cpu_pct"] = share;
        st.counters["raw_reader_cpu_pct"] = rawShare;
        st.counters["ratio_to_raw_reader"] = share / std::max(1e-9, rawShare);
        st.counters["program_points_per_s"] = (rig.window->state().Live.Data.Head - head0) * 1000.0 / RunMs;
        st.counters["raw_exchanges_per_s"] = rawExchanges * 1000.0 / RunMs;
    }
}
BENCHMARK(BM_CpuWhilePolling)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CpuPausedAndClosed(benchmark::State& st)
{
    constexpr int RunMs = 10000;
    for (auto _ : st) {
        double emptyShare = 0;
        {
            QWidget empty;
            empty.resize(400, 300);
            empty.show();
            runEvents(500);
            const double c0 = cpuMs();
            QElapsedTimer t;
            t.start();
            runEvents(RunMs);
            emptyShare = 100.0 * (cpuMs() - c0) / double(t.elapsed());
        }
        Rig rig;
        if (!rig.problem.empty()) {
            st.SkipWithError(rig.problem.c_str());
            return;
        }
        int ticks = 0;
        QObject::connect(&rig.window->link().tmrGetMore(), &QTimer::timeout, rig.window.get(), [&] { ++ticks; });
        runEvents(1500);
        auto measure = [&](double& share, int& wakeUps) {
            runEvents(500);
            ticks = 0;
            const double c0 = cpuMs();
            QElapsedTimer t;
            t.start();
            runEvents(RunMs);
            share = 100.0 * (cpuMs() - c0) / double(t.elapsed());
            wakeUps = ticks;
        };
        double paused = 0, closed = 0;
        int pausedTicks = 0, closedTicks = 0;
        rig.live().PauseGraph_Click(true);
        measure(paused, pausedTicks);
        rig.live().PauseGraph_Click(false);
        runEvents(1000);
        const int pointsAfterUnpause = rig.window->state().Live.Data.Head;
        rig.dialogs.answers.push_back(MsgAnswer::Ok);
        rig.window->connection().cmdClose_Click();
        measure(closed, closedTicks);
        st.counters["paused_cpu_pct"] = paused;
        st.counters["paused_timer_wakeups"] = pausedTicks;
        st.counters["closed_cpu_pct"] = closed;
        st.counters["closed_timer_wakeups"] = closedTicks;
        st.counters["empty_window_cpu_pct"] = emptyShare;
        st.counters["ratio_paused_to_empty"] = paused / std::max(1e-3, emptyShare);
        st.counters["polls_after_unpause"] = pointsAfterUnpause > 0;
    }
}
BENCHMARK(BM_CpuPausedAndClosed)->Unit(benchmark::kSecond)->Iterations(1);

// Start to window on screen of `program args`: wall and CPU (user + system
// of the child), ms; the program quits itself once its window is exposed.
struct StartUpTime {
    double wallMs = -1;
    double cpuMs = -1;
};

double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

StartUpTime startUp(const QString& program, const QStringList& args)
{
    QProcess p;
    QElapsedTimer t;
    const double cpuBefore = childrenCpuMs();
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return {t.nsecsElapsed() / 1e6, childrenCpuMs() - cpuBefore};
}

void BM_StartUp(benchmark::State& st)
{
    for (auto _ : st) {
        if (!QFileInfo::exists(appProgram())) {
            st.SkipWithError("410-link not built");
            return;
        }
        QTemporaryDir home;
        std::vector<double> app, empty, appCpu, emptyCpu;
        for (int k = 0; k < 15; ++k) {
            const StartUpTime e = startUp(QCoreApplication::applicationFilePath(), {QStringLiteral("--empty-window")});
            const StartUpTime a = startUp(appProgram(), {QStringLiteral("--exit-after-shown")});
            if (a.wallMs < 0 || e.wallMs < 0) {
                st.SkipWithError("a start-up run failed");
                return;
            }
            empty.push_back(e.wallMs);
            emptyCpu.push_back(e.cpuMs);
            app.push_back(a.wallMs);
            appCpu.push_back(a.cpuMs);
        }
        st.counters["app_median_ms"] = median(app);
        st.counters["empty_window_median_ms"] = median(empty);
        st.counters["ratio_to_empty_window"] = median(app) / median(empty);
        st.counters["app_cpu_median_ms"] = median(appCpu);
        st.counters["empty_window_cpu_median_ms"] = median(emptyCpu);
        st.counters["cpu_ratio_to_empty_window"] = median(appCpu) / median(emptyCpu);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kSecond)->Iterations(1);

// The anchor of BM_StartUp: an empty window, shown, quit once on screen.
class QuitWhenExposed : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* w = qobject_cast<QWindow*>(watched);
            if (w && w->isExposed())
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

int emptyWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1500, 960);
    QuitWhenExposed quit;
    window.show();
    if (window.windowHandle())
        window.windowHandle()->installEventFilter(&quit);
    return app.exec();
}
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--empty-window")
            return emptyWindow(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
