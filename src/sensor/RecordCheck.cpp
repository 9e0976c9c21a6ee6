/*
 * Checks a record against what its memory image can hold. A Checker runs one test per form
 * (decimal float, millionths, hundredths, integer, byte, all-zero curve) and records the first
 * problem, or every problem when collect is set. checkForms feeds it each number the image
 * carries, with the tagged entries only when their flag or value is set. recordProblem adds the
 * serial-number, edited-text and optional curve checks; recordProblems gathers all form problems;
 * textProblem tests every text field for control characters.
 */
#include "sensor/RecordCheck.h"
#include "sensor/IDChip.h"
#include "sensor/RecordText.h"
#include "sensor/SensorTexts.h"
#include <QStringList>
#include <cmath>

namespace {

// Ten significant digits, so an out-of-range value shows as, for example, "nan" or "1.5e+70".
QString number(double v) { return QString::number(v, 'g', 10); }

// Names an array element as, for example, "AirRef(3)".
QString indexed(const char* field, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(field)).arg(i); }

// Collects the first problem; later checks are skipped once one is found.
class Checker {
public:
    std::optional<QString> problem;
    bool collect = false;   // go on after the first problem, gathering all
    QStringList all;

    // With collect set, done() stays false, so each check keeps running and all fills with every
    // problem; otherwise every later check returns at once after the first problem.
    bool done() const { return problem && !collect; }
    void found(const QString& text)
    {
        // problem keeps only the first text; every text, the first included, goes into all.
        if (!problem)
            problem = text;
        all << text;
    }

    void decimalFloat(const QString& field, double v)
    {
        if (done())
            return;
        // A NaN or infinity is reported and not compared with the limits, since every comparison
        // with NaN is false.
        if (!std::isfinite(v)) {
            found(field + QStringLiteral(" = ") + number(v) + QStringLiteral(" is not a finite number"));
            return;
        }
        const double a = std::fabs(v);
        // Zero is exempt from the lower bound: 1e-70 and 2e63 fail, while 0 and 1e-64 pass.
        if (a != 0 && (a > RecordLimits::FloatMax || a < RecordLimits::FloatMin))
            found(field + QStringLiteral(" = ") + number(v) + QStringLiteral(" is outside what the memory holds"));
    }
    void millionths(const QString& field, double v)
    {
        if (!done() && !RecordLimits::fitsMillionths(v))
            found(field + QStringLiteral(" = ") + number(v) + QStringLiteral(" is outside 0 .. ")
                  + number(RecordLimits::MillionthsMax));
    }
    void hundredths(const QString& field, double v)
    {
        if (!done() && !RecordLimits::fitsHundredths(v))
            found(field + QStringLiteral(" = ") + number(v) + QStringLiteral(" is outside 0 .. ")
                  + number(RecordLimits::HundredthsMax));
    }
    void integer(const QString& field, long v)
    {
        if (!done() && (v < 0 || v > RecordLimits::IntegerMax))
            found(field + QStringLiteral(" = ") + QString::number(v) + QStringLiteral(" is outside 0 .. ")
                  + QString::number(RecordLimits::IntegerMax));
    }
    void byte(const QString& field, int v)
    {
        if (!done() && (v < 0 || v > RecordLimits::ByteMax))
            found(field + QStringLiteral(" = ") + QString::number(v) + QStringLiteral(" is outside 0 .. 255"));
    }
    void curve(const QString& field, const std::array<double, 4>& c, const QString& what)
    {
        // Only exactly four zero coefficients fail; a single nonzero term passes.
        if (!done() && c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0)
            found(field + QStringLiteral(": the ") + what + QStringLiteral(" curve is all zeros (not calibrated)"));
    }
};

}

bool RecordLimits::fitsMillionths(double v)
{
    // Rounds to the stored millionths count before comparing: 4294.9672954 gives 4294967295 and
    // fits, while 4294.9672956 gives 4294967296 and does not.
    return std::isfinite(v) && v >= 0 && std::nearbyint(v * 1e6) <= MillionthsCount;
}

