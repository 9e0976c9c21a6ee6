#pragma once
#include "tcc/TCPoint.h"
#include <functional>
#include <optional>

class ErrorReporter;

// How one search for FTCC1 runs.
struct TCSearchSpec {
    double start = 0;           // first x
    double coarse = 1e-5;       // first step size
    bool fineFallback = true;   // when neither coarse direction helps, try one fine step back
    double limit = 0.1;         // the search gives up when |x| exceeds this
};

namespace TCSearchConst {
inline constexpr double Probe = 1e-5;      // first probe: x + Probe
inline constexpr double FineStep = 1e-6;   // fine fallback step, and the smallest step
inline constexpr TCSearchSpec MaxMinSpec{0, 1e-5, true, 0.1};          // CalcTempComp2 (start: current FTCC1)
inline constexpr TCSearchSpec SlopeSpec{-0.00012, 1e-4, false, 0.01};  // CalcTempComp3
}

enum class TCSearchStatus {
    Found,           // x is the smallest point found
    NoMinimum,       // the measure still fell when |x| passed the limit
    NotFinite,       // the measure was not a finite number
    SlopeUndefined,  // the range has fewer than two distinct times
    NoPoints,        // there is no point to measure
};

struct TCSearchResult {
    TCSearchStatus status = TCSearchStatus::NotFinite;
    double x = 0;        // the best point (only meaningful when Found)
    double best = 0;     // the measure at x
    int evaluations = 0;
};

// The step search: from spec.start, walk with the coarse step in the
// direction that lowers f, and on overshoot go back, divide the step by ten
// and turn when the next point is worse, until the smallest step no longer
// improves. f gives nullopt when its value is not a finite number.
TCSearchResult searchFTCC1(const std::function<std::optional<double>(double)>& f, const TCSearchSpec& spec);

// FTCC1 for the smallest Max - Min of the compensated IoR over the selected
// range, starting at c.FTCC1; the other coefficients from c. A measure that
// is not finite is reported as a failure of "CalcTempComp2".
TCSearchResult CalcTempComp2(TCState& state, const TCCoefficients& c, ErrorReporter& errors);

// FTCC1 for the smallest |slope| of the compensated IoR against time over
// the selected range, always starting at -0.00012. A range without two
// distinct times is reported as "LinLSF2"; a measure that is not finite as
// a failure of "CalcTempComp3".
TCSearchResult CalcTempComp3(TCState& state, const TCCoefficients& c, ErrorReporter& errors);
