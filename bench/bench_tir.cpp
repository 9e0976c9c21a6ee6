// TIR diagnostics: one curve fetched, analysed and redrawn against kxu-sim
// on a pseudo-terminal at 9600 baud (compared with the 834-byte wire time);
// the analysis alone and the redraw alone; and how fast the window answers a
// click while TIR curves of all four ports are logged in turn, with live
// polling between them.
//
//   bench_tir [--sim PATH-TO-kxu-sim] [Google Benchmark flags]
//
// Without --sim the simulator is taken from $KXU_SIM, else from the build
// tree next to this program (../sim/kxu-sim).
#include "Finish.h"
#include "KxuSimProcess.h"
#include "PageFixture.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/ShellEvents.h"
#include "link/Exchanges.h"
#include "link/LinkControl.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "sensor/IDChip.h"
#include "tir/FirstDerivative.h"
#include "tir/TIRAnalysis.h"
#include "tir/TIRControls.h"
#include "tir/TIRDisplay.h"
#include "tir/TIRPage.h"
#include "tir/TIRPainter.h"
#include "tir/TIRTexts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {
QString simProgram;
constexpr int Baud = 9600;

// Wire time of the TIR exchange: the command byte and the 834-byte reply.
double tirWireMs() { return (1 + Exchanges::TIRCurve.replyBytes) * 10.0 * 1000.0 / Baud; }

// kxu-sim at 9600 baud.
bool startSim(KxuSimProcess& sim) { return sim.start(simProgram, {QStringLiteral("--baud"), QString::number(Baud)}); }

void percentiles(benchmark::State& st, std::vector<double> v, const char* prefix)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    const std::string p(prefix);
    st.counters[p + "median_ms"] = v[v.size() / 2];
    st.counters[p + "p95_ms"] = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    st.counters[p + "max_ms"] = v.back();
}

