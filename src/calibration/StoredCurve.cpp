/*
 * Checks what the sensor will compute from a chemical curve once its coefficients pass through the
 * sensor's float form. held round-trips the coefficients, evaluate computes the cubic in Horner
 * form, and checkChemical compares the stored and fitted curves at each used calibration point.
 */
#include "calibration/StoredCurve.h"
#include "link/Codecs.h"
#include "sensor/IDChip.h"
#include <cmath>
#include <exception>

namespace StoredCurve {

std::optional<std::array<double, 4>> held(const std::array<double, 4>& coeff)
{
    std::array<double, 4> out{};
    try {
        for (size_t k = 0; k < coeff.size(); ++k)
            out[k] = FloatAsStored(coeff[k]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return out;
}

double evaluate(const std::array<double, 4>& c, double x) { return c[0] + x * (c[1] + x * (c[2] + x * c[3])); }

ChemCheck checkChemical(const IDChip& chip)
{
    ChemCheck check;
    const auto stored = held(chip.ChemCoeff);
    if (!stored) {
        check.representable = false;
        return check;
    }
    check.stored = *stored;
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        const double x = chip.ChemIoR20[size_t(i)];
        // Slots are 1-based, and an IoR@20 of 0 marks an unused one.
        if (x == 0)
            continue;
        const double fitted = evaluate(chip.ChemCoeff, x), sensor = evaluate(check.stored, x);
        const double departure = std::fabs(sensor - fitted);
        // The first used point always takes the slot. A non-finite departure also takes it and
        // records INFINITY, so withinTolerance fails.
        if (check.worstSlot == 0 || departure > check.departure || !std::isfinite(departure)) {
            check.worstSlot = i;
            check.ior = x;
            check.conc = chip.ChemConc[size_t(i)];
            check.fitted = fitted;
            check.sensor = sensor;
            check.departure = std::isfinite(departure) ? departure : INFINITY;
        }
    }
    return check;
}

}
