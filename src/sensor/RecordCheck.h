#pragma once
#include "sensor/IDChipLayout.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct IDChip;

// What the memory image can hold, checked before a record is encoded for a
// write: every number the image will carry finite and inside its form (the
// 4-byte decimal float up to an exponent of 63, millionths 0..4294.967295,
// temperatures x 100 in 0..65535, 2-byte curves 0..65535, bytes 0..255), a
// serial number that is not empty, and a factory curve (and, where the
// sensor shows concentration, a chemical curve) that is not all zeros.
// Nothing when the record may be written; else the first problem, naming
// the field ("FTCC1 = nan is not a finite number").
// `curves`: also refuse an all-zero curve (a sensor write); a sensor file
// may hold a record whose calibration is not done yet.
// The texts the user edits (serial number, comments, chemical name) are
// checked for control characters too.
std::optional<QString> recordProblem(const IDChip& chip, bool curves = true);

// Every number of the record that lies outside its form in the image, each
// named as recordProblem names it; empty when all fit.
QStringList recordProblems(const IDChip& chip);

// The first text of the record that holds a line break or another control
// character (before the NUL bytes that pad a text read from an image), as
// "Comments holds a line break or another control character"; nothing when
// every text the memory keeps is printable.
std::optional<QString> textProblem(const IDChip& chip);

namespace RecordLimits {
inline constexpr double FloatMax = 1e63;       // 0.99999999 x 10^63 is the largest
inline constexpr double FloatMin = 1e-64;      // 0.1 x 10^-63 the smallest above 0
// The largest counts of the unsigned forms, from their sizes in the image.
inline constexpr double MillionthsCount = double((std::uint64_t(1) << (8 * IDChipLayout::MillionthsBytes)) - 1);
inline constexpr double MillionthsMax = MillionthsCount / 1e6;   // 4294.967295
inline constexpr int IntegerMax = int((std::uint64_t(1) << (8 * IDChipLayout::IntegerBytes)) - 1);
inline constexpr double HundredthsMax = IntegerMax / 100.0;       // 655.35
inline constexpr int ByteMax = 255;

// A value the memory keeps as millionths (0 .. MillionthsMax once rounded to
// millionths); a factory temperature it keeps x 100 (0 .. HundredthsMax).
bool fitsMillionths(double v);
bool fitsHundredths(double v);
}
