/*
 * Keeps the factory table of the sensor record (IoR@20, pixel position, temperature per slot), its
 * slope factor, and .fcal file load and save. A button handler only starts a coroutine procedure
 * and returns. After each await the procedure checks canEdit or canRead again, because the record
 * may change while a dialog or the link is awaited. The shared state is fields_ (the typed texts),
 * rows_ (display rows, with slotOfRow mapping each row to a chip slot) and selected_ (a row index
 * or -1). Most paths end by emitting changed so the page can sync; exceptions are caught and
 * reported under the procedure's name.
 */
#include "calibration/FactoryCalibration.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/Corrections.h"
#include "calibration/TableFileDialogs.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/NumericInput.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/BoxProtocol.h"
#include "link/Codecs.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include "sensor/SensorState.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {
// A pixel position of exactly 1.0 from the sensor is refused as a factory point.
constexpr double AirPixel = 1.0;   // the pixel position of a sensor that sees no edge
constexpr int SlopeDigits = 5;

// Both descriptions are built once, on the first call, and shared after that.
const TableFileDialogs::Kind& fcalFiles(bool save)
{
    static const TableFileDialogs::Kind Save{CalibrationText::SaveFCalTitle, CalibrationText::FCalExtension,
                                             CalibrationText::FCalFilter};
    static const TableFileDialogs::Kind Load{CalibrationText::LoadFCalTitle, CalibrationText::FCalExtension,
                                             CalibrationText::FCalFilter};
    return save ? Save : Load;
}

void requireFinite(double v)
{
    if (!std::isfinite(v))
        throw RuntimeFailure(RuntimeError::Overflow);
}

// PP selects the pixel-position texts; every other non-IoR column falls through to temperature.
const CalibrationText::RowEdit& rowEdit(FactoryCalibration::Column column)
{
    using Column = FactoryCalibration::Column;
    return column == Column::IoR  ? CalibrationText::EditFactoryIoR
           : column == Column::PP ? CalibrationText::EditFactoryPP
                                  : CalibrationText::EditFactoryTemp;
}
}

FactoryCalibration::FactoryCalibration(const CalibrationParts& parts, QObject* parent)
    : QObject(parent), CalibrationWork(parts), dir_(parts.services.program.DataDir)
{
    // The rows are filled at construction so the page has something to show before any record is
    // shown.
    refreshRows();
}

// The table is rebuilt from the chip, and a selection past the new end is dropped. For example,
// with 5 rows and row 4 selected, a table that shrinks to 4 rows leaves selected_ at -1.
void FactoryCalibration::refreshRows()
{
    rows_ = CalTable::factoryRows(chip());
    if (selected_ >= int(rows_.slotOfRow.size()))
        selected_ = -1;
}

void FactoryCalibration::showRecord()
{
    selected_ = -1;
    refreshRows();
    fields_.txt_SlopeOffset = PrettyFormat(chip().SlopeOffset, SlopeDigits, 0);
    emit changed();
}

void FactoryCalibration::AddFactoryCal_Click()
{
    s_.procedures.start(QStringLiteral("AddFactoryCal_Click"), AddFactoryCalSub());
}

// This variant takes the link itself, and only a full table gets a message box. Added gives true;
// every other outcome gives false.
Task<bool> FactoryCalibration::AddFactoryCalSub()
{
    setDataBad(false);
    if (!canRead())
        co_return false;
    LinkLease lease = co_await s_.linkControl.take();
    const PointTaken taken = co_await addPointWith(lease);
    if (taken != PointTaken::TableFull)
        co_return taken == PointTaken::Added;
    // Said with the link given back: polling goes on while the box is open.
    lease.release();
    co_await s_.dialogs.message(CalibrationText::TableFullTitle,
                                CalibrationText::tableFull(CalibrationText::FactoryTableName, IDChip::FactoryPoints),
                                MsgButtons::Ok, MsgIcon::Warning);
    co_return false;
}

// This variant runs on a link the caller already holds. A full table gives false with only the log
// line from addPointWith.
Task<bool> FactoryCalibration::AddFactoryCalSub(const LinkLease& lease)
{
    setDataBad(false);
    co_return co_await addPointWith(lease) == PointTaken::Added;
}

