/*
 * Converts a sensor record to and from the 2048-byte memory image laid out by IDChipLayout.
 * IDChipEncode clears the image, then writes it in stages: fixed fields, the tagged area, dates,
 * factory and chemical slots, and head texts. It keeps a stage number so that a throw inside any
 * helper is reported with the point it reached. IDChipDecode copies the image into the reply
 * buffer, reads it into a fresh record, and only then assigns that record to the caller's. Helpers
 * signal failure by throwing RuntimeFailure; only the two public functions catch, turning each
 * failure into an ErrorReporter report and a false return.
 */
#include "sensor/IDChipCodec.h"
#include "core/ByteBuffer.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/RuntimeErrors.h"
#include "link/Codecs.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipLayout.h"
#include <cmath>

using namespace IDChipLayout;

namespace {

const QString EncodeName = QStringLiteral("IDChipEncode");
const QString DecodeName = QStringLiteral("IDChipDecode");
// Added to the report of a failed decode: the record keeps what it held.
const QString RecordUnchanged = QStringLiteral("; sensor record unchanged");
// Matches the value IDChipInit gives RezeroRef, so a reset record writes no RezeroRef entry.
constexpr double RezeroRefDefault = 1.333;

// Encode stages: the number reported when an encode fails.
enum Stage {
    StageClear = 1,
    StageFormat = 2,
    StageIdent = 10,
    StageAirRef = 11,
    StageAirRef2 = 12,
    StageCoeffs = 13,
    StageScalars = 14,
    // The four tag stages are set inside encodeTags through its stage reference, so a failure
    // there names the group of tags being written.
    StageTags1to3 = 15,
    StageTags4to6 = 16,
    StageTags7to9 = 17,
    StageTags10to16 = 18,
    StageInitDatePad = 19,
    StageInitDate = 20,
    StageEncodeDate = 21,
    StageFactory1to10 = 22,
    StageChem = 23,
    StageHeadTexts = 24,
    StageFactory11to50 = 25,
};

// A record field stored as one byte must fit one.
uint8_t asByte(int value)
{
    // DIO modes and delays, the mixing mode and the pixel-window bytes pass through here; a
    // LightAdjLeft of 300 throws Overflow instead of being stored as 44.
    if (value < 0 || value > 255)
        throw RuntimeFailure(RuntimeError::Overflow);
    return static_cast<uint8_t>(value);
}

// The 2-byte form read back into a 16-bit signed field (the writer stores
// negative values in two's complement).
int16_t asInt16(int stored) { return static_cast<int16_t>(static_cast<uint16_t>(stored)); }

// A float field: EncodeFloat reports a value the form cannot hold (NaN,
// infinity, an exponent beyond 63) and writes nothing; the field then fails
// the encode.
void putFloat(MemoryWriter& w, double value, int pos)
{
    // Comparing failure counts, not checking for any failure, tells a failure from this call apart
    // from ones the writer had already recorded.
    const int before = w.failures();
    w.EncodeFloat(value, pos);
    if (w.failures() != before)
        throw RuntimeFailure(w.lastFailure());
}

// A 32-bit record value in the 2-byte integer form: anything 16 bits hold
// read either way (two's complement below 0), else it cannot be written.
void putInteger16(MemoryWriter& w, int32_t value, int pos)
{
    // A value of 70000 throws here, while -1 and 65535 are both written.
    if (value < -32768 || value > 65535)
        throw RuntimeFailure(RuntimeError::Overflow);
    w.EncodeInteger(value, pos);
}

int factorySlotPos(int slot)
{
    // Slot 1 maps to 1075 and slot 10 to 1165, ending at 1174, just before the chemical name. Slot
    // 11 maps to 1413 and slot 50 to 1803.
    return slot <= FactorySlotsLow ? PosFactoryPoints1 + (slot - 1) * FactoryEntrySize
                                   : PosFactoryPoints11 + (slot - FactorySlotsLow - 1) * FactoryEntrySize;
}

// Slot 10 maps to 1287 and ends at 1294, just before the head texts at 1295.
int chemSlotPos(int slot) { return PosChemPoints + (slot - 1) * ChemEntrySize; }

// ---------------------------------------------------------------- encode

// Appends entries to the tagged area, never past its last byte, always
// leaving room for the 0 that ends the area.
class TagAreaWriter {
public:
    TagAreaWriter(ByteBuffer& mem, MemoryWriter& w) : mem_(mem), w_(w) {}

