#pragma once
#include <array>
#include <optional>

struct IDChip;

// A curve's coefficients as the sensor holds them: each is written as a
// 4-byte decimal float of seven significant digits. A chemical cubic in
// IoR@20 (x about 1.33 to 1.45) sums terms of thousands that nearly cancel,
// so seven digits per coefficient can move the concentration the sensor
// computes well away from the fitted curve.
namespace StoredCurve {

// How far the stored chemical curve may depart from the fitted one at a
// calibration point before the user is told: 0.01 % concentration, one unit
// of the last digit the concentration is shown with.
inline constexpr double ChemTolerance = 0.01;

// The coefficients after the round trip through the sensor's float form;
// nullopt when one has no such form (not finite, exponent out of range).
std::optional<std::array<double, 4>> held(const std::array<double, 4>& coeff);

double evaluate(const std::array<double, 4>& coeff, double x);

// The chemical curve of a fitted record checked at its points.
struct ChemCheck {
    std::array<double, 4> stored{};   // ChemCoeff as the sensor holds them
    int worstSlot = 0;                // 1-based slot of the point missed most; 0 without points
    double ior = 0, conc = 0;         // that point
    double fitted = 0;                // the fitted curve there
    double sensor = 0;                // the stored curve there: what the sensor will report
    double departure = 0;             // |sensor - fitted|
    bool representable = true;        // every coefficient has a 4-byte form

    bool withinTolerance() const { return representable && departure <= ChemTolerance; }
};
ChemCheck checkChemical(const IDChip& fitted);

}
