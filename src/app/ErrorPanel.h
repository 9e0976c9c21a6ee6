#pragma once
#include <QGroupBox>

class ErrorReporter;
class QPlainTextEdit;

// ErrorReport: the error log panel of the main window (txt_Error with the
// buttons HideError and ErrorClipboard). Hidden until the first failure.
class ErrorPanel : public QGroupBox {
    Q_OBJECT
public:
    ErrorPanel(ErrorReporter& reporter, QWidget* parent = nullptr);

    void HideError_Click();
    void ErrorClipboard_Click();

signals:
    // The panel has just been shown for a new failure.
    void shownForFailure();

private:
    void showLog(const QString& log);

    ErrorReporter& reporter_;
    QPlainTextEdit* txtError_;
    bool updating_ = false;
};
