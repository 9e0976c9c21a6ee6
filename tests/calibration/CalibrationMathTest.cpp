/*
 * Tests the calibration arithmetic on an IDChip record: the cubic that maps pixel position to IoR
 * and its inverse scan, the factory fit (pixel position to IoR), the chemical fit (IoR at 20
 * degrees to concentration), failed fits and the LinLSF2 line fit. The fixture ties a regression
 * object and the fit routines to one error reporter, so that a failure shows up in
 * errors.logText(). Each test fills the record's point arrays from index 1, runs GetCalCoeff or
 * GetConcCalCoeff, and checks the coefficients, the CurveFit result, the log and the dialogs.
 * Parameterised suites vary the point count, the format code, the warning case and the kind of
 * failed fit.
 */
#include "calibration/CalibrationMath.h"
#include "plot/Statistics.h"
#include "calibration/RegressionObject.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "SettableClock.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using Coeffs = std::array<double, 4>;

// One record, one error log and one scripted dialog queue per test; the exact log strings further
// down depend on the reporter built with clock.
struct CalibrationTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ScriptedDialogs dialogs;
    // The regression object reports into errors, so a fit that fails inside it is found in the
    // same log the tests read.
    RegressionObject reg{&errors};
    IDChip chip;

    // The CurveFit result is dropped here; tests that check it call GetCalCoeff directly.
    void getCal() { GetCalCoeff(chip, reg, errors); }
    // As a save does it: the warning is the caller's to show.
    void getConc()
    {
        // The fit result decides, together with the record, whether the warning is due; the string
        // passed here becomes the prefix of the dialog's title.
        if (chemWarningDue(chip, GetConcCalCoeff(chip, reg, errors)))
            finish(showChemWarning(dialogs, QStringLiteral("410-link")));
    }
    // Factory point i at 20 degrees on the given curve.
    void factoryPoint(int i, double pp, const Coeffs& curve, double temp = 20)
    {
        // The point lies exactly on curve, so a fit of enough such points must give curve back.
        chip.FactoryPP[i] = pp;
        chip.FactoryIoR[i] = PixelToIoR(curve, pp);
        chip.FactoryTemp[i] = temp;
    }
};

// ---- pixel position and IoR ----

TEST(PixelToIoR, EvaluatesTheCubic)
{
    // Coefficients run from the constant term up: 1 + 2*2 + 3*2^2 + 4*2^3 = 1 + 4 + 12 + 32 = 49.
    EXPECT_DOUBLE_EQ(PixelToIoR({1, 2, 3, 4}, 2), 1 + 4 + 12 + 32);
    // At pixel 0 only the constant term is left, so this is ReferenceQuadratic[0].
    EXPECT_DOUBLE_EQ(PixelToIoR(CalConst::ReferenceQuadratic, 0), 1.4620174);
}

TEST(IoRToPixel, FindsWhereTheCurveFallsBelowToATenThousandth)
{
    // The round trip must land no more than one 0.0001 step past the true position, and the curve
    // there must already be below the IoR, since the scan stops at the first step that falls
    // below.
    for (double pp : {61.5, 80.0, 93.21237, 109.99}) {
        const double ior = PixelToIoR(CalConst::DefaultFactoryCurve, pp);
        const double found = IoRToPixel(CalConst::DefaultFactoryCurve, ior);
        EXPECT_GE(found, pp - 1e-9) << pp;
        EXPECT_LE(found, pp + 0.0001 + 1e-9) << pp;
        EXPECT_LT(PixelToIoR(CalConst::DefaultFactoryCurve, found), ior) << pp;
    }
    // Never below: the scans run one step past their ends.
    EXPECT_NEAR(IoRToPixel(CalConst::DefaultFactoryCurve, -1), 111.1111, 1e-9);
}

// ---- factory curve ----

TEST_F(CalibrationTest, NoFactoryPointGivesTheDefaultCurve)
{
    // Coefficients are set to 9 so that the default curve can be seen replacing them.
    chip.FactoryCoeff = {9, 9, 9, 9};
    chip.FactoryPP[3] = 80;   // a pixel position without an IoR is no point
    getCal();
    EXPECT_EQ(chip.FactoryCoeff, CalConst::DefaultFactoryCurve);
}

