#pragma once

struct IDChip;

// The calibration curves of the record, refitted before every write
// (GetConcCalCoeff, then GetCalCoeff). The calibration pages provide it; a
// build without them writes the curves as loaded. Each returns false when
// its fit failed (reported): the record must not be written then.
class RecordCurves {
public:
    virtual ~RecordCurves() = default;
    virtual bool refitChemical(IDChip& chip) = 0;
    virtual bool refitFactory(IDChip& chip) = 0;
};
