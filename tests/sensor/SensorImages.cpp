#include "SensorImages.h"
#include "link/Codecs.h"
#include "sensor/IDChipLayout.h"

namespace SensorImages {

QDateTime encodeTime() { return QDateTime(QDate(2026, 12, 5), QTime(3, 27, 54)); }

QString encodeStamp() { return QStringLiteral("12/5/2026 3:27 AM").leftJustified(25, QLatin1Char(' ')); }

IDChip defaultRecord()
{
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
    for (int i = 1; i <= IDChip::AirPoints; ++i) {
        c.AirRef[i] = (i * 517) % 65536;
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
        c.FactoryPP[i] = 20 + 1.7 * i + 0.000123;
        c.FactoryTemp[i] = 15 + 0.37 * i;
        c.FactoryIoR[i] = 1.33 + 0.0021 * i + 0.0000007;
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        c.ChemIoR20[i] = 1.333 + 0.004 * i;
        c.ChemConc[i] = 2.5 * i + 0.123456;
    }
    const int unknown[] = {40, 7, 1, 2, 3, 4, 5, 200, 3, 9};
    for (size_t k = 0; k < std::size(unknown); ++k)
        c.UserBlock[k + 1] = static_cast<uint8_t>(unknown[k]);
    return c;
}

double float7(double value)
{
    uint8_t b[4];
    FloatEncodeBytes(value, b);
    return FloatDecode(b[0], b[1], b[2], b[3]);
}

QString zeroFilled(const QString& text, int n) { return text.leftJustified(n, QChar(0), true); }

void put(ByteBuffer& img, int pos, const std::vector<int>& bytes)
{
    for (int b : bytes)
        img(pos++) = static_cast<uint8_t>(b);
}

std::vector<int> bytesAt(const ByteBuffer& img, int pos, int n)
{
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
        out.push_back(img(pos + k));
    return out;
}

std::vector<int> floatBytes(double value)
{
    uint8_t b[4];
    FloatEncodeBytes(value, b);
    return {b[0], b[1], b[2], b[3]};
}

std::vector<int> tagsOf(const ByteBuffer& img)
{
    std::vector<int> tags;
    int p = IDChipLayout::PosTagArea;
    while (p <= IDChipLayout::EndTagArea && img(p) != 0) {
        const int t = img(p);
        tags.push_back(t);
        const int length = t <= IDChipLayout::LastKnownTag ? IDChipLayout::TagLength[t] : img(p + 1);
        if (length == 0)
            break;
        p += length;
    }
    return tags;
}

}
