/*
 * Encodes a copy of the record into a memory image and hands it to SensorBackup::writeNew under
 * the unsaved folder. A failed encode or write leaves the path empty and fills in the error.
 */
#include "sensor/RecordAside.h"
#include "core/ByteBuffer.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorTexts.h"

namespace RecordAside {

Kept keep(const QString& dataDir, const IDChip& record, int port, const QDateTime& when, ErrorReporter& errors)
{
    Kept k;
    IDChip chip = record;
    ByteBuffer image;
    if (!IDChipEncode(chip, image, errors, when)) {
        k.error = SensorText::AsideNotEncoded;
        return k;
    }
    const SensorBackup::Written w = SensorBackup::writeNew(
        dataDir, Folder, SensorBackup::fileName(record.SerialNumber, when, port, SensorText::FileExtension), image);
    k.path = w.path;
    k.error = w.error;
    return k;
}

}
