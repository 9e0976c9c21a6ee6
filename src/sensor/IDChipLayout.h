#pragma once

// Byte positions (1-based) of the 2048-byte sensor memory image.
namespace IDChipLayout {

// Format 102: the layout written and read by the codec.
inline constexpr int Format102 = 102;
inline constexpr int PosFormatCode = 2;
inline constexpr int PosSerialNumber = 3;      // 20 characters, space padded
inline constexpr int PosComments = 23;         // 20 characters, space padded
inline constexpr int LenIdentText = 20;
inline constexpr int PosAirRef = 43;           // 128 two-byte integers
inline constexpr int PosAirRef2 = 299;         // 128 two-byte integers
inline constexpr int PosFactoryCoeff = 555;    // 4 decimal floats
inline constexpr int PosChemCoeff = 571;       // 4 decimal floats
inline constexpr int PosFTCC1 = 587;
inline constexpr int PosSTCC1 = 591;
inline constexpr int PosAOConcLow = 595;
inline constexpr int PosAOConcHigh = 599;
inline constexpr int PosAOTempLow = 603;
inline constexpr int PosAOTempHigh = 607;
inline constexpr int PosTagArea = 611;         // tagged entries, ended by a 0 byte
inline constexpr int EndTagArea = 1024;        // last byte of the tagged area
inline constexpr int PosInitDate = 1025;       // 25 characters
inline constexpr int PosEncodeDate = 1050;     // 25 characters, read into InitDate2
inline constexpr int LenDateText = 25;
inline constexpr int PosFactoryPoints1 = 1075; // factory slots 1..10, 10 bytes each
inline constexpr int PosChemName = 1175;       // 40 characters
inline constexpr int LenChemName = 40;
inline constexpr int PosChemPoints = 1215;     // chemical slots 1..10, 8 bytes each
inline constexpr int PosHeadMfgDate = 1295;    // 25
inline constexpr int PosHeadPartNum = 1320;    // 20
inline constexpr int PosHeadLotNum = 1340;     // 8
inline constexpr int PosHeadSensorNum = 1348;  // 15
inline constexpr int PosHeadMfgComments = 1363; // 50
inline constexpr int PosFactoryPoints11 = 1413; // factory slots 11..50
inline constexpr int FactoryEntrySize = 10;    // PP millionths, temperature x 100, IoR millionths
inline constexpr int ChemEntrySize = 8;        // IoR@20 millionths, concentration millionths
inline constexpr int FactorySlotsLow = 10;     // slots held at PosFactoryPoints1
// The unsigned forms of the point tables: millionths in 4 bytes, a factory
// temperature x 100 in 2 bytes (the 2-byte integer form).
inline constexpr int MillionthsBytes = 4;
inline constexpr int IntegerBytes = 2;

// Lengths of the head texts (both layouts).
inline constexpr int LenHeadMfgDate = 25;
inline constexpr int LenHeadPartNum = 20;
inline constexpr int LenHeadLotNum = 8;
inline constexpr int LenHeadSensorNum = 15;
inline constexpr int LenHeadMfgComments = 50;

// Format 35: a new sensor holding only the manufacturing data of its head.
inline constexpr int Format35 = 35;
inline constexpr int F35HeadPartNum = 3;
inline constexpr int F35HeadLotNum = 23;
inline constexpr int F35HeadSensorNum = 31;
inline constexpr int F35HeadMfgDate = 46;
inline constexpr int F35HeadMfgComments = 71;

// Tags of the tagged area. Tags 1 and 2 carry no length byte.
inline constexpr int TagPartInfo = 1;          // 29 bytes
inline constexpr int TagReZero = 2;            // 5 bytes
inline constexpr int TagTitrationAdjust = 3;   // 6
inline constexpr int TagRollingAverages = 4;   // 4
inline constexpr int TagOption = 5;            // 3
inline constexpr int TagDigitalIO = 6;         // 22
inline constexpr int TagErrorIgnores = 7;      // 4
inline constexpr int TagMixing = 8;            // 11
inline constexpr int TagShowIoR = 9;           // 10
inline constexpr int TagFTCC23 = 10;           // 10
inline constexpr int TagTempOffset = 11;       // 6
inline constexpr int TagSlopeOffset = 12;      // 6
inline constexpr int TagPixelWindows = 13;     // 6
inline constexpr int TagIoRTimeDelay = 14;     // 4
inline constexpr int TagRezeroRef = 15;        // 6
inline constexpr int TagTitrationValue = 16;   // 6
inline constexpr int LastKnownTag = 16;        // higher tags are kept whole in UserBlock

// Total length (tag and length bytes included) of the entries of tags 1..16.
inline constexpr int TagLength[LastKnownTag + 1] = {0, 29, 5, 6, 4, 3, 22, 4, 11, 10, 10, 6, 6, 6, 4, 6, 6};

}
