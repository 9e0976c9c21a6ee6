/*
 * Keeps the chemical calibration table of the loaded sensor record: the entry fields shown on the
 * page, the rows built from the chip and the selected row. Page events arrive through the handler
 * methods. Those that wait for a dialog or for the link run as named coroutines through the
 * procedures service and check canEdit again after each wait, because the record can change in the
 * meantime. Each edit updates the chip, rebuilds rows_, logs the change and calls markChanged;
 * changed is then emitted so the page redraws. selected_ indexes rows_, and rows_.slotOfRow maps a
 * row to the chip's slot.
 */
#include "calibration/ChemicalCalibration.h"
#include "calibration/CalibrationFiles.h"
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
#include "sensor/IDChip.h"
#include "sensor/IDChipLayout.h"
#include "sensor/RecordText.h"
#include "sensor/SensorState.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {
const TableFileDialogs::Kind& chemFiles(bool save)
{
    // The kinds are static so the returned reference stays valid; Save and Load differ only in
    // their dialog title.
    static const TableFileDialogs::Kind Save{CalibrationText::SaveChemTitle, CalibrationText::ChemExtension,
                                             CalibrationText::ChemFilter};
    static const TableFileDialogs::Kind Load{CalibrationText::ChooseChemTitle, CalibrationText::ChemExtension,
                                             CalibrationText::ChemFilter};
    return save ? Save : Load;
}

const CalibrationText::RowEdit& rowEdit(ChemicalCalibration::Column column)
{
    // Picks the prompts, titles and procedure names for either the IoR or the concentration
    // column.
    return column == ChemicalCalibration::Column::IoR ? CalibrationText::EditChemIoR : CalibrationText::EditChemConc;
}
}

ChemicalCalibration::ChemicalCalibration(const CalibrationParts& parts, QObject* parent)
    : QObject(parent), CalibrationWork(parts), dir_(parts.services.program.DataDir)
{
    // Rows are built at construction, so the page's first sync already shows the record's table.
    refreshRows();
}

void ChemicalCalibration::refreshRows()
{
    rows_ = CalTable::chemRows(chip());
    // A selection past the new row count is dropped; for example, with 3 rows a selected_ of 3
    // becomes -1.
    if (selected_ >= int(rows_.slotOfRow.size()))
        selected_ = -1;
}

void ChemicalCalibration::showRecord()
{
    // A newly shown record starts with nothing selected.
    selected_ = -1;
    refreshRows();
    fields_.ChemName = shownText(chip().ChemName);
    emit changed();
}

void ChemicalCalibration::resetTitration()
{
    // The titration offset is zeroed whenever the table is cleared or replaced, and the callback,
    // if one is set, is told about it.
    chip().TitrationAdjust = 0;
    if (titrationReset_)
        titrationReset_();
}

void ChemicalCalibration::AddConcCal_Click()
{
    // Runs as a named procedure because it may wait for a dialog and for the link.
    s_.procedures.start(QStringLiteral("AddConcCal_Click"), AddConcCalSub());
}

Task<> ChemicalCalibration::AddConcCalSub()
{
    try {
        // Any earlier data-bad marker is cleared before the new pair is checked.
        setDataBad(false);
        if (!canEdit())
            co_return;
        // A full table takes no pair: said before the sensor is asked.
        if (CalTable::firstEmptySlot(chip(), CalTable::Kind::Chemical) == 0) {
            log(CalibrationText::tableFullLine(CalibrationText::ChemTableName, IDChip::ChemPoints));
            co_await s_.dialogs.message(CalibrationText::TableFullTitle,
                                        CalibrationText::tableFull(CalibrationText::ChemTableName, IDChip::ChemPoints),
                                        MsgButtons::Ok, MsgIcon::Warning);
            co_return;
        }
        if (fields_.GetFromSensor) {
            if (!canRead())
                co_return;
            // Waits for exclusive use of the link; a lease that is not held means no reading is
            // taken.
            LinkLease lease = co_await s_.linkControl.take();
            // Asked again: the record may have changed while the link was awaited.
            if (!lease.held() || !canRead())
                co_return;
            const Answer<double> r = co_await s_.protocol.iorReading(recordPort());
            // A failed or non-finite reading puts the error text into the IoR box and adds
            // nothing.
            if (!r || !std::isfinite(*r)) {
                fields_.newIR20C = CalibrationText::CommError;
                emit changed();
                co_return;
            }
            // The reading replaces any typed IoR and then goes through the same checks as a typed
            // value.
            fields_.newIR20C = CalTable::plainNumber(*r);
        }
        // The concentration is checked before the IoR, so only the concentration's problem shows
        // when both are bad.
        const std::optional<double> conc = parseTypedNumber(fields_.newConc);
        if (!conc) {
            // Text that does not parse shows the data-bad marker, while a number out of range
            // replaces the box's text with the rejected text.
            setDataBad(true);
            emit changed();
            co_return;
        }
        if (!concAccepted(*conc)) {
            fields_.newConc = CalibrationText::Rejected;
            emit changed();
            co_return;
        }
        const std::optional<double> r = parseTypedNumber(fields_.newIR20C);
        if (!r) {
            setDataBad(true);
            emit changed();
            co_return;
        }
        // Written as a negation so that a NaN is refused as well; both bounds are exclusive.
        if (!(*r > IoRLow && *r < IoRHigh)) {
            fields_.newIR20C = CalibrationText::Rejected;
            emit changed();
            co_return;
        }
        // The new pair's slot is mapped back to its row, so the added point becomes the selected
        // row.
        const int slot = CalTable::addChemPoint(chip(), *r, *conc);
        refreshRows();
        for (size_t k = 0; k < rows_.slotOfRow.size(); ++k)
            if (rows_.slotOfRow[k] == slot)
                selected_ = int(k);
        log(CalibrationText::AddedChemPoint);
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("AddConcCal_Click"), e, CalibrationText::NonNumeric);
    }
    // Every path that reaches the end emits changed, including after a reported exception.
    emit changed();
}

