/*
 * Turns two memory images into readable change lines. decoded() reads each image with the codec
 * under an error reporter whose log goes unread. fieldsOf() renders the scalar fields, texts and
 * short arrays of a record as name/value text in a fixed order, so between() can compare the two
 * lists position by position. The air reference and user blocks are compared element by element
 * and summarized as counts. If either image fails to decode, only the failure lines are returned.
 */
#include "sensor/RecordDifference.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorTexts.h"
#include <QList>
#include <optional>
#include <utility>

namespace {
// The format codes found at byte 2 of an image.
constexpr int Format102 = 102, Format35 = 35, Format30 = 30;

// A clock for the codec's own error log, which nobody reads here: a
// difference that cannot be made is said in the difference itself.
class NoClock : public Clock {
public:
    // Fixed zero ticks and a null time; the log these would stamp is never read.
    qint64 ticks() const override { return 0; }
    QDateTime now() const override { return {}; }
};

std::optional<IDChip> decoded(const ByteBuffer& image)
{
    // Byte 2 of the image names its format; any other code yields no record.
    const int format = image(2);
    if (format != Format102 && format != Format35 && format != Format30)
        return std::nullopt;
    NoClock clock;
    ErrorReporter quiet(QString(), clock);
    IDChip chip;
    ByteBuffer scratch;
    // Format 30 images are decoded with format 35; scratch is discarded after the call.
    if (!IDChipDecode(chip, image, scratch, format == Format102 ? Format102 : Format35, quiet))
        return std::nullopt;
    return chip;
}

using Fields = QList<std::pair<QString, QString>>;

// Counts the nonzero entries from index 1 on, skipping index 0: {x, 0.5, 0, 0.7} gives 2.
template <size_t N> int pointsSet(const std::array<double, N>& a)
{
    int n = 0;
    for (size_t i = 1; i < N; ++i)
        n += a[i] != 0 ? 1 : 0;
    return n;
}

// Every field but the long blocks, by name, as text.
Fields fieldsOf(const IDChip& c)
{
    Fields f;
    auto num = [&](const char* name, double v) { f.append({QString::fromLatin1(name), RecordDifference::number(v)}); };
    auto txt = [&](const char* name, const QString& v) {
        // Texts are trimmed and quoted, so a change in surrounding blanks alone is not shown, and
        // an empty text shows as "".
        f.append({QString::fromLatin1(name), QLatin1Char('"') + v.trimmed() + QLatin1Char('"')});
    };
    // first is 1 for the point arrays, whose index 0 is skipped, and 0 for the coefficient arrays,
    // which use all four entries.
    auto arr = [&](const char* name, const auto& a, int first) {
        for (int i = first; i < int(a.size()); ++i)
            f.append({QStringLiteral("%1[%2]").arg(QString::fromLatin1(name)).arg(i), RecordDifference::number(a[size_t(i)])});
    };
    num("FormatCode", c.FormatCode);
    txt("SerialNumber", c.SerialNumber);
    txt("Comments", c.Comments);
    // The point counts come before the arrays, so a curve's count line precedes its per-point
    // lines.
    f.append({SensorText::HistoryFactoryPoints, QString::number(pointsSet(c.FactoryPP))});
    f.append({SensorText::HistoryChemicalPoints, QString::number(pointsSet(c.ChemIoR20))});
    arr("FactoryPP", c.FactoryPP, 1);
    arr("FactoryIoR", c.FactoryIoR, 1);
    arr("FactoryTemp", c.FactoryTemp, 1);
    arr("ChemConc", c.ChemConc, 1);
    arr("ChemIoR20", c.ChemIoR20, 1);
    arr("FactoryCoeff", c.FactoryCoeff, 0);
    arr("ChemCoeff", c.ChemCoeff, 0);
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
    txt("ChemName", c.ChemName);
    txt("InitDate", c.InitDate);
    txt("InitDate2", c.InitDate2);
    txt("HeadMfgDate", c.HeadMfgDate);
    txt("HeadPartNum", c.HeadPartNum);
    txt("HeadLotNum", c.HeadLotNum);
    txt("HeadSensorNum", c.HeadSensorNum);
    txt("HeadMfgComments", c.HeadMfgComments);
    num("PartInfoFlag", c.PartInfoFlag);
    num("PartInfoValueA", c.PartInfoValueA);
    num("PartInfoValueB", c.PartInfoValueB);
    txt("PartNumber", c.PartNumber);
    num("ReZeroCoeff", c.ReZeroCoeff);
    num("RezeroRef", c.RezeroRef);
    num("TitrationAdjust", c.TitrationAdjust);
    num("TitrationValue", c.TitrationValue);
    num("RollingAverages", c.RollingAverages);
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
    num("LightAdjLeft", c.LightAdjLeft);
    num("LightAdjRight", c.LightAdjRight);
    num("AlgoLeft", c.AlgoLeft);
    num("AlgoRight", c.AlgoRight);
    num("IoRTimeDelay", c.IoRTimeDelay);
    return f;
}

// Counts the positions from 1 on where the two arrays differ; both have the same type and so the
// same size.
template <typename A> int changedValues(const A& a, const A& b)
{
    int n = 0;
    for (size_t i = 1; i < a.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}
}

namespace RecordDifference {

QString number(double value)
{
    // Zero, including -0, is shown as "0".
    if (value == 0)
        return QStringLiteral("0");
    const double a = std::abs(value);
    // Very small or very large magnitudes use 10 significant digits in g form; for example,
    // 0.00001 gives "1e-05".
    if (a < 1e-4 || a >= 1e9)
        return QString::number(value, 'g', 10);
    // Otherwise the number is written with 10 fixed decimals, then trailing zeros and a bare point
    // are removed: 0.00125 becomes "0.0012500000" and then "0.00125", and 3 becomes "3".
    QString s = QString::number(value, 'f', 10);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QStringList between(const ByteBuffer& before, const ByteBuffer& after)
{
    const std::optional<IDChip> a = decoded(before), b = decoded(after);
    if (!a || !b) {
        QStringList lines;
        if (!a)
            lines << SensorText::historyNotDecoded(SensorText::HistoryBefore, before(2));
        if (!b)
            lines << SensorText::historyNotDecoded(SensorText::HistoryAfter, after(2));
        return lines;
    }
    QStringList lines;
    const Fields fa = fieldsOf(*a), fb = fieldsOf(*b);
    // Both lists come from fieldsOf and so share order and length; only the values are compared.
    for (qsizetype i = 0; i < fa.size(); ++i)
        if (fa[i].second != fb[i].second)
            lines << SensorText::historyChange(fa[i].first, fa[i].second, fb[i].second);
    // The long blocks are reported by how many values changed and the block's size, not value by
    // value.
    const int air = changedValues(a->AirRef, b->AirRef), air2 = changedValues(a->AirRef2, b->AirRef2);
    if (air != 0)
        lines << SensorText::historyBlockChange(QStringLiteral("AirRef"), air, IDChip::AirPoints);
    if (air2 != 0)
        lines << SensorText::historyBlockChange(QStringLiteral("AirRef2"), air2, IDChip::AirPoints);
    const int user = changedValues(a->UserBlock, b->UserBlock);
    if (user != 0)
        lines << SensorText::historyBlockChange(QStringLiteral("UserBlock"), user, IDChip::UserBlockSize);
    return lines;
}

}
