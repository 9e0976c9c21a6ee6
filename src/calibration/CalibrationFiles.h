#pragma once
#include "sensor/IDChip.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// The two table files: the factory calibration table (.fcal, 50 lines of
// "IoR@20,PP,Temp") and the chemical calibration (.chem, the quoted name and
// 10 lines of "IoR@20,Conc"). Numbers with "." whatever the locale, in their
// shortest form ("0" for an empty slot), each line ended by CR LF.
//
// A file is read whole and checked before anything takes it over: the right
// number of lines, the right number of values on each, every value a finite
// number, and the points packed at the front as the tables keep them.
namespace CalFiles {

inline constexpr int FCalLines = IDChip::FactoryPoints;
inline constexpr int ChemLines = IDChip::ChemPoints + 1;
// No table file comes near this size; a bigger one is not read.
inline constexpr qint64 MaxFileBytes = 64 * 1024;

struct FactoryTable {
    std::array<double, IDChip::FactoryPoints + 1> ior{}, pp{}, temp{};
};
struct ChemTable {
    QString name;
    std::array<double, IDChip::ChemPoints + 1> ior{}, conc{};
};

QByteArray formatFCal(const IDChip& chip);
QByteArray formatChem(const IDChip& chip);

// The table, or nothing with the reason in `why`.
std::optional<FactoryTable> parseFCal(const QByteArray& text, QString& why);
std::optional<ChemTable> parseChem(const QByteArray& text, QString& why);

// Only a name ending in ".chem" (in these letters) is a chemical file.
bool isChemFileName(const QString& path);

// Reads a whole table file: only a regular file, and never more than
// MaxFileBytes (a larger one is refused); false with the reason in `error`.
bool readFile(const QString& path, QByteArray& text, QString& error);
// Writes to a temporary file beside `path`, renamed into place when
// complete; false with the reason in `error`.
bool writeFile(const QString& path, const QByteArray& text, QString& error);

// A chosen name without any extension gets `extension`.
QString withExtension(const QString& path, const QString& extension);

}
