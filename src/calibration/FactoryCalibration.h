#pragma once
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/CalibrationWork.h"
#include <QObject>
#include <functional>

// The factory calibration table of the record (points of IoR@20, pixel
// position and temperature, each taken from the sensor with a reference
// fluid on it), its .fcal files and the slope adjustment for use at
// elevated IoR. Everything changes only the record; the sensor sees it after
// Save Memory.
class FactoryCalibration : public QObject, public CalibrationWork {
    Q_OBJECT
public:
    // The texts of the page's entry boxes.
    struct Fields {
        QString newIRtemp = CalibrationText::NewIRtempDefault;
        QString txt_ExpectedIoR = CalibrationText::ExpectedIoRDefault;
        QString txt_SlopeOffset = CalibrationText::SlopeOffsetDefault;
    };
    enum class Column { IoR, PP, Temp };

    explicit FactoryCalibration(const CalibrationParts& parts, QObject* parent = nullptr);

    const Fields& fields() const { return fields_; }
    const CalTable::FactoryRows& rows() const { return rows_; }
    // The selected row of the three lists (-1: none).
    int selectedRow() const { return selected_; }
    bool deleteEnabled() const { return canEdit() && !rows_.slotOfRow.empty(); }

    void AddFactoryCal_Click();
    // One point from the sensor of the record's port; true when it was added.
    // `askWhenFull`: a full table is also said in a message box (not in a batch).
    bool AddFactoryCalSub(bool askWhenFull = true);
    void DelFactoryCal_Click();
    void DeleteAllFactoryCal_Click();
    void lstIRFactory_Click(int row) { listClick(Column::IoR, row); }
    void lstPPtemp_Click(int row) { listClick(Column::PP, row); }
    void lstTemp_Click(int row) { listClick(Column::Temp, row); }
    void lstIRFactory_DblClick() { listDblClick(Column::IoR); }
    void lstPPtemp_DblClick() { listDblClick(Column::PP); }
    void lstTemp_DblClick() { listDblClick(Column::Temp); }
    void LoadFCal_Click();
    void SaveFCal_Click();
    void btn_GetNewSlopeOffset_Click();
    void newIRtemp_Change(const QString& text);
    void txt_ExpectedIoR_Change(const QString& text);
    void txt_SlopeOffset_Change(const QString& text);

    // The lists and the slope factor as the record holds them.
    void showRecord();
    // Called when the rezero offset is reset here (all points deleted, a
    // table loaded): the rezero box shows "0".
    void setRezeroReset(std::function<void()> reset) { rezeroReset_ = std::move(reset); }

    // Bounds of the IoR@20 of a reference fluid (exclusive).
    static constexpr double IoRLow = 1.0;
    static constexpr double IoRHigh = 1.6;

signals:
    void changed();

private:
    void listClick(Column column, int row);
    void listDblClick(Column column);
    void refreshRows();
    QString dir_;
    Fields fields_;
    CalTable::FactoryRows rows_;
    int selected_ = -1;
    std::function<void()> rezeroReset_;
};