bool RecordLimits::fitsHundredths(double v)
{
    // Rounded x 100 as it is stored: 655.354 gives 65535 and fits, while 655.356 gives 65536 and
    // does not.
    const double stored = std::nearbyint(v * 100);
    return std::isfinite(v) && stored >= 0 && stored <= IntegerMax;
}

namespace {
// Every number the image carries, inside its form.
void checkForms(Checker& k, const IDChip& c)
{
    // The air reference arrays are checked from index 1 to AirPoints; index 0 is not checked.
    for (int i = 1; i <= IDChip::AirPoints; ++i) {
        k.integer(indexed("AirRef", i), c.AirRef[i]);
        k.integer(indexed("AirRef2", i), c.AirRef2[i]);
    }
    for (int i = 0; i < 4; ++i) {
        k.decimalFloat(indexed("FactoryCoeff", i + 1), c.FactoryCoeff[size_t(i)]);
        k.decimalFloat(indexed("ChemCoeff", i + 1), c.ChemCoeff[size_t(i)]);
    }
    k.decimalFloat(QStringLiteral("FTCC1"), c.FTCC1);
    k.decimalFloat(QStringLiteral("STCC1"), c.STCC1);
    k.decimalFloat(QStringLiteral("AOConcLow"), c.AOConcLow);
    k.decimalFloat(QStringLiteral("AOConcHigh"), c.AOConcHigh);
    k.decimalFloat(QStringLiteral("AOTempLow"), c.AOTempLow);
    k.decimalFloat(QStringLiteral("AOTempHigh"), c.AOTempHigh);

    // The tagged entries, each only where the encoder writes it.
    if (c.PartInfoFlag == 1) {
        k.decimalFloat(QStringLiteral("PartInfoValueA"), c.PartInfoValueA);
        k.decimalFloat(QStringLiteral("PartInfoValueB"), c.PartInfoValueB);
    }
    if (c.ReZeroCoeff != 0)
        k.decimalFloat(QStringLiteral("ReZeroCoeff"), c.ReZeroCoeff);
    if (c.TitrationAdjust != 0)
        k.decimalFloat(QStringLiteral("TitrationAdjust"), c.TitrationAdjust);
    // Either digital output mode being nonzero brings in all eight fields of both outputs.
    if (c.DIOMode19 != 0 || c.DIOMode20 != 0) {
        k.byte(QStringLiteral("DIOMode19"), c.DIOMode19);
        k.byte(QStringLiteral("DoutDelay19"), c.DoutDelay19);
        k.byte(QStringLiteral("DIOMode20"), c.DIOMode20);
        k.byte(QStringLiteral("DoutDelay20"), c.DoutDelay20);
        k.decimalFloat(QStringLiteral("Clow19"), c.Clow19);
        k.decimalFloat(QStringLiteral("Chigh19"), c.Chigh19);
        k.decimalFloat(QStringLiteral("Clow20"), c.Clow20);
        k.decimalFloat(QStringLiteral("Chigh20"), c.Chigh20);
    }
    if (c.MixingMode != 0) {
        k.byte(QStringLiteral("MixingMode"), c.MixingMode);
        k.decimalFloat(QStringLiteral("MixingIoR"), c.MixingIoR);
        k.decimalFloat(QStringLiteral("MixingConc"), c.MixingConc);
    }
    if (c.ShowIoR != 0) {
        k.decimalFloat(QStringLiteral("AOIoRLow"), c.AOIoRLow);
        k.decimalFloat(QStringLiteral("AOIoRHigh"), c.AOIoRHigh);
    }
    k.decimalFloat(QStringLiteral("FTCC2"), c.FTCC2);
    k.decimalFloat(QStringLiteral("FTCC3"), c.FTCC3);
    k.decimalFloat(QStringLiteral("TempOffset"), c.TempOffset);
    k.decimalFloat(QStringLiteral("SlopeOffset"), c.SlopeOffset);
    k.byte(QStringLiteral("LightAdjLeft"), c.LightAdjLeft);
    k.byte(QStringLiteral("LightAdjRight"), c.LightAdjRight);
    k.byte(QStringLiteral("AlgoLeft"), c.AlgoLeft);
    k.byte(QStringLiteral("AlgoRight"), c.AlgoRight);
    k.decimalFloat(QStringLiteral("RezeroRef"), c.RezeroRef);
    k.decimalFloat(QStringLiteral("TitrationValue"), c.TitrationValue);

    for (int i = 1; i <= IDChip::FactoryPoints; ++i) {
        k.millionths(indexed("FactoryPP", i), c.FactoryPP[i]);
        k.hundredths(indexed("FactoryTemp", i), c.FactoryTemp[i]);
        k.millionths(indexed("FactoryIoR", i), c.FactoryIoR[i]);
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        k.millionths(indexed("ChemIoR20", i), c.ChemIoR20[i]);
        k.millionths(indexed("ChemConc", i), c.ChemConc[i]);
    }
}

// Pairs a record text with the field name its problem message uses; the pointer refers into the
// record passed in.
struct TextField {
    const QString* text;
    QString name;
};
}

