/*
 * Builds the Multiple Sensors page on top of the calibration subsystem's batches and keeps it in
 * step with them. Clicks and typing go straight to CalibrationBatches. The page only reacts to
 * runningChanged, progressed and the subsystem's changed signal, and each of these ends in sync.
 * batchRunning creates the progress window the first time a batch runs and pushes or pops the busy
 * cursor; the destructor undoes whatever of these is still in place.
 */
#include "calibration/MultiSensorPage.h"
#include "calibration/BatchProgressDialog.h"
#include "calibration/BatchProgressDialog.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/CalibrationWidgets.h"
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CalibrationWidgets;
namespace T = CalibrationText;

MultiSensorPage::MultiSensorPage(CalibrationSubsystem& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    CalibrationBatches& b = logic_.batches();

    auto* rezero = named(new QGroupBox(T::SuperRezeroFrame), "Frame22");
    SuperRezero_ = named(new QPushButton(T::SuperRezero), "SuperRezero");
    auto* warning = new QLabel(T::SuperRezeroWarning);
    warning->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    auto* rezeroNote = new QLabel(T::SuperRezeroNote);
    rezeroNote->setWordWrap(true);
    auto* rezeroLayout = new QVBoxLayout(rezero);
    rezeroLayout->addWidget(SuperRezero_, 0, Qt::AlignLeft);
    rezeroLayout->addWidget(warning);
    rezeroLayout->addWidget(rezeroNote);

    auto* cal = named(new QGroupBox(T::SuperCalFrame), "SuperCalFactory");
    SuperCalIoR_ = named(new QLineEdit, "SuperCalIoR", tr("IoR@20 of the reference fluid on all sensors"));
    roomForNumber(SuperCalIoR_);
    auto* iorLabel = new QLabel(T::SuperCalIoRLabel);
    iorLabel->setBuddy(SuperCalIoR_);
    SuperCalAdd_ = named(new QPushButton(T::SuperCalAdd), "SuperCalAdd");
    auto* calNote = new QLabel(T::SuperCalNote);
    calNote->setWordWrap(true);
    auto* iorRow = new QHBoxLayout;
    iorRow->addWidget(iorLabel);
    iorRow->addWidget(SuperCalIoR_);
    iorRow->addWidget(SuperCalAdd_);
    iorRow->addStretch(1);
    auto* calLayout = new QVBoxLayout(cal);
    calLayout->addLayout(iorRow);
    calLayout->addWidget(calNote);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rezero);
    layout->addWidget(cal);
    layout->addStretch(1);

    // Each edit of the IoR box is passed to the batches; sync then shows the box text from
    // superCalIoR().
    forwardTyping(SuperCalIoR_, [&b](const QString& t) { b.SuperCalIoR_Change(t); });
    connect(SuperRezero_, &QPushButton::clicked, &b, &CalibrationBatches::SuperReZero_Click);
    connect(SuperCalAdd_, &QPushButton::clicked, &b, &CalibrationBatches::SuperCalAdd_Click);
    connect(&b, &CalibrationBatches::runningChanged, this, &MultiSensorPage::batchRunning);
    connect(&b, &CalibrationBatches::progressed, this, [this](const QString& step, int permille) {
        // progress_ stays null until a batch has started once, and becomes null again if the
        // dialog is destroyed, since it is a QPointer.
        if (progress_)
            progress_->showStep(step, permille);
    });
    connect(&logic_, &CalibrationSubsystem::changed, this, &MultiSensorPage::sync);
    sync();
}

MultiSensorPage::~MultiSensorPage()
{
    // A batch still running when the page goes leaves one override cursor pushed; it is popped
    // here so the application cursor is not left busy.
    if (cursorSet_)
        QApplication::restoreOverrideCursor();
    // The dialog's parent is the main window, not this page, so it is deleted here; if the dialog
    // was already destroyed, the QPointer is null and the delete does nothing.
    delete progress_;
}

void MultiSensorPage::batchRunning(bool running)
{
    if (running && !progress_) {
        // Over the main window: made when first needed, when the page sits in it.
        progress_ = new BatchProgressDialog(window());
        connect(progress_, &BatchProgressDialog::cancelRequested, &logic_.batches(), &CalibrationBatches::cancel);
    }
    // cursorSet_ keeps the set and restore calls paired: two running signals in a row push the
    // busy cursor only once.
    if (running != cursorSet_) {
        if (running)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
        cursorSet_ = running;
    }
    if (progress_)
        progress_->setRunning(running);
    sync();
}

void MultiSensorPage::sync()
{
    const CalibrationBatches& b = logic_.batches();
    showText(SuperCalIoR_, b.superCalIoR());
    // Both batch buttons follow canStart. The IoR box is locked only while a batch runs, so it
    // stays editable when a batch merely can't start.
    SuperRezero_->setEnabled(b.canStart());
    SuperCalAdd_->setEnabled(b.canStart());
    SuperCalIoR_->setEnabled(!b.running());
}
