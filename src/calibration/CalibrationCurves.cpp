#include "calibration/CalibrationCurves.h"
#include "calibration/CalibrationMath.h"
#include "core/ProgramState.h"

CalibrationCurves::CalibrationCurves(ErrorReporter& errors, Dialogs& dialogs, const ProgramState& program)
    : errors_(errors), dialogs_(dialogs), program_(program), reg_(&errors)
{
}

Task<bool> CalibrationCurves::refitChemical(IDChip& chip)
{
    const CurveFit fit = GetConcCalCoeff(chip, reg_, errors_);
    if (chemWarningDue(chip, fit))
        co_await showChemWarning(dialogs_, program_.ProgramName);
    co_return fit != CurveFit::Failed;
}

bool CalibrationCurves::refitFactory(IDChip& chip) { return GetCalCoeff(chip, reg_, errors_) != CurveFit::Failed; }
