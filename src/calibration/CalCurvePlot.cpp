/*
 * Builds the calibration-curve window's data from a copy of an ID chip. The full-view rectangles
 * and their texts are fixed for each curve kind, and without a record only those and a status are
 * filled in. With a record, the fit result chooses the status and the coefficients are sampled
 * into Samples points. The record's non-empty slots become points, and the zoom view is fitted
 * around them with margins.
 */
#include "calibration/CalCurvePlot.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/StoredCurve.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include <algorithm>
#include <cmath>

namespace {

constexpr int CoeffDigits = 7;
constexpr double CoeffThreshold = 0.01;

// The full views, as their axis texts name them.
const PlotRect FactoryMain{1, 128, 1.2, 1.6};
const PlotRect ChemMain{1.333, 1.45, 0, 100};
// Zoom margins around the points.
constexpr double FactoryXMargin = 1, FactoryYMargin = 0.001;
constexpr double ChemXMargin = 0.0005, ChemYMargin = 0.5;

// This is a cubic in Horner form, where c[0] is the constant and c[3] the cubic coefficient; for
// example, poly({1,2,0,0}, 3) = 1 + 3·2 = 7.
double poly(const std::array<double, 4>& c, double x) { return c[0] + x * (c[1] + x * (c[2] + x * c[3])); }

QString zoomText(double v, int decimals) { return PrettyFormat(v, decimals, 0); }

}

QString coefficientText(const std::array<double, 4>& c)
{
    const QString crlf = QStringLiteral("\r\n");
    // The coefficients are printed cubic first, the reverse of the array order, to match the
    // A-to-D letters.
    return PrettyFormat(c[3], CoeffDigits, CoeffThreshold) + crlf + PrettyFormat(c[2], CoeffDigits, CoeffThreshold)
        + crlf + PrettyFormat(c[1], CoeffDigits, CoeffThreshold) + crlf
        + PrettyFormat(c[0], CoeffDigits, CoeffThreshold);
}

