#pragma once
#include <QString>
#include <QStringList>
#include <vector>

struct IDChip;

// The factory and chemical tables of the sensor record. A slot whose IoR is 0
// is empty; the operations keep the points packed at the front (slots 1..n).
namespace CalTable {

enum class Kind { Factory, Chemical };

// What a point may hold. The IoR@20 of a reference fluid lies between its
// bounds (exclusive); a concentration lies between its bounds and is not
// negative (the memory holds none). The sensor memory keeps the pixel
// position and the IoR@20 as millionths and the temperature x 100, unsigned,
// and marks an empty factory slot by a pixel position of 0.
inline constexpr double FactoryIoRLow = 1.0;
inline constexpr double FactoryIoRHigh = 1.6;
inline constexpr double ChemIoRLow = 1.0;
inline constexpr double ChemIoRHigh = 1.7;
inline constexpr double ConcLow = -10;
inline constexpr double ConcHigh = 150;
bool concAccepted(double conc);

// Why the value cannot be a point's, as "the pixel position 0 is outside
// what the sensor memory holds (above 0, up to 4294.967295)"; empty when it
// can.
QString ppProblem(double pp);
QString tempProblem(double temp);
QString factoryIoRProblem(double ior20);
QString chemIoRProblem(double ior20);
QString concProblem(double conc);
// The first problem of a whole point; empty when the memory keeps it as it is.
QString factoryPointProblem(double ior20, double pp, double temp);
QString chemPointProblem(double ior20, double conc);

int capacity(Kind kind);
// The IoR of slot i (1-based): FactoryIoR or ChemIoR20.
double iorOf(const IDChip& chip, Kind kind, int slot);
// The slots in use, in order (every slot whose IoR is not 0).
std::vector<int> usedSlots(const IDChip& chip, Kind kind);
// The first empty slot; 0 when every slot is in use.
int firstEmptySlot(const IDChip& chip, Kind kind);

// Stores the point in the first empty slot and returns that slot; 0 (and
// nothing stored) when the table is full.
int addFactoryPoint(IDChip& chip, double ior20, double pp, double temp);
int addChemPoint(IDChip& chip, double ior20, double conc);
// Removes the point of `slot` and closes the gap: the later points up to the
// first empty slot move up one, and the slot they leave is cleared.
void removePoint(IDChip& chip, Kind kind, int slot);
void clearPoints(IDChip& chip, Kind kind);

// A number as the lists show it: the shortest decimal text that reads back
// as the same value, with the locale's decimal separator.
QString plainNumber(double value);

// The rows of the lists, one per slot in use.
struct FactoryRows {
    std::vector<int> slotOfRow;
    QStringList ior, pp, temp;
};
struct ChemRows {
    std::vector<int> slotOfRow;
    QStringList ior, conc;
};
FactoryRows factoryRows(const IDChip& chip);
ChemRows chemRows(const IDChip& chip);

}
