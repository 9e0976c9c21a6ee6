#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Shown over the main window while a multi-sensor batch runs: which port and
// which step, a bar over the whole batch, and a button that ends the batch
// after the port under way. Closing the window asks the same.
class BatchProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchProgressDialog(QWidget* parent = nullptr);

    void showStep(const QString& step, int permille);
    // The batch began (true) or ended.
    void setRunning(bool running);

signals:
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel* step_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};
