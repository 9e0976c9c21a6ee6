/*
 * Builds a window-modal progress window with a step label, a bar in per mille and a cancel button.
 * A cancel click or a close becomes a single cancelRequested signal per run. setRunning(true)
 * re-enables the button and zeroes the bar, and showStep updates the label and bar while the batch
 * runs.
 */
#include "calibration/BatchProgressDialog.h"
#include "calibration/CalibrationTexts.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

BatchProgressDialog::BatchProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BatchProgress"));
    setWindowTitle(CalibrationText::BatchWindowTitle);
    setWindowModality(Qt::WindowModal);
    step_ = new QLabel(this);
    step_->setObjectName(QStringLiteral("lblBatchStep"));
    // The label is about sixty 'x' characters wide, so changing step texts do not keep resizing
    // the window.
    step_->setMinimumWidth(step_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("batchProgress"));
    bar_->setAccessibleName(tr("Batch progress"));
    bar_->setRange(0, 1000);
    cancel_ = new QPushButton(CalibrationText::CancelBatch, this);
    cancel_->setObjectName(QStringLiteral("cmdCancelBatch"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, &BatchProgressDialog::reject);
}

void BatchProgressDialog::showStep(const QString& step, int permille)
{
    // An empty step keeps the previous text, so a fraction-only update moves just the bar. Values
    // outside 0 to 1000 are clamped.
    if (!step.isEmpty())
        step_->setText(step);
    bar_->setValue(qBound(0, permille, 1000));
}

void BatchProgressDialog::setRunning(bool running)
{
    if (running) {
        cancel_->setText(CalibrationText::CancelBatch);
        cancel_->setEnabled(true);
        bar_->setValue(0);
        show();
        raise();
    } else {
        hide();
    }
}

void BatchProgressDialog::reject()
{
    // The window stays until the batch ends; the batch stops after this port.
    if (!cancel_->isEnabled())
        return;
    // A disabled button marks a cancel that was already sent, so the check above keeps a second
    // click or close from emitting again. The dialog itself is not closed here.
    cancel_->setEnabled(false);
    cancel_->setText(CalibrationText::CancelPending);
    emit cancelRequested();
}
