/*
 * Builds single text lines for the TIR log and the intensity file; the caller adds the line end.
 */
#include "tir/TIRLogFormat.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include "tir/TIRTexts.h"

namespace TIRLogFormat {
namespace {
const QString IntensitySeparator = QStringLiteral(", ");
}

QString headerLine(const IDChip& record, const QString& sep)
{
    QString s = TIRText::AirRefHeader;
    for (int i = 1; i <= IDChip::AirPoints; ++i)
        s += sep + QString::number(record.AirRef[size_t(i)]);
    return s;
}

QString dataLine(const TIRCurveData& t, int portTab, const QString& timeOfDay, const QString& sep)
{
    // The line opens with a separator, so its first field is empty where the header line has
    // AirRefHeader.
    QString s = sep + timeOfDay;
    s += sep + PrettyFormat(portTab, 0, 0);
    s += sep + PrettyFormat(t.PixelPos, 5, 0);
    s += sep + PrettyFormat(t.FluidTemp, 2, 0);
    s += sep + PrettyFormat(t.SensorTemp, 2, 0);
    s += sep + PrettyFormat(t.LedCode, 2, 0);
    s += sep + PrettyFormat(t.Brightness, 3, 0);
    for (int i = 1; i <= TIRCurveData::Pixels; ++i)
        s += sep + PrettyFormat(t.TIRcurve[i], 7, 0);
    return s;
}

QString sensorIdentity(const IDChip& record)
{
    // trimmedField is applied before the blank test, so a head number of spaces counts as blank.
    const QString head = trimmedField(record.HeadSensorNum);
    return head.isEmpty() ? trimmedField(record.SerialNumber) : head;
}

QString intensityLine(const IDChip& record, const QString& date, const QString& time, const IntensityMatrix& m)
{
    QString s = sensorIdentity(record) + IntensitySeparator + date + IntensitySeparator + time;
    // Band-major order: the ten levels of band 1, then of band 2, giving 80 values after identity,
    // date and time.
    for (int j = 1; j <= Bands; ++j)
        for (int i = 1; i <= Levels; ++i)
            s += IntensitySeparator + QString::number(m[size_t(j)][size_t(i)]);
    return s;
}
}
