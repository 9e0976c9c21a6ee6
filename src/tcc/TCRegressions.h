#pragma once
#include "tcc/TCPoint.h"

class ErrorReporter;

// Regression fits of single coefficients over the selected range. Each fit
// regresses the IoR compensated without the fitted terms on the variable of
// those terms, so that with the fitted coefficient the compensated IoR is
// as flat as a least-squares line or parabola can make it.

enum class TCFitStatus {
    Fitted,
    Undetermined,   // too few distinct values of the fit variable in the range
    NotFinite,      // the fit gave a coefficient that is not a finite number
};

struct TCFitResult {
    TCFitStatus status = TCFitStatus::Undetermined;
    double value = 0;    // the fitted coefficient (FTCC1 for the 2nd-order fit)
    double second = 0;   // FTCC2 of the 2nd-order fit
};

// FTCC1: first-degree fit of the IoR compensated with FTCC1 = 0 (the other
// three from c) against FTemp. Failures reported as "TCCRegress_Click".
TCFitResult fitFTCC1(const TCState& state, const TCCoefficients& c, ErrorReporter& errors);

// FTCC1 and FTCC2: second-degree fit against FTemp - 20 of the IoR
// compensated with FTCC1 = FTCC2 = 0, STCC1 from c and FTCC3 from c while
// the rate term is on. Failures reported as "FTCC2Regress_Click".
TCFitResult fitFTCC1FTCC2(const TCState& state, const TCCoefficients& c, ErrorReporter& errors);

// FTCC3: first-degree fit against RateTerm of the IoR compensated with
// FTCC3 = 0 and FTCC1, FTCC2, STCC1 from c. Failures reported as
// "FTCC3Regress_Click".
TCFitResult fitFTCC3(const TCState& state, const TCCoefficients& c, ErrorReporter& errors);

// STCC1: first-degree fit against STemp of the IoR compensated with
// STCC1 = 0, FTCC1 and FTCC2 from c and FTCC3 from c while the rate term
// is on: it fits what the fluid-temperature terms as they stand leave (with
// FTCC1 0 it would load the fluid-temperature error onto STCC1). The sensor-temperature term is added in the compensation, so STCC1 is
// the negated slope. Failures reported as "STCC1Regress_Click".
TCFitResult fitSTCC1(const TCState& state, const TCCoefficients& c, ErrorReporter& errors);
