// What the calibration-curve window draws of a record.
#include "calibration/CalCurvePlot.h"
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/RegressionObject.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "core/ByteBuffer.h"
#include "sensor/IDChipCodec.h"
#include "SettableClock.h"
#include <QLocale>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

struct CurvePlotTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    RegressionObject reg{&errors};
    IDChip chip;

    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    CurvePlot plot(bool factory) { return buildCurvePlot(chip, factory, true, reg, errors); }
};

TEST_F(CurvePlotTest, ARecordWithoutPointsDrawsTheCurveAndNoMarker)
{
    for (bool factory : {true, false}) {
        SCOPED_TRACE(factory);
        const CurvePlot p = plot(factory);
        EXPECT_EQ(p.fit, CurveFit::DefaultCurve);
        EXPECT_TRUE(p.points.empty());
        ASSERT_EQ(p.curveX.size(), size_t(900));
        // Without points the zoom shows the full view.
        EXPECT_EQ(p.zoom.rect.Xmin, p.main.rect.Xmin);
        EXPECT_EQ(p.zoom.rect.Ymax, p.main.rect.Ymax);
        EXPECT_EQ(p.zoom.xMax, p.main.xMax);
    }
    const CurvePlot f = plot(true);
    EXPECT_EQ(f.caption, QStringLiteral("Factory Calibration Curve with Calibration Points"));
    EXPECT_EQ(f.xLabel, QStringLiteral("Pixel Position"));
    EXPECT_EQ(f.yLabel, QStringLiteral("Index of Refraction"));
    EXPECT_EQ((QStringList{f.main.xMin, f.main.xMax, f.main.yMin, f.main.yMax}),
              (QStringList{"1", "128", "1.20000", "1.60000"}));
    EXPECT_DOUBLE_EQ(f.curveX.front(), 30.1);
    EXPECT_DOUBLE_EQ(f.curveX.back(), 120);
    EXPECT_DOUBLE_EQ(f.curveY[0], PixelToIoR(CalConst::DefaultFactoryCurve, 30.1));
    const CurvePlot c = plot(false);
    EXPECT_EQ(c.caption, QStringLiteral("Chemical Calibration Curve with Calibration Points"));
    EXPECT_EQ(c.xLabel, QStringLiteral("Temperature Compensated Index of Refraction"));
    EXPECT_EQ((QStringList{c.main.xMin, c.main.xMax, c.main.yMin, c.main.yMax}),
              (QStringList{"1.33300", "1.45000", "0", "100"}));
    EXPECT_NEAR(c.curveX.back(), 1.45, 1e-12);
    // Drawn as the sensor holds the default curve: seven digits per coefficient.
    EXPECT_NEAR(c.curveY.back(), -2010.185 + 1508.016 * 1.45, 1e-9);
}

TEST_F(CurvePlotTest, TheCoefficientTextIsFourFormattedLinesCubicFirst)
{
    EXPECT_EQ(coefficientText({1.566465722, -0.0040369123040152, 3.16102747509015e-5, -1.39843373555308e-7})
                  .toStdString(),
              "-1.3984337e-7\r\n3.1610275e-5\r\n-4.0369123e-3\r\n1.5664657");
    EXPECT_EQ(coefficientText({-2010.18537, 1508.016032, 0, 0}).toStdString(),
              "0e+0\r\n0e+0\r\n1508.0160320\r\n-2010.1853700");
}

TEST_F(CurvePlotTest, FactoryPointsAreDrawnAtTheirIoRAtTheMeasuredTemperature)
{
    chip.FTCC1 = -0.0001;
    CalTable::addFactoryPoint(chip, 1.3330, 100.5, 22.0);
    CalTable::addFactoryPoint(chip, 1.3700, 80.0, 21.0);
    CalTable::addFactoryPoint(chip, 1.4000, 62.0, 20.0);
    const IDChip before = chip;
    const CurvePlot p = plot(true);
    EXPECT_EQ(p.fit, CurveFit::Fitted);
    ASSERT_EQ(p.points.size(), size_t(3));
    EXPECT_DOUBLE_EQ(p.points[0].x, 100.5);
    EXPECT_DOUBLE_EQ(p.points[0].y, 1.3330 - 0.0002);
    // Zoom: the points' span widened by one pixel and 0.001 RIU.
    EXPECT_DOUBLE_EQ(p.zoom.rect.Xmin, 61);
    EXPECT_DOUBLE_EQ(p.zoom.rect.Xmax, 101.5);
    EXPECT_DOUBLE_EQ(p.zoom.rect.Ymin, 1.3328 - 0.001);
    EXPECT_DOUBLE_EQ(p.zoom.rect.Ymax, 1.4 + 0.001);
    EXPECT_EQ(p.zoom.xMin, QStringLiteral("61.00"));
    EXPECT_EQ(p.zoom.yMax, QStringLiteral("1.40100"));
    // The window looks at a copy: the record is as it was.
    EXPECT_EQ(chip.FactoryCoeff, before.FactoryCoeff);
}

