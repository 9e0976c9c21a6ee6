/*
 * load first asks before giving up a record with unsaved changes, then switches SensorSelect to
 * another port if needed. When the sensor-memory page's LoadInfoSub is set, it runs that and
 * returns the program's record. Otherwise it takes the link, reads the port's memory, and decodes
 * it into a fresh IDChip that the program's record never sees.
 */
#include "tir/TIRRecordLoader.h"
#include "core/ByteBuffer.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorPortChoice.h"
#include "sensor/SensorState.h"
#include "tir/TIRTexts.h"

namespace {
// Byte 2 of a memory image: the layout it is written in.
constexpr int FormatByte = 2;
constexpr int Layout102 = 102;
// Format bytes 35 and 30 are both decoded with the NewHead35 layout.
constexpr int NewHead35 = 35;
constexpr int NewHead30 = 30;
}

Task<std::optional<IDChip>> TIRRecordLoader::load(int port, bool selectPort)
{
    Services& s = context_.services;
    // The chosen port counts as another port only when selection is asked for, a port choice is
    // set, and the port differs from the selected sensor.
    const bool otherPort = selectPort && ports_ && port != ports_->selectedSensor();
    // With LoadInfoSub set, the question is asked even for the same port, because that path
    // reloads over the program's record.
    if (sensor_.DataChanged && (otherPort || loadInfoSub_)) {
        const MsgAnswer a = co_await s.dialogs.message(TIRText::ReloadWarningTitle,
                                                       TIRText::reloadWarning(port, s.program.CrLf),
                                                       MsgButtons::OkCancel, MsgIcon::Warning);
        if (a != MsgAnswer::Ok)
            co_return std::nullopt;
    }
    // SensorSelect_Click takes a zero-based index, so port 3 becomes 2.
    if (otherPort)
        ports_->SensorSelect_Click(port - 1);
    if (loadInfoSub_) {
        co_await loadInfoSub_();
        // The answer is whatever sensor_.Sensor holds once LoadInfoSub has finished.
        co_return sensor_.Sensor;
    }
    co_return co_await readForThisUse(port);
}

Task<IDChip> TIRRecordLoader::readForThisUse(int port)
{
    Services& s = context_.services;
    IDChip chip;
    LinkLease lease = co_await s.linkControl.take();
    // If the lease cannot be taken, or the read fails, a default IDChip is returned.
    if (!lease.held())
        co_return chip;
    const Answer<ByteBuffer> read = co_await s.protocol.readMemory(port);
    // The link is released right after the read, so decoding happens without holding it.
    lease.release();
    if (!read)
        co_return chip;
    const ByteBuffer image = *read;
    ByteBuffer scratch;
    // A format byte other than 102, 35 or 30 leaves the chip at its defaults.
    const int code = image(FormatByte);
    if (code == Layout102)
        IDChipDecode(chip, image, scratch, Layout102, s.errors);
    else if (code == NewHead35 || code == NewHead30)
        IDChipDecode(chip, image, scratch, NewHead35, s.errors);
    co_return chip;
}
