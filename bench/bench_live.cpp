// Live data: the redraw of a full all-ports graph, the acquisition cycle's
// own work, memory over a long run, and how fast a click is handled while
// the box is polled.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "PageFixture.h"
#include "SettableClock.h"
#include "app/AppState.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include "link/SerialDevice.h"
#include "link/SerialTransport.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/Procedures.h"
#include "live/DataGraph.h"
#include "live/GraphPainter.h"
#include "link/Codecs.h"
#include "live/LiveControls.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include <algorithm>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>
#include <optional>
#if __has_include("KxuBox.h")
#include "KxuBox.h"
#include "SimSerialDevice.h"
#define LIVE_BENCH_HAS_SIM 1
#endif

namespace {

// A full graph buffer: four fitted ports, 10,000 points each, 1.3 s apart,
// slowly drifting readings with noise.
void fillGraphBuffer(AppState& state)
{
    LiveData& live = state.Live;
    live.Data.reset(state.BufferSize, true);
    live.Graph.reset(state.BufferSize, false);
    live.InitYet = true;
    QRandomGenerator rng(410);
    std::array<double, 5> level{0, 12.0, 15.5, 9.8, 21.3};
    for (int i = 1; i <= state.BufferSize; ++i) {
        live.Graph.advance(state.BufferSize);
        const size_t k = size_t(live.Graph.Head);
        live.Graph.Time.at(k) = (i - 1) * 1300LL;
        live.Graph.TimeStr.at(k) = QTime(9, 0).addMSecs(int(live.Graph.Time.at(k) % 86400000)).toString(QStringLiteral("hh:mm:ss"));
        live.Graph.DateStr.at(k) = QStringLiteral("12/5/2026");
        for (int p = 1; p <= 4; ++p) {
            level[size_t(p)] += (rng.generateDouble() - 0.5) * 0.02 + 0.3 * std::sin(i / 700.0 + p) / 700.0;
            PortSeries& s = live.Graph.Ports[p];
            s.Conc.at(k) = level[size_t(p)] + (rng.generateDouble() - 0.5) * 0.05;
            s.IoR20C.at(k) = 1.333 + s.Conc.at(k) * 0.0015;
            s.FTemp.at(k) = 25 + std::sin(i / 1000.0 + p);
            s.STemp.at(k) = s.FTemp.at(k) + 0.8;
            s.PP.at(k) = 60 + s.Conc.at(k);
            s.IoR.at(k) = s.IoR20C.at(k) - 0.0001 * (s.FTemp.at(k) - 20);
        }
    }
    for (int p = 1; p <= 4; ++p)
        state.PortIdent[size_t(p)][0] = QStringLiteral("RX00%1").arg(20 + p).leftJustified(20);
}

// The all-ports graph of a full buffer on a 1000 x 500 canvas.
struct GraphBench {
    SettableClock clock;
    ScriptedDialogs dialogs;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    LiveControls controls;
    Procedures procedures{errors};
    DataGraph graph{state, state, controls, dialogs, errors, procedures};
    PlotCanvas canvas;

