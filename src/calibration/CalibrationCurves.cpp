/*
 * Refits a record's curves before a write and says whether the write may go on. The chemical refit
 * warns about the default curve when that is due. For a fitted curve that misses a point as the
 * sensor will store it, it asks the user, and a refusal leaves its reason in refusal_. Both fits
 * share reg_.
 */
#include "calibration/CalibrationCurves.h"
#include "calibration/CalibrationMath.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/StoredCurve.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"

CalibrationCurves::CalibrationCurves(ErrorReporter& errors, Dialogs& dialogs, const ProgramState& program)
    : errors_(errors), dialogs_(dialogs), program_(program), reg_(&errors)
{
}

Task<bool> CalibrationCurves::refitChemical(IDChip& chip)
{
    // Cleared first so that the refusal of an earlier write never outlives this call.
    refusal_.clear();
    const CurveFit fit = GetConcCalCoeff(chip, reg_, errors_);
    if (chemWarningDue(chip, fit))
        co_await showChemWarning(dialogs_, program_.ProgramName);
    // A default curve lets the write go on and a failed fit refuses it; only a fitted curve is
    // checked as it will be stored.
    if (fit != CurveFit::Fitted)
        co_return fit != CurveFit::Failed;
    // The sensor computes the concentration from seven-digit coefficients:
    // a curve that then misses a point is written only when the user says so.
    const StoredCurve::ChemCheck check = StoredCurve::checkChemical(chip);
    if (!check.representable || check.worstSlot == 0 || check.withinTolerance())
        co_return true;
    const QString text = CalibrationText::storedChemMissText(check.worstSlot, check.ior, check.conc, check.sensor,
                                                             check.fitted)
        + CalibrationText::StoredChemQuestion;
    if (co_await dialogs_.message(program_.ProgramName + CalibrationText::ChemWarningTitle, text, MsgButtons::OkCancel,
                                  MsgIcon::Warning)
        == MsgAnswer::Ok)
        co_return true;
    refusal_ = CalibrationText::StoredChemRefused;
    co_return false;
}

bool CalibrationCurves::refitFactory(IDChip& chip) { return GetCalCoeff(chip, reg_, errors_) != CurveFit::Failed; }