TEST_F(CalibrationTest, OnePointOnTheReferenceCurveGivesTheReferenceCurve)
{
    // The one point lies on the reference curve at 20 degrees, so no shift is needed.
    factoryPoint(1, 80, CalConst::ReferenceQuadratic);
    getCal();
    const Coeffs& ref = CalConst::ReferenceQuadratic;
    EXPECT_NEAR(chip.FactoryCoeff[0], ref[0], 1e-7);   // d is 0 to the scan's 0.0001 pixel
    EXPECT_NEAR(chip.FactoryCoeff[1], ref[1], 1e-8);
    // A single point keeps the reference curvature exactly and no cubic term.
    EXPECT_EQ(chip.FactoryCoeff[2], ref[2]);
    EXPECT_EQ(chip.FactoryCoeff[3], 0);
}

TEST_F(CalibrationTest, OnePointShiftsTheReferenceCurveOntoItsIoRAtItsTemperature)
{
    // One point is moved by a fixed rate per degree, not by FTCC1: at 30 degrees, 10 above 20, the
    // target is 1.40 + 10 * -0.00008 = 1.3992.
    chip.FTCC1 = -0.001;   // not used for a single point
    chip.FactoryPP[1] = 90;
    chip.FactoryIoR[1] = 1.40;
    chip.FactoryTemp[1] = 30;
    getCal();
    const double y = 1.40 + 10 * -0.00008;
    EXPECT_NEAR(PixelToIoR(chip.FactoryCoeff, 90), y, 2e-7);
    EXPECT_EQ(chip.FactoryCoeff[2], CalConst::ReferenceQuadratic[2]);
    EXPECT_EQ(chip.FactoryCoeff[3], 0);
    // Same shape: the slope at the point is the reference slope where it has that IoR.
    const double p = IoRToPixel(CalConst::ReferenceQuadratic, y);
    // The slope of the quadratic is c1 + 2*c2*p; equal slopes at equal IoR mean the reference
    // curve was moved sideways, not bent.
    const double refSlope = CalConst::ReferenceQuadratic[1] + 2 * CalConst::ReferenceQuadratic[2] * p;
    EXPECT_NEAR(chip.FactoryCoeff[1] + 2 * chip.FactoryCoeff[2] * 90, refSlope, 1e-8);
}

TEST_F(CalibrationTest, TwoPointsFixOffsetAndSlopeUnderTheReferenceCurvature)
{
    // Two points are moved by FTCC1 per degree away from 20: 25 degrees gives 1.42 + 5*-0.0002 =
    // 1.419, 18 degrees gives 1.34 + 2*0.0002 = 1.3404.
    chip.FTCC1 = -0.0002;
    chip.FactoryPP[1] = 60;
    chip.FactoryIoR[1] = 1.42;
    chip.FactoryTemp[1] = 25;
    chip.FactoryPP[2] = 100;
    chip.FactoryIoR[2] = 1.34;
    chip.FactoryTemp[2] = 18;
    getCal();
    // The curvature is fixed, not fitted, so the two points only set offset and slope.
    EXPECT_EQ(chip.FactoryCoeff[2], -6.6770656e-6);
    EXPECT_EQ(chip.FactoryCoeff[3], 0);
    EXPECT_NEAR(PixelToIoR(chip.FactoryCoeff, 60), 1.42 + 5 * -0.0002, 1e-12);
    EXPECT_NEAR(PixelToIoR(chip.FactoryCoeff, 100), 1.34 - 2 * -0.0002, 1e-12);
}

// Fewer than sixteen points give a quadratic, sixteen or more a cubic.
class FactoryPointCount : public CalibrationTest, public ::testing::WithParamInterface<int> {};