    GraphBench()
    {
        fillGraphBuffer(state);
        canvas.resize(1000, 500);
        PlotAxes::setUp(canvas);
        graph.resetAxes();
        controls.TabSensorNum = 4;
        graph.setRedraw([this] { GraphPainter::paint(canvas, graph.view(), graph.labels()); });
        graph.DisplayData();
    }
};

// One full redraw of 4 x 10,000 points (painting only).
void BM_RedrawAllPorts(benchmark::State& st)
{
    GraphBench b;
    if (b.graph.view().seriesCount != 4 || b.graph.view().x.size() != 10000)
        st.SkipWithError("graph not full");
    for (auto _ : st) {
        GraphPainter::paint(b.canvas, b.graph.view(), b.graph.labels());
        benchmark::DoNotOptimize(b.canvas.picture().constBits());
    }
}
BENCHMARK(BM_RedrawAllPorts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// DisplayData of the full all-ports graph: arrays rebuilt from the ring,
// autoscale, statistics of every port, texts, painting.
void BM_DisplayDataAllPorts(benchmark::State& st)
{
    GraphBench b;
    for (auto _ : st) {
        b.graph.DisplayData();
        benchmark::DoNotOptimize(b.canvas.picture().constBits());
    }
}
BENCHMARK(BM_DisplayDataAllPorts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For comparison: the same four series as plain polylines through every
// point, with a one- and a two-pixel pen.
void BM_PlainPolylines(benchmark::State& st)
{
    GraphBench b;
    const GraphView& v = b.graph.view();
    const QRect area = b.canvas.plotRect();
    std::array<std::vector<QPoint>, 4> pts;
    for (int k = 0; k < 4; ++k)
        PlotPixels::toPixels(v.x.data(), v.series[size_t(k)].y.data(), int(v.x.size()),
                             PlotRect{v.Xmin, v.Xmax, v.Ymin, v.Ymax}, area.left(), area.top(), area.width(),
                             area.height(), pts[size_t(k)]);
    QImage img(1000, 500, QImage::Format_RGB32);
    const int width = int(st.range(0));
    for (auto _ : st) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setClipRect(area.adjusted(0, 0, 1, 1));
        for (int k = 0; k < 4; ++k) {
            p.setPen(QPen(QColor::fromRgb(v.series[size_t(k)].rgb), width));
            p.drawPolyline(pts[size_t(k)].data(), int(pts[size_t(k)].size()));
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PlainPolylines)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The box without the wire: each command gets its reply at once, made
// ahead of time (command 20 of firmware 341, the identification table and
// the port status), so that only the program's own work is measured.
struct CannedDevice : SerialDevice {
    QByteArray live, ident, status;
    QByteArray input;
    int turn = 0;
    CannedDevice()
    {
        live = QByteArray(Exchanges::LiveLong.replyBytes, '\0');
        for (int p = 0; p < 4; ++p) {
            const int base = p * Exchanges::LiveLong.replyBytes / 4;
            const double v[] = {61.5, 1.3412, 25.3, 26.1, 1.3405, 61.4, 1.3411, 25.2, 1.3404, 12.5 + 3 * p, 12.4 + 3 * p};
            const int at[] = {1, 9, 17, 21, 25, 33, 41, 49, 53, 61, 69};
            const bool four[] = {false, false, true, true, false, false, false, true, false, false, false};
            for (int k = 0; k < 11; ++k) {
                uint8_t b[8];
                if (four[k])
                    FloatEncodeBytes(v[k], b);
                else
                    Float64EncodeBytes(v[k], b);
                for (int j = 0; j < (four[k] ? 4 : 8); ++j)
                    live[base + at[k] - 1 + j] = char(b[j]);
            }
        }
        for (int p = 1; p <= 4; ++p)
            ident += QStringLiteral("RX00%1").arg(20 + p).leftJustified(20).toLatin1()
                + QByteArray("Sucrose").leftJustified(20, ' ');
        status = QByteArray("\1\2\3\4\5\6\7\10", 8);
    }
    bool open(int) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    int comNumber() const override { return 1; }
    int bytesWaiting() override { return int(input.size()); }
    QByteArray readAll() override
    {
        QByteArray b;
        b.swap(input);
        return b;
    }
    QByteArray peek(int maxBytes) override { return input.left(maxBytes); }
    void clearInput() override { input.clear(); }
    bool writeCommand(int value) override
    {
        if (value == Cmd::LiveExtended) {
            input = live;
            input[Exchanges::LiveLong.replyBytes - 8] = char(1 + (++turn % 97));   // P4's reading moves
        } else if (value == Cmd::SerialNumbers) {
            input = ident;
        } else if (value == Cmd::PortStatus) {
            input = status;
        }
        return true;
    }
    bool writeBlock(const uint8_t*, int) override { return true; }
    QString takeError() override { return {}; }
};

// The graph page with its logic over a given device.
struct PageBench {
    SettableClock clock;
    PageParts parts;
    AppState& state = parts.state;
    LinkControl& link = parts.link;
    LiveDataController ctl{parts.context, parts.state};
    LiveDataTab page{ctl};

    explicit PageBench(SerialDevice& d) : parts(d, clock)
    {
        link.setTalking(true);
        state.FirmwareVersion = 341;
        state.HighPrecision = true;
        page.resize(1640, 720);   // a plot area of about 1000 x 500
        page.show();
        finish(ctl.InitGraphTab());
        link.tmrGetMore().stop();
        ctl.TabSensorNum_Click(4);
    }
    QSize canvasSize() { return page.canvas().plotRect().size(); }
};

// One acquisition cycle with full buffers on the all-ports graph: decode,
// store, LCD panel, redraw of 4 x 10,000 points with autoscale and
// statistics. The reply is there at once, so no wire time is included.
void BM_AcquisitionCycleAllPorts(benchmark::State& st)
{
    CannedDevice dev;
    PageBench b(dev);
    fillGraphBuffer(b.state);   // both rings full, the newest at 10000
    b.state.Live.Data.Head = b.state.BufferSize;
    b.state.Live.FirstTick = 1;
    b.state.Live.LastTick = b.clock.tick;
    b.state.Live.LastTime = 9999 * 1300LL;
    b.ctl.graph().DisplayData();
    for (auto _ : st) {
        b.clock.advance(1300);
        finish(b.ctl.GetMoreData());
    }
    if (b.state.Live.Graph.count() != 10000 || b.ctl.graph().view().seriesCount != 4)
        st.SkipWithError("graph not full");
    const QSize s = b.canvasSize();
    st.counters["plot_w"] = s.width();
    st.counters["plot_h"] = s.height();
}
BENCHMARK(BM_AcquisitionCycleAllPorts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

long long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4 : 0;
}


// How long a click waits while the graph page polls kxu-sim at 9600 baud on
// a real pseudo-terminal. The graph holds 4 x 10,000 points, so every new
// point costs a full redraw. A click on the port tabs is posted every
// 200-300 ms; it counts as handled when the tab switch (with its redraw) is
// done.
void BM_ClickWhilePolling(benchmark::State& st)
{
    const QString sim = QCoreApplication::applicationDirPath() + QStringLiteral("/../sim/kxu-sim");
    if (!QFile::exists(sim)) {
        st.SkipWithError("kxu-sim not built");
        return;
    }
    for (auto _ : st) {
        KxuSimProcess box;
        if (!box.start(sim, {QStringLiteral("--baud"), QStringLiteral("9600")})) {
            st.SkipWithError(box.problem().c_str());
            return;
        }
        QtSerialDevice dev(PortMap::build({}, {{1, box.device()}}));
        SystemClock clock;
        PageParts parts(dev, clock);
        AppState& state = parts.state;
        LinkControl& link = parts.link;
        state.FirmwareVersion = 341;
        state.HighPrecision = true;
        LiveDataController ctl(parts.context, state);
        LiveDataTab page(ctl);
        page.resize(1640, 720);
        page.show();
        if (!dev.open(1)) {
            st.SkipWithError("could not open the pseudo-terminal");
            return;
        }
        link.setTalking(true);
        finish(ctl.InitGraphTab());
        fillGraphBuffer(state);   // a full graph from the start
        state.Live.Data.Head = state.BufferSize;
        ctl.TabSensorNum_Click(4);
        link.tmrGetMore().start();

        auto* tabs = page.findChild<QTabBar*>(QStringLiteral("TabSensorNum"));
        std::vector<double> waits;
        QElapsedTimer since;
        bool pending = false;
        QObject::connect(tabs, &QTabBar::currentChanged, &page, [&] {
            if (pending) {
                waits.push_back(since.nsecsElapsed() / 1e6);
                pending = false;
            }
        });
        int next = 0;
        QTimer clicker;
        clicker.setInterval(250);
        QObject::connect(&clicker, &QTimer::timeout, &page, [&] {
            if (pending)
                return;
            next = (tabs->currentIndex() + 1) % tabs->count();
            const QPoint at = tabs->tabRect(next).center();
            since.start();
            pending = true;
            QCoreApplication::postEvent(tabs, new QMouseEvent(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at),
                                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(tabs, new QMouseEvent(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at),
                                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        clicker.start();
        const int startHead = state.Live.Data.Head;
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        clicker.stop();
        link.tmrGetMore().stop();
        const int points = (state.Live.Data.Head - startHead + state.BufferSize) % state.BufferSize;
        dev.close();
        box.stop();
        if (waits.empty()) {
            st.SkipWithError("no click was handled");
            return;
        }
        std::sort(waits.begin(), waits.end());
        st.counters["clicks"] = double(waits.size());
        st.counters["median_ms"] = waits[waits.size() / 2];
        st.counters["p95_ms"] = waits[waits.size() * 95 / 100];
        st.counters["max_ms"] = waits.back();
        st.counters["points"] = points;
    }
}
BENCHMARK(BM_ClickWhilePolling)->Unit(benchmark::kSecond)->Iterations(1);

#ifdef LIVE_BENCH_HAS_SIM
// Resident size over a long run against the simulated box answering at once
// (as kxu-sim --instant): the graph page polls 100,000 points, all ports
// shown, every 10th point drawn. The size after 100,000 points is compared
// with the size after 10,000 (the buffers are full from there on).
void BM_MemoryOverLongRun(benchmark::State& st)
{
    for (auto _ : st) {
        KxuBox box;
        SettableClock simClock;
        SimSerialDevice dev(box, simClock);
        dev.attach(1);
        dev.open(1);
        PageBench b(dev);
        b.ctl.cBoxGraphScale_Click(2);
        auto run = [&](int cycles) {
            for (int k = 0; k < cycles; ++k) {
                b.clock.advance(1300);
                simClock.advance(1300);
                finish(b.ctl.GetMoreData());
            }
        };
        run(10000);
        const long long at10k = residentKiB();
        run(90000);
        const long long at100k = residentKiB();
        st.counters["rss_10k_KiB"] = double(at10k);
        st.counters["rss_100k_KiB"] = double(at100k);
        st.counters["growth_pct"] = at10k ? 100.0 * double(at100k - at10k) / double(at10k) : 0;
        st.counters["points"] = double(b.state.Live.Data.count());
        st.counters["failures"] = double(b.state.Live.FailCount);
    }
}
BENCHMARK(BM_MemoryOverLongRun)->Unit(benchmark::kSecond)->Iterations(1);
#endif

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
