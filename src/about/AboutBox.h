#pragma once
#include <QDialog>

class ExpertMode;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// frmAbout: the program's name and version, and the expert mode switch.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(ExpertMode& expert, const QString& programName, const QString& version,
             QWidget* parent = nullptr);

    void ExpertButton_Click();

private:
    void showLevel(int level);

    ExpertMode& expert_;
    QLabel* lblExpertMode_;
    QLineEdit* password_;
    QPushButton* expertButton_;
    QTimer* timer1_;
};