TEST_P(FactoryPointCount, ChoosesTheDegree)
{
    // Points are spread evenly from 40 to 115 pixels: with n = 3 they are 40, 77.5 and 115.
    const int n = GetParam();
    const Coeffs& cubic = CalConst::DefaultFactoryCurve;
    for (int i = 1; i <= n; ++i)
        factoryPoint(i, 40 + 75.0 * (i - 1) / (n - 1), cubic);
    getCal();
    if (n < 16) {
        EXPECT_EQ(chip.FactoryCoeff[3], 0);
        // A quadratic meets any three points with distinct positions, so there is no miss to
        // measure.
        if (n == 3)
            return;   // three points: a quadratic through them
        // Not the cubic: a quadratic misses it somewhere.
        double worst = 0;
        for (int i = 1; i <= n; ++i)
            worst = std::max(worst, std::fabs(PixelToIoR(chip.FactoryCoeff, chip.FactoryPP[i]) - chip.FactoryIoR[i]));
        // Fifteen points fall to a quadratic, which cannot follow the cubic they were taken from.
        EXPECT_GT(worst, 1e-5);
    } else {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(chip.FactoryCoeff[k], cubic[k], std::fabs(cubic[k]) * 1e-6) << k;
    }
}

// 15 and 16 sit on either side of the degree change.
INSTANTIATE_TEST_SUITE_P(Counts, FactoryPointCount, ::testing::Values(3, 15, 16, 50));

TEST_F(CalibrationTest, AnEmptyPointInTheMiddleTakesPartInTheFit)
{
    // Slot 2 is left empty between slots 1 and 3, so it counts as a point at pixel 0, IoR 0 and 0
    // degrees, moved by (0 - 20) * -0.00004 = 0.0008.
    chip.FTCC1 = -0.00004;
    factoryPoint(1, 60, CalConst::DefaultFactoryCurve);
    factoryPoint(3, 100, CalConst::DefaultFactoryCurve);
    getCal();
    // Three points, a quadratic through each: the empty one is (0, IoR 0 at 0 degrees).
    EXPECT_NEAR(PixelToIoR(chip.FactoryCoeff, 0), (0 - 20) * -0.00004, 1e-9);
    EXPECT_NEAR(PixelToIoR(chip.FactoryCoeff, 60), chip.FactoryIoR[1], 1e-9);
    EXPECT_NEAR(PixelToIoR(chip.FactoryCoeff, 100), chip.FactoryIoR[3], 1e-9);
    EXPECT_EQ(chip.FactoryCoeff[3], 0);
}

TEST_F(CalibrationTest, FactoryPointsAreFittedAtTheirOwnTemperature)
{
    // Temperatures 18 to 30 in steps of 3 and positions 62 to 110; each stored IoR has the
    // temperature shift taken off, so the fit, adding it back, must recover quad.
    chip.FTCC1 = -0.0003;
    const Coeffs quad{1.5, -0.002, 4e-6, 0};
    for (int i = 1; i <= 5; ++i) {
        const double temp = 15 + 3 * i;
        factoryPoint(i, 50 + 12 * i, quad, temp);
        chip.FactoryIoR[i] -= (temp - 20) * chip.FTCC1;   // stored as IoR@20
    }
    getCal();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(chip.FactoryCoeff[k], quad[k], std::fabs(quad[k]) * 1e-7) << k;
}

// ---- chemical curve ----

TEST_F(CalibrationTest, TwoChemicalPointsInDescendingConcentrationAreSwapped)
{
    // Entered as (1.40, 30) then (1.36, 10); the fit puts them in rising concentration, writing
    // the swap back into the record.
    chip.ChemIoR20[1] = 1.40;
    chip.ChemConc[1] = 30;
    chip.ChemIoR20[2] = 1.36;
    chip.ChemConc[2] = 10;
    getConc();
    EXPECT_EQ(chip.ChemConc[1], 10);
    EXPECT_EQ(chip.ChemIoR20[1], 1.36);
    EXPECT_EQ(chip.ChemConc[2], 30);
    EXPECT_EQ(chip.ChemIoR20[2], 1.40);
    // The line through (1.36, 10) and (1.40, 30): slope 20 / 0.04 = 500, intercept 10 - 500 * 1.36
    // = -670.
    EXPECT_NEAR(chip.ChemCoeff[1], 500, 1e-8);
    EXPECT_NEAR(chip.ChemCoeff[0], -670, 1e-8);
    EXPECT_EQ(chip.ChemCoeff[2], 0);
    EXPECT_EQ(chip.ChemCoeff[3], 0);
    EXPECT_EQ(dialogs.asked.size(), 0u);
}

