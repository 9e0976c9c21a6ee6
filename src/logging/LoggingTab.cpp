/*
 * Builds the "Data Logging" page and links it to DataLogger in both directions. User edits and
 * clicks go straight to the logger's handlers. The logger then emits controlsChanged or
 * statusChanged, and showControls and showStatus redraw every widget from its controls() and
 * status() snapshots. The page itself holds no settings. It reacts only to user-only signals
 * (textEdited, activated, clicked), and showControls additionally blocks signals, so redraws never
 * feed back into the logger.
 */
#include "logging/LoggingTab.h"
#include "core/ControlNames.h"
#include "link/Codecs.h"
#include "logging/DataLogger.h"
#include "logging/LoggingTexts.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Sets the object name and the accessible name through explainControl, and returns the widget so
// it can be used inline.
template <typename W>
W* named(W* w, const char* objectName, const QString& accessibleName)
{
    w->setObjectName(QLatin1String(objectName));
    explainControl(w, accessibleName);
    return w;
}

// "#00FF00" as a colour, through the program's hex-to-RGB conversion.
QColor colourOf(const QString& hex)
{
    // The low byte is red, the next byte green and the third byte blue: for example 0x0000FF gives
    // pure red.
    const long rgb = HexColourToRgb(hex).toLong();
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

}

LoggingTab::LoggingTab(DataLogger& logger, QWidget* parent) : QWidget(parent), logger_(logger)
{
    setObjectName(QStringLiteral("tabLogging"));

    // Where
    LoggingWhere_ = new QGroupBox(tr("Log File"), this);
    LoggingWhere_->setObjectName(QStringLiteral("LoggingWhere"));
    txtFilename_ = named(new QLineEdit, "txtFilename", tr("Log file name"));
    Browse_ = named(new QPushButton(tr("Browse...")), "Browse", tr("Browse for the log file"));
    txtLogRoll_ = named(new QLineEdit, "txtLogRoll", tr("Lines per file before a new file is started"));
    txtLogRoll_->setMaximumWidth(100);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFilename_, 1);
    fileRow->addWidget(Browse_);
    auto* whereForm = new QFormLayout(LoggingWhere_);
    whereForm->addRow(tr("File name:"), fileRow);
    whereForm->addRow(tr("New file after (lines):"), txtLogRoll_);

    // What
    LoggingWhat_ = new QGroupBox(tr("Data to Log"), this);
    LoggingWhat_->setObjectName(QStringLiteral("LoggingWhat"));
    auto* whatLayout = new QVBoxLayout(LoggingWhat_);
    auto* portsRow = new QHBoxLayout;
    portsRow->addWidget(new QLabel(tr("Ports:")));
    for (int p = 1; p <= 4; ++p) {
        const QString n = QString::number(p);
        auto* box = new QCheckBox(QStringLiteral("P") + n);
        box->setObjectName(QStringLiteral("Port") + n);
        explainControl(box, tr("Log port %1").arg(p));
        // Port_ is indexed by port number 1 to 4, the same numbering as the logger's Port array.
        Port_[static_cast<size_t>(p)] = box;
        portsRow->addWidget(box);
        // clicked fires only for the user's clicks, so setChecked in showControls does not call
        // Port_Click.
        connect(box, &QCheckBox::clicked, this, [this, p](bool on) { logger_.Port_Click(p, on); });
    }
    portsRow->addStretch(1);
    whatLayout->addLayout(portsRow);
    auto* typeRow = new QHBoxLayout;
    // The group keeps the three data-type choices exclusive, with button ids 0 to 2.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(LoggingTexts::DataChoices[i]);
        b->setObjectName(QStringLiteral("btnDataSelect") + QString::number(i));
        explainControl(b, tr("Log %1").arg(LoggingTexts::DataChoices[i]));
        group->addButton(b, i);
        btnDataSelect_[static_cast<size_t>(i)] = b;
        typeRow->addWidget(b);
        // The clicked button's index is passed to the logger, which decides the outcome and sends
        // it back through controlsChanged.
        connect(b, &QRadioButton::clicked, this, [this, i] { logger_.btnDataSelect_Click(i); });
    }
    typeRow->addStretch(1);
    whatLayout->addLayout(typeRow);
    AlsoSave_ = named(new QCheckBox(LoggingTexts::AlsoSave), "AlsoSave", LoggingTexts::AlsoSave);
    whatLayout->addWidget(AlsoSave_);

    // When
    LoggingWhen_ = new QGroupBox(tr("When to Log"), this);
    LoggingWhen_->setObjectName(QStringLiteral("LoggingWhen"));
    cboxWhen_ = named(new QComboBox, "cboxWhen", tr("Log once every"));
    for (const QString& w : LoggingTexts::WhenChoices)
        cboxWhen_->addItem(w);
    cboxWhen_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    txtStopLogTmr_ = named(new QLineEdit, "txtStopLogTmr", tr("Stop logging after hours"));
    txtStopLogTmr_->setMaximumWidth(100);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(txtStopLogTmr_);
    limitRow->addWidget(new QLabel(LoggingTexts::LogTimerNote));
    limitRow->addStretch(1);
    auto* whenForm = new QFormLayout(LoggingWhen_);
    whenForm->addRow(tr("Log once every:"), cboxWhen_);
    whenForm->addRow(tr("Stop logging after (hrs):"), limitRow);

    // Start and status
    Start_ = named(new QPushButton(LoggingTexts::StartLogging), "Start", tr("Start or stop logging"));
    Start_->setMinimumHeight(32);
    // Value labels carry no fixed accessible name: a screen reader reads
    // their text, and the caption is their buddy.
    lblLoggingCaption_ = new QLabel(tr("Logging status:"));
    lblLoggingCaption_->setObjectName(QStringLiteral("lblLoggingCaption"));
    lblLogging_ = new QLabel;
    lblLogging_->setObjectName(QStringLiteral("lblLogging"));
    lblLoggingCaption_->setBuddy(lblLogging_);
    lblLogging_->setMargin(6);
    lblLogging_->setAutoFillBackground(true);
    lblLogging_->setMinimumWidth(260);
    lblFilesize_ = new QLabel(tr("File size (bytes):"));
    lblFilesize_->setObjectName(QStringLiteral("lblFilesize"));
    FileSize_ = new QLabel;
    FileSize_->setObjectName(QStringLiteral("FileSize"));
    lblFilesize_->setBuddy(FileSize_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(lblFilesize_);
    sizeRow->addWidget(FileSize_);
    sizeRow->addStretch(1);
    auto* statusColumn = new QVBoxLayout;
    statusColumn->addWidget(Start_);
    statusColumn->addWidget(lblLoggingCaption_);
    statusColumn->addWidget(lblLogging_);
    statusColumn->addLayout(sizeRow);
    statusColumn->addStretch(1);

    auto* settingsColumn = new QVBoxLayout;
    settingsColumn->addWidget(LoggingWhere_);
    settingsColumn->addWidget(LoggingWhat_);
    settingsColumn->addWidget(LoggingWhen_);
    settingsColumn->addStretch(1);
    auto* page = new QHBoxLayout(this);
    page->addLayout(settingsColumn, 3);
    page->addLayout(statusColumn, 1);

    // textEdited ignores setText, so the logger only hears typing.
    connect(txtFilename_, &QLineEdit::textEdited, &logger_, &DataLogger::txtFilename_Change);
    connect(txtLogRoll_, &QLineEdit::textEdited, &logger_, &DataLogger::txtLogRoll_Change);
    connect(txtStopLogTmr_, &QLineEdit::textEdited, &logger_, &DataLogger::txtStopLogTmr_Change);
    // activated fires only on a user choice, not on setCurrentIndex.
    connect(cboxWhen_, QOverload<int>::of(&QComboBox::activated), &logger_, &DataLogger::cboxWhen_Click);
    connect(AlsoSave_, &QCheckBox::clicked, &logger_, &DataLogger::AlsoSave_Click);
    connect(Browse_, &QPushButton::clicked, &logger_, &DataLogger::Browse_Click);
    connect(Start_, &QPushButton::clicked, &logger_, &DataLogger::Start_Click);
    connect(&logger_, &DataLogger::controlsChanged, this, &LoggingTab::showControls);
    connect(&logger_, &DataLogger::statusChanged, this, &LoggingTab::showStatus);

    // Draws the logger's current state once, because the signals only report later changes.
    showControls();
    showStatus();
}

