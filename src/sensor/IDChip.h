#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The sensor record: the whole configuration of one sensor head.
// Arrays are 1-based: element 0 is unused, so FactoryPP[1] is point 1.
struct IDChip {
    static constexpr int AirPoints = 128;
    static constexpr int FactoryPoints = 50;
    static constexpr int ChemPoints = 10;
    static constexpr int UserBlockSize = 512;

    int16_t FormatCode = 99;
    QString SerialNumber;
    QString Comments;
    std::array<int32_t, AirPoints + 1> AirRef{};
    std::array<int32_t, AirPoints + 1> AirRef2{};
    std::array<double, FactoryPoints + 1> FactoryPP{};
    std::array<double, FactoryPoints + 1> FactoryIoR{};
    std::array<double, FactoryPoints + 1> FactoryTemp{};
    std::array<double, ChemPoints + 1> ChemConc{};
    std::array<double, ChemPoints + 1> ChemIoR20{};
    std::array<double, 4> FactoryCoeff{};    // c0..c3
    std::array<double, 4> ChemCoeff{};       // c0..c3
    double STCC1 = 0;
    double FTCC1 = 0;
    double FTCC2 = 0;
    double FTCC3 = 0;
    double AOTempLow = 0, AOTempHigh = 0;
    double AOConcLow = 0, AOConcHigh = 0;
    double AOIoRLow = 0, AOIoRHigh = 0;
    QString ChemName;
    QString InitDate;
    QString InitDate2;
    QString HeadMfgDate;
    QString HeadPartNum;
    QString HeadLotNum;
    QString HeadSensorNum;
    QString HeadMfgComments;
    int16_t PartInfoFlag = 0;
    double PartInfoValueA = 0, PartInfoValueB = 0;
    QString PartNumber;
    double ReZeroCoeff = 0;
    double ReZeroCoeffSaved = 0;
    double RezeroRef = 0;
    double TitrationAdjust = 0;
    double TitrationAdjustSaved = 0;
    double TitrationValue = 0;
    int16_t RollingAverages = 0;
    std::array<uint8_t, UserBlockSize + 1> UserBlock{};
    int16_t OptionFlag = 0;
    int16_t DIOMode19 = 0, DIOMode20 = 0;
    double Clow19 = 0, Chigh19 = 0;
    int16_t DoutDelay19 = 0;
    double Clow20 = 0, Chigh20 = 0;
    int16_t DoutDelay20 = 0;
    int16_t ErrorIgnores = 0;
    int16_t MixingMode = 0;
    double MixingIoR = 0;
    double MixingConc = 0;
    int16_t ShowIoR = 0;
    double TempOffset = 0;
    double SlopeOffset = 0;
    double SlopeOffsetSaved = 0;
    int16_t LightAdjLeft = 0, LightAdjRight = 0;
    int16_t AlgoLeft = 0, AlgoRight = 0;
    int16_t IoRTimeDelay = 0;

    IDChip();
};

// Resets every field of the record to its default.
void IDChipInit(IDChip& chip);

// What belongs to the sensor head itself rather than to its settings: the
// five manufacturing texts (HeadMfgDate, HeadPartNum, HeadLotNum,
// HeadSensorNum, HeadMfgComments) and the air reference it was initialised
// with (AirRef, AirRef2 and their InitDate). Copies them from `head` into
// `record`.
void keepHeadOwn(IDChip& record, const IDChip& head);