struct ChemFormatCase {
    int formatCode;
    bool cubic;
};

// Gives each parameterised case a readable label in gtest's output.
void PrintTo(const ChemFormatCase& c, std::ostream* os) { *os << "FormatCode " << c.formatCode; }

class ChemicalFormat : public CalibrationTest, public ::testing::WithParamInterface<ChemFormatCase> {};

TEST_P(ChemicalFormat, ChoosesQuadraticOrCubic)
{
    // FormatCode alone decides the degree here: 201 gives a quadratic, 101 and 102 a cubic.
    chip.FormatCode = static_cast<int16_t>(GetParam().formatCode);
    const Coeffs cubic{-500, 200, 50, 30};
    for (int i = 1; i <= 6; ++i) {
        // Six IoRs from 1.35 to 1.45, each with the concentration the cubic gives it, so only a
        // cubic fit meets them all.
        chip.ChemIoR20[i] = 1.33 + 0.02 * i;
        chip.ChemConc[i] = PixelToIoR(cubic, chip.ChemIoR20[i]);
    }
    getConc();
    double worst = 0;
    for (int i = 1; i <= 6; ++i)
        worst = std::max(worst, std::fabs(PixelToIoR(chip.ChemCoeff, chip.ChemIoR20[i]) - chip.ChemConc[i]));
    if (GetParam().cubic) {
        EXPECT_LT(worst, 1e-5);
        EXPECT_NE(chip.ChemCoeff[3], 0);
    } else {
        EXPECT_EQ(chip.ChemCoeff[3], 0);
        EXPECT_GT(worst, 1e-4);   // a quadratic cannot follow the cubic
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ChemicalFormat,
                         ::testing::Values(ChemFormatCase{201, false}, ChemFormatCase{102, true},
                                           ChemFormatCase{101, true}));

struct WarningCase {
    int points;
    int16_t showIoR;
    bool warns;
};

void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.points << " points, ShowIoR " << c.showIoR;
}

class TooFewChemicalPoints : public CalibrationTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(TooFewChemicalPoints, GiveTheDefaultCurveAndWarnUnlessIoRIsShown)
{
    chip.ShowIoR = GetParam().showIoR;
    // Placeholder coefficients, so that the default chemical curve can be seen replacing them.
    chip.ChemCoeff = {1, 2, 3, 4};
    if (GetParam().points == 1) {
        chip.ChemIoR20[1] = 1.35;
        chip.ChemConc[1] = 12;
    }
    getConc();
    EXPECT_EQ(chip.ChemCoeff, CalConst::DefaultChemCurve);
    // ShowIoR 0 warns; 1 and -1 do not, with one point or with none.
    if (!GetParam().warns) {
        EXPECT_EQ(dialogs.asked.size(), 0u);
        return;
    }
    // ASSERT stops the test before last() is read when no message was shown.
    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("410-link Chemical Calibration Warning"));
    EXPECT_EQ(dialogs.last()->text,
              QStringLiteral("You do not have at least two Chemical Calibration coefficients!\n"
                             "Sensor will be saved with a default chemical calibration\n"
                             "curve suitable for H2O2 in DIW.  To select your own chemical\n"
                             "please use the Sensor Calibration -> Chemical Calibration area"));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooFewChemicalPoints,
                         ::testing::Values(WarningCase{1, 0, true}, WarningCase{0, 0, true},
                                           WarningCase{1, 1, false}, WarningCase{0, -1, false}));

// ---- fits that fail ----

