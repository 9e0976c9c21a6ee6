#pragma once
#include <QStringList>

class ByteBuffer;

// What a write changed in a sensor's memory, as a person reads it: both
// images decoded with the codec and every field that differs named with its
// value before and after ("FTCC1 -0.00004 -> -0.000085"), the point counts
// of the curves ("chemical points 3 -> 4"), and for the long blocks (the air
// reference, the user block) how many of their values changed. An image the
// codec does not read (a format other than 102, 35 or 30, or a corrupt one)
// is said as such instead of its fields. Nothing is reported to the error log.
namespace RecordDifference {

QStringList between(const ByteBuffer& before, const ByteBuffer& after);

// A number as the difference shows it: exact enough to tell two stored
// values apart, without trailing zeros.
QString number(double value);

}