// Update on the TIR page, as the button does: the fetch of port 1 over the
// pseudo-terminal, DisplayTIRData on the TIRCurve view and the redraw of
// both canvases, until the window has painted them. Live polling is off, so
// the line carries the TIR exchange alone.
void BM_FetchAnalyseRedraw(benchmark::State& st)
{
    KxuSimProcess sim;
    if (!startSim(sim)) {
        st.SkipWithError(sim.problem().c_str());
        return;
    }
    QtSerialDevice dev(PortMap::build({}, {{1, sim.device()}}), Baud);
    SystemClock clock;
    PageParts parts(dev, clock);
    TIRPage page(parts.context, {parts.state, parts.state});
    page.resize(1400, 760);
    page.show();
    if (!dev.open(1)) {
        st.SkipWithError("could not open the pseudo-terminal");
        return;
    }
    parts.link.setTalking(false);   // no live polling to restart after the fetch
    TIRDiagnostics& d = page.subsystem().diagnostics();
    parts.tabs.current = MainTab::TIR;
    d.TabDataType_Click(TIRAnalysis::CurveView);

    std::vector<double> total, over;
    int failures = 0;
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        d.UpdateTIR_Click();
        settle(parts.procedures);   // the fetch ends; the window paints what was drawn
        const double ms = t.nsecsElapsed() / 1e6;
        st.SetIterationTime(ms / 1000.0);
        total.push_back(ms);
        over.push_back(ms - tirWireMs());
        failures += !d.controls().lbl_PP.startsWith(TIRText::PPLead);
    }
    st.counters["wire_ms"] = tirWireMs();
    percentiles(st, total, "total_");
    percentiles(st, over, "over_wire_");
    st.counters["failures"] = failures;
}
BENCHMARK(BM_FetchAnalyseRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// A curve with an edge at pixel 63.4 and a little ripple.
TIRCurveData sampleCurve()
{
    TIRCurveData t;
    for (int i = 1; i <= 128; ++i) {
        t.TIRcurve[size_t(i)] = 0.16 + 0.84 / (1 + std::exp((i - 63.4) / 1.2)) + 0.002 * std::sin(i * 1.7);
        t.RawData[size_t(i)] = int(2900 * t.TIRcurve[size_t(i)]);
    }
    t.FstDeriv = FirstDerivative::of(t.TIRcurve);
    t.PixelPos = 63.4;
    t.LedCode = 300;
    t.IntTime = 48;
    t.MemStatus = 1;
    t.TIRSerial = QStringLiteral("RX4-2408-0117");
    return t;
}

// DisplayTIRData's analysis on each view (the model the page paints), and
// the first derivative of a fetch.
void BM_Analysis(benchmark::State& st)
{
    const int view = int(st.range(0));
    TIRCurveData t = sampleCurve();
    TIRControls c;
    TIRDisplay d;
    IDChip chip;
    TIRDisplaySetup setup;
    if (view == TIRAnalysis::RawDataView)
        setup.rawReference = &chip;   // with the initialisation curves
    c.TabDataType = view;
    c.txt_Ymax = TIRText::ViewYmax[view];
    c.txt_Ymin = TIRText::ViewYmin[view];
    int stage = 0;
    for (auto _ : st) {
        t.FstDeriv = FirstDerivative::of(t.TIRcurve);
        TIRAnalysis::display(t, c, d, setup, stage);
        benchmark::DoNotOptimize(d.main.series.data());
    }
    if (stage != TIRAnalysis::LastStage)
        st.SkipWithError("the analysis stopped early");
}
BENCHMARK(BM_Analysis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Painting both canvases of the page (1000 x 520 and 300 x 520) from the model.
void BM_Redraw(benchmark::State& st)
{
    TIRCurveData t = sampleCurve();
    TIRControls c;
    c.TabDataType = TIRAnalysis::DerivativeView;
    c.txt_Ymax = TIRText::ViewYmax[2];
    c.txt_Ymin = TIRText::ViewYmin[2];
    TIRDisplay d;
    int stage = 0;
    TIRAnalysis::display(t, c, d, TIRDisplaySetup{}, stage);
    PlotCanvas main, zoom;
    PlotAxes::setUp(main);
    PlotAxes::setUp(zoom);
    main.resize(1000, 520);
    zoom.resize(300, 520);
    for (auto _ : st) {
        TIRPainter::paintMain(main, d);
        TIRPainter::paintZoom(zoom, d);
        benchmark::DoNotOptimize(main.picture().constBits());
    }
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMicrosecond);

// The real main window on kxu-sim at 9600 baud: the link open, live polling,
// expert level 4, the TIR tab shown and "Log All TIRs" running (a port every
// 5 s; P4 has no sensor and waits out its 5 s time-out). Every 250 ms a click
// on the view tabs is posted; it counts as answered when the view has
// switched and the curve is redrawn.
void BM_ClickWhileLoggingAllPorts(benchmark::State& st)
{
    for (auto _ : st) {
        KxuSimProcess sim;
        if (!startSim(sim)) {
            st.SkipWithError(sim.problem().c_str());
            return;
        }
        QTemporaryDir dir;
        QtSerialDevice dev(PortMap::build({}, {{1, sim.device()}}), Baud);
        ScriptedDialogs dialogs;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MainWindow window(testSeams(dev, dialogs, settings, dir));
        window.show();
        window.connection().cmdOpen_Click();
        settle(window.procedures());
        if (!window.link().tmrGetMore().isActive()) {
            st.SkipWithError("the box did not answer");
            return;
        }
        window.state().ExpertLevel = 4;
        emit window.events().expertLevelChanged(4);
        window.findChild<QPushButton*>(QStringLiteral("cmdShowTIR"))->click();
        auto* page = window.findChild<TIRPage*>();
        auto* views = window.findChild<QTabBar*>(QStringLiteral("TabDataType"));
        window.findChild<QPushButton*>(QStringLiteral("btn_LogAllTIR"))->click();
        TIRLogger& logger = page->subsystem().logger();
        if (!logger.logging()) {
            st.SkipWithError("logging did not start");
            return;
        }

        std::vector<double> waits;
        QElapsedTimer since;
        bool pending = false;
        QObject::connect(views, &QTabBar::currentChanged, page, [&] {
            if (pending) {
                waits.push_back(since.nsecsElapsed() / 1e6);
                pending = false;
            }
        });
        QTimer clicker;
        clicker.setInterval(250);
        QObject::connect(&clicker, &QTimer::timeout, page, [&] {
            if (pending)
                return;
            const int next = (views->currentIndex() + 1) % views->count();
            const QPoint at = views->tabRect(next).center();
            since.start();
            pending = true;
            QCoreApplication::postEvent(views, new QMouseEvent(QEvent::MouseButtonPress, at, views->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(views, new QMouseEvent(QEvent::MouseButtonRelease, at, views->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        clicker.start();
        const int fetchedBefore = page->subsystem().diagnostics().curvesFetched();
        const int pointsBefore = window.state().Live.Data.Head;
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < 26000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        clicker.stop();
        logger.stopLogging();
        window.link().tmrGetMore().stop();
        const int curves = page->subsystem().diagnostics().curvesFetched() - fetchedBefore;
        QFile log(page->subsystem().state().TIRLogPath);
        const int lines = log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) - 1 : -1;
        dev.close();
        if (waits.empty()) {
            st.SkipWithError("no click was answered");
            return;
        }
        st.counters["clicks"] = double(waits.size());
        percentiles(st, waits, "");
        st.counters["tir_curves"] = curves;
        st.counters["log_lines"] = lines;
        st.counters["live_points"] = window.state().Live.Data.Head - pointsBefore;
    }
}
BENCHMARK(BM_ClickWhileLoggingAllPorts)->Unit(benchmark::kSecond)->Iterations(1);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::vector<char*> rest;
    simProgram = KxuSimProcess::programFromArguments(argc, argv, rest);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