    // Starts an entry; returns the position of its first content byte.
    int begin(int tag, int length)
    {
        // The room check comes first, so an entry that does not fit throws before any of its bytes
        // are written.
        reserve(length);
        const int start = pos_;
        mem_(start) = static_cast<uint8_t>(tag);
        int content = start + 1;
        // Tags 1 and 2 start their content right after the tag byte. For tag 3, which has length
        // 6, the tag is at p, the 6 at p+1 and the float at p+2..p+5.
        if (tag > TagReZero)
            mem_(content++) = static_cast<uint8_t>(length);
        // pos_ moves by the entry's full length, counting the tag byte and any length byte.
        pos_ += length;
        return content;
    }
    void setByte(int pos, uint8_t value) { mem_(pos) = value; }
    void floatEntry(int tag, double value) { putFloat(w_, value, begin(tag, TagLength[tag])); }
    void integerEntry(int tag, int value) { w_.EncodeInteger(value, begin(tag, TagLength[tag])); }

    // Copies entries kept whole, each `length` bytes as its second byte says.
    void copyPreserved(const std::array<uint8_t, IDChip::UserBlockSize + 1>& block)
    {
        // UserBlock is 1-based like the record's other arrays: entries lie back to back from index
        // 1, and a zero tag byte ends them.
        int off = 1;
        while (off <= IDChip::UserBlockSize && block[off] != 0) {
            // The last index has no room for a length byte, so length becomes 0 and the check
            // below throws.
            const int length = off < IDChip::UserBlockSize ? block[off + 1] : 0;
            // Rejecting a length below 2 also ensures the loop always moves forward. For example,
            // an entry of length 5 at off 1 covers bytes 1..5, and the next one starts at 6.
            if (length < 2 || off + length - 1 > IDChip::UserBlockSize)
                throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);   // malformed block
            reserve(length);
            for (int k = 0; k < length; ++k)
                mem_(pos_ + k) = block[off + k];
            pos_ += length;
            off += length;
        }
    }

private:
    void reserve(int length)
    {
        // The entry covers pos_..pos_+length-1, so it may end at 1023 at the latest. Byte 1024, or
        // whichever byte follows the last entry, stays at the zero that the mem.fill(0) in
        // IDChipEncode put there, and that zero ends the area.
        if (pos_ + length > EndTagArea)
            throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
    }
    ByteBuffer& mem_;
    MemoryWriter& w_;
    int pos_ = PosTagArea;
};

void encodeFactorySlot(const IDChip& c, MemoryWriter& w, int slot)
{
    const int pos = factorySlotPos(slot);
    // A temperature of 21.37 becomes 2137. A negative one, such as -0.5 (giving -50), throws. The
    // negated test also throws on NaN, because every comparison with NaN is false.
    const double temp = std::nearbyint(c.FactoryTemp[slot] * 100);
    if (!(temp >= 0 && temp <= 65535))
        throw RuntimeFailure(RuntimeError::Overflow);
    // The slot is 10 bytes: PP millionths in bytes 0..3, the temperature in 4..5 and IoR
    // millionths in 6..9.
    w.EncodeMillion(c.FactoryPP[slot], pos);
    w.EncodeInteger(static_cast<int>(temp), pos + 4);
    w.EncodeMillion(c.FactoryIoR[slot], pos + 6);
}

