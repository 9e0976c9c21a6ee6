/*
 * Keeps the factory and chemical tables of an IDChip record as packed lists, says why a value
 * cannot be stored, and turns the used slots into list rows. Every walk runs over slots
 * 1..capacity and treats a zero IoR as empty. Adding, removing and listing therefore depend on the
 * points staying packed at the front. The range checks take their message texts from
 * CalibrationText.
 */
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "sensor/IDChip.h"
#include "sensor/RecordCheck.h"
#include <QLocale>

namespace CalTable {

namespace {
// Zeroing the IoR is what empties the slot; the other fields are zeroed too, so an empty slot
// keeps no leftover values.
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

// Copies every field, so a point that moves while a gap is closed keeps its pixel position and
// temperature (or concentration) with its IoR.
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

// Slots run 1..capacity, so the arrays are indexed from 1 and element 0 is never touched here.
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

// Returns the first zero IoR even when a later slot is in use; with the packing removePoint keeps,
// that slot is one past the last point.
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

// Example: points in 1..4 and slot 5 empty; removing 2 moves 3 to 2 and 4 to 3, then finds 5 empty
// and clears 4. In a full table nothing stops the loop, so the final slot is cleared after the
// shifts. A slot outside 1..capacity changes nothing.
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

// Because conc >= 0 is also required, -5 passes the ConcLow test yet is refused, so what is
// accepted is 0 up to below ConcHigh. NaN fails every comparison and is refused.
bool concAccepted(double conc) { return conc > ConcLow && conc < ConcHigh && conc >= 0; }

// pp > 0 is required because a pixel position of 0 marks an empty factory slot.
QString ppProblem(double pp)
{
    if (pp > 0 && RecordLimits::fitsMillionths(pp))
        return QString();
    return CalibrationText::ppOutside(pp, RecordLimits::MillionthsMax);
}

QString tempProblem(double temp)
{
    if (RecordLimits::fitsHundredths(temp))
        return QString();
    return CalibrationText::tempOutside(temp, RecordLimits::HundredthsMax);
}

// The bounds are exclusive, so 1.0 and 1.6 are refused; NaN fails both comparisons and gets a
// message.
QString factoryIoRProblem(double ior20)
{
    if (ior20 > FactoryIoRLow && ior20 < FactoryIoRHigh)
        return QString();
    return CalibrationText::iorOutside(ior20, FactoryIoRLow, FactoryIoRHigh);
}

QString chemIoRProblem(double ior20)
{
    if (ior20 > ChemIoRLow && ior20 < ChemIoRHigh)
        return QString();
    return CalibrationText::iorOutside(ior20, ChemIoRLow, ChemIoRHigh);
}

QString concProblem(double conc)
{
    if (concAccepted(conc))
        return QString();
    return CalibrationText::concOutside(conc, ConcHigh);
}

// Checks the IoR, then the pixel position, then the temperature. A point with both a bad IoR and a
// bad temperature reports only the IoR.
QString factoryPointProblem(double ior20, double pp, double temp)
{
    QString why = factoryIoRProblem(ior20);
    if (why.isEmpty())
        why = ppProblem(pp);
    if (why.isEmpty())
        why = tempProblem(temp);
    return why;
}

QString chemPointProblem(double ior20, double conc)
{
    const QString why = chemIoRProblem(ior20);
    return why.isEmpty() ? concProblem(conc) : why;
}

// Group separators are dropped, so 1234.5 shows as "1234.5" with no thousands mark.
QString plainNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

// slotOfRow[r] is the slot behind list row r, and the string lists run parallel to it, so row r of
// every column shows the same slot.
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
