// DisplayTIRData's analysis: the reference window, the bounds and edge
// tests, the zoom windows, the status lines and the stage a failure stops at;
// and the first derivative's two formulas.
#include "TIRTestSupport.h"
#include "core/RuntimeErrors.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include "tir/FirstDerivative.h"
#include "tir/TIRAnalysis.h"
#include "tir/TIRControls.h"
#include "tir/TIRDisplay.h"
#include "tir/TIRTexts.h"
#include <gtest/gtest.h>

namespace {
using TIRAnalysis::CurveView;
using TIRAnalysis::DerivativeView;
using TIRAnalysis::RawDataView;

// One analysis: a curve, the page's controls and canvases, the box's bounds.
struct Analysis {
    TIRCurveData t;
    TIRControls c;
    TIRDisplay d;
    TIRDisplaySetup setup;   // B1 35, B4 125
    int stage = 0;

    explicit Analysis(double pp, double level = 1.0)
    {
        for (int i = 1; i <= 128; ++i)
            t.TIRcurve[size_t(i)] = level;
        t.PixelPos = pp;
        t.LedCode = 300;
        t.IntTime = 48;
        t.FluidTemp = 26.94;
        t.SensorTemp = 28.5;
        t.MemStatus = 1;
        t.TIRSerial = QStringLiteral("RX4-2408-0117");
    }
    Analysis& view(int v)
    {
        c.TabDataType = v;
        c.txt_Ymax = TIRText::ViewYmax[v];
        c.txt_Ymin = TIRText::ViewYmin[v];
        return *this;
    }
    void run() { TIRAnalysis::display(t, c, d, setup, stage); }
};

QString pf(double v, int decimals, double threshold) { return PrettyFormat(v, decimals, threshold); }

TEST(TIRAnalysis, AirTakesTheWholeWindowAndShowsNoEdge)
{
    Analysis a(1.0);
    a.t.TIRcurve[60] = 1.02;   // ripple 0.02 over 35..125
    a.view(CurveView).run();
    EXPECT_EQ(a.stage, TIRAnalysis::LastStage);
    const double mean = (91 + 0.02) / 91;
    EXPECT_DOUBLE_EQ(a.t.Brightness, mean);
    EXPECT_NEAR(a.t.LineQuality, 0.02 / mean, 1e-12);
    EXPECT_EQ(a.c.lbl_TIRStatus, TIRText::InAir + pf(0.02 / mean, 3, 0.01));
    EXPECT_EQ(a.c.lbl_PP, QStringLiteral("PP: none  Brightness: 1.000  LED: 10.88mA (300)  IntTime: 48"));
    EXPECT_EQ(a.c.lbl_Tests, QStringLiteral("FTemp: 26.94   STemp: 28.50   Memory: passed"));
    EXPECT_EQ(a.c.lblTIR_SN, QStringLiteral("S/N: RX4-2408-0117"));
    EXPECT_FALSE(a.d.lin_PP.visible);
    // Zoom over the algorithm window, data from B1 + 1 to B4 + 2.
    EXPECT_EQ(a.d.zoom.rect.Xmin, 35);
    EXPECT_EQ(a.d.zoom.rect.Xmax, 125);
    EXPECT_DOUBLE_EQ(a.d.zoom.rect.Ymin, mean - 0.05);
    ASSERT_EQ(a.d.zoom.series.size(), 1u);
    EXPECT_EQ(a.d.zoom.series[0].x.front(), 36);
    EXPECT_EQ(a.d.zoom.series[0].x.back(), 127);

    a.view(DerivativeView).run();
    EXPECT_EQ(a.c.lbl_TIRStatus, TIRText::NoPixelPos);
    EXPECT_FALSE(a.d.sha_TIRZoom.visible);
    EXPECT_FALSE(a.d.lin_PP.visible);
    EXPECT_TRUE(a.d.lin_Threshold.visible);
}

// The status line of the TIRCurve view for edges at and around the bounds
// (B1 + 5 = 40, B4 + 2 = 127 with the default bounds).
TEST(TIRAnalysis, BoundsAtTheEdgesOfTheWindows)
{
    struct Case {
        double pp;
        int b4;
        QString status;   // without the ripple figure
        bool ripple;      // a ripple figure follows
    };
    const Case cases[] = {
        {127.0, 125, QStringLiteral("TIR exceeds upper bound of127"), true},   // 127 itself, although B4 + 2 = 127
        {127.0, 126, QStringLiteral("TIR exceeds upper bound of128"), true},   // 127 is out whatever B4 is
        {127.5, 125, QStringLiteral("TIR exceeds upper bound of127"), true},
        {126.9, 125, TIRText::InLiquid, true},
        {40.01, 125, TIRText::InLiquid, true},                                  // just past B1 + 5: one pixel of window
        {40.0, 125, TIRText::OddBrightness, false},                             // B1 + 5: no window, no lower bound
        {39.9, 125, QStringLiteral("TIR exceeds lower bound of40"), false},
        {0.5, 125, QStringLiteral("TIR exceeds lower bound of40"), false},
        {0.0, 125, TIRText::OddBrightness, false},                              // 0 never is below the bound
        {1.0, 125, TIRText::InAir, true},                                       // 1 is air, not below the bound
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pp);
        SCOPED_TRACE(k.b4);
        Analysis a(k.pp);
        a.t.TIRcurve[35] = 1.02;
        a.setup.B4 = k.b4;
        a.view(CurveView).run();
        ASSERT_EQ(a.stage, TIRAnalysis::LastStage);
        if (!k.ripple) {
            EXPECT_EQ(a.c.lbl_TIRStatus, k.status);
            EXPECT_EQ(a.t.Brightness, 0);
            EXPECT_EQ(a.t.LineQuality, 0);
            continue;
        }
        const QString figure = pf(a.t.LineQuality, 3, 0.01);
        const bool bound = k.status.startsWith(QStringLiteral("TIR exceeds"));
        EXPECT_EQ(a.c.lbl_TIRStatus, k.status + (bound ? QStringLiteral(", ") : QString()) + figure);
    }
}

