/*
 * Gives a sensor record its reset values and copies the parts that belong to the sensor head from
 * one record to another. The IDChip constructor runs IDChipInit, so every new record starts from
 * these values, including the scratch record that IDChipDecode fills.
 */
#include "sensor/IDChip.h"

IDChip::IDChip() { IDChipInit(*this); }

void IDChipInit(IDChip& c)
{
    // IDChipEncode rejects any FormatCode but 102, so a freshly reset record cannot be encoded
    // until FormatCode is set.
    c.FormatCode = 99;
    c.SerialNumber = QStringLiteral("to be set");
    c.Comments = QStringLiteral("just inited");
    c.AirRef.fill(0);
    c.AirRef2.fill(0);
    c.FactoryPP.fill(0);
    c.FactoryIoR.fill(0);
    c.FactoryTemp.fill(0);
    c.ChemConc.fill(0);
    c.ChemIoR20.fill(0);
    c.FactoryCoeff.fill(0);
    c.ChemCoeff.fill(0);
    c.STCC1 = 0;
    c.FTCC1 = -0.00004;
    c.FTCC2 = 0;
    c.FTCC3 = 0;
    c.AOTempLow = 10.0;
    c.AOTempHigh = 70.0;
    c.AOConcLow = 1.32;
    c.AOConcHigh = 1.42;
    c.AOIoRLow = 1.32;
    c.AOIoRHigh = 1.42;
    c.ChemName.clear();
    c.InitDate.clear();
    c.InitDate2.clear();
    c.HeadMfgDate.clear();
    c.HeadPartNum.clear();
    c.HeadLotNum.clear();
    c.HeadSensorNum.clear();
    c.HeadMfgComments.clear();
    c.PartInfoFlag = 0;
    c.PartInfoValueA = 0;
    c.PartInfoValueB = 0;
    // Written only when PartInfoFlag is 1, so this text reaches the image only if a caller sets
    // that flag.
    c.PartNumber = QStringLiteral("SHX-100-????");
    c.ReZeroCoeff = 0;
    c.ReZeroCoeffSaved = 0;
    // Equals RezeroRefDefault in the codec, so a reset record writes no RezeroRef entry, and a
    // decode that finds none keeps this value.
    c.RezeroRef = 1.333;
    c.TitrationAdjust = 0;
    c.TitrationAdjustSaved = 0;
    c.TitrationValue = 0;
    c.RollingAverages = 0;
    c.UserBlock.fill(0);
    c.OptionFlag = 0;
    c.DIOMode19 = 0;
    c.DIOMode20 = 0;
    c.Clow19 = 0;
    c.Chigh19 = 100.0;
    c.DoutDelay19 = 0;
    c.Clow20 = 0;
    c.Chigh20 = 100.0;
    c.DoutDelay20 = 0;
    c.ErrorIgnores = 0;
    c.MixingMode = 0;
    c.MixingIoR = 1.35356;
    c.MixingConc = 31.0;
    c.ShowIoR = 0;
    c.TempOffset = 0;
    // The encoder writes the SlopeOffset entry only when the value is not 1, so the reset value
    // costs no tagged-area bytes.
    c.SlopeOffset = 1.0;
    c.SlopeOffsetSaved = 1.0;
    // These four go into the pixel-window entry, which the encoder writes every time; each must
    // lie in 0..255.
    c.LightAdjLeft = 35;
    c.LightAdjRight = 44;
    c.AlgoLeft = 45;
    c.AlgoRight = 125;
    c.IoRTimeDelay = 0;
}

// Fields not listed here, such as InitDate2, PartNumber and SerialNumber, keep the values `record`
// already held.
void keepHeadOwn(IDChip& record, const IDChip& head)
{
    record.HeadMfgDate = head.HeadMfgDate;
    record.HeadPartNum = head.HeadPartNum;
    record.HeadLotNum = head.HeadLotNum;
    record.HeadSensorNum = head.HeadSensorNum;
    record.HeadMfgComments = head.HeadMfgComments;
    record.AirRef = head.AirRef;
    record.AirRef2 = head.AirRef2;
    record.InitDate = head.InitDate;
}