// The checks run cheapest first: link and record, typed IoR, range, free slot, and only then the
// sensor. Early returns inside the try skip the final changed signal, except on a communication
// error, which signals by itself.
Task<FactoryCalibration::PointTaken> FactoryCalibration::addPointWith(const LinkLease& lease)
{
    PointTaken taken = PointTaken::NotAdded;
    try {
        // Asked again: the record may have changed while the link was awaited.
        if (!lease.held() || !canRead())
            co_return PointTaken::NotAdded;
        const std::optional<double> t = parseTypedNumber(fields_.newIRtemp);
        if (!t) {
            // An unparsable IoR only raises the bad-data flag; an out-of-range one only writes a
            // log line.
            setDataBad(true);
            co_return PointTaken::NotAdded;
        }
        if (!(*t > IoRLow && *t < IoRHigh)) {
            log(CalibrationText::factoryOutOfRange());
            co_return PointTaken::NotAdded;
        }
        // A full table takes no point: said before the sensor is asked.
        if (CalTable::firstEmptySlot(chip(), CalTable::Kind::Factory) == 0) {
            log(CalibrationText::tableFullLine(CalibrationText::FactoryTableName, IDChip::FactoryPoints));
            co_return PointTaken::TableFull;
        }
        const int port = recordPort();
        const Answer<std::pair<double, double>> reading = co_await s_.protocol.factoryReading(port);
        if (!reading) {
            fields_.newIRtemp = CalibrationText::CommError;
            emit changed();
            co_return PointTaken::NotAdded;
        }
        const auto [pp, temp] = *reading;
        // A non-finite reading throws Overflow, and the catch below reports it instead of storing
        // it.
        requireFinite(pp);
        requireFinite(temp);
        if (pp == AirPixel) {
            log(CalibrationText::BadFactoryPoint);
            co_return PointTaken::NotAdded;
        }
        // A point the sensor memory could not keep as it is.
        if (const QString problem = CalTable::factoryPointProblem(*t, pp, temp); !problem.isEmpty()) {
            log(CalibrationText::factoryPointNotAdded(problem));
            co_return PointTaken::NotAdded;
        }
        const int slot = CalTable::addFactoryPoint(chip(), *t, pp, temp);
        refreshRows();
        // The new point's row is selected. If its slot is not found among the rows, the last row
        // is selected instead.
        selected_ = int(rows_.slotOfRow.size()) - 1;
        for (size_t r = 0; r < rows_.slotOfRow.size(); ++r)
            if (rows_.slotOfRow[r] == slot)
                selected_ = int(r);
        log(CalibrationText::AddedFactoryPoint);
        markChanged();
        taken = PointTaken::Added;
    } catch (const std::exception& e) {
        report(QStringLiteral("AddFactoryCalSub"), e);
    }
    emit changed();
    co_return taken;
}

void FactoryCalibration::DelFactoryCal_Click()
{
    try {
        // The check keeps slotOfRow from being indexed outside its size when nothing is selected
        // or the row list has shrunk.
        if (!canEdit() || selected_ < 0 || selected_ >= int(rows_.slotOfRow.size()))
            return;
        CalTable::removePoint(chip(), CalTable::Kind::Factory, rows_.slotOfRow[size_t(selected_)]);
        selected_ = -1;
        refreshRows();
        log(CalibrationText::RemovedFactoryPoint);
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("DelFactoryCal_Click"), e);
    }
    emit changed();
}

void FactoryCalibration::DeleteAllFactoryCal_Click()
{
    try {
        if (!canEdit())
            return;
        CalTable::clearPoints(chip(), CalTable::Kind::Factory);
        // Clearing the table also zeroes the rezero offset and sets the slope factor back to 1.0.
        // rezeroReset_ lets the corrections side update the offset it shows.
        chip().ReZeroCoeff = 0;
        if (rezeroReset_)
            rezeroReset_();
        chip().SlopeOffset = 1.0;
        fields_.txt_SlopeOffset = CalibrationText::SlopeOffsetDefault;
        selected_ = -1;
        refreshRows();
        log(CalibrationText::RemovedAllFactoryPoints);
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("DeleteAllFactoryCal_Click"), e);
    }
    emit changed();
}

void FactoryCalibration::listClick(Column column, int row)
{
    const CalibrationText::RowEdit& names = rowEdit(column);
    try {
        // Any row outside the current rows becomes -1, for example the -1 a list reports when
        // nothing in it is selected.
        selected_ = row >= 0 && row < int(rows_.slotOfRow.size()) ? row : -1;
    } catch (const std::exception& e) {
        report(names.procedureClick, e);
    }
    emit changed();
}

