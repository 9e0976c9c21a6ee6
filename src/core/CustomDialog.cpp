/*
 * Builds one dialog that is reused for every message. Its frame holds a message label, a progress
 * bar, radio choices, an ignore check box and Yes/No/OK buttons, and each Display shows only the
 * controls its mode's layout names. Display sets that layout, the caption and the text, refits the
 * size, and then either waits on a kept DialogWait until the dialog finishes (modal modes) or just
 * shows it and returns. The buttons store answer_ and close through finish, and hideDialog or a
 * new Display closes one still open. The bar steps only while startTmr's timer runs and the bar is
 * shown.
 */
#include "core/CustomDialog.h"
#include "core/DialogWait.h"
#include "core/MessageLines.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

CustomDialog::CustomDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomDialog"));

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("FrmErrDialog"));

    errorLabel_ = new QLabel(frame_);
    errorLabel_->setObjectName(QStringLiteral("errorLabel"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Gives the label a floor of about 45 average characters, so a wrapped message is not squeezed
    // into a narrow column when adjustSize shrinks the dialog.
    errorLabel_->setMinimumWidth(errorLabel_->fontMetrics().averageCharWidth() * 45);

    loadBar_ = new QProgressBar(frame_);
    loadBar_->setObjectName(QStringLiteral("loadBar"));
    loadBar_->setRange(0, CustomDialogModes::BarMaximum);
    loadBar_->setTextVisible(false);
    loadBar_->setAccessibleName(QStringLiteral("Progress"));

    options_ = new QWidget(frame_);
    options_->setObjectName(QStringLiteral("Option1"));
    optionsLayout_ = new QVBoxLayout(options_);
    optionsLayout_->setContentsMargins(0, 0, 0, 0);
    // The group belongs to the dialog, not to options_, so it outlives each set of radio buttons
    // that setOptionTexts deletes and rebuilds.
    optionGroup_ = new QButtonGroup(this);

    cb1_ = new QCheckBox(frame_);
    cb1_->setObjectName(QStringLiteral("Cb1"));
    cb1_->setAccessibleName(QStringLiteral("Ignore this message in the future"));
    clbl1_ = new QLabel(QStringLiteral("&Ignore this message in the future"), frame_);
    clbl1_->setObjectName(QStringLiteral("CLbl1"));
    clbl1_->setBuddy(cb1_);
    auto* ignoreRow = new QHBoxLayout;
    ignoreRow->addWidget(cb1_);
    ignoreRow->addWidget(clbl1_, 1);

    yes_ = new QPushButton(QStringLiteral("&Yes"), frame_);
    yes_->setObjectName(QStringLiteral("Yes"));
    no_ = new QPushButton(QStringLiteral("&No"), frame_);
    no_->setObjectName(QStringLiteral("No"));
    ok_ = new QPushButton(QStringLiteral("OK"), frame_);
    ok_->setObjectName(QStringLiteral("OKButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addWidget(ok_);

    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->addWidget(errorLabel_);
    frameLayout->addWidget(loadBar_);
    frameLayout->addWidget(options_);
    frameLayout->addLayout(ignoreRow);
    frameLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);

    loadProgressTmr_ = new QTimer(this);
    loadProgressTmr_->setObjectName(QStringLiteral("loadProgressTmr"));
    loadProgressTmr_->setInterval(CustomDialogModes::TimerIntervalMs);
    // Each timeout (every TimerIntervalMs, 100 ms) steps the bar once through incLoadBar.
    connect(loadProgressTmr_, &QTimer::timeout, this, &CustomDialog::loadProgressTmr_Timer);

    connect(yes_, &QPushButton::clicked, this, &CustomDialog::Yes_Click);
    connect(no_, &QPushButton::clicked, this, &CustomDialog::No_Click);
    connect(ok_, &QPushButton::clicked, this, &CustomDialog::OKButton_Click);
    // The close box or Escape answers a question with No.
    connect(this, &QDialog::rejected, this, [this] {
        // Only a yes/no mode's answer is reset; a message's OK or close leaves answer_ as it was.
        if (layout_.yesNo)
            answer_ = false;
    });

    // Starts with the bar hidden at zero and the caption and message empty.
    resetDialog();
}

void CustomDialog::resetDialog()
{
    loadProgressTmr_->stop();
    loadBar_->setValue(0);
    loadBar_->hide();
    setWindowTitle(QString());
    errorLabel_->clear();
}

void CustomDialog::setOptionTexts(const QStringList& texts)
{
    for (QAbstractButton* b : optionGroup_->buttons()) {
        // Each button leaves the group before it is deleted, so checkedId and button(id) never see
        // a freed button.
        optionGroup_->removeButton(b);
        delete b;
    }
    // Ids follow list order, so selectedOption is an index into texts: {"A","B"} gives ids 0 and
    // 1.
    int id = 0;
    for (const QString& text : texts) {
        auto* b = new QRadioButton(text, options_);
        b->setObjectName(QStringLiteral("Option1_%1").arg(id));
        optionGroup_->addButton(b, id++);
        optionsLayout_->addWidget(b);
    }
    // With an empty list button(0) is null, nothing is checked, and selectedOption gives -1.
    if (QAbstractButton* first = optionGroup_->button(0))
        first->setChecked(true);
}

int CustomDialog::selectedOption() const { return optionGroup_->checkedId(); }
bool CustomDialog::ignoreInFuture() const { return cb1_->isChecked(); }

Task<> CustomDialog::Display(QString caption, QString message, int mode)
{
    // One shown before ends as if closed: a question waiting for it reads No.
    if (isVisible())
        done(QDialog::Rejected);
    // Any unknown mode number gets the bar-only layout of mode 0.
    layout_ = CustomDialogModes::layoutFor(mode);
    // Each question starts unanswered: one ended by another Display (or the
    // close box) reads No, never an earlier question's Yes.
    if (layout_.yesNo)
        answer_ = false;
    setWindowTitle(caption);
    errorLabel_->setText(MessageLines::shown(message));

    loadBar_->setVisible(layout_.loadBar);
    yes_->setVisible(layout_.yesNo);
    no_->setVisible(layout_.yesNo);
    ok_->setVisible(layout_.okButton);
    // The check box and its label show in every mode 4 Display; the choices show only when
    // setOptionTexts gave some.
    options_->setVisible(layout_.options && !optionGroup_->buttons().isEmpty());
    cb1_->setVisible(layout_.options);
    clbl1_->setVisible(layout_.options);
    // Enter presses Yes for a question and OK for a message; the bar mode has no default button.
    if (layout_.yesNo)
        yes_->setDefault(true);
    else if (layout_.okButton)
        ok_->setDefault(true);
    fitToMode();

    if (layout_.modal) {
        setWindowModality(Qt::ApplicationModal);
        // Keep leaves the dialog alive after the wait, because it is reused; the wait opens it and
        // resumes this procedure from the event loop once it finishes.
        DialogWait answered(this, DialogWait::Keep);
        co_await answered;
    } else {
        // Non-modal modes return at once; the dialog stays up until hideDialog, OK or the next
        // Display.
        setWindowModality(Qt::NonModal);
        show();
    }
}

// The dialog is hidden between two Displays, and controls hidden while it is
// hidden do not make its layout measure again: it would keep the size of
// what it showed before (an empty strip under the buttons where a bar, the
// options or a longer message were). Measured afresh, each mode is as large
// as its controls and message need.
void CustomDialog::fitToMode()
{
    // The inner layout is measured first so that the outer one reads the frame's new size hint;
    // adjustSize then sizes the dialog to that hint.
    frame_->layout()->invalidate();
    frame_->layout()->activate();
    layout()->invalidate();
    layout()->activate();
    adjustSize();
}

void CustomDialog::startTmr() { loadProgressTmr_->start(); }
void CustomDialog::stopTmr() { loadProgressTmr_->stop(); }

void CustomDialog::incLoadBar()
{
    // A hidden bar keeps its value, so a timer left running in a mode without a bar changes
    // nothing.
    if (!loadBar_->isHidden())
        loadBar_->setValue(CustomDialogModes::nextBarValue(loadBar_->value()));
}

void CustomDialog::loadProgressTmr_Timer() { incLoadBar(); }

void CustomDialog::hideDialog()
{
    stopTmr();
    // done emits finished, so calling it only while visible keeps a closed dialog from sending a
    // second result.
    if (isVisible())
        done(QDialog::Accepted);
}

void CustomDialog::finish()
{
    // Yes, No and OK all end as Accepted; the question's answer is read from answer_, not from
    // this code.
    done(QDialog::Accepted);
    setWindowTitle(QString());
    errorLabel_->clear();
}

void CustomDialog::Yes_Click()
{
    // The answer is stored before finish, so the Display waiting on the dialog reads it when it
    // resumes.
    answer_ = true;
    finish();
}

void CustomDialog::No_Click()
{
    answer_ = false;
    finish();
}

// OK leaves answer_ untouched.
void CustomDialog::OKButton_Click() { finish(); }