void encodeTags(IDChip& c, TagAreaWriter& t, MemoryWriter& w, int& stage)
{
    stage = StageTags1to3;
    // Once SlopeOffset is 1, the check before the SlopeOffset entry skips it, and the caller's
    // record keeps the 1.
    if (c.SlopeOffset == 0)
        c.SlopeOffset = 1;
    if (c.PartInfoFlag == 1) {
        const int p = t.begin(TagPartInfo, TagLength[TagPartInfo]);
        putFloat(w, c.PartInfoValueA, p);
        putFloat(w, c.PartInfoValueB, p + 4);
        // The two floats and the 20-character text make 28 content bytes, which with the tag byte
        // give the 29 of TagLength[TagPartInfo].
        w.EncodeString(c.PartNumber, LenIdentText, p + 8);
    }
    // Only ReZeroCoeff is stored; decode sets both ReZeroCoeff and ReZeroCoeffSaved from the
    // stored value.
    if (c.ReZeroCoeff != 0)
        t.floatEntry(TagReZero, c.ReZeroCoeff);
    if (c.TitrationAdjust != 0)
        t.floatEntry(TagTitrationAdjust, c.TitrationAdjust);

    stage = StageTags4to6;
    if (c.RollingAverages != 0)
        t.integerEntry(TagRollingAverages, c.RollingAverages);
    if (c.OptionFlag == 1)
        t.setByte(t.begin(TagOption, TagLength[TagOption]), 1);
    if (c.DIOMode19 != 0 || c.DIOMode20 != 0) {
        // Converting all four bytes before begin() means an out-of-range value throws before the
        // entry's tag is written.
        const uint8_t mode19 = asByte(c.DIOMode19), delay19 = asByte(c.DoutDelay19);
        const uint8_t mode20 = asByte(c.DIOMode20), delay20 = asByte(c.DoutDelay20);
        const int p = t.begin(TagDigitalIO, TagLength[TagDigitalIO]);
        t.setByte(p, mode19);
        putFloat(w, c.Clow19, p + 1);
        putFloat(w, c.Chigh19, p + 5);
        t.setByte(p + 9, delay19);
        t.setByte(p + 10, mode20);
        putFloat(w, c.Clow20, p + 11);
        putFloat(w, c.Chigh20, p + 15);
        t.setByte(p + 19, delay20);
    }

    stage = StageTags7to9;
    if (c.ErrorIgnores != 0)
        t.integerEntry(TagErrorIgnores, c.ErrorIgnores);
    if (c.MixingMode != 0) {
        const uint8_t mode = asByte(c.MixingMode);
        const int p = t.begin(TagMixing, TagLength[TagMixing]);
        t.setByte(p, mode);
        putFloat(w, c.MixingIoR, p + 1);
        putFloat(w, c.MixingConc, p + 5);
    }
    // Decode sets ShowIoR to 1 when this entry is present, so a stored 2 comes back as 1.
    if (c.ShowIoR != 0) {   // a flag: any non-zero value is true
        const int p = t.begin(TagShowIoR, TagLength[TagShowIoR]);
        putFloat(w, c.AOIoRLow, p);
        putFloat(w, c.AOIoRHigh, p + 4);
    }

    stage = StageTags10to16;
    if (c.FTCC2 != 0 || c.FTCC3 != 0) {
        const int p = t.begin(TagFTCC23, TagLength[TagFTCC23]);
        putFloat(w, c.FTCC2, p);
        putFloat(w, c.FTCC3, p + 4);
    }
    if (c.TempOffset != 0)
        t.floatEntry(TagTempOffset, c.TempOffset);
    if (c.SlopeOffset != 1)
        t.floatEntry(TagSlopeOffset, c.SlopeOffset);
    {
        // This entry is written for every record, so every encode takes 6 bytes of the tagged area
        // for it; the bytes are checked before the entry starts.
        const uint8_t bytes[4] = {asByte(c.LightAdjLeft), asByte(c.LightAdjRight), asByte(c.AlgoLeft),
                                  asByte(c.AlgoRight)};
        const int p = t.begin(TagPixelWindows, TagLength[TagPixelWindows]);
        for (int k = 0; k < 4; ++k)
            t.setByte(p + k, bytes[k]);
    }
    if (c.IoRTimeDelay != 0)
        t.integerEntry(TagIoRTimeDelay, c.IoRTimeDelay);
    if (c.RezeroRef != RezeroRefDefault)
        t.floatEntry(TagRezeroRef, c.RezeroRef);
    if (c.TitrationValue != 0)
        t.floatEntry(TagTitrationValue, c.TitrationValue);
    // Entries with unknown tags go after all known ones; decode gathers them into UserBlock in the
    // order it meets them.
    t.copyPreserved(c.UserBlock);
}