// The reference window in liquid ends five pixels before the edge, the edge
// rounded with halves to the even pixel.
TEST(TIRAnalysis, ReferenceWindowEndsFivePixelsBeforeTheRoundedEdge)
{
    struct Case {
        double pp;
        int last;
    };
    for (const Case& k : {Case{46.5, 41}, Case{47.5, 43}, Case{46.51, 42}, Case{90.2, 85}}) {
        SCOPED_TRACE(k.pp);
        Analysis a(k.pp);
        for (int i = 1; i <= 128; ++i)
            a.t.TIRcurve[size_t(i)] = 1 + i / 1000.0;
        a.view(RawDataView).run();
        double sum = 0;
        for (int i = 35; i <= k.last; ++i)
            sum += 1 + i / 1000.0;
        EXPECT_DOUBLE_EQ(a.t.Brightness, sum / (k.last - 35 + 1));
    }
}

TEST(TIRAnalysis, MeanOutsideItsRangeMovesTheZoomToTheTop)
{
    for (double level : {3.0, 3.5, 0.1, 0.05}) {
        SCOPED_TRACE(level);
        Analysis a(1.0, level);
        a.view(CurveView).run();
        EXPECT_NEAR(a.t.Brightness, level, 1e-12);
        EXPECT_DOUBLE_EQ(a.d.sha_TIRZoom.top, 0.1);
        EXPECT_DOUBLE_EQ(a.d.sha_TIRZoom.height, 0.1);
        EXPECT_DOUBLE_EQ(a.d.zoom.rect.Ymin, 0.05);
        EXPECT_DOUBLE_EQ(a.d.zoom.rect.Ymax, 0.15);
        EXPECT_EQ(a.c.txt_ZYmin, QStringLiteral("0.050"));
        EXPECT_EQ(a.c.txt_ZYmax, QStringLiteral("0.150"));
        EXPECT_EQ(a.c.lbl_ZYsize, QStringLiteral("0.100"));
        EXPECT_EQ(a.c.lbl_TIRStatus, TIRText::OddBrightness);
        EXPECT_EQ(a.t.LineQuality, 0);
    }
    Analysis usual(1.0, 2.9);
    usual.view(CurveView).run();
    EXPECT_NEAR(usual.d.sha_TIRZoom.top, 1.5 - 2.9 - 0.05, 1e-12);
    EXPECT_EQ(usual.c.lbl_TIRStatus, TIRText::OddBrightness + pf(0, 3, 0.01));
}

