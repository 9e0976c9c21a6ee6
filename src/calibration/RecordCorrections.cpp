/*
 * Keeps the correction boxes and the record's rezero and titration fields in step. Typing goes
 * through bind into the record, and each button either fills a box locally or starts a procedure
 * that reads the sensor. A reading procedure takes the link and checks again that the record may
 * be read. It then writes either CommError text into the box or a new value into the record,
 * marking it changed. Paths that run to the end emit changed so the page redraws from fields().
 */
#include "calibration/RecordCorrections.h"
#include "calibration/Corrections.h"
#include "core/ErrorReporter.h"
#include "core/NumericInput.h"
#include "core/Procedures.h"
#include "core/RuntimeErrors.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"

RecordCorrections::RecordCorrections(const CalibrationParts& parts, QObject* parent)
    : QObject(parent), CalibrationWork(parts)
{
    showRecord();
}

void RecordCorrections::showRecord()
{
    const IDChip& c = chip();
    fields_.RezeroRefTxt = PrettyFormat(c.RezeroRef, RezeroRefDigits, 0);
    fields_.ReZeroCoeff = PrettyFormat(c.ReZeroCoeff, RezeroDigits, 0);
    fields_.TitrationValue = PrettyFormat(c.TitrationValue, TitrationDigits, 0);
    fields_.TitrationAdjust = PrettyFormat(c.TitrationAdjust, TitrationDigits, 0);
    emit changed();
}

void RecordCorrections::showRezeroReset()
{
    // Only the box text is set; the record's ReZeroCoeff is not touched here.
    fields_.ReZeroCoeff = QStringLiteral("0");
    emit changed();
}

void RecordCorrections::showTitrationReset()
{
    fields_.TitrationAdjust = QStringLiteral("0");
    emit changed();
}

void RecordCorrections::bind(QString& box, const QString& text, double& field)
{
    // The box keeps what was typed even when the record can't be edited or the text is not a
    // number, so the user's text is never overwritten.
    box = text;
    if (!canEdit())
        return;
    const std::optional<double> v = parseTypedNumber(text);
    setDataBad(!v);
    // A number equal to the field, such as 1.3330 after 1.333, changes nothing and does not mark
    // the record changed.
    if (v && *v != field) {
        field = *v;
        markChanged();
    }
}

void RecordCorrections::RezeroRefTxt_Change(const QString& text) { bind(fields_.RezeroRefTxt, text, chip().RezeroRef); }

void RecordCorrections::ReZeroCoeff_Change(const QString& text) { bind(fields_.ReZeroCoeff, text, chip().ReZeroCoeff); }

void RecordCorrections::TitrationValue_Change(const QString& text)
{
    bind(fields_.TitrationValue, text, chip().TitrationValue);
}

void RecordCorrections::TitrationAdjust_Change(const QString& text)
{
    bind(fields_.TitrationAdjust, text, chip().TitrationAdjust);
}

void RecordCorrections::DIWaterRef_Click()
{
    try {
        if (!canEdit())
            return;
        // The DI water reference takes the same path as typing, so the record holds the value as
        // formatted to RezeroRefDigits digits.
        const QString text = PrettyFormat(Corrections::DIWater, RezeroRefDigits, 0);
        RezeroRefTxt_Change(text);
    } catch (const std::exception& e) {
        report(QStringLiteral("DIWaterRef_Click"), e);
    }
    emit changed();
}

void RecordCorrections::GetRef_Click()
{
    s_.procedures.start(QStringLiteral("GetRef_Click"), GetRefSub());
}

Task<> RecordCorrections::GetRefSub()
{
    try {
        if (!canRead())
            co_return;
        LinkLease lease = co_await s_.linkControl.take();
        // Asked again: the record may have changed while the link was awaited.
        if (!lease.held() || !canRead())
            co_return;
        // While the reading runs, the Get Ref button is off and the box is blank; the button comes
        // back both on the reply and in the catch.
        fields_.getRefEnabled = false;
        fields_.RezeroRefTxt = QStringLiteral(" ");
        emit changed();
        const Answer<double> r = co_await s_.protocol.iorReading(recordPort());
        fields_.getRefEnabled = true;
        // A failed reading shows CommError and leaves RezeroRef as it was; a good reading goes
        // through the typing path.
        if (!r)
            fields_.RezeroRefTxt = CalibrationText::CommError;
        else
            RezeroRefTxt_Change(PrettyFormat(*r, RezeroRefDigits, 0));
    } catch (const std::exception& e) {
        fields_.getRefEnabled = true;
        report(QStringLiteral("GetRef_Click"), e);
    }
    emit changed();
}

void RecordCorrections::ZeroNow_Click()
{
    s_.procedures.start(QStringLiteral("ZeroNow_Click"), ZeroNowSub());
}

Task<bool> RecordCorrections::ZeroNowSub()
{
    if (!canRead())
        co_return false;
    // The lease stays in this frame until the inner procedure has ended, so the link is held for
    // the whole reading.
    LinkLease lease = co_await s_.linkControl.take();
    co_return co_await ZeroNowSub(lease);
}

Task<bool> RecordCorrections::ZeroNowSub(const LinkLease& lease)
{
    bool done = false;
    try {
        if (!lease.held() || !canRead())
            co_return false;
        const Answer<double> r = co_await s_.protocol.iorReading(recordPort());
        if (!r) {
            fields_.ReZeroCoeff = CalibrationText::CommError;
        } else if (const std::optional<double> offset =
                       Corrections::rezeroOffset(chip().ReZeroCoeffSaved, *r, chip().RezeroRef)) {
            chip().ReZeroCoeff = *offset;
            fields_.ReZeroCoeff = PrettyFormat(*offset, RezeroDigits, 0);
            log(CalibrationText::ReZeroed);
            markChanged();
            done = true;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("ZeroNowSub"), e);
    }
    emit changed();
    co_return done;
}

void RecordCorrections::TitUpdate_Click()
{
    s_.procedures.start(QStringLiteral("TitUpdate_Click"), TitUpdateSub());
}

Task<> RecordCorrections::TitUpdateSub()
{
    try {
        setDataBad(false);
        if (!canRead())
            co_return;
        // The titration value is checked before the link is taken, so a bad entry neither waits
        // for the link nor reads the sensor.
        const std::optional<double> t = parseTypedNumber(fields_.TitrationValue);
        if (!t) {
            setDataBad(true);
            co_return;
        }
        LinkLease lease = co_await s_.linkControl.take();
        if (!lease.held() || !canRead())
            co_return;
        const Answer<double> c = co_await s_.protocol.titrationReading(recordPort());
        if (!c) {
            fields_.TitrationAdjust = CalibrationText::CommError;
        } else if (*c <= NoConcentrationBelow) {
            fields_.TitrationAdjust = CalibrationText::BadReading;
        } else {
            const double a = Corrections::titrationAdjust(chip().TitrationAdjustSaved, *c, *t);
            fields_.TitrationAdjust = PrettyFormat(a, TitrationDigits, 0);
            // The record holds the adjustment as the box shows it.
            const std::optional<double> shown = parseTypedNumber(fields_.TitrationAdjust);
            if (!shown)
                throw RuntimeFailure(RuntimeError::TypeMismatch);
            chip().TitrationAdjust = *shown;
            log(CalibrationText::ChangedTitration);
            markChanged();
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("TitUpdate_Click"), e, CalibrationText::NonNumeric);
    }
    emit changed();
}
