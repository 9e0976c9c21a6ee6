/*
 * Builds the Publish to MQTT dialog from WindowPublishing's present setting and keeps its fields
 * enabled only while the checkbox is ticked. On OK it hands a new PublishSetting to
 * WindowPublishing::apply. A non-empty answer is shown in red under the form and keeps the dialog
 * open, while an empty answer closes it.
 */
#include "app/PublishDialog.h"
#include "app/AppTexts.h"
#include "app/WindowPublishing.h"
#include "core/ControlNames.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Gives a control the object name it is found by and its explanation through explainControl, then
// returns it so creation and naming fit in one assignment.
template <class W>
W* named(W* w, const char* name, const QString& explanation)
{
    w->setObjectName(QLatin1String(name));
    explainControl(w, explanation);
    return w;
}
}

PublishDialog::PublishDialog(WindowPublishing& publishing, QWidget* parent) : QDialog(parent), publishing_(publishing)
{
    setObjectName(QStringLiteral("frmPublish"));
    setWindowTitle(AppText::PublishTitle);

    enabled_ = named(new QCheckBox(AppText::PublishEnabled, this), "chkPublish",
                     QStringLiteral("Every reading the log stores is also sent to the broker"));
    // The broker field gets an empty explanation; its placeholder below shows the accepted forms
    // instead.
    broker_ = named(new QLineEdit(this), "txtBroker", QString());
    broker_->setPlaceholderText(QStringLiteral("broker.plant or 10.0.0.5:1883"));
    boxId_ = named(new QLineEdit(this), "txtBoxId", QStringLiteral("Empty: the USB adapter's serial number, else the device's name"));
    boxId_->setPlaceholderText(QStringLiteral("from the serial adapter"));
    caFile_ = named(new QLineEdit(this), "txtCaFile", QStringLiteral("The authorities the broker's certificate is checked against; empty: no TLS"));
    authFile_ = named(new QLineEdit(this), "txtCredentialsFile",
                      QStringLiteral("A file of two lines, user name and password, that only its owner may read (chmod 600)"));
    queue_ = named(new QSpinBox(this), "spnQueue", QStringLiteral("Readings kept while the broker is away; beyond it the oldest are dropped and counted"));
    // The same 1 to 10000000 range that PublishSetting accepts, so the spin box cannot hold a
    // limit that toOptions would reject.
    queue_->setRange(1, 10000000);

    auto* form = new QFormLayout;
    auto addRow = [this, form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        // The accessible name is the caption without its mnemonic '&' and colon; for example,
        // "&Broker:" gives "Broker".
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        form->addRow(label, field);
    };
    addRow(AppText::PublishBroker, broker_);
    addRow(AppText::PublishBoxId, boxId_);
    addRow(AppText::PublishCaFile, caFile_);
    addRow(AppText::PublishCredentials, authFile_);
    addRow(AppText::PublishQueue, queue_);

    auto* topics = new QLabel(AppText::PublishTopics, this);
    topics->setObjectName(QStringLiteral("lblPublishTopics"));
    topics->setWordWrap(true);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lblPublishProblem"));
    problem_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; }"));
    problem_->setWordWrap(true);
    // Stays hidden until accept gets a problem back.
    problem_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PublishDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PublishDialog::reject);
    // Each toggle of the checkbox runs enableFields again, so the fields follow the checkbox.
    connect(enabled_, &QCheckBox::toggled, this, &PublishDialog::enableFields);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(enabled_);
    layout->addLayout(form);
    layout->addWidget(topics);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    // Runs only after every field exists, because showSetting writes each of them and ends with
    // enableFields.
    showSetting();
    setMinimumWidth(520);
}

void PublishDialog::showSetting()
{
    const PublishSetting& s = publishing_.setting();
    enabled_->setChecked(s.enabled);
    broker_->setText(s.broker);
    boxId_->setText(s.boxId);
    caFile_->setText(s.caFile);
    authFile_->setText(s.authFile);
    queue_->setValue(s.queueLimit);
    enableFields();
}

void PublishDialog::enableFields()
{
    // Each pointer is cast to QWidget* so the braced list forms one initializer_list of a single
    // type, since the fields are of different widget types.
    for (QWidget* w : {static_cast<QWidget*>(broker_), static_cast<QWidget*>(boxId_), static_cast<QWidget*>(caFile_),
                       static_cast<QWidget*>(authFile_), static_cast<QWidget*>(queue_)})
        w->setEnabled(enabled_->isChecked());
}

void PublishDialog::accept()
{
    // The text fields are trimmed here; the queue value is already inside the spin box's range.
    PublishSetting s;
    s.enabled = enabled_->isChecked();
    s.broker = broker_->text().trimmed();
    s.boxId = boxId_->text().trimmed();
    s.caFile = caFile_->text().trimmed();
    s.authFile = authFile_->text().trimmed();
    s.queueLimit = queue_->value();
    // An empty answer sets empty text and hides the label, so a successful OK after an earlier
    // problem clears the old message before closing.
    const QString problem = publishing_.apply(s);
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        QDialog::accept();
}
