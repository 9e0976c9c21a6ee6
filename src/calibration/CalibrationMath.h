#pragma once
#include <QString>
#include <array>

struct IDChip;
class ErrorReporter;
class Dialogs;
class RegressionObject;

namespace CalConst {
inline constexpr std::array<double, 4> DefaultFactoryCurve{1.566465722, -0.0040369123040152,
                                                           3.16102747509015e-5, -1.39843373555308e-7};
inline constexpr std::array<double, 4> ReferenceQuadratic{1.4620174, -0.00056268754, -6.6770656e-6, 0};
inline constexpr double SinglePointTempCoeff = -0.00008;
inline constexpr std::array<double, 4> DefaultChemCurve{-2010.18537, 1508.016032, 0, 0};
inline constexpr double ReferenceTemp = 20.0;
}

// Factory curve (pixel position -> IoR at the measured temperature) from the
// record's factory points.
void GetCalCoeff(IDChip& chip, RegressionObject& reg, ErrorReporter& errors);
// Chemical curve (IoR@20 -> concentration) from the record's chemical points;
// warns through `dialogs` when the default curve has to be used.
void GetConcCalCoeff(IDChip& chip, RegressionObject& reg, ErrorReporter& errors, Dialogs& dialogs,
                     const QString& programName);

double PixelToIoR(const std::array<double, 4>& coeff, double pp);
double IoRToPixel(const std::array<double, 4>& coeff, double ior);

// Straight-line least squares over x[first..last], y[first..last].
// errors may be null (no report).
void LinLSF2(const double* x, const double* y, int first, int last, double& slope, double& intercept,
             double& meanY, double& deviation, ErrorReporter* errors);
