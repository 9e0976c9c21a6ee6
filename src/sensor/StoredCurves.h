#pragma once
#include "sensor/IDChip.h"
#include <array>

// The two calibration curves as a sensor (or a sensor file) holds them,
// with what each was fitted from: the factory points and the temperature
// coefficient that corrects them (FTCC1), the chemical points. A write
// that leaves a curve's inputs as they were writes the stored coefficients
// again, byte for byte: they are what the sensor computes with, and a
// refit need not give the same numbers (they may have been fitted with
// other means or rounded otherwise).
struct StoredCurves {
    int port = 0;   // the port whose record they came with
    std::array<double, IDChip::FactoryPoints + 1> FactoryPP{}, FactoryIoR{}, FactoryTemp{};
    double FTCC1 = 0;
    std::array<double, 4> FactoryCoeff{};
    std::array<double, IDChip::ChemPoints + 1> ChemConc{}, ChemIoR20{};
    std::array<double, 4> ChemCoeff{};

    static StoredCurves of(const IDChip& chip, int port);

    // The stored curve still stands for the record's points, and it is one
    // the sensor may be given (an all-zero curve is no calibration: it is
    // fitted as before; an unused chemical curve of an IoR sensor stays).
    bool factoryStands(const IDChip& chip) const;
    bool chemicalStands(const IDChip& chip) const;
};
