#pragma once
#include <QWidget>

class CalibrationSubsystem;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace CalibrationWidgets {
class ListColumns;
}

// Page "Factory Calibration" of the calibration tab strip: the factory
// table (Expert_FactoryCal), the slope adjustment (frm_SlopeOffset) and the
// rezero frame "Factory Calibration Offset". Which of them show follows the
// expert level (by their objectNames).
class FactoryCalPage : public QWidget {
    Q_OBJECT
public:
    explicit FactoryCalPage(CalibrationSubsystem& logic, QWidget* parent = nullptr);

    void sync();

private:
    QWidget* buildTableFrame();
    QWidget* buildSlopeFrame();
    QWidget* buildRezeroFrame();

    CalibrationSubsystem& logic_;
    QLabel* record_ = nullptr;
    QListWidget* lstIRFactory_ = nullptr;
    QListWidget* lstPPtemp_ = nullptr;
    QListWidget* lstTemp_ = nullptr;
    CalibrationWidgets::ListColumns* lists_ = nullptr;
    QLineEdit* newIRtemp_ = nullptr;
    QPushButton* AddFactoryCal_ = nullptr;
    QPushButton* DelFactoryCal_ = nullptr;
    QPushButton* DelAllFactoryCal_ = nullptr;
    QPushButton* LoadFCal_ = nullptr;
    QPushButton* SaveFCal_ = nullptr;
    QPushButton* LaunchCalCurve_ = nullptr;
    QLineEdit* txt_ExpectedIoR_ = nullptr;
    QLineEdit* txt_SlopeOffset_ = nullptr;
    QPushButton* btn_GetNewSlopeOffset_ = nullptr;
    QLineEdit* RezeroRefTxt_ = nullptr;
    QPushButton* DIWaterRef_ = nullptr;
    QPushButton* GetRef_ = nullptr;
    QPushButton* RezeroNow_ = nullptr;
    QLineEdit* ReZeroCoeff_ = nullptr;
};
