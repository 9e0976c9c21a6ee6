#pragma once
#include <QString>

// Texts of the calibration pages.
namespace CalibrationText {

// The box shown when a save goes ahead with the default chemical curve; its
// title is the program name followed by ChemWarningTitle.
inline const QString ChemWarningTitle = QStringLiteral(" Chemical Calibration Warning");
inline const QString ChemWarningText = QStringLiteral(
    "You do not have at least two Chemical Calibration coefficients!\n"
    "Sensor will be saved with a default chemical calibration\n"
    "curve suitable for H2O2 in DIW.  To select your own chemical\n"
    "please use the Sensor Calibration -> Chemical Calibration area");

// Why a curve could not be fitted (the extra text of the error entry of
// GetCalCoeff or GetConcCalCoeff); the record keeps its coefficients.
inline const QString SamePixelPosition =
    QStringLiteral("Likely Cause: calibration points at the same pixel position");
inline const QString SameIoR20 = QStringLiteral("Likely Cause: calibration points at the same IoR@20");
inline const QString NoCurveOfDegree = QStringLiteral("the points do not fix a curve of degree %1");
inline const QString NotANumber = QStringLiteral("a calibration value or coefficient is not a finite number");
inline const QString CoefficientsKept = QStringLiteral("; curve not fitted, coefficients unchanged");

}
