/*
 * Turns a fetched TIR curve into what the TIR page shows. display first takes the reference window
 * of bright pixels left of the edge, its mean (stored as Brightness) and its ripple. Then, per
 * view, it sets the zoom window and status texts, either with the line quality or with the
 * first-derivative edge test. It fills the main and zoom canvases and finally writes the serial,
 * pixel-position and test lines. stage is advanced as it goes, so a thrown RuntimeFailure can be
 * reported with where it stopped; the helpers check pixel bounds, parse axis texts and build
 * series.
 */
#include "tir/TIRAnalysis.h"
#include "core/RuntimeErrors.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include "tir/TIRControls.h"
#include "tir/TIRDisplay.h"
#include "tir/TIRTexts.h"
#include <QLocale>
#include <cmath>
#include <limits>

// Stages of DisplayTIRData, as its failure reports number them:
//   1 start: markers placed, axis texts read     12 main canvas cleared
//   2 reference window chosen                    13 main series
//   3 reference statistics taken                 14 initialisation curves (RawData)
//   4 Brightness set                             15 markers shown or hidden
//   5 zoom window (TIRCurve)                     16 zoom canvas cleared
//   6 line-quality and bound texts               17 zoom series
//   7 ripple figure appended                     18 zoom threshold
//   8 zoom window (First Derivative)             19 both canvases done
//   9 before the edge test                       20 before the status lines
//  10 edge test done                             21 serial and pixel-position lines
//  11 the view's analysis done                   22 tests line: the end

namespace TIRAnalysis {
namespace {
constexpr int N = TIRCurveData::Pixels;
constexpr double H = TIRDisplay::CanvasHeight;
constexpr double NoLeftWidth = 34;      // sha_NoLeft: pixels 0..34
constexpr double NoRightFrom = 122;     // sha_NoRight: pixels from 122
constexpr double NoRightWidth = 129;
constexpr double LineFrom = 0;          // lin_One and zoomThreshold run across pixels 0..129
constexpr double LineTo = 129;
constexpr double OneAt = 0.5;           // lin_One: TIRcurve 1.0, or derivative 0
constexpr double PPLineTo = 2.0;        // lin_PP runs from the top down to 2.0
constexpr double DerivScale = 0.3;      // derivative units per canvas unit of the markers
constexpr double ThresholdDeriv = 0.045;
constexpr double MinMean = 0.1, MaxMean = 3.0, FallbackMean = 0.1;
constexpr double QualityLow = 0.5, QualityHigh = 1.5;
constexpr double HalfZoom = 0.05, ZoomHeight = 0.1;
constexpr double DerivZoomMin = -0.12, DerivZoomMax = -0.02;
constexpr double DerivBoxTop = 0.6, DerivBoxHeight = 0.5;
constexpr double DerivCentreFrom = 36;
constexpr int DerivZoomLast = 127, DerivZoomSpan = 12;
constexpr double LedmAPerCode = 0.03625;
constexpr double RippleDecimals = 1e6;

// Valid pixels are 1..N; anything else is refused as SubscriptOutOfRange before an array is
// indexed.
void checkPixel(int i)
{
    if (i < 1 || i > N)
        throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
}

// Tries the user's locale first and the C locale second, so both "0,5" and "0.5" can parse; text
// that is no number, infinity or NaN throws TypeMismatch.
double axisNumber(const QString& text)
{
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        throw RuntimeFailure(RuntimeError::TypeMismatch);
    return v;
}

// x is the pixel number and y the array value, with both ends included, so the array must be
// indexable at `last`.
template <class Array>
TIRSeries pixelSeries(const Array& a, int first, int last, TIRPen pen)
{
    checkPixel(first);
    checkPixel(last);
    TIRSeries s;
    s.pen = pen;
    for (int i = first; i <= last; ++i) {
        s.x.push_back(i);
        s.y.push_back(static_cast<double>(a[static_cast<size_t>(i)]));
    }
    return s;
}

// An axis span of zero width or height is refused as DivisionByZero before the rect is given to a
// canvas.
void checkRange(const PlotRect& r)
{
    if (r.Xmin == r.Xmax || r.Ymin == r.Ymax)
        throw RuntimeFailure(RuntimeError::DivisionByZero);
}
}

int roundHalfEven(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<int>::max() - 1.0)
        throw RuntimeFailure(RuntimeError::Overflow);
    double r = std::round(x);   // halves away from zero ...
    // Halves go to the even neighbour: 2.5 gives 2*round(1.25) = 2 and -3.5 gives 2*round(-1.75) =
    // -4, while 2.6 keeps std::round's 3.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);   // ... except that halves go to the even neighbour
    return static_cast<int>(r);
}