std::optional<QString> textProblem(const IDChip& c)
{
    namespace G = SensorText::Grid;
    // Covers every text field, head texts included, each tested as padded so that NUL padding ends
    // the scan.
    const TextField fields[] = {
        {&c.SerialNumber, G::SensorNumber},
        {&c.Comments, G::Comments},
        {&c.ChemName, SensorText::ChemNameField},
        {&c.InitDate, SensorText::InitDateField},
        {&c.PartNumber, SensorText::PartNumberField},
        {&c.HeadMfgDate, G::HeadMfgDate},
        {&c.HeadPartNum, G::HeadPartNum},
        {&c.HeadLotNum, G::HeadLotNum},
        {&c.HeadSensorNum, G::HeadSensorNum},
        {&c.HeadMfgComments, G::HeadMfgComments},
    };
    // Returns at the first text with a control character, in the order of the list.
    for (const TextField& f : fields)
        if (holdsControl(*f.text, true))
            return SensorText::unprintableText(f.name);
    return std::nullopt;
}

QStringList recordProblems(const IDChip& c)
{
    // collect makes every check run, so all holds each problem in the order checkForms tests the
    // fields.
    Checker k;
    k.collect = true;
    checkForms(k, c);
    return k.all;
}

std::optional<QString> recordProblem(const IDChip& c, bool curves)
{
    Checker k;
    // A serial that is empty or blank once the NUL padding is removed is refused before anything
    // else.
    if (shownText(c.SerialNumber).isEmpty())
        return QStringLiteral("Sensor Number is empty");
    // The texts the user edits; the head texts come from the sensor itself
    // (a file's are checked when it is read).
    namespace G = SensorText::Grid;
    const TextField edited[] = {
        {&c.SerialNumber, G::SensorNumber}, {&c.Comments, G::Comments}, {&c.ChemName, SensorText::ChemNameField}};
    for (const TextField& f : edited)
        if (holdsControl(*f.text, true))
            return SensorText::unprintableText(f.name);

    checkForms(k, c);

    // Here k.problem is the first form problem, or nothing.
    if (!curves)
        return k.problem;
    k.curve(QStringLiteral("FactoryCoeff"), c.FactoryCoeff, QStringLiteral("factory"));
    // The chemical curve must be nonzero only when ShowIoR is 0; with ShowIoR set, only the
    // factory curve is tested.
    if (c.ShowIoR == 0)
        k.curve(QStringLiteral("ChemCoeff"), c.ChemCoeff, QStringLiteral("chemical"));
    return k.problem;
}