// A curve that cannot be fitted comes back Failed, reported once under the
// procedure's name, with the record exactly as it was (its previous
// coefficients, its points in their order), so that a save can refuse it.
struct FailedFitCase {
    const char* name;
    // Chooses which routine the case runs and whose name the log must carry.
    bool factory;                         // GetCalCoeff, else GetConcCalCoeff
    std::function<void(IDChip&)> points;
    // The cause text that the log must show in parentheses.
    const char* description;
};

void PrintTo(const FailedFitCase& c, std::ostream* os) { *os << c.name; }

class FailedFits : public CalibrationTest, public ::testing::WithParamInterface<FailedFitCase> {};

TEST_P(FailedFits, ComeBackFailedAndLeaveTheRecordAsItWas)
{
    const FailedFitCase& c = GetParam();
    // Points come first, then the coefficients, so that the snapshot holds both.
    c.points(chip);
    chip.FactoryCoeff = {9, 8, 7, 6};
    chip.ChemCoeff = {5, 4, 3, 2};
    // A full copy of the record; the checks below compare the fields a fit could touch against it.
    const IDChip before = chip;
    const CurveFit fit = c.factory ? GetCalCoeff(chip, reg, errors) : GetConcCalCoeff(chip, reg, errors);
    EXPECT_EQ(fit, CurveFit::Failed);
    EXPECT_EQ(chip.FactoryCoeff, before.FactoryCoeff);
    EXPECT_EQ(chip.ChemCoeff, before.ChemCoeff);
    EXPECT_EQ(chip.ChemConc, before.ChemConc);
    EXPECT_EQ(chip.ChemIoR20, before.ChemIoR20);
    const QString name = c.factory ? QStringLiteral("GetCalCoeff") : QStringLiteral("GetConcCalCoeff");
    // Exactly one entry under the routine's name: the failure is reported once, not again by a
    // caller inside it.
    EXPECT_EQ(errors.logText().count(QStringLiteral("Function: %1(), ").arg(name)), 1) << errors.logText().toStdString();
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("(%1)").arg(QLatin1String(c.description))))
        << errors.logText().toStdString();
    EXPECT_EQ(dialogs.asked.size(), 0u);
}

// A quiet NaN, standing for a pixel position or IoR that is not a finite number.
const double NaN = std::nan("");