void ChemicalCalibration::DeleteConcCal_Click()
{
    try {
        // Needs a valid selection; the row is turned into a chip slot through slotOfRow before the
        // point is removed.
        if (!canEdit() || selected_ < 0 || selected_ >= int(rows_.slotOfRow.size()))
            return;
        CalTable::removePoint(chip(), CalTable::Kind::Chemical, rows_.slotOfRow[size_t(selected_)]);
        // The selection is cleared because the removed row's index would now name a different
        // pair.
        selected_ = -1;
        refreshRows();
        log(CalibrationText::RemovedChemPoint);
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("DeleteConcCal_Click"), e);
    }
    emit changed();
}

void ChemicalCalibration::DeleteAllConcCal_Click()
{
    try {
        if (!canEdit())
            return;
        CalTable::clearPoints(chip(), CalTable::Kind::Chemical);
        // Removing all points also zeroes the titration offset.
        resetTitration();
        selected_ = -1;
        refreshRows();
        log(CalibrationText::RemovedAllChemPoints);
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("DeleteAllConcCal_Click"), e);
    }
    emit changed();
}

void ChemicalCalibration::ChooseNewChem_Click()
{
    s_.procedures.start(QStringLiteral("ChooseNewChem_Click"), ChooseNewChemSub());
}

Task<> ChemicalCalibration::ChooseNewChemSub()
{
    try {
        if (!canEdit())
            co_return;
        const TableFileDialogs::Choice chosen =
            co_await TableFileDialogs::askOpenPath(s_.dialogs, chemFiles(false), dir_);
        // dir_ takes the folder the dialog reports even before the cancel check.
        dir_ = chosen.dir;
        // The record may have changed while the dialog was open.
        if (chosen.path.isEmpty() || !canEdit())
            co_return;
        const QString& path = chosen.path;
        QByteArray text;
        QString why;
        std::optional<CalFiles::ChemTable> table;
        // The name is checked first, then the file is read, then parsed; any failure leaves table
        // empty, and why may hold the reason.
        if (CalFiles::isChemFileName(path) && CalFiles::readFile(path, text, why))
            table = CalFiles::parseChem(text, why);
        if (!table) {
            log(CalibrationText::InvalidChemFile);
            if (!why.isEmpty())
                log(CalibrationText::fileRefused(QFileInfo(path).fileName(), why));
            co_return;
        }
        // The whole file was read and checked: now it replaces the table.
        IDChip& c = chip();
        // The name is cut to the chip field's length; the IoR and concentration arrays are
        // replaced whole.
        c.ChemName = table->name.left(IDChipLayout::LenChemName);
        c.ChemIoR20 = table->ior;
        c.ChemConc = table->conc;
        log(CalibrationText::LoadedChemTable);
        markChanged();
        // showRecord comes last: it clears the selection, rebuilds the rows, reloads the name
        // field and emits changed.
        resetTitration();
        showRecord();
    } catch (const std::exception& e) {
        report(QStringLiteral("ChooseNewChem_Click"), e);
    }
    emit changed();
}

void ChemicalCalibration::SaveNewChem_Click()
{
    s_.procedures.start(QStringLiteral("SaveNewChem_Click"), SaveNewChemSub());
}

Task<> ChemicalCalibration::SaveNewChemSub()
{
    try {
        const TableFileDialogs::Choice chosen =
            co_await TableFileDialogs::askSavePath(s_.dialogs, chemFiles(true), dir_, crlf());
        dir_ = chosen.dir;
        if (chosen.path.isEmpty())
            co_return;
        const QString& path = chosen.path;
        QString error;
        if (!CalFiles::writeFile(path, CalFiles::formatChem(chip()), error)) {
            // A write failure goes to the error reporter with the native path as extra text, not
            // to the memory log.
            s_.errors.report(QStringLiteral("SaveNewChem_Click"), error, QDir::toNativeSeparators(path));
            co_return;
        }
        log(CalibrationText::savedFile(QFileInfo(path).fileName()));
    } catch (const std::exception& e) {
        report(QStringLiteral("SaveNewChem_Click"), e);
    }
}