void FactoryCalibration::listDblClick(Column column)
{
    s_.procedures.start(rowEdit(column).procedureDblClick, listDblClickSub(column));
}

Task<> FactoryCalibration::listDblClickSub(Column column)
{
    const CalibrationText::RowEdit& edit = rowEdit(column);
    try {
        if (!canEdit() || selected_ < 0 || selected_ >= int(rows_.slotOfRow.size()))
            co_return;
        // The row and its slot are noted before the dialog, so the check after it can tell whether
        // the same point is still selected.
        const int row = selected_;
        const int slotOfRow = rows_.slotOfRow[size_t(row)];
        const size_t slot = size_t(slotOfRow);
        const QStringList& shown = column == Column::IoR ? rows_.ior : column == Column::PP ? rows_.pp : rows_.temp;
        // The dialog opens with the value the list shows, so accepting it unchanged leads to the
        // equal-value return below.
        const QString answer =
            co_await GetString(s_.dialogs, edit.prompt + crlf() + crlf(), edit.title, shown[row]);
        // The point edited is the one asked about, in a record that may
        // still be edited.
        if (!canEdit() || selected_ != row || row >= int(rows_.slotOfRow.size())
            || rows_.slotOfRow[size_t(row)] != slotOfRow)
            co_return;
        const std::optional<double> v = parseTypedNumber(answer);
        if (!v) {
            setDataBad(true);
            emit changed();
            co_return;
        }
        setDataBad(false);
        // This is a reference into the chip array, and it is written only after every check below
        // has passed.
        double& field = column == Column::IoR  ? chip().FactoryIoR[slot]
                        : column == Column::PP ? chip().FactoryPP[slot]
                                               : chip().FactoryTemp[slot];
        // An unchanged value returns without markChanged and without the final changed signal.
        if (*v == field)
            co_return;
        // A pixel position of 0 would empty the slot in the memory, and a
        // value outside what its bytes hold cannot be written.
        if (column != Column::IoR) {
            const QString problem = column == Column::PP ? CalTable::ppProblem(*v) : CalTable::tempProblem(*v);
            if (!problem.isEmpty()) {
                co_await s_.dialogs.message(edit.title, CalibrationText::pointUnchanged(problem), MsgButtons::Ok,
                                            MsgIcon::Warning);
                co_return;
            }
        }
        // An IoR outside the reference range would empty the slot (0) or
        // spoil the curve: the point keeps its value.
        if (column == Column::IoR && !(*v > IoRLow && *v < IoRHigh)) {
            co_await s_.dialogs.message(edit.title,
                                        CalibrationText::rowEditRange(QStringLiteral("IR@temp"), QStringLiteral("1.0"),
                                                                      QStringLiteral("1.6")),
                                        MsgButtons::Ok, MsgIcon::Warning);
            co_return;
        }
        field = *v;
        refreshRows();
        markChanged();
    } catch (const std::exception& e) {
        report(edit.procedureDblClick, e);
    }
    emit changed();
}

void FactoryCalibration::LoadFCal_Click()
{
    s_.procedures.start(QStringLiteral("LoadFCal_Click"), LoadFCalSub());
}

Task<> FactoryCalibration::LoadFCalSub()
{
    try {
        if (!canEdit())
            co_return;
        const TableFileDialogs::Choice chosen = co_await TableFileDialogs::askOpenPath(s_.dialogs, fcalFiles(false), dir_);
        // The folder is remembered even when the dialog is cancelled.
        dir_ = chosen.dir;
        // The record may have changed while the dialog was open.
        if (chosen.path.isEmpty() || !canEdit())
            co_return;
        const QString& path = chosen.path;
        const QString name = QFileInfo(path).fileName();
        QByteArray text;
        QString why;
        std::optional<CalFiles::FactoryTable> table;
        // A read or parse failure leaves the reason in why and table empty, and the record is left
        // untouched.
        if (CalFiles::readFile(path, text, why))
            table = CalFiles::parseFCal(text, why);
        if (!table) {
            s_.errors.report(QStringLiteral("LoadFCal_Click"), RuntimeError::TypeMismatch,
                             why + QStringLiteral(": ") + QDir::toNativeSeparators(path));
            log(CalibrationText::fileRefused(name, why));
            co_return;
        }
        // The whole file was read and checked: now it replaces the table.
        IDChip& c = chip();
        // A loaded table resets the rezero offset but leaves the slope factor as it is.
        c.ReZeroCoeff = 0;
        if (rezeroReset_)
            rezeroReset_();
        c.FactoryIoR = table->ior;
        c.FactoryPP = table->pp;
        c.FactoryTemp = table->temp;
        selected_ = -1;
        refreshRows();
        log(CalibrationText::loadedFCal(name));
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("LoadFCal_Click"), e);
    }
    emit changed();
}

