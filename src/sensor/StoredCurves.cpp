/*
 * Copies a record's calibration points and coefficients with the port they came from, then tells
 * whether each stored curve still fits a record. The factory curve needs nonzero coefficients and
 * unchanged factory points and FTCC1. The chemical curve needs unchanged points and either nonzero
 * coefficients or an IoR display.
 */
#include "sensor/StoredCurves.h"

namespace {
bool allZero(const std::array<double, 4>& c) { return c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0; }
}

StoredCurves StoredCurves::of(const IDChip& chip, int port)
{
    StoredCurves s;
    s.port = port;
    s.FactoryPP = chip.FactoryPP;
    s.FactoryIoR = chip.FactoryIoR;
    s.FactoryTemp = chip.FactoryTemp;
    s.FTCC1 = chip.FTCC1;
    s.FactoryCoeff = chip.FactoryCoeff;
    s.ChemConc = chip.ChemConc;
    s.ChemIoR20 = chip.ChemIoR20;
    s.ChemCoeff = chip.ChemCoeff;
    return s;
}

bool StoredCurves::factoryStands(const IDChip& chip) const
{
    return !allZero(FactoryCoeff) && chip.FactoryPP == FactoryPP && chip.FactoryIoR == FactoryIoR
        && chip.FactoryTemp == FactoryTemp && chip.FTCC1 == FTCC1;
}

bool StoredCurves::chemicalStands(const IDChip& chip) const
{
    // When ShowIoR is nonzero, an all-zero chemical curve still stands as long as its points match
    // exactly.
    return (!allZero(ChemCoeff) || chip.ShowIoR != 0) && chip.ChemConc == ChemConc && chip.ChemIoR20 == ChemIoR20;
}