TEST_F(CurvePlotTest, ChemicalZoomAndAFitThatFailsDrawsNoCurve)
{
    CalTable::addChemPoint(chip, 1.3478, 20);
    CalTable::addChemPoint(chip, 1.3330, 0);
    const CurvePlot p = plot(false);
    EXPECT_EQ(p.fit, CurveFit::Fitted);
    EXPECT_DOUBLE_EQ(p.zoom.rect.Xmin, 1.3330 - 0.0005);
    EXPECT_DOUBLE_EQ(p.zoom.rect.Ymax, 20.5);
    EXPECT_EQ(chip.ChemConc[1], 20);   // the record's order is not touched

    chip.ChemIoR20[2] = 1.3478;   // two points at one IoR@20: no line
    const CurvePlot failed = plot(false);
    EXPECT_EQ(failed.fit, CurveFit::Failed);
    EXPECT_TRUE(failed.curveX.empty());
    EXPECT_TRUE(failed.coeffText.isEmpty());
    EXPECT_EQ(failed.points.size(), size_t(2));
    EXPECT_FALSE(errors.logText().isEmpty());

    const CurvePlot none = buildCurvePlot(chip, false, false, reg, errors);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.curveX.empty());
    EXPECT_EQ(none.status, QStringLiteral("no sensor record loaded"));
}

// A chemical cubic in raw IoR@20 sums terms of hundreds of thousands that
// nearly cancel: with each coefficient cut to the sensor's seven digits the
// curve the sensor computes can pass well away from the points. The window
// draws the curve the sensor will compute (its coefficients taken here from
// an encoded and decoded memory image) and says when it departs from the
// fitted curve at a point by more than 0.01 %.
struct StoredChemCase {
    const char* name;
    std::array<double, 4> ior, conc;
    bool warned;
};

void PrintTo(const StoredChemCase& c, std::ostream* os) { *os << c.name; }

class StoredChemCurve : public CurvePlotTest, public ::testing::WithParamInterface<StoredChemCase> {};

TEST_P(StoredChemCurve, TheWindowDrawsTheCurveTheSensorWillHoldAndSaysWhenItMissesAPoint)
{
    const StoredChemCase& c = GetParam();
    IDChipInit(chip);
    chip.ShowIoR = 0;
    for (size_t k = 1; k <= IDChip::ChemPoints; ++k)
        chip.ChemIoR20[k] = chip.ChemConc[k] = 0;
    for (size_t k = 0; k < 4; ++k)
        CalTable::addChemPoint(chip, c.ior[k], c.conc[k]);
    const CurvePlot p = plot(false);
    ASSERT_EQ(p.fit, CurveFit::Fitted);

    // What the sensor holds after the save's fit and encoding.
    IDChip fitted = chip;
    ASSERT_EQ(GetConcCalCoeff(fitted, reg, errors), CurveFit::Fitted);
    IDChip written = fitted, held;
    written.FormatCode = 102;
    ByteBuffer image, reply;
    ASSERT_TRUE(IDChipEncode(written, image, errors, QDateTime(QDate(2026, 12, 1), QTime(9, 0))))
        << errors.logText().toStdString();
    ASSERT_TRUE(IDChipDecode(held, image, reply, 102, errors));
    const auto poly = [](const std::array<double, 4>& a, double x) { return a[0] + x * (a[1] + x * (a[2] + x * a[3])); };
    for (size_t k = 0; k < p.curveX.size(); k += 100)
        EXPECT_NEAR(p.curveY[k], poly(held.ChemCoeff, p.curveX[k]), 1e-9) << k;
    double worst = 0;
    for (size_t k = 0; k < 4; ++k)
        worst = std::max(worst, std::fabs(poly(held.ChemCoeff, c.ior[k]) - poly(fitted.ChemCoeff, c.ior[k])));
    EXPECT_EQ(worst > 0.01, c.warned) << worst;
    EXPECT_TRUE(p.status.startsWith(CalibrationText::CurveFitted)) << p.status.toStdString();
    EXPECT_EQ(p.status.contains(QStringLiteral("misses")), c.warned) << p.status.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tables, StoredChemCurve,
    ::testing::Values(StoredChemCase{"Irregular", {1.333, 1.34, 1.35, 1.36}, {0, 5.3, 12.7, 19.1}, true},
                      StoredChemCase{"Steep", {1.333, 1.34, 1.35, 1.36}, {0, 5, 12, 20}, true},
                      StoredChemCase{"EvenlyCurved", {1.325, 1.34, 1.355, 1.37}, {0, 10, 21, 33}, false},
                      StoredChemCase{"Straight", {1.333, 1.34, 1.35, 1.36}, {0, 7, 17, 27}, false}),
    [](const ::testing::TestParamInfo<StoredChemCase>& i) { return std::string(i.param.name); });

}
