#pragma once
#include "calibration/RegressionObject.h"
#include "sensor/RecordCurves.h"

class Dialogs;
class ErrorReporter;
struct ProgramState;

// The curves the sensor page refits before every write: GetConcCalCoeff
// (with the warning when a sensor that shows concentration gets the default
// chemical curve, and the question when the fitted curve, as the sensor
// will hold it, misses a point), then GetCalCoeff. A failed fit refuses the write. The one
// shared regression of the two fits lives here.
class CalibrationCurves : public RecordCurves {
public:
    CalibrationCurves(ErrorReporter& errors, Dialogs& dialogs, const ProgramState& program);

    Task<bool> refitChemical(IDChip& chip) override;
    bool refitFactory(IDChip& chip) override;
    QString refusal() const override { return refusal_; }

    RegressionObject& regression() { return reg_; }

private:
    ErrorReporter& errors_;
    Dialogs& dialogs_;
    const ProgramState& program_;
    RegressionObject reg_;
    QString refusal_;
};
