#include "calibration/CalibrationMath.h"
#include "calibration/RegressionObject.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "plot/Statistics.h"
#include "sensor/IDChip.h"
#include <cmath>
#include <utility>

namespace {

const QString ChemWarningTitle = QStringLiteral(" Chemical Calibration Warning");
const QString ChemWarningText = QStringLiteral(
    "You do not have at least two Chemical Calibration coefficients!\n"
    "Sensor will be saved with a default chemical calibration\n"
    "curve suitable for H2O2 in DIW.  To select your own chemical\n"
    "please use the Sensor Calibration -> Chemical Calibration area");

constexpr int QuadraticBelowPoints = 16;   // fewer factory points give a quadratic, this many a cubic
constexpr int ChemQuadraticFormat = 201;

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

        c.FactoryCoeff = CalConst::DefaultFactoryCurve;
        if (n == 0)
            return CurveFit::DefaultCurve;

        const auto& ref = CalConst::ReferenceQuadratic;
        if (n == 1) {
            // The reference quadratic shifted along the pixel axis onto the point.
            c.FactoryCoeff = ref;
            const double y = iorAtTemperature(c, 1, CalConst::SinglePointTempCoeff);
            const double d = c.FactoryPP[1] - IoRToPixel(ref, y);
            c.FactoryCoeff = {ref[0] - ref[1] * d + ref[2] * d * d, ref[1] - 2 * ref[2] * d, ref[2], 0};
            return CurveFit::Fitted;
        }
        if (n == 2) {
            // Offset and slope from the points, curvature from the reference.
            double x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
            for (int i = 1; i <= 2; ++i) {
                x[i] = c.FactoryPP[i];
                y[i] = iorAtTemperature(c, i, c.FTCC1) - ref[2] * x[i] * x[i];
            }
            double a = 0, b = 0, mean = 0, dev = 0;
            LinLSF2(x, y, 1, 2, b, a, mean, dev, &errors);
            c.FactoryCoeff = {a, b, ref[2], 0};
            return CurveFit::Fitted;
        }
        reg.Init();
        const int degree = n < QuadraticBelowPoints ? 2 : 3;
        reg.Degree(degree);
        for (int i = 1; i <= n; ++i)
            reg.XYAdd(c.FactoryPP[i], iorAtTemperature(c, i, c.FTCC1));
        c.FactoryCoeff = {reg.Coeff(0), reg.Coeff(1), reg.Coeff(2), degree == 3 ? reg.Coeff(3) : 0.0};
        return CurveFit::Fitted;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("GetCalCoeff"), describeFailure(e));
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

        c.ChemCoeff = CalConst::DefaultChemCurve;
        if (n <= 1)
            return CurveFit::DefaultCurve;
        if (n == 2) {
            if (c.ChemConc[1] > c.ChemConc[2]) {
                std::swap(c.ChemConc[1], c.ChemConc[2]);
                std::swap(c.ChemIoR20[1], c.ChemIoR20[2]);
            }
            double a = 0, b = 0, mean = 0, dev = 0;
            LinLSF2(c.ChemIoR20.data(), c.ChemConc.data(), 1, 2, b, a, mean, dev, &errors);
            c.ChemCoeff = {a, b, 0, 0};
            return CurveFit::Fitted;
        }
        const bool quadratic = c.FormatCode == ChemQuadraticFormat;
        reg.Init();
        reg.Degree(quadratic ? 2 : 3);
        for (int i = 1; i <= n; ++i)
            reg.XYAdd(c.ChemIoR20[i], c.ChemConc[i]);
        c.ChemCoeff = {reg.Coeff(0), reg.Coeff(1), reg.Coeff(2), quadratic ? 0.0 : reg.Coeff(3)};
        return CurveFit::Fitted;
    } catch (const std::exception& e) {
        errors.report(QStringLiteral("GetConcCalCoeff"), describeFailure(e));
    }
    return CurveFit::Failed;
}

bool chemWarningDue(const IDChip& chip, CurveFit fit) { return fit == CurveFit::DefaultCurve && chip.ShowIoR == 0; }

void showChemWarning(Dialogs& dialogs, const QString& programName)
{
    dialogs.message(programName + ChemWarningTitle, ChemWarningText, MsgButtons::Ok, MsgIcon::Information);
}