// ---------------------------------------------------------------- decode

// A tagged entry that runs past the image or past UserBlock.
class CorruptEntry : public RuntimeFailure {
public:
    // The tag number and the 1-based byte position go into the report; tag 0 means no ending byte
    // was found.
    CorruptEntry(int tag, int pos)
        : RuntimeFailure(RuntimeError::SubscriptOutOfRange),
          where(QStringLiteral("tag %1 at byte %2").arg(tag).arg(pos)) {}
    QString where;
};

// A text field as stored, without the zero bytes that pad it (the writer
// fills every text field with zeros; QString::trimmed keeps them). Blanks
// are kept: trimming them is left to the user of the field.
QString decodedText(ReplyReader& r, int pos, int length)
{
    QString s = r.ParseString(pos, length);
    qsizetype end = s.size();
    // Only trailing U+0000 characters are dropped; zeros inside the text are kept.
    while (end > 0 && s.at(end - 1).unicode() == 0)
        --end;
    s.truncate(end);
    return s;
}

void decodeTags(IDChip& c, const ByteBuffer& img, ReplyReader& r)
{
    // The walk is bounded by the image size through ByteBuffer::inRange and Size, not by
    // EndTagArea.
    int p = PosTagArea;
    int used = 0;   // bytes of UserBlock filled
    for (;;) {
        if (!ByteBuffer::inRange(p))
            throw CorruptEntry(0, p);   // the area never ended
        const int tag = img(p);
        if (tag == 0)
            return;
        if (tag > LastKnownTag) {
            if (!ByteBuffer::inRange(p + 1))
                throw CorruptEntry(tag, p);
            const int length = img(p + 1);
            // A length byte of 0 after an unknown tag also ends the area.
            if (length == 0)
                return;
            // A length below 2 would stall the walk. The UserBlock check means, for example, that
            // with 500 bytes used an entry of 20 throws, since 520 exceeds 512.
            if (length < 2 || p + length - 1 > ByteBuffer::Size || used + length > IDChip::UserBlockSize)
                throw CorruptEntry(tag, p);
            for (int k = 0; k < length; ++k)
                c.UserBlock.at(static_cast<size_t>(used + 1 + k)) = img(p + k);
            used += length;
            p += length;
            continue;
        }
        // For known tags the length comes from TagLength; the stored length byte of tags above 2
        // is skipped, not checked.
        const int length = TagLength[tag];
        // A tag-6 entry, 22 bytes long, at 2040 would end at 2061, past the image, and throws.
        if (p + length - 1 > ByteBuffer::Size)
            throw CorruptEntry(tag, p);
        const int q = tag > TagReZero ? p + 2 : p + 1;   // first content byte
        switch (tag) {
        case TagPartInfo:
            c.PartInfoValueA = r.ParseNumber(q);
            c.PartInfoValueB = r.ParseNumber(q + 4);
            c.PartNumber = decodedText(r, q + 8, LenIdentText);
            c.PartInfoFlag = 1;
            break;
        case TagReZero:
            // The Saved copy starts equal to the stored value.
            c.ReZeroCoeff = c.ReZeroCoeffSaved = r.ParseNumber(q);
            break;
        case TagTitrationAdjust:
            c.TitrationAdjust = c.TitrationAdjustSaved = r.ParseNumber(q);
            break;
        case TagRollingAverages:
            c.RollingAverages = asInt16(r.ParseInteger(q));
            break;
        case TagOption:
            c.OptionFlag = 1;
            break;
        case TagDigitalIO:
            // One-byte fields come back in 0..255, the range asByte enforced when writing.
            c.DIOMode19 = img(q);
            c.Clow19 = r.ParseNumber(q + 1);
            c.Chigh19 = r.ParseNumber(q + 5);
            c.DoutDelay19 = img(q + 9);
            c.DIOMode20 = img(q + 10);
            c.Clow20 = r.ParseNumber(q + 11);
            c.Chigh20 = r.ParseNumber(q + 15);
            c.DoutDelay20 = img(q + 19);
            break;
        case TagErrorIgnores:
            c.ErrorIgnores = asInt16(r.ParseInteger(q));
            break;
        case TagMixing:
            c.MixingMode = img(q);
            c.MixingIoR = r.ParseNumber(q + 1);
            c.MixingConc = r.ParseNumber(q + 5);
            break;
        case TagShowIoR:
            c.AOIoRLow = r.ParseNumber(q);
            c.AOIoRHigh = r.ParseNumber(q + 4);
            c.ShowIoR = 1;
            break;
        case TagFTCC23:
            c.FTCC2 = r.ParseNumber(q);
            c.FTCC3 = r.ParseNumber(q + 4);
            break;
        case TagTempOffset:
            c.TempOffset = r.ParseNumber(q);
            break;
        case TagSlopeOffset:
            c.SlopeOffset = c.SlopeOffsetSaved = r.ParseNumber(q);
            break;
        case TagPixelWindows:
            c.LightAdjLeft = img(q);
            c.LightAdjRight = img(q + 1);
            c.AlgoLeft = img(q + 2);
            c.AlgoRight = img(q + 3);
            break;
        case TagIoRTimeDelay:
            c.IoRTimeDelay = asInt16(r.ParseInteger(q));
            break;
        case TagRezeroRef:
            c.RezeroRef = r.ParseNumber(q);
            break;
        case TagTitrationValue:
            c.TitrationValue = r.ParseNumber(q);
            break;
        default:
            break;
        }
        p += length;
    }
}

