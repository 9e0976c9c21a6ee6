#include "GoldenImage.h"
#include <QByteArray>
#include <array>
#include <stdexcept>

namespace GoldenImage {

namespace {

struct Span {
    int pos;              // first byte, 1-based
    const char* bytes;    // hexadecimal bytes
};

struct Text {
    int pos;
    const char* text;     // written as it stands; the rest of the field stays 0
};

// Numbers: 4-byte decimal floats (24-bit mantissa of 7 digits, then sign and
// exponent: bit 7 negative, bit 6 negative exponent), 2-byte integers and
// 4-byte millionths, least significant byte first.
const Span Spans[] = {
    {2, "66"},   // FormatCode 102
    {43, "23 01"},   // AirRef(1) = 291
    {169, "E8 03"},   // AirRef(64) = 1000
    {297, "FF FF"},   // AirRef(128) = 65535
    {299, "FF 0F"},   // AirRef2(1) = 4095
    {553, "00 08"},   // AirRef2(128) = 2048
    {555, "01 E7 17 01"},   // FactoryCoeff c0 = 1.566465
    {559, "30 99 3D C2"},   // FactoryCoeff c1 = -0.004036912
    {563, "C3 3B 30 44"},   // FactoryCoeff c2 = 0.00003161027
    {567, "A2 56 15 C6"},   // FactoryCoeff c3 = -0.0000001398434
    {571, "49 AC 1E 84"},   // ChemCoeff c0 = -2010.185
    {575, "B0 02 17 04"},   // ChemCoeff c1 = 1508.016
    {579, "40 4B 4C 00"},   // ChemCoeff c2 = 0.5
    {583, "A0 25 26 80"},   // ChemCoeff c3 = -0.25
    {587, "00 09 3D C4"},   // FTCC1 = -0.00004
    {591, "50 D4 12 43"},   // STCC1 = 0.0001234
    {595, "A0 25 26 01"},   // AOConcLow = 2.5
    {599, "70 38 39 02"},   // AOConcHigh = 37.5
    {603, "80 96 98 01"},   // AOTempLow = 10
    {607, "C0 CF 6A 02"},   // AOTempHigh = 70
    {611, "01 D0 12 13 02 50 97 31 81"},   // tag 1: PartInfoValueA 12.5, PartInfoValueB -3.25, then PartNumber (text row)
    {640, "02 B0 C4 12 C3"},   // tag 2: ReZeroCoeff -0.000123
    {645, "03 06 E0 70 72 00"},   // tag 3: TitrationAdjust 0.75
    {651, "04 04 08 00"},   // tag 4: RollingAverages 8
    {655, "05 03 01"},   // tag 5: OptionFlag
    {658, "06 16 03 90 05 10 02 E8 B5 89 02 05 02 60 E3 16 01 A0 25 26 01 07"},   // tag 6: DIOMode19 3, Clow19 10.5, Chigh19 90.25, DoutDelay19 5, DIOMode20 2, Clow20 1.5, Chigh20 2.5, DoutDelay20 7
    {680, "07 04 04 00"},   // tag 7: ErrorIgnores 4
    {684, "08 0B 01 80 C0 14 01 70 03 2D 02"},   // tag 8: MixingMode 1, MixingIoR 1.36, MixingConc 29.5
    {695, "09 0A B4 4B 14 01 98 84 15 01"},   // tag 9: AOIoRLow 1.3301, AOIoRHigh 1.4102
    {705, "0A 0A 60 E3 16 46 A0 25 26 C8"},   // tag 10: FTCC2 1.5e-7, FTCC3 -2.5e-9
    {715, "0B 06 E0 67 35 80"},   // tag 11: TempOffset -0.35
    {721, "0C 06 14 73 0F 01"},   // tag 12: SlopeOffset 1.0125
    {727, "0D 06 1E 28 32 78"},   // tag 13: LightAdjLeft 30, LightAdjRight 40, AlgoLeft 50, AlgoRight 120
    {733, "0E 04 0C 00"},   // tag 14: IoRTimeDelay 12
    {737, "0F 06 14 55 14 01"},   // tag 15: RezeroRef 1.3325
    {743, "10 06 80 9B 2F 02"},   // tag 16: TitrationValue 31.2
    {749, "28 07 A1 A2 A3 A4 A5"},   // tag 40, length 7: kept whole
    {1075, "20 FB 69 02 E9 07 24 DA 15 00"},   // factory slot 1: PP 40.5, 20.25 degrees (2025), IoR 1.4321
    {1085, "80 87 B0 02 02 08 20 CA 15 00"},   // factory slot 2: PP 45.123456, 20.5 degrees (2050), IoR 1.428
    {1095, "80 F0 FA 02 1B 08 1C BA 15 00"},   // factory slot 3: PP 50, 20.75 degrees (2075), IoR 1.4239
    {1105, "50 0C 4B 03 34 08 18 AA 15 00"},   // factory slot 4: PP 55.25, 21 degrees (2100), IoR 1.4198
    {1115, "20 28 9B 03 4D 08 14 9A 15 00"},   // factory slot 5: PP 60.5, 21.25 degrees (2125), IoR 1.4157
    {1125, "F0 43 EB 03 66 08 10 8A 15 00"},   // factory slot 6: PP 65.75, 21.5 degrees (2150), IoR 1.4116
    {1135, "80 1D 2C 04 7F 08 0C 7A 15 00"},   // factory slot 7: PP 70, 21.75 degrees (2175), IoR 1.4075
    {1145, "50 39 7C 04 98 08 08 6A 15 00"},   // factory slot 8: PP 75.25, 22 degrees (2200), IoR 1.4034
    {1155, "20 55 CC 04 B1 08 04 5A 15 00"},   // factory slot 9: PP 80.5, 22.25 degrees (2225), IoR 1.3993
    {1165, "F0 70 1C 05 CA 08 00 4A 15 00"},   // factory slot 10: PP 85.75, 22.5 degrees (2250), IoR 1.3952
    {1413, "80 4A 5D 05 E3 08 FC 39 15 00"},   // factory slot 11: PP 90, 22.75 degrees (2275), IoR 1.3911
    {1423, "C1 C2 DA 06 FF FF 60 72 14 00"},   // factory slot 12: PP 115.000001, 655.35 degrees (65535), IoR 1.34
    {1215, "A8 66 14 00 E0 07 28 00"},   // chemical slot 1: IoR@20 1.337, concentration 2.623456
    {1223, "48 76 14 00 80 2D 4E 00"},   // chemical slot 2: IoR@20 1.341, concentration 5.123456
    {1231, "E8 85 14 00 20 53 74 00"},   // chemical slot 3: IoR@20 1.345, concentration 7.623456
    {1239, "88 95 14 00 FF FF FF FF"},   // chemical slot 4: IoR@20 1.349, concentration 4294.967295
    {756, "00"},   // end of the tagged area
};

const Text Texts[] = {
    {3, "RX-GOLD-0007        "},                       // SerialNumber, 20, space padded
    {23, "golden image        "},                      // Comments, 20, space padded
    {620, "SHX-100-0042"},                             // PartNumber (tag 1), 20, zero padded
    {1025, "11/30/2026 9:15 AM       "},               // InitDate, 25, space padded
    {1050, "12/5/2026 3:27 AM        "},               // date of the encode, 25
    {1175, "Hydrogen peroxide 30%                   "},  // ChemName, 40, space padded
    {1295, "10/1/2026"},                               // HeadMfgDate, 25, zero padded
    {1320, "PN-77"},                                   // HeadPartNum, 20
    {1340, "LOT9"},                                    // HeadLotNum, 8
    {1348, "HS-000123"},                               // HeadSensorNum, 15
    {1363, "head built on line 2"},                    // HeadMfgComments, 50
};

}

ByteBuffer image()
{
    ByteBuffer img;
    std::array<bool, ByteBuffer::Size + 1> written{};
    const auto put = [&](int pos, const QByteArray& bytes) {
        for (int k = 0; k < bytes.size(); ++k) {
            if (!ByteBuffer::inRange(pos + k) || written[pos + k])
                throw std::logic_error("golden image: spans overlap or leave the image");
            written[pos + k] = true;
            img(pos + k) = static_cast<uint8_t>(bytes[k]);
        }
    };
    for (const Span& s : Spans)
        put(s.pos, QByteArray::fromHex(QByteArray(s.bytes).replace(' ', "")));
    for (const Text& t : Texts)
        put(t.pos, QByteArray(t.text));
    return img;
}

}
