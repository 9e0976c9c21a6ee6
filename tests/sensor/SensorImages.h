#pragma once
#include "core/ByteBuffer.h"
#include "sensor/IDChip.h"
#include <QDateTime>
#include <QString>
#include <vector>

// Records and images shared by the sensor codec tests.
namespace SensorImages {

// The moment every test encode happens; its stamp at byte 1050 reads
// "12/5/2026 3:27 AM" in the US locale of the tests.
QDateTime encodeTime();
QString encodeStamp();   // the 25 characters stored at byte 1050

// A default record made writable (FormatCode 102).
IDChip defaultRecord();
// A record with every field set away from its default, every tag present,
// all 50 factory and 10 chemical points, and two entries of unknown tags
// (40, length 7, and 200, length 3) in UserBlock.
IDChip filledRecord();

// A value as it comes back from the 4-byte decimal float.
double float7(double value);

// Writes bytes into the image from position `pos` on.
void put(ByteBuffer& img, int pos, const std::vector<int>& bytes);
std::vector<int> bytesAt(const ByteBuffer& img, int pos, int n);
// The 4 bytes of a decimal float, as ints.
std::vector<int> floatBytes(double value);
// Tags of the tagged area, walked with the entry lengths of the layout.
std::vector<int> tagsOf(const ByteBuffer& img);

// Every field of a record as text, one "name=value" line each (doubles to
// 17 digits, texts with their NUL bytes shown as \0): two records are the
// same when their dumps are.
QString recordDump(const IDChip& c);

}