void decodeHeadTexts(IDChip& c, ReplyReader& r, int mfgDate, int partNum, int lotNum, int sensorNum,
                     int mfgComments)
{
    c.HeadMfgDate = decodedText(r, mfgDate, LenHeadMfgDate);
    c.HeadPartNum = decodedText(r, partNum, LenHeadPartNum);
    c.HeadLotNum = decodedText(r, lotNum, LenHeadLotNum);
    c.HeadSensorNum = decodedText(r, sensorNum, LenHeadSensorNum);
    c.HeadMfgComments = decodedText(r, mfgComments, LenHeadMfgComments);
}

}

bool IDChipEncode(IDChip& c, ByteBuffer& mem, ErrorReporter& errors, const QDateTime& now)
{
    int stage = StageClear;
    try {
        // The clear leaves every field that is not written, and every entry that is skipped, as
        // zero bytes; it also gives the tagged area its ending 0.
        mem.fill(0);

        stage = StageFormat;
        if (c.FormatCode != Format102)
            throw RuntimeFailure(QStringLiteral("Invalid FormatCode %1").arg(c.FormatCode));

        MemoryWriter w(mem, errors);
        stage = StageIdent;
        mem(1) = 0;
        mem(PosFormatCode) = static_cast<uint8_t>(c.FormatCode);
        w.EncodeString(PadLeftJustify(c.SerialNumber, LenIdentText), LenIdentText, PosSerialNumber);
        w.EncodeString(PadLeftJustify(c.Comments, LenIdentText), LenIdentText, PosComments);

        stage = StageAirRef;
        // Point i goes to 43+2(i-1), so point 128 covers 297..298 and AirRef2 begins right after,
        // at 299.
        for (int i = 1; i <= IDChip::AirPoints; ++i)
            putInteger16(w, c.AirRef[i], PosAirRef + 2 * (i - 1));
        stage = StageAirRef2;
        for (int i = 1; i <= IDChip::AirPoints; ++i)
            putInteger16(w, c.AirRef2[i], PosAirRef2 + 2 * (i - 1));

        stage = StageCoeffs;
        for (int k = 0; k < 4; ++k) {
            putFloat(w, c.FactoryCoeff[k], PosFactoryCoeff + 4 * k);
            putFloat(w, c.ChemCoeff[k], PosChemCoeff + 4 * k);
        }
        stage = StageScalars;
        putFloat(w, c.FTCC1, PosFTCC1);
        putFloat(w, c.STCC1, PosSTCC1);
        putFloat(w, c.AOConcLow, PosAOConcLow);
        putFloat(w, c.AOConcHigh, PosAOConcHigh);
        putFloat(w, c.AOTempLow, PosAOTempLow);
        putFloat(w, c.AOTempHigh, PosAOTempHigh);

        TagAreaWriter tags(mem, w);
        // encodeTags sets the stage itself, so a failure in it reports stage 15 to 18.
        encodeTags(c, tags, w, stage);

        stage = StageInitDatePad;
        // Padding has its own stage, so a failure while padding reports 19 and one while writing
        // reports 20.
        const QString initDate = PadLeftJustify(c.InitDate, LenDateText);
        stage = StageInitDate;
        w.EncodeString(initDate, LenDateText, PosInitDate);
        stage = StageEncodeDate;
        // The encode time is built from the locale's short date and time; decode reads it back
        // into InitDate2.
        const QString stamp = LocaleTexts::shortDate(now.date()) + QLatin1Char(' ') + LocaleTexts::shortTime(now.time());
        w.EncodeString(PadLeftJustify(stamp, LenDateText), LenDateText, PosEncodeDate);

        // Factory slots are split around the chemical and head areas: 1..10 are written here and
        // 11..50 last.
        stage = StageFactory1to10;
        for (int i = 1; i <= FactorySlotsLow; ++i)
            encodeFactorySlot(c, w, i);

        stage = StageChem;
        w.EncodeString(PadLeftJustify(c.ChemName, LenChemName), LenChemName, PosChemName);
        for (int i = 1; i <= IDChip::ChemPoints; ++i) {
            w.EncodeMillion(c.ChemIoR20[i], chemSlotPos(i));
            w.EncodeMillion(c.ChemConc[i], chemSlotPos(i) + 4);
        }

        stage = StageHeadTexts;
        // The head texts are written without PadLeftJustify, unlike the identity, date and
        // chemical-name texts.
        w.EncodeString(c.HeadMfgDate, LenHeadMfgDate, PosHeadMfgDate);
        w.EncodeString(c.HeadPartNum, LenHeadPartNum, PosHeadPartNum);
        w.EncodeString(c.HeadLotNum, LenHeadLotNum, PosHeadLotNum);
        w.EncodeString(c.HeadSensorNum, LenHeadSensorNum, PosHeadSensorNum);
        w.EncodeString(c.HeadMfgComments, LenHeadMfgComments, PosHeadMfgComments);

        stage = StageFactory11to50;
        for (int i = FactorySlotsLow + 1; i <= IDChip::FactoryPoints; ++i)
            encodeFactorySlot(c, w, i);
        return true;
    } catch (const std::exception& e) {
        // On failure, the image keeps whatever was written before the throw.
        errors.report(EncodeName, describeFailure(e), QString::number(stage));
        return false;
    }
}

