#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class WindowPublishing;

// Options > Publish to MQTT...: the broker, TLS, the credentials file, the
// box id and the queue; OK applies them (or says why it cannot) and keeps
// them in the settings.
class PublishDialog : public QDialog {
    Q_OBJECT
public:
    PublishDialog(WindowPublishing& publishing, QWidget* parent = nullptr);

    // OK: applies the fields; closes only when they could be applied.
    void accept() override;

private:
    void showSetting();
    void enableFields();

    WindowPublishing& publishing_;
    QCheckBox* enabled_ = nullptr;
    QLineEdit* broker_ = nullptr;
    QLineEdit* boxId_ = nullptr;
    QLineEdit* caFile_ = nullptr;
    QLineEdit* authFile_ = nullptr;
    QSpinBox* queue_ = nullptr;
    QLabel* problem_ = nullptr;
};
