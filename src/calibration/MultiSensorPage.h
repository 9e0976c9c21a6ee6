#pragma once
#include "calibration/BatchProgressDialog.h"
#include <QPointer>
#include <QWidget>


class CalibrationSubsystem;
class QLineEdit;
class QPushButton;

// Page "Multiple Sensors" of the calibration tab strip: the batch rezero
// (Frame22) and the batch factory point (SuperCalFactory). While a batch
// runs its progress window is shown over the main window.
class MultiSensorPage : public QWidget {
    Q_OBJECT
public:
    explicit MultiSensorPage(CalibrationSubsystem& logic, QWidget* parent = nullptr);
    ~MultiSensorPage() override;

    void sync();
    BatchProgressDialog* progressWindow() const { return progress_; }

private:
    void batchRunning(bool running);

    CalibrationSubsystem& logic_;
    QPushButton* SuperRezero_ = nullptr;
    QLineEdit* SuperCalIoR_ = nullptr;
    QPushButton* SuperCalAdd_ = nullptr;
    QPointer<BatchProgressDialog> progress_;
    bool cursorSet_ = false;
};
