/*
 * Builds the About dialog: name, description and support texts above an expert-mode group whose
 * access-code field and button both lead to ExpertButton_Click. A press goes straight to apply,
 * unless it would switch an active expert mode off while a turn-off check is set. In that case it
 * first waits in pressed_ for the check, through ExpertButtonSub. apply hands the code to
 * ExpertMode, refreshes the captions through showLevel, and then either accepts the dialog or
 * shows a red result line through showCodeResult, which also resizes the dialog.
 */
#include "about/AboutBox.h"
#include "about/AboutTexts.h"
#include "about/ExpertLevels.h"
#include "about/ExpertMode.h"
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

AboutBox::AboutBox(ExpertMode& expert, const QString& programName, const QString& version,
                   QWidget* parent)
    : QDialog(parent), expert_(expert)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + programName);

    auto* name = new QLabel(AboutText::nameAndVersion(programName, version), this);
    name->setObjectName(QStringLiteral("lblProgramName"));
    QFont big = name->font();
    // The name label uses 1.4 times the dialog font, in bold; for example, 10 pt becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    name->setFont(big);

    auto* description = new QLabel(AboutText::Description, this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto* support = new QLabel(AboutText::Support, this);
    support->setObjectName(QStringLiteral("lblSupport"));
    support->setWordWrap(true);

    auto* expertBox = new QGroupBox(QStringLiteral("Expert mode"), this);
    expertBox->setObjectName(QStringLiteral("frameExpert"));
    lblExpertMode_ = new QLabel(expertBox);
    lblExpertMode_->setObjectName(QStringLiteral("lbl_ExpertMode"));

    password_ = new QLineEdit(expertBox);
    password_->setObjectName(QStringLiteral("ExpertPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setAccessibleName(QStringLiteral("Expert access code"));
    auto* passwordLabel = new QLabel(QStringLiteral("Access &code:"), expertBox);
    passwordLabel->setBuddy(password_);

    expertButton_ = new QPushButton(expertBox);
    expertButton_->setObjectName(QStringLiteral("ExpertButton"));
    expertButton_->setAutoDefault(false);

    lblCodeResult_ = new QLabel(expertBox);
    lblCodeResult_->setObjectName(QStringLiteral("lblCodeResult"));
    lblCodeResult_->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblCodeResult_->hide();

    auto* expertLayout = new QFormLayout(expertBox);
    expertLayout->addRow(lblExpertMode_);
    auto* row = new QHBoxLayout;
    row->addWidget(password_, 1);
    row->addWidget(expertButton_);
    expertLayout->addRow(passwordLabel, row);
    expertLayout->addRow(QString(), lblCodeResult_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("AboutButtons"));
    // The Close button, like ExpertButton, is never default, so Enter in the access-code field
    // only fires returnPressed and neither closes the dialog nor clicks a button a second time.
    if (QPushButton* close = buttons->button(QDialogButtonBox::Close)) {
        close->setAutoDefault(false);
        close->setDefault(false);
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(description);
    layout->addWidget(support);
    layout->addSpacing(layout->spacing());
    layout->addWidget(expertBox);
    layout->addWidget(buttons);
    // A width floor of 60 average character widths; with 7-pixel characters that is 420 pixels.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    // Enter in the password box acts as a click of ExpertButton.
    connect(password_, &QLineEdit::returnPressed, this, &AboutBox::ExpertButton_Click);
    connect(expertButton_, &QPushButton::clicked, this, &AboutBox::ExpertButton_Click);
    // A new code is being typed: what was said of the last one no longer holds.
    connect(password_, &QLineEdit::textEdited, this, [this] { showCodeResult(QString()); });

    showLevel(expert_.level());

    // Timer1: shortly after the box opens, the keyboard goes to the password box.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    // Focus is given 100 ms after construction, from the event loop, rather than directly in the
    // constructor.
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, [this] {
        timer1_->stop();
        password_->setFocus(Qt::OtherFocusReason);
    });
    timer1_->start();
}

void AboutBox::showLevel(int level)
{
    lblExpertMode_->setText(ExpertLevels::modeLabel(level));
    expertButton_->setText(ExpertLevels::buttonCaption(level));
    expertButton_->setAccessibleName(ExpertLevels::buttonCaption(level));
}

void AboutBox::ExpertButton_Click()
{
    if (!pressed_.done())
        return;   // the press before is still being checked
    const QString typed = password_->text();
    // The check is asked only when expert mode is on and the typed code opens no level, that is,
    // when the press would turn it off. An empty check function counts as absent, and the press is
    // applied at once. While the task in pressed_ runs, further presses are ignored.
    if (turnOffCheck_ && expert_.level() >= 1 && expert_.levelFor(typed) == 0)
        pressed_ = ExpertButtonSub(typed);
    else
        apply(typed);
}

Task<> AboutBox::ExpertButtonSub(QString typed)
{
    // On approval the press is applied as usual. On refusal the level is kept, and a non-empty
    // code is reported with the current level as both arguments; at level 2, for example, the line
    // says the level stays 2. A refused empty field says nothing.
    if (co_await turnOffCheck_())
        apply(typed);
    else if (!typed.isEmpty())
        showCodeResult(AboutText::codeNotValid(expert_.level(), expert_.level()));
}

void AboutBox::apply(QString typed)
{
    // Read before the press, because ExpertMode sets the level to 0 before it checks the code.
    const int before = expert_.level();
    const bool matched = expert_.ExpertButton_Click(typed);
    // Shows the lower-cased form that ExpertMode wrote back into typed.
    password_->setText(typed);
    showLevel(expert_.level());
    // A matching code closes the dialog; otherwise, with level 2 before and 0 after, for example,
    // the line says expert mode is now off.
    if (matched)
        accept();
    else
        // Nothing typed turns expert mode off on purpose: nothing to say.
        showCodeResult(typed.isEmpty() ? QString() : AboutText::codeNotValid(before, expert_.level()));
}

void AboutBox::showCodeResult(const QString& text)
{
    lblCodeResult_->setText(text);
    lblCodeResult_->setVisible(!text.isEmpty());
    // The box was sized when it opened; it makes room for the line (its
    // wrapped texts keep it from growing by itself).
    layout()->activate();
    adjustSize();
    // Read out with the password box, where the keyboard stays.
    password_->setAccessibleDescription(text);
}
