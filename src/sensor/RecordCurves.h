#pragma once
#include "core/Task.h"
#include <QString>

struct IDChip;

// The calibration curves of the record, refitted before every write
// (GetConcCalCoeff, then GetCalCoeff). The calibration pages provide it; a
// build without them writes the curves as loaded. Each gives false when its
// fit failed (reported): the record must not be written then. The chemical
// refit may warn the user of a default curve and ends when the warning is
// answered; `chip` is the record itself, which outlives the warning.
class RecordCurves {
public:
    virtual ~RecordCurves() = default;
    virtual Task<bool> refitChemical(IDChip& chip) = 0;
    virtual bool refitFactory(IDChip& chip) = 0;
    // Why the last chemical refit refused the write when its fit did not
    // fail (the user declined a question); empty otherwise.
    virtual QString refusal() const { return QString(); }
};
