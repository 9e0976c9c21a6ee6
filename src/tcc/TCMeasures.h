#pragma once
#include "tcc/TCPoint.h"
#include <optional>
#include <vector>

class ErrorReporter;

// Flatness measures of the compensated IoR over a run of points.

// Least-squares slope of y against x over first..last (1-based arrays):
// (n Sxy - Sx Sy) / (n Sxx - Sx^2), computed about the means. nullopt when
// the slope is undefined (fewer than two distinct x, an index outside the
// arrays) or not finite.
std::optional<double> leastSquaresSlope(const std::vector<double>& x, const std::vector<double>& y, int first,
                                        int last);

// Slope and intercept of the least-squares line through (x[k], y[k]) of two
// 0-based arrays of the same length; nullopt as above.
struct TCLine {
    double slope = 0;
    double intercept = 0;
};
std::optional<TCLine> leastSquaresLine(const std::vector<double>& x, const std::vector<double>& y);

// The same with x = TimeSec, y = CIoR of the points (RIU per second).
std::optional<double> slopeOfCIoR(const TCState& state, int first, int last);

// Slope with the failure reported as "LinLSF2" (identical times); 0 then.
double GetSlope(const std::vector<double>& x, const std::vector<double>& y, int first, int last,
                ErrorReporter& errors);
double GetSlopeQuick(const TCState& state, int first, int last, ErrorReporter& errors);

// Max - Min of the compensated IoR of first..last for FTCC1 and the other
// three coefficients of `c` (its FTCC1 is not used); CIoR is left as it is.
// nullopt for an empty or invalid run, or a result that is not finite.
std::optional<double> maxMinOfCompensated(const TCState& state, int first, int last, double FTCC1,
                                          const TCCoefficients& c);

// Compensates the selected range with FTCC1 and the other coefficients of
// `c` into CIoR and gives |slope| of CIoR against time; nullopt when the
// slope is undefined or not finite.
std::optional<double> absSlopeOfCompensated(TCState& state, double FTCC1, const TCCoefficients& c);

// The same two measures as reporting procedures: a failure is reported
// (CalcMaxMMin under its own name, an undefined slope as "LinLSF2") and
// gives 0.
double CalcMaxMMin(const TCState& state, int first, int last, double FTCC1, const TCCoefficients& c,
                   ErrorReporter& errors);
double CalcNGetSlope(TCState& state, double FTCC1, const TCCoefficients& c, ErrorReporter& errors);

// Max - Min of one field over first..last (IoRRange uses IoR); nullopt for
// an empty or invalid run.
std::optional<double> spreadOf(const TCState& state, int first, int last, double TCPoint::*field);