void FactoryCalibration::SaveFCal_Click()
{
    s_.procedures.start(QStringLiteral("SaveFCal_Click"), SaveFCalSub());
}

// Saving changes nothing in the record, so there is no canEdit check, no markChanged and no
// changed signal.
Task<> FactoryCalibration::SaveFCalSub()
{
    try {
        const TableFileDialogs::Choice chosen =
            co_await TableFileDialogs::askSavePath(s_.dialogs, fcalFiles(true), dir_, crlf());
        dir_ = chosen.dir;
        if (chosen.path.isEmpty())
            co_return;
        const QString& path = chosen.path;
        QString error;
        if (!CalFiles::writeFile(path, CalFiles::formatFCal(chip()), error)) {
            s_.errors.report(QStringLiteral("SaveFCal_Click"), error, QDir::toNativeSeparators(path));
            co_return;
        }
        log(CalibrationText::savedFile(QFileInfo(path).fileName()));
    } catch (const std::exception& e) {
        report(QStringLiteral("SaveFCal_Click"), e);
    }
}

void FactoryCalibration::btn_GetNewSlopeOffset_Click()
{
    s_.procedures.start(QStringLiteral("btn_GetNewSlopeOffset_Click"), GetNewSlopeOffsetSub());
}

Task<> FactoryCalibration::GetNewSlopeOffsetSub()
{
    try {
        setDataBad(false);
        if (!canRead())
            co_return;
        // The expected value is checked before the link is taken, so a bad entry never waits for
        // the link.
        const std::optional<double> e = parseTypedNumber(fields_.txt_ExpectedIoR);
        if (!e) {
            setDataBad(true);
            co_return;
        }
        LinkLease lease = co_await s_.linkControl.take();
        if (!lease.held() || !canRead())
            co_return;
        const Answer<double> m = co_await s_.protocol.slopeReading(recordPort());
        if (!m) {
            fields_.txt_SlopeOffset = CalibrationText::CommError;
        } else {
            // For example, expected 1.40 and reading 1.38 give (1.40 - 1.333) / (1.38 - 1.333) =
            // 0.067 / 0.047, about 1.4255.
            const Corrections::Slope slope = Corrections::slopeFactor(*e, *m);
            switch (slope.kind) {
            // An air reading leaves both the record and the shown factor as they were.
            case Corrections::Slope::Kind::InAir: break;
            case Corrections::Slope::Kind::Unusable:
                fields_.txt_SlopeOffset = CalibrationText::BadReading;
                log(CalibrationText::slopeRefused(PrettyFormat(*m, 7, 0)));
                break;
            case Corrections::Slope::Kind::Changed:
                chip().SlopeOffset = slope.factor;
                fields_.txt_SlopeOffset = PrettyFormat(slope.factor, SlopeDigits, 0);
                log(CalibrationText::AdjustedSlope);
                markChanged();
                break;
            }
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("btn_GetNewSlopeOffset"), e);
    }
    emit changed();
}

// Typing in any box clears the bad-data flag that a failed parse raised.
void FactoryCalibration::newIRtemp_Change(const QString& text)
{
    fields_.newIRtemp = text;
    setDataBad(false);
}

void FactoryCalibration::txt_ExpectedIoR_Change(const QString& text)
{
    fields_.txt_ExpectedIoR = text;
    setDataBad(false);
}

void FactoryCalibration::txt_SlopeOffset_Change(const QString& text)
{
    fields_.txt_SlopeOffset = text;
    // The text is always kept, but the record takes it only when it may be edited and the parsed
    // value differs. Unparsable text raises the flag and leaves the record's factor as it was.
    if (!canEdit())
        return;
    const std::optional<double> v = parseTypedNumber(text);
    setDataBad(!v);
    if (v && *v != chip().SlopeOffset) {
        chip().SlopeOffset = *v;
        markChanged();
    }
}