void display(TIRCurveData& t, TIRControls& c, TIRDisplay& d, const TIRDisplaySetup& setup, int& stage)
{
    stage = 1;
    const int B1 = setup.B1;
    const int B4 = setup.B4;
    const double PP = t.PixelPos;
    // A PixelPos of exactly 1.0 is taken as no edge: the status reads InAir, the PP line is hidden
    // and the derivative test is skipped.
    const bool inAir = PP == 1.0;
    const bool pastWindow = PP > B1 + 5;   // an edge right of the light-adjustment window
    const int view = c.TabDataType;
    const auto& T = t.TIRcurve;
    PlotRect zoomRect = d.zoom.rect;   // the zoom canvas's view, drawn at stage 17
    TIRSeries zoomData;

    d.sha_NoLeft = {true, 0, 0, NoLeftWidth, H};
    d.sha_NoRight = {true, NoRightFrom, 0, NoRightWidth, H};
    d.lin_One = {d.lin_One.visible, LineFrom, OneAt, LineTo, OneAt};
    d.lin_PP = {d.lin_PP.visible, PP, 0, PP, PPLineTo};
    const double Ymin = axisNumber(c.txt_Ymin);
    const double Ymax = axisNumber(c.txt_Ymax);

    // Reference window: the bright pixels left of the edge.
    stage = 2;
    // mn starts above any curve value so the first pixel sets it. When neither the air nor the
    // past-window case holds, the window stays empty and mean stays 0.
    double mx = 0, mn = 5000, sum = 0, mean = 0, ripple = 0;
    int first = 0, last = -1;
    if (inAir) {
        first = B1;
        last = B4;
    } else if (pastWindow) {
        first = B1;
        // Example: B1 = 35 and PP = 60.5 round to 60, giving the window 35..55, five pixels short
        // of the edge.
        last = roundHalfEven(PP) - 5;
    }
    if (inAir || pastWindow) {
        const int count = last - first + 1;
        // An empty window is refused here rather than dividing by zero.
        if (count == 0)
            throw RuntimeFailure(RuntimeError::DivisionByZero);
        checkPixel(first);
        checkPixel(last);
        for (int i = first; i <= last; ++i) {
            mx = std::max(mx, T[i]);
            mn = std::min(mn, T[i]);
            sum += T[i];
        }
        mean = sum / count;
        // Keeps six decimals: a spread of 0.0123456789 becomes 0.012346.
        ripple = std::nearbyint((mx - mn) * RippleDecimals) / RippleDecimals;
    }
    stage = 3;
    // Brightness takes the mean as measured; the fallback below changes only the local copy used
    // for the zoom.
    t.Brightness = mean;
    stage = 4;

    if (view == CurveView) {
        // Past the window the zoom ends four pixels before the edge (PP 60 gives 56); otherwise it
        // ends at B4.
        const int zoomEnd = pastWindow ? roundHalfEven(PP - 4) : B4;
        double top = 0;
        // Example: a mean of 1.0 puts the box top at H - 1.05 and the zoom at 0.95..1.05. A mean
        // outside (0.1, 3.0) pins the box top at 0.1 and centres the zoom on 0.1.
        if (mean > MinMean && mean < MaxMean) {
            top = H - mean - HalfZoom;
        } else {
            top = MinMean;
            mean = FallbackMean;
        }
        d.sha_TIRZoom = {d.sha_TIRZoom.visible, double(B1 - 1), top, double(zoomEnd - B1 + 1), ZoomHeight};
        zoomRect = {double(B1), double(zoomEnd), mean - HalfZoom, mean + HalfZoom};
        c.txt_ZYmin = PrettyFormat(mean - HalfZoom, 3, 0.01);
        c.txt_ZYmax = PrettyFormat(mean + HalfZoom, 3, 0.01);
        c.lbl_ZYsize = PrettyFormat(ZoomHeight, 3, 0.01);
        // The zoom series runs one pixel past the window's left end and two past its right end, so
        // the curve reaches the canvas edges.
        zoomData = pixelSeries(T, B1 + 1, zoomEnd + 2, TIRPen::Black);
        stage = 5;

        t.LineQuality = 0;
        const bool usual = mean >= QualityLow && mean <= QualityHigh;
        QString status = !usual ? TIRText::OddBrightness : inAir ? TIRText::InAir : TIRText::InLiquid;
        bool bound = false;
        // The bound texts replace the brightness text; PP 127 also counts as an upper bound, and
        // PP 1 (air) and 0 are never lower bounds.
        if (PP > B4 + 2 || PP == 127) {
            status = TIRText::UpperBound + QString::number(B4 + 2);
            bound = true;
        } else if (PP < B1 + 5 && PP != 1 && PP != 0) {
            status = TIRText::LowerBound + QString::number(B1 + 5);
            bound = true;
        }
        c.lbl_TIRStatus = status;
        stage = 6;
        // Quality is computed only when mean > 0.5; otherwise LineQuality stays 0. Example: ripple
        // 0.012 over mean 1.2 gives 0.01.
        if (mean > QualityLow) {
            t.LineQuality = ripple / mean;
            c.lbl_TIRStatus += (bound ? TIRText::AfterBound : QString()) + PrettyFormat(ripple / mean, 3, 0.01);
        }
        stage = 7;
    } else if (view == DerivativeView) {
        stage = 8;
        // Example: PP 60.3 gives centre 56 and x 55..67; a centre above 116 pins the window to
        // 115..127.
        const int centre = PP > DerivCentreFrom ? roundHalfEven(PP - 4) : B4;
        double xmin = centre - 1, xmax = centre + 11;
        if (centre + 11 > DerivZoomLast) {
            xmin = DerivZoomLast - DerivZoomSpan;
            xmax = DerivZoomLast;
        }
        zoomRect = {xmin, xmax, DerivZoomMin, DerivZoomMax};
        c.txt_ZYmin = PrettyFormat(DerivZoomMin, 3, 0.01);
        c.txt_ZYmax = PrettyFormat(DerivZoomMax, 3, 0.01);
        c.lbl_ZYsize = PrettyFormat(ZoomHeight, 3, 0.01);
        d.sha_TIRZoom = {!inAir, xmin, DerivBoxTop, xmax - xmin, DerivBoxHeight};
        zoomData = pixelSeries(t.FstDeriv, roundHalfEven(xmin), roundHalfEven(xmax), TIRPen::Black);
        stage = 9;
        if (inAir) {
            c.lbl_TIRStatus = TIRText::NoPixelPos;
        } else {
            checkPixel(B1);
            checkPixel(B4);
            double fdSum = 0;
            int fdPoints = 0;
            // Each pixel in B1..B4 below -0.03 counts once and adds its depth below -0.02 (-0.05
            // adds 0.03). A sum of exactly FDSumNeeded with enough points adds none of the three
            // verdicts.
            for (int j = B1; j <= B4; ++j) {
                if (t.FstDeriv[j] < FDPointBelow) {
                    ++fdPoints;
                    fdSum += FDDepthFrom - t.FstDeriv[j];
                }
            }
            QString status = TIRText::FDsum + PrettyFormat(fdSum, 3, 0) + TIRText::FDpoints + QString::number(fdPoints);
            if (fdSum > FDSumNeeded && fdPoints >= FDPointsNeeded)
                status += TIRText::GreatAlgoInput;
            else if (fdSum < FDSumNeeded)
                status += TIRText::InsufficientDepth;
            else if (fdPoints < FDPointsNeeded)
                status += TIRText::InsufficientWidth;
            c.lbl_TIRStatus = status;
        }
        stage = 10;
    }
    stage = 11;

    // Main canvas
    TIRPlot& m = d.main;
    m.series.clear();
    // x spans every pixel; y comes from the user's axis texts parsed at stage 1.
    m.rect = {1, double(N), Ymin, Ymax};
    d.lin_PP.visible = !inAir;
    stage = 12;
    checkRange(m.rect);
    m.xTitle = TIRText::PixelAxisTitle;
    m.yTitle = view == CurveView ? TIRText::CurveAxisTitle
        : view == DerivativeView ? TIRText::DerivativeAxisTitle
                                 : TIRText::RawAxisTitle;
    d.zoom.xTitle = m.xTitle;
    d.zoom.yTitle = m.yTitle;
    if (view == CurveView) {
        m.series.push_back(pixelSeries(T, 1, N, TIRPen::Blue));
        stage = 13;
        d.lin_One.visible = true;
        d.sha_TIRZoom.visible = true;
        d.lin_Threshold.visible = false;
        d.zoomThreshold.visible = false;
    } else if (view == DerivativeView) {
        m.series.push_back(pixelSeries(t.FstDeriv, 1, N, TIRPen::Blue));
        stage = 13;
        d.lin_One = {true, LineFrom, OneAt, LineTo, OneAt};
        // The derivative threshold sits 0.045 / 0.3 = 0.15 above the zero line, at 0.65 on the
        // canvas.
        const double thresholdAt = OneAt + ThresholdDeriv / DerivScale;
        d.lin_Threshold = {true, LineFrom, thresholdAt, LineTo, thresholdAt};
        // The zoom box stays hidden in air: there is no edge to look at.
        d.sha_TIRZoom.visible = !inAir;
        // The zoom canvas is in derivative units (-0.12..-0.02), so its threshold line sits at
        // FDPointBelow itself.
        d.zoomThreshold = {true, LineFrom, FDPointBelow, LineTo, FDPointBelow};
    } else {
        m.series.push_back(pixelSeries(t.RawData, 1, N, TIRPen::Blue));
        stage = 13;
        if (const IDChip* r = setup.rawReference) {
            TIRSeries both = pixelSeries(r->AirRef, 1, N, TIRPen::Red);
            // The series starts at pixel 1, so pixel i is y index i-1; the red curve is AirRef +
            // AirRef2 per pixel.
            for (int i = 1; i <= N; ++i)
                both.y[size_t(i - 1)] += r->AirRef2[size_t(i)];
            m.series.push_back(both);
            m.series.push_back(pixelSeries(r->AirRef, 1, N, TIRPen::LightGrey));
            m.series.push_back(pixelSeries(r->AirRef2, 1, N, TIRPen::Green));
        }
        stage = 14;
        d.lin_One.visible = false;
        d.sha_TIRZoom.visible = false;
        d.lin_Threshold.visible = false;
        d.zoomThreshold.visible = false;
    }
    stage = 15;

    // Zoom canvas: its data were gathered above for the TIRCurve and First
    // Derivative views; the RawData view leaves it empty.
    d.zoom.series.clear();
    stage = 16;
    // Only the curve and derivative views gathered zoom data; the RawData view leaves the zoom
    // canvas empty with its previous rect.
    if (view == CurveView || view == DerivativeView) {
        checkRange(zoomRect);
        d.zoom.rect = zoomRect;
        d.zoom.series.push_back(std::move(zoomData));
    }
    stage = 17;
    if (view != DerivativeView)
        d.zoomThreshold.visible = false;
    stage = 18;
    // Stages 18 and 19 do no work of their own; they keep the numbering of the stage table above.
    stage = 19;

    stage = 20;
    c.lblTIR_SN = TIRText::SerialLead + t.TIRSerial;
    QString pp = inAir ? TIRText::PPNone : TIRText::PPLead + PrettyFormat(PP, 3, 0.01);
    pp += TIRText::BrightnessLead + PrettyFormat(t.Brightness, 3, 0.01);
    // The LED current is the code times 0.03625 mA; code 400 shows 14.5 mA.
    pp += TIRText::LEDLead + PrettyFormat(t.LedCode * LedmAPerCode, 2, 0) + TIRText::LEDmA
        + PrettyFormat(t.LedCode, 0, 0) + TIRText::LEDEnd;
    pp += TIRText::IntTimeLead + QString::number(t.IntTime);
    c.lbl_PP = pp;
    stage = 21;
    // MemStatus 0 reads as failed, 1 as passed and any other value as unknown.
    c.lbl_Tests = TIRText::FTempLead + PrettyFormat(t.FluidTemp, 2, 0) + TIRText::STempLead
        + PrettyFormat(t.SensorTemp, 2, 0)
        + (t.MemStatus == 0 ? TIRText::MemoryFailed : t.MemStatus == 1 ? TIRText::MemoryPassed : TIRText::MemoryUnknown);
    // Stage 22 is reached only when every step has run.
    stage = 22;
}
}
