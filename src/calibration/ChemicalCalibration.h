#pragma once
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "calibration/CalibrationWork.h"
#include "core/Task.h"
#include <QObject>
#include <functional>

// The chemical calibration of the record: the chemical's name and up to ten
// pairs of IoR@20 and concentration, typed or with the IoR@20 read from the
// sensor, kept in .chem files to reuse on other sensors. A handler that reads
// the sensor or asks the user starts its procedure and returns; the
// procedure goes on while the window runs.
class ChemicalCalibration : public QObject, public CalibrationWork {
    Q_OBJECT
public:
    struct Fields {
        QString ChemName = CalibrationText::ChemNameDefault;
        QString newIR20C = CalibrationText::NewIR20CDefault;
        QString newConc = CalibrationText::NewConcDefault;
        bool GetFromSensor = false;
    };
    enum class Column { IoR, Conc };

    explicit ChemicalCalibration(const CalibrationParts& parts, QObject* parent = nullptr);

    const Fields& fields() const { return fields_; }
    const CalTable::ChemRows& rows() const { return rows_; }
    int selectedRow() const { return selected_; }
    bool deleteEnabled() const { return canEdit() && !rows_.slotOfRow.empty(); }
    // newIR20C takes typing unless the IoR@20 comes from the sensor.
    bool newIR20CTyped() const { return !fields_.GetFromSensor; }

    void AddConcCal_Click();
    void DeleteConcCal_Click();
    void DeleteAllConcCal_Click();
    void ChooseNewChem_Click();
    void SaveNewChem_Click();
    void ChemName_Change(const QString& text);
    void GetFromSensor_Click(bool ticked);
    void lstIR20C_Click(int row) { listClick(Column::IoR, row); }
    void lstConc_Click(int row) { listClick(Column::Conc, row); }
    void lstIR20C_DblClick() { listDblClick(Column::IoR); }
    void lstConc_DblClick() { listDblClick(Column::Conc); }
    void newIR20C_Change(const QString& text);
    void newConc_Change(const QString& text);

    // The name and the lists as the record holds them.
    void showRecord();
    // Called when the titration adjustment is reset here: its box shows "0".
    void setTitrationReset(std::function<void()> reset) { titrationReset_ = std::move(reset); }

    // Bounds of a pair (exclusive, except that the memory holds no negative
    // concentration).
    static constexpr double IoRLow = CalTable::ChemIoRLow;
    static constexpr double IoRHigh = CalTable::ChemIoRHigh;
    static constexpr double ConcLow = CalTable::ConcLow;
    static constexpr double ConcHigh = CalTable::ConcHigh;
    static bool concAccepted(double conc) { return CalTable::concAccepted(conc); }

signals:
    void changed();

private:
    Task<> AddConcCalSub();
    Task<> ChooseNewChemSub();
    Task<> SaveNewChemSub();
    void listClick(Column column, int row);
    void listDblClick(Column column);
    Task<> listDblClickSub(Column column);
    void refreshRows();
    void resetTitration();

    QString dir_;
    Fields fields_;
    CalTable::ChemRows rows_;
    int selected_ = -1;
    std::function<void()> titrationReset_;
};
