/*
 * Builds the fixed inputs the sensor codec tests share: a fixed encode moment and its padded
 * stamp, a minimal writable record, and a record with every field filled. It also gives byte-level
 * reads and writes into a ByteBuffer image, a walk over the tagged area and a text dump for
 * comparing records field by field. The helpers keep no state between calls. Each call builds its
 * result anew, so tests may call them in any order and may change what they get back.
 */
#include "SensorImages.h"
#include "link/Codecs.h"
#include "sensor/IDChipLayout.h"
#include <QStringList>

namespace SensorImages {

// A fixed moment makes the stamp written by every test encode the same in every run, so whole
// images can be compared byte for byte.
QDateTime encodeTime() { return QDateTime(QDate(2026, 12, 5), QTime(3, 27, 54)); }

// The stamp text is padded with spaces to 25 characters. leftJustified pads but does not cut, so a
// text longer than 25 would stay longer than the field.
QString encodeStamp() { return QStringLiteral("12/5/2026 3:27 AM").leftJustified(25, QLatin1Char(' ')); }

IDChip defaultRecord()
{
    // Every field but FormatCode keeps its IDChip default.
    IDChip c;
    c.FormatCode = 102;
    return c;
}

IDChip filledRecord()
{
    IDChip c;
    c.FormatCode = 102;
    c.SerialNumber = QStringLiteral("SN-0042");
    c.Comments = QStringLiteral("line 3 tank B");
    // The array loops start at 1 and run through AirPoints inclusive, so only indices 1..AirPoints
    // are set.
    for (int i = 1; i <= IDChip::AirPoints; ++i) {
        // The modulo keeps each value inside 16 bits. For example, i = 128 gives 66176, which
        // wraps to 640.
        c.AirRef[i] = (i * 517) % 65536;
        // i = 1 gives 65235. The value stays non-negative while i * 300 is at most 65535, that is
        // up to i = 218.
        c.AirRef2[i] = 65535 - i * 300;
    }
    c.FactoryCoeff = {1.566465722, -0.0040369123040152, 3.16102747509015e-5, -1.39843373555308e-7};
    c.ChemCoeff = {-2010.18537, 1508.016032, 0.5, -0.25};
    c.STCC1 = 0.0001234;
    c.FTCC1 = -0.00004567;
    c.FTCC2 = 1.5e-7;
    c.FTCC3 = -2.5e-9;
    c.AOTempLow = 5.5;
    c.AOTempHigh = 85.25;
    c.AOConcLow = 2.5;
    c.AOConcHigh = 37.5;
    c.AOIoRLow = 1.3301;
    c.AOIoRHigh = 1.4102;
    c.ChemName = QStringLiteral("Hydrogen peroxide 30%");
    c.InitDate = QStringLiteral("11/30/2026 9:15 AM");
    c.HeadMfgDate = QStringLiteral("10/1/2026");
    c.HeadPartNum = QStringLiteral("PN-77");
    c.HeadLotNum = QStringLiteral("LOT9");
    c.HeadSensorNum = QStringLiteral("HS-000123");
    c.HeadMfgComments = QStringLiteral("head built on line 2");
    c.PartInfoFlag = 1;
    c.PartInfoValueA = 12.5;
    c.PartInfoValueB = -3.25;
    c.PartNumber = QStringLiteral("SHX-100-0042");
    c.ReZeroCoeff = -0.000123;
    c.TitrationAdjust = 0.75;
    c.TitrationValue = 31.2;
    c.RollingAverages = 8;
    c.OptionFlag = 1;
    c.DIOMode19 = 3;
    c.Clow19 = 10.5;
    c.Chigh19 = 90.25;
    c.DoutDelay19 = 5;
    c.DIOMode20 = 2;
    c.Clow20 = 1.5;
    c.Chigh20 = 2.5;
    c.DoutDelay20 = 7;
    c.ErrorIgnores = 4;
    c.MixingMode = 1;
    c.MixingIoR = 1.36;
    c.MixingConc = 29.5;
    c.ShowIoR = 1;
    c.TempOffset = -0.35;
    c.SlopeOffset = 1.0125;
    c.LightAdjLeft = 30;
    c.LightAdjRight = 40;
    c.AlgoLeft = 50;
    c.AlgoRight = 120;
    c.IoRTimeDelay = 12;
    c.RezeroRef = 1.3325;
    for (int i = 1; i <= IDChip::FactoryPoints; ++i) {
        // With the 50 factory points named in the header, i = 1 gives PP 21.700123 and i = 50
        // gives 105.000123.
        c.FactoryPP[i] = 20 + 1.7 * i + 0.000123;
        c.FactoryTemp[i] = 15 + 0.37 * i;
        c.FactoryIoR[i] = 1.33 + 0.0021 * i + 0.0000007;
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        // i = 1 gives 1.337 and i = 10 gives 1.373. The values rise steadily with i.
        c.ChemIoR20[i] = 1.333 + 0.004 * i;
        // i = 1 gives 2.623456 and i = 10 gives 25.123456.
        c.ChemConc[i] = 2.5 * i + 0.123456;
    }
    // The bytes go into UserBlock from index 1 on. The first entry is tag 40 with its length 7, so
    // it spans the seven bytes 40..5. It is followed by tag 200 with length 3, spanning 200, 3, 9.
    const int unknown[] = {40, 7, 1, 2, 3, 4, 5, 200, 3, 9};
    for (size_t k = 0; k < std::size(unknown); ++k)
        c.UserBlock[k + 1] = static_cast<uint8_t>(unknown[k]);
    return c;
}

// Encodes and decodes through the same 4-byte form the image uses. A test compares a decoded field
// with float7 of the value it set, not with the value itself.
double float7(double value)
{
    uint8_t b[4];
    FloatEncodeBytes(value, b);
    return FloatDecode(b[0], b[1], b[2], b[3]);
}

// Each int is narrowed to uint8_t, so only its low 8 bits are written: 256 becomes 0. No bounds
// are checked here.
void put(ByteBuffer& img, int pos, const std::vector<int>& bytes)
{
    for (int b : bytes)
        img(pos++) = static_cast<uint8_t>(b);
}

// Reads n consecutive bytes from pos on. n = 0 gives an empty vector.
std::vector<int> bytesAt(const ByteBuffer& img, int pos, int n)
{
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
        out.push_back(img(pos + k));
    return out;
}

// Uses the same encoding as float7 but keeps the raw bytes, for comparing with bytesAt of an
// image.
std::vector<int> floatBytes(double value)
{
    uint8_t b[4];
    FloatEncodeBytes(value, b);
    return {b[0], b[1], b[2], b[3]};
}

// Each entry starts with its tag byte, and a zero tag ends the area. The walk also stops once p
// passes EndTagArea, so an area with no zero still ends.
std::vector<int> tagsOf(const ByteBuffer& img)
{
    std::vector<int> tags;
    int p = IDChipLayout::PosTagArea;
    while (p <= IDChipLayout::EndTagArea && img(p) != 0) {
        const int t = img(p);
        tags.push_back(t);
        // Tags up to LastKnownTag take their length from the layout table. Any other tag takes it
        // from the byte that follows it, so an unknown tag followed by 3 moves the walk 3 bytes
        // on.
        const int length = t <= IDChipLayout::LastKnownTag ? IDChipLayout::TagLength[t] : img(p + 1);
        // A length of 0 would leave p where it is and loop forever, so the walk stops there.
        if (length == 0)
            break;
        p += length;
    }
    return tags;
}

}