namespace {

// Reads the image into `c`, a record fresh from IDChipInit; false for a
// layout the codec does not read. Throws on a corrupt image.
bool decodeImage(IDChip& c, ReplyReader& r, const ByteBuffer& reply, int formatCode)
{
    // Only the head texts are read. FormatCode becomes 35, which IDChipEncode rejects, and every
    // other field keeps its reset value.
    if (formatCode == Format35) {
        decodeHeadTexts(c, r, F35HeadMfgDate, F35HeadPartNum, F35HeadLotNum, F35HeadSensorNum,
                        F35HeadMfgComments);
        c.FormatCode = Format35;
        c.SerialNumber = c.HeadSensorNum;
        return true;
    }
    // Any other code returns false without a report, leaving the caller's record as it was.
    if (formatCode != Format102)
        return false;

    c.FormatCode = Format102;
    c.SerialNumber = decodedText(r, PosSerialNumber, LenIdentText);
    c.Comments = decodedText(r, PosComments, LenIdentText);
    for (int i = 1; i <= IDChip::AirPoints; ++i) {
        c.AirRef[i] = r.ParseInteger(PosAirRef + 2 * (i - 1));
        c.AirRef2[i] = r.ParseInteger(PosAirRef2 + 2 * (i - 1));
    }
    for (int k = 0; k < 4; ++k) {
        c.FactoryCoeff[k] = r.ParseNumber(PosFactoryCoeff + 4 * k);
        c.ChemCoeff[k] = r.ParseNumber(PosChemCoeff + 4 * k);
    }
    c.FTCC1 = r.ParseNumber(PosFTCC1);
    c.STCC1 = r.ParseNumber(PosSTCC1);
    c.AOConcLow = r.ParseNumber(PosAOConcLow);
    c.AOConcHigh = r.ParseNumber(PosAOConcHigh);
    c.AOTempLow = r.ParseNumber(PosAOTempLow);
    c.AOTempHigh = r.ParseNumber(PosAOTempHigh);

    decodeTags(c, reply, r);

    c.InitDate = decodedText(r, PosInitDate, LenDateText);
    // InitDate2 takes the encode time that IDChipEncode stored.
    c.InitDate2 = decodedText(r, PosEncodeDate, LenDateText);

    // Slots whose PP is 0 are skipped, and the filled ones are packed from index 1. If slots 1 and
    // 3 are filled and slot 2 is empty, FactoryPP[1] and [2] hold slots 1 and 3. Encode writes
    // index i to slot i, so the gap moves to the end.
    int k = 0;
    for (int slot = 1; slot <= IDChip::FactoryPoints; ++slot) {
        const int pos = factorySlotPos(slot);
        const double pp = r.ParseMillion(pos);
        if (pp == 0)
            continue;
        ++k;
        c.FactoryPP[k] = pp;
        // A stored 2137 becomes 21.37 degrees.
        c.FactoryTemp[k] = r.ParseInteger(pos + 4) / 100.0;
        c.FactoryIoR[k] = r.ParseMillion(pos + 6);
    }

    c.ChemName = decodedText(r, PosChemName, LenChemName);
    k = 0;
    // Chemical slots are packed the same way, and an IoR of 0 marks a slot as empty.
    for (int slot = 1; slot <= IDChip::ChemPoints; ++slot) {
        const double ior = r.ParseMillion(chemSlotPos(slot));
        if (ior == 0)
            continue;
        ++k;
        c.ChemIoR20[k] = ior;
        c.ChemConc[k] = r.ParseMillion(chemSlotPos(slot) + 4);
    }

    decodeHeadTexts(c, r, PosHeadMfgDate, PosHeadPartNum, PosHeadLotNum, PosHeadSensorNum,
                    PosHeadMfgComments);
    return true;
}

}

bool IDChipDecode(IDChip& chip, const ByteBuffer& mem, ByteBuffer& reply, int formatCode, ErrorReporter& errors)
{
    try {
        // The image is copied into `reply` before reading starts, so the readers never touch
        // `mem`.
        reply = mem;
        ReplyReader r(reply, errors);
        // Decoded apart and taken over whole: a decode that stops half way
        // never leaves a half-filled record behind.
        IDChip fresh;   // IDChipInit
        if (!decodeImage(fresh, r, reply, formatCode))
            return false;
        // The caller's record is assigned only after every read has succeeded.
        chip = fresh;
        return true;
    } catch (const CorruptEntry& e) {
        // CorruptEntry is caught before std::exception so its tag and position text goes into the
        // report.
        errors.report(DecodeName, e.description(), e.where + RecordUnchanged);
        return false;
    } catch (const std::exception& e) {
        // mid(2) drops the leading "; ", leaving "sensor record unchanged" as the detail.
        errors.report(DecodeName, describeFailure(e), RecordUnchanged.mid(2));
        return false;
    }
}