void ChemicalCalibration::ChemName_Change(const QString& text)
{
    try {
        fields_.ChemName = text;
        // fields_ keeps the typed text even when the record cannot take it; retyping the current
        // name does not mark the record changed.
        if (!canEdit() || text == chip().ChemName)
            return;
        // Cutting the text keeps the chip's name within LenChemName whatever the text's length.
        chip().ChemName = text.left(IDChipLayout::LenChemName);
        markChanged();
    } catch (const std::exception& e) {
        report(QStringLiteral("ChemName_Change"), e);
    }
}

void ChemicalCalibration::GetFromSensor_Click(bool ticked)
{
    try {
        // Only the field changes here; AddConcCal reads it when Add is pressed.
        fields_.GetFromSensor = ticked;
    } catch (const std::exception& e) {
        report(QStringLiteral("GetFromSensor_Click"), e);
    }
    emit changed();
}

void ChemicalCalibration::listClick(Column column, int row)
{
    const CalibrationText::RowEdit& names = rowEdit(column);
    try {
        // Any row outside rows_ deselects; for example, the -1 a cleared list sends becomes no
        // selection.
        selected_ = row >= 0 && row < int(rows_.slotOfRow.size()) ? row : -1;
    } catch (const std::exception& e) {
        report(names.procedureClick, e);
    }
    emit changed();
}

void ChemicalCalibration::listDblClick(Column column)
{
    // Runs as a procedure named after the column, because it waits for the user's answer.
    s_.procedures.start(rowEdit(column).procedureDblClick, listDblClickSub(column));
}

Task<> ChemicalCalibration::listDblClickSub(Column column)
{
    const CalibrationText::RowEdit& edit = rowEdit(column);
    try {
        if (!canEdit() || selected_ < 0 || selected_ >= int(rows_.slotOfRow.size()))
            co_return;
        // The row and its slot are remembered so the table can be checked against them after the
        // dialog closes.
        const int row = selected_;
        const int slotOfRow = rows_.slotOfRow[size_t(row)];
        const size_t slot = size_t(slotOfRow);
        const QStringList& shown = column == Column::IoR ? rows_.ior : rows_.conc;
        // Two line breaks in the program's line ending follow the prompt, and the box starts with
        // the row's shown value.
        const QString answer =
            co_await GetString(s_.dialogs, edit.prompt + crlf() + crlf(), edit.title, shown[row]);
        // The pair edited is the one asked about, in a record that may still
        // be edited.
        if (!canEdit() || selected_ != row || row >= int(rows_.slotOfRow.size())
            || rows_.slotOfRow[size_t(row)] != slotOfRow)
            co_return;
        const std::optional<double> v = parseTypedNumber(answer);
        // An answer that does not parse only shows the data-bad marker and changes nothing.
        if (!v) {
            setDataBad(true);
            emit changed();
            co_return;
        }
        setDataBad(false);
        double& field = column == Column::IoR ? chip().ChemIoR20[slot] : chip().ChemConc[slot];
        // An unchanged value returns without marking the record or redrawing.
        if (*v == field)
            co_return;
        // Values a new pair could not have are refused: an IoR@20 of 0 would
        // empty the slot, a negative concentration does not fit the memory.
        const bool ok = column == Column::IoR ? (*v > IoRLow && *v < IoRHigh) : concAccepted(*v);
        if (!ok) {
            const QString text = column == Column::IoR
                ? CalibrationText::rowEditRange(QStringLiteral("IR@20C"), QStringLiteral("1.0"), QStringLiteral("1.7"))
                : CalibrationText::ConcEditRange;
            co_await s_.dialogs.message(edit.title, text, MsgButtons::Ok, MsgIcon::Warning);
            co_return;
        }
        // field refers straight into the chip's array at that slot, so this assignment writes the
        // record.
        field = *v;
        refreshRows();
        markChanged();
    } catch (const std::exception& e) {
        report(edit.procedureDblClick, e);
    }
    emit changed();
}

void ChemicalCalibration::newIR20C_Change(const QString& text)
{
    // Typing clears the data-bad marker but does not emit changed, so the page is not redrawn
    // under the cursor.
    fields_.newIR20C = text;
    setDataBad(false);
}

void ChemicalCalibration::newConc_Change(const QString& text)
{
    // The concentration is stored as typed and is only parsed and checked when Add is pressed.
    fields_.newConc = text;
    setDataBad(false);
}
