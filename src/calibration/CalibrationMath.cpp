#include "calibration/CalibrationMath.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/RegressionObject.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "plot/Statistics.h"
#include "sensor/IDChip.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int QuadraticBelowPoints = 16;   // fewer factory points give a quadratic, this many a cubic
constexpr int ChemQuadraticFormat = 201;

// A curve that cannot be fitted: its description and why, for the report.
class FitFailure : public RuntimeFailure {
public:
    FitFailure(const QString& description, const QString& reason) : RuntimeFailure(description), why(reason) {}
    QString why;
};

// Start value of a fitted coefficient: a fit that leaves it is caught below.
constexpr double NotFitted = std::numeric_limits<double>::quiet_NaN();

void requireFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            throw FitFailure(RuntimeError::Overflow, CalibrationText::NotANumber);
}

void requireFinite(const std::array<double, 4>& coeff)
{
    requireFinite({coeff[0], coeff[1], coeff[2], coeff[3]});
}

// A polynomial of degree d needs d + 1 different x values among x[1..n];
// with fewer the normal equations are singular (points at one x give no
// slope, two give no curvature).
void requireDistinct(const double* x, int n, int needed, const QString& reason)
{
    std::vector<double> v(x + 1, x + n + 1);
    std::sort(v.begin(), v.end());
    const auto distinct = std::unique(v.begin(), v.end()) - v.begin();
    if (distinct < needed)
        throw FitFailure(RuntimeError::DivisionByZero, reason);
}

// The regression met a zero pivot when it solved below the degree asked for.
void requireSolved(const RegressionObject& reg, int degree)
{
    if (reg.SolvedDegree() != degree)
        throw FitFailure(RuntimeError::DivisionByZero, CalibrationText::NoCurveOfDegree.arg(degree));
}

// First value of start, start + step, ... (count values) at which the curve
// is below t; start + count * step when there is none.
double firstBelow(const std::array<double, 4>& coeff, double t, double start, double step, int count)
{
    for (int k = 0; k < count; ++k) {
        const double x = start + k * step;
        if (PixelToIoR(coeff, x) < t)
            return x;
    }
    return start + count * step;
}

// IoR at the measured temperature of a factory point.
double iorAtTemperature(const IDChip& c, int i, double tcc)
{
    return c.FactoryIoR[i] + (c.FactoryTemp[i] - CalConst::ReferenceTemp) * tcc;
}

}

double PixelToIoR(const std::array<double, 4>& c, double pp)
{
    return c[3] * pp * pp * pp + c[2] * pp * pp + c[1] * pp + c[0];
}

double IoRToPixel(const std::array<double, 4>& coeff, double ior)
{
    // Coarse to fine; the factory curve falls as the pixel position grows.
    double x = firstBelow(coeff, ior, 60, 1, 51);
    double v = firstBelow(coeff, ior, x - 2, 0.1, 21);
    x = firstBelow(coeff, ior, v - 0.2, 0.01, 21);
    v = firstBelow(coeff, ior, x - 0.02, 0.001, 21);
    return firstBelow(coeff, ior, v - 0.002, 0.0001, 21);
}