void LoggingTab::showStoredSettings() { logger_.refreshControls(); }

void LoggingTab::showControls()
{
    const LoggingControls& c = logger_.controls();
    // Blocks signals during the redraw, so setting texts and the index raises nothing back to the
    // logger.
    const QSignalBlocker b1(txtFilename_), b2(txtLogRoll_), b3(txtStopLogTmr_), b4(cboxWhen_);
    // The filename is set only when it differs, since setText would move the cursor while the user
    // types.
    if (txtFilename_->text() != c.txtFilename)
        txtFilename_->setText(c.txtFilename);
    txtLogRoll_->setText(c.txtLogRoll);
    txtStopLogTmr_->setText(c.txtStopLogTmr);
    cboxWhen_->setCurrentIndex(c.cboxWhen);
    for (int p = 1; p <= 4; ++p)
        Port_[static_cast<size_t>(p)]->setChecked(c.Port[static_cast<size_t>(p)]);
    for (size_t i = 0; i < 3; ++i)
        btnDataSelect_[i]->setEnabled(c.btnDataSelectEnabled[i]);
    // An out-of-range choice such as -1 leaves the current radio button unchanged.
    if (c.btnDataSelect >= 0 && c.btnDataSelect <= 2)
        btnDataSelect_[static_cast<size_t>(c.btnDataSelect)]->setChecked(true);
    AlsoSave_->setChecked(c.AlsoSave);
}

void LoggingTab::showStatus()
{
    const LoggingStatus& s = logger_.status();
    Start_->setText(s.StartCaption);
    QString text = s.lblLoggingText;
    // The status text uses CRLF breaks, which are turned into LF for QLabel.
    lblLogging_->setText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // An empty colour leaves the previous background in place. The text is black on any
    // background.
    if (!s.lblLoggingColour.isEmpty()) {
        QPalette pal = lblLogging_->palette();
        pal.setColor(QPalette::Window, colourOf(s.lblLoggingColour));
        pal.setColor(QPalette::WindowText, Qt::black);
        lblLogging_->setPalette(pal);
    }
    lblLogging_->setVisible(s.lblLoggingVisible);
    lblLoggingCaption_->setVisible(s.lblLoggingVisible);
    lblFilesize_->setVisible(s.lblFilesizeVisible);
    FileSize_->setText(s.FileSizeText);
    FileSize_->setVisible(s.FileSizeVisible);
    // Disabling a group box also disables every control inside it, which locks the settings during
    // a run.
    LoggingWhere_->setEnabled(s.settingsEnabled);
    LoggingWhat_->setEnabled(s.settingsEnabled);
    LoggingWhen_->setEnabled(s.settingsEnabled);
}
