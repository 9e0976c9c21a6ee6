#pragma once
#include "core/Task.h"
#include <QDialog>
#include <functional>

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
    // Asked before a press that turns expert mode off: false keeps the level
    // (the user stays where they are).
    void setTurnOffCheck(std::function<Task<bool>()> check) { turnOffCheck_ = std::move(check); }

private:
    Task<> ExpertButtonSub(QString typed);
    void apply(QString typed);
    void showLevel(int level);
    // What the last press with a code that opens no level came to (empty: nothing said).
    void showCodeResult(const QString& text);

    ExpertMode& expert_;
    QLabel* lblExpertMode_;
    QLabel* lblCodeResult_;
    QLineEdit* password_;
    QPushButton* expertButton_;
    QTimer* timer1_;
    std::function<Task<bool>()> turnOffCheck_;
    Task<> pressed_;   // the press waiting for the check
};