namespace SensorImages {

namespace {
// Each NUL becomes the two characters \0, so NUL padding is visible in a dump and differs from
// spaces.
QString shown(const QString& s)
{
    QString out = s;
    return QLatin1Char('"') + out.replace(QChar(0), QStringLiteral("\\0")) + QLatin1Char('"');
}
template <class A>
QString list(const A& a)
{
    QStringList parts;
    for (const auto& v : a)
        parts << QString::number(static_cast<double>(v), 'g', 17);
    return parts.join(QLatin1Char(' '));
}
}

// The lines come in a fixed order and are joined with '\n'. A field left out of this list is not
// compared, so two records differing only in that field give the same dump.
QString recordDump(const IDChip& c)
{
    QStringList l;
    // Integer fields also go through double. They print exactly as long as they fit in 53 bits.
    const auto num = [&](const char* name, double v) {
        l << QLatin1String(name) + QLatin1Char('=') + QString::number(v, 'g', 17);
    };
    const auto text = [&](const char* name, const QString& v) { l << QLatin1String(name) + QLatin1Char('=') + shown(v); };
    const auto arr = [&](const char* name, const auto& a) { l << QLatin1String(name) + QLatin1Char('=') + list(a); };
    num("FormatCode", c.FormatCode);
    text("SerialNumber", c.SerialNumber);
    text("Comments", c.Comments);
    arr("AirRef", c.AirRef);
    arr("AirRef2", c.AirRef2);
    arr("FactoryPP", c.FactoryPP);
    arr("FactoryIoR", c.FactoryIoR);
    arr("FactoryTemp", c.FactoryTemp);
    arr("ChemConc", c.ChemConc);
    arr("ChemIoR20", c.ChemIoR20);
    arr("FactoryCoeff", c.FactoryCoeff);
    arr("ChemCoeff", c.ChemCoeff);
    num("STCC1", c.STCC1);
    num("FTCC1", c.FTCC1);
    num("FTCC2", c.FTCC2);
    num("FTCC3", c.FTCC3);
    num("AOTempLow", c.AOTempLow);
    num("AOTempHigh", c.AOTempHigh);
    num("AOConcLow", c.AOConcLow);
    num("AOConcHigh", c.AOConcHigh);
    num("AOIoRLow", c.AOIoRLow);
    num("AOIoRHigh", c.AOIoRHigh);
    text("ChemName", c.ChemName);
    text("InitDate", c.InitDate);
    text("InitDate2", c.InitDate2);
    text("HeadMfgDate", c.HeadMfgDate);
    text("HeadPartNum", c.HeadPartNum);
    text("HeadLotNum", c.HeadLotNum);
    text("HeadSensorNum", c.HeadSensorNum);
    text("HeadMfgComments", c.HeadMfgComments);
    num("PartInfoFlag", c.PartInfoFlag);
    num("PartInfoValueA", c.PartInfoValueA);
    num("PartInfoValueB", c.PartInfoValueB);
    text("PartNumber", c.PartNumber);
    num("ReZeroCoeff", c.ReZeroCoeff);
    num("ReZeroCoeffSaved", c.ReZeroCoeffSaved);
    num("RezeroRef", c.RezeroRef);
    num("TitrationAdjust", c.TitrationAdjust);
    num("TitrationAdjustSaved", c.TitrationAdjustSaved);
    num("TitrationValue", c.TitrationValue);
    num("RollingAverages", c.RollingAverages);
    arr("UserBlock", c.UserBlock);
    num("OptionFlag", c.OptionFlag);
    num("DIOMode19", c.DIOMode19);
    num("DIOMode20", c.DIOMode20);
    num("Clow19", c.Clow19);
    num("Chigh19", c.Chigh19);
    num("DoutDelay19", c.DoutDelay19);
    num("Clow20", c.Clow20);
    num("Chigh20", c.Chigh20);
    num("DoutDelay20", c.DoutDelay20);
    num("ErrorIgnores", c.ErrorIgnores);
    num("MixingMode", c.MixingMode);
    num("MixingIoR", c.MixingIoR);
    num("MixingConc", c.MixingConc);
    num("ShowIoR", c.ShowIoR);
    num("TempOffset", c.TempOffset);
    num("SlopeOffset", c.SlopeOffset);
    num("SlopeOffsetSaved", c.SlopeOffsetSaved);
    num("LightAdjLeft", c.LightAdjLeft);
    num("LightAdjRight", c.LightAdjRight);
    num("AlgoLeft", c.AlgoLeft);
    num("AlgoRight", c.AlgoRight);
    num("IoRTimeDelay", c.IoRTimeDelay);
    return l.join(QLatin1Char('\n'));
}

}
