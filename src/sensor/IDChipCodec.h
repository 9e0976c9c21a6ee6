#pragma once
#include <QDateTime>

struct IDChip;
class ByteBuffer;
class ErrorReporter;

// Writes the record into the 2048-byte sensor memory image. `now` is the
// encode time stored at byte 1050. True on success; on failure the error is
// reported under "IDChipEncode" with the stage reached. A SlopeOffset of 0
// is set to 1 in the record first (the caller shows the new value).
bool IDChipEncode(IDChip& chip, ByteBuffer& memory, ErrorReporter& errors, const QDateTime& now);

// Reads `memory` as layout `formatCode` (35 or 102) into the record. The
// image is first copied into `reply`, where the readers read. The record is
// decoded apart and replaced whole only on success (true): whenever the
// result is false the record is exactly as it was. A layout the codec does
// not read (any code but 35 and 102) gives false without a report; a corrupt
// image is reported under "IDChipDecode" ("...; sensor record unchanged")
// and gives false. Nothing is ever read past byte 2048 nor written past
// UserBlock.
bool IDChipDecode(IDChip& chip, const ByteBuffer& memory, ByteBuffer& reply, int formatCode,
                  ErrorReporter& errors);
