// Live data: the redraw of a full all-ports graph, the acquisition cycle's
// own work, memory over a long run, and how fast a click is handled while
// the box is polled.
#include "core/AppState.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "live/DataGraph.h"
#include "live/GraphPainter.h"
#include "live/LiveControls.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotPixelData.h"
#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>
#include <optional>

namespace {

// A clock that never moves (nothing here waits).
struct StillClock : Clock {
    qint64 ticks() const override { return 1000; }
    void sleepMs(int) override {}
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 5), QTime(9, 0, 0)); }
};

// Questions are never asked by a redraw.
struct NoDialogs : Dialogs {
    MsgAnswer message(const QString&, const QString&, MsgButtons, MsgIcon) override { return MsgAnswer::Ok; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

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
    StillClock clock;
    NoDialogs dialogs;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    LiveControls controls;
    DataGraph graph{state, controls, dialogs, errors};
    PlotCanvas canvas;

    GraphBench()
    {
        fillGraphBuffer(state);
        canvas.resize(1000, 500);
        canvas.setMargins(QMargins(GraphPainter::LeftMargin, GraphPainter::TopMargin, GraphPainter::RightMargin,
                                   GraphPainter::BottomMargin));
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