const FailedFitCase FailedFitCases[] = {
    {"TwoFactoryPointsAtOnePixelPosition", true,
     [](IDChip& c) {
         // Two points at one position leave the line's sums singular.
         c.FactoryPP[1] = c.FactoryPP[2] = 80;
         c.FactoryIoR[1] = 1.40;
         c.FactoryIoR[2] = 1.38;
         c.FactoryTemp[1] = c.FactoryTemp[2] = 20;
     },
     "Division by zero"},
    {"ThreeIdenticalFactoryPoints", true,
     [](IDChip& c) {
         for (int i = 1; i <= 3; ++i) {
             c.FactoryPP[i] = 80.25;
             c.FactoryIoR[i] = 1.39;
             c.FactoryTemp[i] = 21;
         }
     },
     "Division by zero"},
    {"SixteenFactoryPointsAtThreePixelPositions", true,   // a cubic needs four
     [](IDChip& c) {
         for (int i = 1; i <= 16; ++i) {
             // i % 3 gives only three positions, 60.5, 77.75 and 95, for sixteen points, which ask
             // for a cubic.
             c.FactoryPP[i] = 60.5 + 17.25 * (i % 3);
             c.FactoryIoR[i] = 1.42 - 0.03 * (i % 3) + 1e-5 * i;
             c.FactoryTemp[i] = 20;
         }
     },
     "Division by zero"},
    {"FactoryPointsTooCloseForTheSumsGiveAZeroPivot", true,
     [](IDChip& c) {
         for (int i = 1; i <= 3; ++i) {
             // Squares near 1e-400 underflow to 0, so a pivot of the normal equations is exactly
             // zero.
             c.FactoryPP[i] = i * 1e-200;   // their squares vanish
             c.FactoryIoR[i] = 1.41 - 0.01 * i;
             c.FactoryTemp[i] = 20;
         }
     },
     "Division by zero"},
    {"FactoryPointWithoutAFiniteIoR", true,
     [](IDChip& c) {
         c.FactoryPP[1] = 70;
         c.FactoryIoR[1] = NaN;
         c.FactoryPP[2] = 90;
         c.FactoryIoR[2] = 1.37;
     },
     "Overflow"},
    {"OneFactoryPointWithoutAFinitePixelPosition", true,
     [](IDChip& c) {
         // A single point takes the shifting path, yet a NaN position still fails the fit.
         c.FactoryPP[1] = NaN;
         c.FactoryIoR[1] = 1.37;
     },
     "Overflow"},
    {"FactoryPointsWhoseSumsOverflow", true,
     [](IDChip& c) {
         for (int i = 1; i <= 3; ++i) {
             // With x up to 3e100, x^4 is about 8e401, past the largest double.
             c.FactoryPP[i] = i * 1e100;   // x^4 is infinite
             c.FactoryIoR[i] = 1.41 - 0.01 * i;
         }
     },
     "Overflow"},
    {"TwoChemicalPointsAtOneIoR", false,
     [](IDChip& c) {
         c.ChemIoR20[1] = c.ChemIoR20[2] = 1.36;
         // The swap into rising order must not survive the failed fit; ChemConc is checked as
         // unchanged.
         c.ChemConc[1] = 30;   // descending: would be swapped by a fit
         c.ChemConc[2] = 10;
     },
     "Division by zero"},
    {"ThreeIdenticalChemicalPoints", false,
     [](IDChip& c) {
         for (int i = 1; i <= 3; ++i) {
             c.ChemIoR20[i] = 1.36;
             c.ChemConc[i] = 12;
         }
     },
     "Division by zero"},
    {"FourChemicalPointsAtTwoIoRs", false,
     [](IDChip& c) {
         for (int i = 1; i <= 4; ++i) {
             // Four points but only two distinct IoRs, 1.35 and 1.38.
             c.ChemIoR20[i] = i <= 2 ? 1.35 : 1.38;
             c.ChemConc[i] = 5.0 * i;
         }
     },
     "Division by zero"},
    {"ChemicalPointWithAnInfiniteConcentration", false,
     [](IDChip& c) {
         for (int i = 1; i <= 3; ++i) {
             c.ChemIoR20[i] = 1.34 + 0.01 * i;
             c.ChemConc[i] = 10.0 * i;
         }
         // One infinite concentration among three finite points.
         c.ChemConc[2] = std::numeric_limits<double>::infinity();
     },
     "Overflow"},
};

// The case name becomes the test name, so each name must stay a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Cases, FailedFits, ::testing::ValuesIn(FailedFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrationTest, AFailedFitSaysWhyAndThatTheCoefficientsAreUnchanged)
{
    chip.FactoryPP[1] = chip.FactoryPP[2] = 80;
    chip.FactoryIoR[1] = 1.40;
    chip.FactoryIoR[2] = 1.38;
    EXPECT_EQ(GetCalCoeff(chip, reg, errors), CurveFit::Failed);
    // The whole entry: a leading CRLF, the version given to the reporter, the routine, the cause,
    // the description in parentheses and the clock's time.
    EXPECT_EQ(errors.logText(),
              QStringLiteral("\r\nV4.5.1 Function: GetCalCoeff(), Likely Cause: calibration points at the same pixel "
                             "position; curve not fitted, coefficients unchanged  (Division by zero) at 12/5/2026 "
                             "3:27:54 AM"));
}

