#pragma once
#include "core/Task.h"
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

// How a curve was set: fitted to the record's points, the default curve
// (too few points), or the fit failed. Failed is reported under the
// procedure's name and leaves the record exactly as it was (its previous
// coefficients, its points in their order); a save must refuse it. A fit
// fails when the points do not fix the curve (fewer different x values than
// its degree needs: points at one pixel position or IoR@20, as LinLSF2's
// division by zero or a zero pivot of the regression would show), or when a
// point or a coefficient is not a finite number.
enum class CurveFit { Fitted, DefaultCurve, Failed };

// Factory curve (pixel position -> IoR at the measured temperature) from the
// record's factory points.
CurveFit GetCalCoeff(IDChip& chip, RegressionObject& reg, ErrorReporter& errors);
// Chemical curve (IoR@20 -> concentration) from the record's chemical points
// (two points are stored in ascending concentration when they fit).
CurveFit GetConcCalCoeff(IDChip& chip, RegressionObject& reg, ErrorReporter& errors);

// The default chemical curve is worth a warning when the sensor shows
// concentration; the warning box "<program> Chemical Calibration Warning",
// which ends when it is answered.
bool chemWarningDue(const IDChip& chip, CurveFit fit);
Task<> showChemWarning(Dialogs& dialogs, QString programName);

double PixelToIoR(const std::array<double, 4>& coeff, double pp);
double IoRToPixel(const std::array<double, 4>& coeff, double ior);
