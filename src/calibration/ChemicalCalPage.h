#pragma once
#include <QWidget>

class CalibrationSubsystem;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace CalibrationWidgets {
class ListColumns;
}

// Page "Chemical Calibration" of the calibration tab strip: the chemical
// table (frameChemCal, hidden while the sensor shows IoR@20), the titration
// correction and the chemical curve's window.
class ChemicalCalPage : public QWidget {
    Q_OBJECT
public:
    explicit ChemicalCalPage(CalibrationSubsystem& logic, QWidget* parent = nullptr);

    void sync();

private:
    QWidget* buildChemFrame();
    QWidget* buildTitrationFrame();

    CalibrationSubsystem& logic_;
    QLabel* record_ = nullptr;
    QGroupBox* frameChemCal_ = nullptr;
    QLineEdit* ChemName_ = nullptr;
    QListWidget* lstIR20C_ = nullptr;
    QListWidget* lstConc_ = nullptr;
    CalibrationWidgets::ListColumns* lists_ = nullptr;
    QLineEdit* newIR20C_ = nullptr;
    QLineEdit* newConc_ = nullptr;
    QCheckBox* GetFromSensor_ = nullptr;
    QPushButton* AddConcCal_ = nullptr;
    QPushButton* DelConcCal_ = nullptr;
    QPushButton* DelAllConcCal_ = nullptr;
    QPushButton* ChooseNewChem_ = nullptr;
    QPushButton* SaveNewChem_ = nullptr;
    QPushButton* ChemCalCurve_ = nullptr;
    QLineEdit* TitrationValue_ = nullptr;
    QPushButton* TitUpdate_ = nullptr;
    QLineEdit* TitrationAdjust_ = nullptr;
};
