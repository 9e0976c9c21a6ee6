#include "calibration/CalibrationTables.h"
#include "sensor/IDChip.h"
#include <QLocale>

namespace CalTable {

namespace {
void clearSlot(IDChip& c, Kind kind, int i)
{
    if (kind == Kind::Factory) {
        c.FactoryIoR[size_t(i)] = 0;
        c.FactoryPP[size_t(i)] = 0;
        c.FactoryTemp[size_t(i)] = 0;
    } else {
        c.ChemIoR20[size_t(i)] = 0;
        c.ChemConc[size_t(i)] = 0;
    }
}

void moveSlot(IDChip& c, Kind kind, int from, int to)
{
    if (kind == Kind::Factory) {
        c.FactoryIoR[size_t(to)] = c.FactoryIoR[size_t(from)];
        c.FactoryPP[size_t(to)] = c.FactoryPP[size_t(from)];
        c.FactoryTemp[size_t(to)] = c.FactoryTemp[size_t(from)];
    } else {
        c.ChemIoR20[size_t(to)] = c.ChemIoR20[size_t(from)];
        c.ChemConc[size_t(to)] = c.ChemConc[size_t(from)];
    }
}
}

int capacity(Kind kind) { return kind == Kind::Factory ? IDChip::FactoryPoints : IDChip::ChemPoints; }

double iorOf(const IDChip& c, Kind kind, int slot)
{
    return kind == Kind::Factory ? c.FactoryIoR[size_t(slot)] : c.ChemIoR20[size_t(slot)];
}

std::vector<int> usedSlots(const IDChip& c, Kind kind)
{
    std::vector<int> used;
    for (int i = 1; i <= capacity(kind); ++i)
        if (iorOf(c, kind, i) != 0)
            used.push_back(i);
    return used;
}

int firstEmptySlot(const IDChip& c, Kind kind)
{
    for (int i = 1; i <= capacity(kind); ++i)
        if (iorOf(c, kind, i) == 0)
            return i;
    return 0;
}

int addFactoryPoint(IDChip& c, double ior20, double pp, double temp)
{
    const int i = firstEmptySlot(c, Kind::Factory);
    if (i == 0)
        return 0;
    c.FactoryIoR[size_t(i)] = ior20;
    c.FactoryPP[size_t(i)] = pp;
    c.FactoryTemp[size_t(i)] = temp;
    return i;
}

int addChemPoint(IDChip& c, double ior20, double conc)
{
    const int i = firstEmptySlot(c, Kind::Chemical);
    if (i == 0)
        return 0;
    c.ChemIoR20[size_t(i)] = ior20;
    c.ChemConc[size_t(i)] = conc;
    return i;
}

void removePoint(IDChip& c, Kind kind, int slot)
{
    const int last = capacity(kind);
    if (slot < 1 || slot > last)
        return;
    for (int j = slot + 1; j <= last; ++j) {
        if (iorOf(c, kind, j) == 0) {
            clearSlot(c, kind, j - 1);
            return;
        }
        moveSlot(c, kind, j, j - 1);
    }
    clearSlot(c, kind, last);
}

void clearPoints(IDChip& c, Kind kind)
{
    for (int i = 1; i <= capacity(kind); ++i)
        clearSlot(c, kind, i);
}

QString plainNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

FactoryRows factoryRows(const IDChip& c)
{
    FactoryRows rows;
    rows.slotOfRow = usedSlots(c, Kind::Factory);
    for (int i : rows.slotOfRow) {
        rows.ior << plainNumber(c.FactoryIoR[size_t(i)]);
        rows.pp << plainNumber(c.FactoryPP[size_t(i)]);
        rows.temp << plainNumber(c.FactoryTemp[size_t(i)]);
    }
    return rows;
}

ChemRows chemRows(const IDChip& c)
{
    ChemRows rows;
    rows.slotOfRow = usedSlots(c, Kind::Chemical);
    for (int i : rows.slotOfRow) {
        rows.ior << plainNumber(c.ChemIoR20[size_t(i)]);
        rows.conc << plainNumber(c.ChemConc[size_t(i)]);
    }
    return rows;
}

}