CurveFit GetCalCoeff(IDChip& c, RegressionObject& reg, ErrorReporter& errors)
{
    try {
        int n = 0;
        for (int i = 1; i <= IDChip::FactoryPoints; ++i)
            if (c.FactoryIoR[i] != 0)
                n = i;

        if (n == 0) {
            c.FactoryCoeff = CalConst::DefaultFactoryCurve;
            return CurveFit::DefaultCurve;
        }
        for (int i = 1; i <= n; ++i)
            requireFinite({c.FactoryPP[i], c.FactoryIoR[i], c.FactoryTemp[i]});
        requireFinite({c.FTCC1});

        const auto& ref = CalConst::ReferenceQuadratic;
        std::array<double, 4> coeff{};
        if (n == 1) {
            // The reference quadratic shifted along the pixel axis onto the point.
            const double y = iorAtTemperature(c, 1, CalConst::SinglePointTempCoeff);
            const double d = c.FactoryPP[1] - IoRToPixel(ref, y);
            coeff = {ref[0] - ref[1] * d + ref[2] * d * d, ref[1] - 2 * ref[2] * d, ref[2], 0};
        } else if (n == 2) {
            // Offset and slope from the points, curvature from the reference.
            requireDistinct(c.FactoryPP.data(), n, 2, CalibrationText::SamePixelPosition);
            double x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
            for (int i = 1; i <= 2; ++i) {
                x[i] = c.FactoryPP[i];
                y[i] = iorAtTemperature(c, i, c.FTCC1) - ref[2] * x[i] * x[i];
            }
            double a = NotFitted, b = NotFitted, mean = 0, dev = 0;
            LinLSF2(x, y, 1, 2, b, a, mean, dev, &errors);
            coeff = {a, b, ref[2], 0};
        } else {
            const int degree = n < QuadraticBelowPoints ? 2 : 3;
            requireDistinct(c.FactoryPP.data(), n, degree + 1, CalibrationText::SamePixelPosition);
            reg.Init();
            reg.Degree(degree);
            for (int i = 1; i <= n; ++i)
                reg.XYAdd(c.FactoryPP[i], iorAtTemperature(c, i, c.FTCC1));
            coeff = {reg.Coeff(0), reg.Coeff(1), reg.Coeff(2), degree == 3 ? reg.Coeff(3) : 0.0};
            requireSolved(reg, degree);
        }
        requireFinite(coeff);
        c.FactoryCoeff = coeff;
        return CurveFit::Fitted;
    } catch (const FitFailure& e) {
        errors.report(QStringLiteral("GetCalCoeff"), e.description(), e.why + CalibrationText::CoefficientsKept);
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("GetCalCoeff"), describeFailure(e), CalibrationText::CoefficientsKept.mid(2));
    }
    return CurveFit::Failed;
}

CurveFit GetConcCalCoeff(IDChip& c, RegressionObject& reg, ErrorReporter& errors)
{
    try {
        int n = 0;
        for (int i = 1; i <= IDChip::ChemPoints; ++i)
            if (c.ChemIoR20[i] != 0)
                ++n;

        if (n <= 1) {
            c.ChemCoeff = CalConst::DefaultChemCurve;
            return CurveFit::DefaultCurve;
        }
        // The points used are those at 1..n (the table keeps them packed).
        std::array<double, IDChip::ChemPoints + 1> ior = c.ChemIoR20;
        std::array<double, IDChip::ChemPoints + 1> conc = c.ChemConc;
        for (int i = 1; i <= n; ++i)
            requireFinite({ior[i], conc[i]});

        std::array<double, 4> coeff{};
        if (n == 2) {
            requireDistinct(ior.data(), n, 2, CalibrationText::SameIoR20);
            if (conc[1] > conc[2]) {
                std::swap(conc[1], conc[2]);
                std::swap(ior[1], ior[2]);
            }
            double a = NotFitted, b = NotFitted, mean = 0, dev = 0;
            LinLSF2(ior.data(), conc.data(), 1, 2, b, a, mean, dev, &errors);
            coeff = {a, b, 0, 0};
        } else {
            const bool quadratic = c.FormatCode == ChemQuadraticFormat;
            const int degree = std::min(quadratic ? 2 : 3, n - 1);
            requireDistinct(ior.data(), n, degree + 1, CalibrationText::SameIoR20);
            reg.Init();
            reg.Degree(quadratic ? 2 : 3);
            for (int i = 1; i <= n; ++i)
                reg.XYAdd(ior[i], conc[i]);
            coeff = {reg.Coeff(0), reg.Coeff(1), reg.Coeff(2), quadratic ? 0.0 : reg.Coeff(3)};
            requireSolved(reg, degree);
        }
        requireFinite(coeff);
        c.ChemIoR20 = ior;   // two points stored in ascending concentration
        c.ChemConc = conc;
        c.ChemCoeff = coeff;
        return CurveFit::Fitted;
    } catch (const FitFailure& e) {
        errors.report(QStringLiteral("GetConcCalCoeff"), e.description(), e.why + CalibrationText::CoefficientsKept);
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("GetConcCalCoeff"), describeFailure(e),
                      CalibrationText::CoefficientsKept.mid(2));
    }
    return CurveFit::Failed;
}

bool chemWarningDue(const IDChip& chip, CurveFit fit) { return fit == CurveFit::DefaultCurve && chip.ShowIoR == 0; }

Task<> showChemWarning(Dialogs& dialogs, QString programName)
{
    co_await dialogs.message(programName + CalibrationText::ChemWarningTitle, CalibrationText::ChemWarningText,
                             MsgButtons::Ok, MsgIcon::Information);
}
