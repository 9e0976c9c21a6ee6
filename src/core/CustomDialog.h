#pragma once
#include "core/CustomDialogModes.h"
#include "core/MessageDialog.h"
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWidget;

// The program's own small dialog (see MessageDialog for the modes).
class CustomDialog : public QDialog, public MessageDialog {
    Q_OBJECT
public:
    explicit CustomDialog(QWidget* parent = nullptr);

    Task<> Display(QString caption, QString message, int mode) override;
    bool DialogAnswer() const override { return answer_; }
    void startTmr() override;
    void stopTmr() override;
    void incLoadBar() override;
    void hideDialog() override;

    // The choices of mode 4 (Option1); the first is selected. Without
    // choices mode 4 shows its message and the check box only.
    void setOptionTexts(const QStringList& texts);
    int selectedOption() const;          // -1 when there are none
    bool ignoreInFuture() const;         // Cb1

    // Stops the timer, hides and zeroes the bar, clears caption and message.
    void resetDialog();

    void Yes_Click();
    void No_Click();
    void OKButton_Click();

private:
    void finish();
    void fitToMode();
    void loadProgressTmr_Timer();

    bool answer_ = false;
    DialogModeLayout layout_;
    QFrame* frame_;
    QLabel* errorLabel_;
    QPushButton* yes_;
    QPushButton* no_;
    QPushButton* ok_;
    QProgressBar* loadBar_;
    QTimer* loadProgressTmr_;
    QWidget* options_;
    QVBoxLayout* optionsLayout_;
    QButtonGroup* optionGroup_;
    QCheckBox* cb1_;
    QLabel* clbl1_;
};