// Fits that work say so; too few points say that the default curve is in use.
TEST_F(CalibrationTest, TheResultTellsAFittedCurveFromTheDefaultOne)
{
    // An empty record has no points, so both routines report the default curve.
    EXPECT_EQ(GetCalCoeff(chip, reg, errors), CurveFit::DefaultCurve);
    EXPECT_EQ(GetConcCalCoeff(chip, reg, errors), CurveFit::DefaultCurve);
    factoryPoint(1, 60, CalConst::DefaultFactoryCurve);
    factoryPoint(2, 90, CalConst::DefaultFactoryCurve);
    // 90.0001 lies 0.0001 pixel from 90, enough to keep the fit's sums nonsingular.
    factoryPoint(3, 90.0001, CalConst::DefaultFactoryCurve);   // close, yet distinct
    EXPECT_EQ(GetCalCoeff(chip, reg, errors), CurveFit::Fitted);
    chip.ChemIoR20[1] = 1.35;
    chip.ChemConc[1] = 5;
    chip.ChemIoR20[2] = 1.37;
    chip.ChemConc[2] = 15;
    EXPECT_EQ(GetConcCalCoeff(chip, reg, errors), CurveFit::Fitted);
    // Neither the default curve nor a successful fit writes to the log.
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}

// ---- line fit ----

TEST(LinLSF2, FitsALineWithItsResidualSpread)
{
    // Points (1,1), (2,3), (3,2): slope ((-1)(-1) + 0 + (1)(-1+1)) / 2 = 0.5, intercept 2 - 0.5*2
    // = 1, residuals -0.5, 1, -0.5, so dev = sqrt(1.5 / 2); mean is the mean of y.
    const double x[] = {0, 1, 2, 3};   // element 0 unused
    const double y[] = {0, 1, 3, 2};
    double slope = 9, intercept = 9, mean = 9, dev = 9;
    LinLSF2(x, y, 1, 3, slope, intercept, mean, dev, nullptr);
    EXPECT_DOUBLE_EQ(slope, 0.5);
    EXPECT_DOUBLE_EQ(intercept, 1);
    EXPECT_DOUBLE_EQ(mean, 2);
    EXPECT_DOUBLE_EQ(dev, std::sqrt(0.75));
}

TEST(LinLSF2, AnExactLineHasNoSpread)
{
    const double x[] = {0, 0, 1, 2, 3, 4};
    const double y[] = {0, 1, 3, 5, 7, 9};
    double slope = 0, intercept = 0, mean = 0, dev = 5;
    // Indices 2 to 5 only: x 1 to 4 against y 3 to 9, so the mean of y is 6.
    LinLSF2(x, y, 2, 5, slope, intercept, mean, dev, nullptr);   // a sub-range
    EXPECT_DOUBLE_EQ(slope, 2);
    EXPECT_DOUBLE_EQ(intercept, 1);
    EXPECT_DOUBLE_EQ(mean, 6);
    EXPECT_EQ(dev, 0);
}

TEST(LinLSF2, OneElementGivesZeroSlopeAndInterceptOnly)
{
    const double x[] = {0, 4};
    const double y[] = {0, 7};
    double slope = 9, intercept = 9, mean = 9, dev = 9;
    // A single point zeroes slope and intercept and leaves mean and dev as they were.
    LinLSF2(x, y, 1, 1, slope, intercept, mean, dev, nullptr);
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(intercept, 0);
    EXPECT_EQ(mean, 9);
    EXPECT_EQ(dev, 9);
}

TEST_F(CalibrationTest, LinLSF2WithIdenticalXIsReportedWithTheHint)
{
    const double x[] = {0, 1.35, 1.35};
    const double y[] = {0, 10, 20};
    double slope = 9, intercept = 9, mean = 9, dev = 9;
    // Equal x values at 1.35 give a zero denominator: the log gets the duplicate-points hint and
    // no output is written.
    LinLSF2(x, y, 1, 2, slope, intercept, mean, dev, &errors);
    EXPECT_EQ(errors.logText(),
              QStringLiteral("\r\nV4.5.1 Function: LinLSF2(), Likely Cause: Two identical calibration points.  "
                             "Please remove any duplicate calibration points and try again.  (Division by zero) "
                             "at 12/5/2026 3:27:54 AM"));
    EXPECT_EQ(slope, 9);
    EXPECT_EQ(intercept, 9);
    EXPECT_EQ(mean, 9);
    EXPECT_EQ(dev, 9);
}

}