CurvePlot buildCurvePlot(IDChip c, bool factory, bool hasRecord, RegressionObject& reg, ErrorReporter& fitErrors)
{
    CurvePlot p;
    p.factory = factory;
    p.hasRecord = hasRecord;
    p.caption = factory ? CalibrationText::FactoryCurveCaption : CalibrationText::ChemCurveCaption;
    p.xLabel = factory ? CalibrationText::FactoryXAxis : CalibrationText::ChemXAxis;
    p.yLabel = factory ? CalibrationText::FactoryYAxis : CalibrationText::ChemYAxis;
    p.xTitle = CalibrationText::axisTitle(p.xLabel, factory ? CalibrationText::PixelUnit : CalibrationText::IoRUnit);
    p.yTitle = CalibrationText::axisTitle(p.yLabel, factory ? CalibrationText::IoRUnit : CalibrationText::ConcUnit);
    p.main.rect = factory ? FactoryMain : ChemMain;
    if (factory) {
        p.main.xMin = QStringLiteral("1");
        p.main.xMax = QStringLiteral("128");
        p.main.yMin = QStringLiteral("1.20000");
        p.main.yMax = QStringLiteral("1.60000");
    } else {
        p.main.xMin = QStringLiteral("1.33300");
        p.main.xMax = QStringLiteral("1.45000");
        p.main.yMin = QStringLiteral("0");
        p.main.yMax = QStringLiteral("100");
    }
    // The zoom starts as a copy of the full view, so with no record or no points both plots show
    // the same range.
    p.zoom = p.main;
    if (!hasRecord) {
        p.status = CalibrationText::CurveNoRecord;
        return p;
    }

    p.fit = factory ? GetCalCoeff(c, reg, fitErrors) : GetConcCalCoeff(c, reg, fitErrors);
    std::array<double, 4> coeff = factory ? c.FactoryCoeff : c.ChemCoeff;
    switch (p.fit) {
    case CurveFit::Fitted: p.status = CalibrationText::CurveFitted; break;
    case CurveFit::DefaultCurve: p.status = CalibrationText::CurveDefault; break;
    case CurveFit::Failed: p.status = CalibrationText::CurveFailed; break;
    }
    if (!factory && p.fit != CurveFit::Failed) {
        // The chemical curve is drawn as the sensor will compute it, from
        // its seven-digit coefficients, and a point it misses is named.
        const StoredCurve::ChemCheck check = StoredCurve::checkChemical(c);
        // When the stored seven-digit form cannot represent the curve, the fitted coefficients are
        // drawn and no missed point is reported.
        if (check.representable)
            coeff = check.stored;
        if (check.representable && check.worstSlot != 0 && !check.withinTolerance())
            p.status += CalibrationText::curveMissesPoint(check.worstSlot, std::fabs(check.sensor - check.conc));
    }
    if (p.fit != CurveFit::Failed) {
        p.coeffText = coefficientText(coeff);
        p.curveX.resize(CurvePlot::Samples);
        p.curveY.resize(CurvePlot::Samples);
        for (int k = 1; k <= CurvePlot::Samples; ++k) {
            // Factory samples run from pixel 30.1 to 120.0 in steps of 0.1. Chemical samples run
            // from just above 1.3 up to 1.3 + 900·0.15/900 = 1.45 in equal steps.
            const double x = factory ? 30 + 0.1 * k : 1.3 + k * 0.15 / CurvePlot::Samples;
            p.curveX[size_t(k - 1)] = x;
            p.curveY[size_t(k - 1)] = poly(coeff, x);
        }
    }

    if (factory) {
        // Slots are 1-based, and a zero in the x column marks an empty slot. Each factory point's
        // y is its IoR plus (temperature − ReferenceTemp) × FTCC1.
        for (int i = 1; i <= IDChip::FactoryPoints; ++i)
            if (c.FactoryPP[size_t(i)] != 0)
                p.points.push_back({i, c.FactoryPP[size_t(i)],
                                    c.FactoryIoR[size_t(i)] + (c.FactoryTemp[size_t(i)] - CalConst::ReferenceTemp) * c.FTCC1});
    } else {
        for (int i = 1; i <= IDChip::ChemPoints; ++i)
            if (c.ChemIoR20[size_t(i)] != 0)
                p.points.push_back({i, c.ChemIoR20[size_t(i)], c.ChemConc[size_t(i)]});
    }

    // Without points the zoom shows the full view.
    if (!p.points.empty()) {
        auto [xLo, xHi] = std::minmax_element(p.points.begin(), p.points.end(),
                                              [](const auto& a, const auto& b) { return a.x < b.x; });
        auto [yLo, yHi] = std::minmax_element(p.points.begin(), p.points.end(),
                                              [](const auto& a, const auto& b) { return a.y < b.y; });
        const double mx = factory ? FactoryXMargin : ChemXMargin;
        const double my = factory ? FactoryYMargin : ChemYMargin;
        // The zoom spans the points' extremes plus a margin on each side. For example, chemical
        // points with IoR 1.340 to 1.400 and concentration 5 to 40 give 1.3395 to 1.4005 by 4.5 to
        // 40.5.
        p.zoom.rect = {xLo->x - mx, xHi->x + mx, yLo->y - my, yHi->y + my};
        // The decimals follow each axis's unit: pixel axes get 2, IoR gets 5 and concentration
        // gets 2.
        const int xDigits = factory ? 2 : 5;
        const int yDigits = factory ? 5 : 2;
        p.zoom.xMin = zoomText(p.zoom.rect.Xmin, xDigits);
        p.zoom.xMax = zoomText(p.zoom.rect.Xmax, xDigits);
        p.zoom.yMin = zoomText(p.zoom.rect.Ymin, yDigits);
        p.zoom.yMax = zoomText(p.zoom.rect.Ymax, yDigits);
    }
    return p;
}