// The edge test of the First Derivative view: points below -0.03 between B1
// and B4, their depth below -0.02 summed.
TEST(TIRAnalysis, EdgeTestVerdicts)
{
    struct Case {
        const char* name;
        std::vector<double> points;   // FstDeriv from pixel 50 on
        QString text;
    };
    const Case cases[] = {
        {"sum exactly 0.2 with five points", {-0.032, -0.032, -0.032, -0.032, -0.172},
         QStringLiteral("FDsum: 0.200   FDpoints: 5")},
        {"sum exactly 0.2 with four points", {-0.07, -0.07, -0.07, -0.07},
         QStringLiteral("FDsum: 0.200   FDpoints: 4   Insufficient Width")},
        {"deep and wide", {-0.07, -0.07, -0.07, -0.07, -0.07, -0.07},
         QStringLiteral("FDsum: 0.300   FDpoints: 6   Great Algo Input")},
        {"wide but shallow", {-0.031, -0.031, -0.031, -0.031, -0.031},
         QStringLiteral("FDsum: 0.055   FDpoints: 5   Insufficient Depth")},
        {"at the threshold is not below it", {-0.03, -0.03, -0.03, -0.03, -0.03, -0.03},
         QStringLiteral("FDsum: 0.000   FDpoints: 0   Insufficient Depth")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Analysis a(60.0);
        a.t.FstDeriv[30] = -0.5;    // left of B1: not counted
        a.t.FstDeriv[126] = -0.5;   // right of B4: not counted
        for (size_t n = 0; n < k.points.size(); ++n)
            a.t.FstDeriv[50 + n] = k.points[n];
        a.view(DerivativeView).run();
        EXPECT_EQ(a.c.lbl_TIRStatus, k.text);
    }
}

TEST(TIRAnalysis, DerivativeViewMarkersAndZoom)
{
    Analysis a(90.4);
    a.view(DerivativeView).run();
    // Zoom centre R(90.4 - 4) = 86: pixels 85..97, derivative -0.12..-0.02.
    EXPECT_EQ(a.d.zoom.rect.Xmin, 85);
    EXPECT_EQ(a.d.zoom.rect.Xmax, 97);
    EXPECT_EQ(a.d.zoom.rect.Ymin, -0.12);
    EXPECT_EQ(a.d.zoom.rect.Ymax, -0.02);
    EXPECT_EQ(a.c.txt_ZYmin, QStringLiteral("-0.120"));
    EXPECT_EQ(a.c.txt_ZYmax, QStringLiteral("-0.020"));
    ASSERT_EQ(a.d.zoom.series.size(), 1u);
    EXPECT_EQ(a.d.zoom.series[0].x.size(), 13u);
    // Markers in the canvas's units: 0 at 0.5, the threshold line 0.045 / 0.3 below it.
    EXPECT_TRUE(a.d.lin_One.visible);
    EXPECT_DOUBLE_EQ(a.d.lin_One.y1, 0.5);
    EXPECT_DOUBLE_EQ(a.d.lin_Threshold.y1, 0.5 + 0.045 / 0.3);
    EXPECT_TRUE(a.d.sha_TIRZoom.visible);
    EXPECT_DOUBLE_EQ(a.d.sha_TIRZoom.top, 0.6);
    EXPECT_DOUBLE_EQ(a.d.sha_TIRZoom.height, 0.5);
    EXPECT_TRUE(a.d.zoomThreshold.visible);
    EXPECT_DOUBLE_EQ(a.d.zoomThreshold.y1, -0.03);
    EXPECT_TRUE(a.d.lin_PP.visible);
    EXPECT_DOUBLE_EQ(a.d.lin_PP.x1, 90.4);

    // Near the right end the window stays inside the pixels: 115..127.
    Analysis right(120.0);
    right.view(DerivativeView).run();
    EXPECT_EQ(right.d.zoom.rect.Xmin, 115);
    EXPECT_EQ(right.d.zoom.rect.Xmax, 127);
    // An edge left of 36 looks at B4.
    Analysis left(30.0);
    left.view(DerivativeView).run();
    EXPECT_EQ(left.d.zoom.rect.Xmin, 115);
}

TEST(TIRAnalysis, RawDataViewOverlaysTheRecordsInitialisationCurves)
{
    Analysis a(90.0);
    IDChip chip;
    for (int i = 1; i <= 128; ++i) {
        a.t.RawData[size_t(i)] = 2000 + i;
        chip.AirRef[size_t(i)] = 2500 + i;
        chip.AirRef2[size_t(i)] = 100;
    }
    a.c.lbl_TIRStatus = QStringLiteral("as before");
    a.view(RawDataView).run();
    ASSERT_EQ(a.d.main.series.size(), 1u);
    EXPECT_EQ(a.d.main.series[0].y[9], 2010);
    EXPECT_EQ(a.d.main.rect.Ymax, 3200);
    EXPECT_TRUE(a.d.zoom.series.empty());
    EXPECT_EQ(a.c.lbl_TIRStatus, QStringLiteral("as before"));   // no verdict on this view
    EXPECT_FALSE(a.d.lin_One.visible);
    EXPECT_FALSE(a.d.sha_TIRZoom.visible);

    a.setup.rawReference = &chip;
    a.run();
    ASSERT_EQ(a.d.main.series.size(), 4u);
    EXPECT_EQ(a.d.main.series[1].pen, TIRPen::Red);
    EXPECT_EQ(a.d.main.series[1].y[9], 2510 + 100);
    EXPECT_EQ(a.d.main.series[2].pen, TIRPen::LightGrey);
    EXPECT_EQ(a.d.main.series[2].y[9], 2510);
    EXPECT_EQ(a.d.main.series[3].pen, TIRPen::Green);
    EXPECT_EQ(a.d.main.series[3].y[9], 100);
}

TEST(TIRAnalysis, StatusLines)
{
    struct Case {
        int16_t memStatus;
        QString memory;
    };
    for (const Case& k : {Case{0, QStringLiteral("   Memory: FAILED")}, Case{1, QStringLiteral("   Memory: passed")},
                          Case{2, QStringLiteral("   Memory: unknown")}, Case{-1, QStringLiteral("   Memory: unknown")}}) {
        Analysis a(63.45678);
        a.t.MemStatus = k.memStatus;
        a.t.LedCode = 200;
        a.t.IntTime = -3;
        a.view(RawDataView).run();
        EXPECT_EQ(a.c.lbl_Tests, QStringLiteral("FTemp: 26.94   STemp: 28.50") + k.memory);
        EXPECT_EQ(a.c.lbl_PP, QStringLiteral("PP: 63.457  Brightness: 1.000  LED: 7.25mA (200)  IntTime: -3"));
    }
}

// A failure stops the analysis where it is; what was drawn so far stays.
TEST(TIRAnalysis, FailureStopsAtItsStage)
{
    struct Case {
        const char* name;
        int b4;
        QString ymin, ymax;
        int view;
        int stage;
        QString description;
        bool mainKept;   // the main canvas still shows the earlier curve
    };
    const Case cases[] = {
        {"zoom data beyond pixel 128", 127, QStringLiteral("0"), QStringLiteral("1.5"), CurveView, 4,
         RuntimeError::SubscriptOutOfRange, true},
        {"an axis text that is no number", 125, QStringLiteral("0"), QStringLiteral("abc"), CurveView, 1,
         RuntimeError::TypeMismatch, true},
        {"an empty axis range", 125, QStringLiteral("1"), QStringLiteral("1"), RawDataView, 12,
         RuntimeError::DivisionByZero, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Analysis a(1.0);
        a.d.main.series = {TIRSeries{{1, 2}, {3, 4}, TIRPen::Blue}};
        a.setup.B4 = k.b4;
        a.c.TabDataType = k.view;
        a.c.txt_Ymin = k.ymin;
        a.c.txt_Ymax = k.ymax;
        try {
            a.run();
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeFailure& e) {
            EXPECT_EQ(e.description(), k.description);
        }
        EXPECT_EQ(a.stage, k.stage);
        EXPECT_EQ(a.d.main.series.size(), k.mainKept ? 1u : 0u);
        EXPECT_EQ(a.c.lbl_PP, QString());   // the status lines come last
    }
}

TEST(FirstDerivative, CentralDifferenceAtTheEndsAndNinePointSlopeInTheMiddle)
{
    // For T(i) = i^3 the central difference is 3i^2 + 1 and the nine-point
    // slope 3i^2 + 11.8, so every pixel shows which formula it got.
    FirstDerivative::Curve t{};
    for (int i = 1; i <= 128; ++i)
        t[size_t(i)] = double(i) * i * i;
    const FirstDerivative::Curve d = FirstDerivative::of(t);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[128], 0);
    for (int i = 2; i <= 127; ++i) {
        SCOPED_TRACE(i);
        const bool slope = i >= 31 && i <= 119;
        EXPECT_NEAR(d[size_t(i)], 3.0 * i * i + (slope ? 11.8 : 1.0), 1e-7);
    }
}
}
