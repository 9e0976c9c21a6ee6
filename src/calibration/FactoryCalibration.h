#pragma once
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/CalibrationWork.h"
#include "core/Task.h"
#include <QObject>
#include <functional>

class LinkLease;

// The factory calibration table of the record (points of IoR@20, pixel
// position and temperature, each taken from the sensor with a reference
// fluid on it), its .fcal files and the slope adjustment for use at
// elevated IoR. Everything changes only the record; the sensor sees it after
// Save Memory. A handler that reads the sensor or asks the user starts its
// procedure and returns; the procedure goes on while the window runs.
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
    // One point from the sensor of the record's port, holding the link for
    // the reading; true when it was added. A full table is also said in a
    // message box, with the link given back.
    Task<bool> AddFactoryCalSub();
    // The same under the caller's hold on the link (a batch; the caller
    // keeps `lease` until this ends): a full table is only logged.
    Task<bool> AddFactoryCalSub(const LinkLease& lease);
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
    static constexpr double IoRLow = CalTable::FactoryIoRLow;
    static constexpr double IoRHigh = CalTable::FactoryIoRHigh;

signals:
    void changed();

private:
    enum class PointTaken { Added, NotAdded, TableFull };
    Task<PointTaken> addPointWith(const LinkLease& lease);
    void listClick(Column column, int row);
    void listDblClick(Column column);
    Task<> listDblClickSub(Column column);
    Task<> LoadFCalSub();
    Task<> SaveFCalSub();
    Task<> GetNewSlopeOffsetSub();
    void refreshRows();
    QString dir_;
    Fields fields_;
    CalTable::FactoryRows rows_;
    int selected_ = -1;
    std::function<void()> rezeroReset_;
};
