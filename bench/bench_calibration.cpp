// Calibration: the two curve fits at their largest tables (GetCalCoeff with
// 50 factory points, GetConcCalCoeff with 10 chemical pairs, each as a save
// refits them) and a redraw of the calibration-curve window with 50 points
// and the fitted curve (fit, 900 curve samples, both canvases painted and
// the window repainted).
//
//   bench_calibration [Google Benchmark flags]
#include "PageFixture.h"
#include "calibration/CalCurveWindow.h"
#include "calibration/CalibrationMath.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/RegressionObject.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "plot/PlotCanvas.h"
#include "sensor/IDChip.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// A factory table of 50 points along a plausible curve (a cubic fit), and
// ten chemical pairs (a cubic chemical curve, format 102).
IDChip fullRecord()
{
    IDChip c;
    c.FormatCode = 102;
    c.SerialNumber = QStringLiteral("RX4-BENCH-0050");
    c.FTCC1 = -0.0001;
    for (int i = 1; i <= IDChip::FactoryPoints; ++i) {
        const double pp = 45 + 1.5 * i;
        const double temp = 20 + 0.1 * (i % 7);
        const double ior20 = PixelToIoR(CalConst::DefaultFactoryCurve, pp) - (temp - 20) * c.FTCC1;
        CalTable::addFactoryPoint(c, ior20, pp, temp);
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        const double conc = 5.0 * i;
        CalTable::addChemPoint(c, 1.333 + 0.0006 * conc + 2e-6 * conc * conc, conc);
    }
    return c;
}

void BM_GetCalCoeff50Points(benchmark::State& state)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    RegressionObject reg(&errors);
    IDChip record = fullRecord();
    for (auto _ : state) {
        if (GetCalCoeff(record, reg, errors) != CurveFit::Fitted)
            state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(record.FactoryCoeff[3]);
    }
}
BENCHMARK(BM_GetCalCoeff50Points)->Unit(benchmark::kMicrosecond);

void BM_GetConcCalCoeff10Points(benchmark::State& state)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    RegressionObject reg(&errors);
    IDChip record = fullRecord();
    for (auto _ : state) {
        if (GetConcCalCoeff(record, reg, errors) != CurveFit::Fitted)
            state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(record.ChemCoeff[3]);
    }
}
BENCHMARK(BM_GetConcCalCoeff10Points)->Unit(benchmark::kMicrosecond);

// The window on the calibration logic of a page context without a main
// window (scripted line, nothing sent), the record of port 1 in place.
struct CurveWindowRig : ScriptedLine, PageParts {
    bool initYet = false;
    std::unique_ptr<SensorMemoryController> memory;
    std::unique_ptr<CalibrationSubsystem> cal;
    std::unique_ptr<CalCurveWindow> window;

    CurveWindowRig() : PageParts(box, clock)
    {
        memory = std::make_unique<SensorMemoryController>(context, state, LiveDisplayFlags{initYet, state.PortShowIoR});
        cal = std::make_unique<CalibrationSubsystem>(context, state, *memory);
        state.Sensor = fullRecord();
        state.RecordPort = 1;
        state.Source = RecordSource::Loaded;
        window = std::make_unique<CalCurveWindow>(*cal);
        window->resize(960, 560);
    }
};

void BM_CurveWindowRedraw(benchmark::State& state)
{
    CurveWindowRig rig;
    rig.state.CurveChoice = state.range(0) ? CalibrationText::Factory : CalibrationText::Chemical;
    rig.window->Form_Load();
    QApplication::processEvents();
    const size_t points = rig.window->plot().points.size();
    for (auto _ : state) {
        rig.window->redraw();
        rig.window->repaint();   // onto the window's backing store, as the screen gets it
        benchmark::DoNotOptimize(rig.window->mainCanvas().picture().constBits());
    }
    if (rig.window->plot().curveX.size() != size_t(900) || points == 0)
        state.SkipWithError("no curve or no points drawn");
    state.counters["points"] = double(points);
    state.counters["canvas_px"] = double(rig.window->mainCanvas().width() * rig.window->mainCanvas().height());
    state.SetLabel(state.range(0) ? "factory, 50 points" : "chemical, 10 points");
}
BENCHMARK(BM_CurveWindowRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
