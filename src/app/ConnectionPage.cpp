/*
 * Builds the connection tab and keeps it in step with a ConnectionManager in both directions. The
 * port list and the buttons send their changes and clicks to the manager; the manager's signals
 * update the selection, the status label, the hint and, through showControls, the button states
 * and the four notice labels. The constructor creates and lays out every widget and wires the
 * signals. Only then does it push the first port index and show the current controls, so the page
 * starts in the manager's state. addSection and holdMemoryFrame let the window owner place other
 * widgets on the page later.
 */
#include "app/ConnectionPage.h"
#include "core/MemoryStatusView.h"
#include "app/Startup.h"
#include "link/ConnectionManager.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The port list: tells when it is about to open, so the system's ports are
// found by then.
class PortList : public QComboBox {
public:
    // Holds a reference, so the manager must outlive the list.
    PortList(ConnectionManager& connection, QWidget* parent) : QComboBox(parent), connection_(connection) {}
    void showPopup() override
    {
        // The manager looks for ports before Qt draws the popup, so the list is fresh at the
        // moment the user opens it.
        connection_.findSystemPorts();
        QComboBox::showPopup();
    }

private:
    ConnectionManager& connection_;
};
}

ConnectionPage::ConnectionPage(ConnectionManager& connection, MemoryStatusLog& memoryStatus,
                               const std::map<int, QString>& devicePaths, QWidget* parent)
    : QWidget(parent), connection_(connection)
{
    // The link to the box
    auto* linkBox = new QGroupBox(QStringLiteral("Electronics box link"), this);
    linkBox->setObjectName(QStringLiteral("frameLink"));

    ports_ = new PortList(connection_, linkBox);
    ports_->setObjectName(QStringLiteral("cboPortNumber"));
    ports_->setAccessibleName(QStringLiteral("Serial port"));
    // Entries are built once from the --com device map. Later path changes only rename these
    // entries and never add or remove any.
    ports_->addItems(Startup::portListEntries(devicePaths));
    ports_->setCurrentIndex(0);
    ports_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* portLabel = new QLabel(QStringLiteral("Se&rial port:"), linkBox);
    portLabel->setBuddy(ports_);

    open_ = new QPushButton(QStringLiteral("&Open"), linkBox);
    open_->setObjectName(QStringLiteral("cmdOpen"));
    open_->setToolTip(QStringLiteral("Open the selected port and identify the box"));
    autoOpen_ = new QPushButton(QStringLiteral("Find &Box"), linkBox);
    autoOpen_->setObjectName(QStringLiteral("AutoOpen"));
    autoOpen_->setToolTip(QStringLiteral("Search COM1 to COM12 for the box"));
    close_ = new QPushButton(QStringLiteral("&Close"), linkBox);
    close_->setObjectName(QStringLiteral("cmdClose"));
    close_->setToolTip(QStringLiteral("Close the link to the box"));

    // A value label is read out as its value; its caption names it.
    status_ = new QLabel(connection_.statusText(), linkBox);
    status_->setObjectName(QStringLiteral("lblComPortStatus"));
    // Selectable, so the user can copy the status text.
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    auto* statusCaption = new QLabel(QStringLiteral("Link status:"), linkBox);
    statusCaption->setBuddy(status_);

    // After a lost line: the plain notice, and the device's words below it.
    linkLost_ = new QLabel(linkBox);
    linkLost_->setObjectName(QStringLiteral("lblLinkLost"));
    linkLost_->setFont(bold);
    linkLost_->setStyleSheet(QStringLiteral("color: #c00000;"));
    linkLost_->setWordWrap(true);
    // All four notice labels start hidden; showControls shows each one only while its text is not
    // empty.
    linkLost_->setVisible(false);
    linkLostDetail_ = new QLabel(linkBox);
    linkLostDetail_->setObjectName(QStringLiteral("lblLinkLostDetail"));
    linkLostDetail_->setAccessibleDescription(QStringLiteral("Technical detail"));
    linkLostDetail_->setStyleSheet(QStringLiteral("color: #666;"));
    linkLostDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkLostDetail_->setWordWrap(true);
    linkLostDetail_->setVisible(false);
    // A port the user may not open: what to do about it.
    openProblem_ = new QLabel(linkBox);
    openProblem_->setObjectName(QStringLiteral("lblOpenProblem"));
    openProblem_->setStyleSheet(QStringLiteral("color: #c00000;"));
    openProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openProblem_->setWordWrap(true);
    openProblem_->setVisible(false);
    // After a port that did not open or a search that found no box: what to try next.
    nextStep_ = new QLabel(linkBox);
    nextStep_->setObjectName(QStringLiteral("lblNextStep"));
    nextStep_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nextStep_->setVisible(false);
    auto* lostBox = new QVBoxLayout;
    lostBox->setSpacing(0);
    lostBox->addWidget(linkLost_);
    lostBox->addWidget(linkLostDetail_);
    lostBox->addWidget(openProblem_);
    lostBox->addWidget(nextStep_);
    auto* hint = new QLabel(QStringLiteral("The data graph and logging pages appear once a box answers."),
                            linkBox);
    hint->setObjectName(QStringLiteral("lblLinkHint"));
    hint->setWordWrap(true);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(ports_);
    // A gap of twice the layout spacing sets the list apart from the buttons.
    portRow->addSpacing(portRow->spacing() * 2);
    portRow->addWidget(open_);
    portRow->addWidget(autoOpen_);
    portRow->addWidget(close_);
    portRow->addStretch(1);
    auto* linkLayout = new QFormLayout(linkBox);
    linkLayout->addRow(portLabel, portRow);
    linkLayout->addRow(statusCaption, status_);
    // An empty caption places the notices and the hint in the field column, under the controls.
    linkLayout->addRow(QString(), lostBox);
    linkLayout->addRow(QString(), hint);

    // The log of the sensor-memory work (the sensor page shows it too)
    auto* sensorBox = new QGroupBox(QStringLiteral("Sensor memory"), this);
    sensorBox->setObjectName(QStringLiteral("frameSensorMemory"));
    memoryStatus_ = new MemoryStatusView(memoryStatus, sensorBox);
    memoryStatus_->setObjectName(QStringLiteral("MemoryStatus"));
    // At least six text lines tall, measured in the view's own font.
    memoryStatus_->setMinimumHeight(memoryStatus_->fontMetrics().lineSpacing() * 6);
    auto* memoryLabel = new QLabel(QStringLiteral("&Memory status:"), sensorBox);
    memoryLabel->setBuddy(memoryStatus_);

    auto* sensorLayout = new QFormLayout(sensorBox);
    sensorLayout->addRow(memoryLabel, memoryStatus_);

    // Kept so that holdMemoryFrame can hide this box while another page's memory frame stands in
    // its place.
    sensorBox_ = sensorBox;
    memoryRow_ = new QHBoxLayout;
    memoryRow_->addWidget(sensorBox, 1);
    sections_ = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(linkBox);
    // The memory row takes the spare height (stretch 1); added sections sit below it at their own
    // size.
    layout->addLayout(memoryRow_, 1);
    layout->addLayout(sections_);

    setTabOrder(ports_, open_);
    setTabOrder(open_, autoOpen_);
    setTabOrder(autoOpen_, close_);
    setTabOrder(close_, memoryStatus_);

    // Each index change goes to the manager, and portIndexChanged sets it back. setCurrentIndex
    // with the index already current emits nothing, so the two connections do not loop.
    connect(ports_, qOverload<int>(&QComboBox::currentIndexChanged), &connection_,
            &ConnectionManager::setPortIndex);
    connect(&connection_, &ConnectionManager::portIndexChanged, ports_, &QComboBox::setCurrentIndex);
    // Only the texts of existing items are rewritten, up to the shorter of the two lists, so the
    // item count and the selection stay as they are.
    connect(&connection_, &ConnectionManager::devicePathsChanged, this, [this] {
        const QStringList entries = Startup::portListEntries(connection_.devicePaths());
        for (int i = 0; i < entries.size() && i < ports_->count(); ++i)
            ports_->setItemText(i, entries[i]);
    });
    connect(open_, &QPushButton::clicked, &connection_, &ConnectionManager::cmdOpen_Click);
    connect(autoOpen_, &QPushButton::clicked, &connection_, &ConnectionManager::AutoOpen_Click);
    connect(close_, &QPushButton::clicked, &connection_, &ConnectionManager::cmdClose_Click);
    connect(&connection_, &ConnectionManager::statusChanged, status_, &QLabel::setText);
    // Together with the next line, this keeps the hint visible only while the data tabs are
    // hidden.
    connect(&connection_, &ConnectionManager::dataTabsShown, hint, &QWidget::hide);
    connect(&connection_, &ConnectionManager::dataTabsHidden, hint, &QWidget::show);
    connect(&connection_, &ConnectionManager::controlsChanged, this, &ConnectionPage::showControls);

    // Sent after every connection exists, so the manager starts on the list's first entry and the
    // page shows its current controls.
    connection_.setPortIndex(ports_->currentIndex());
    showControls(connection_.controls());
}

// Each notice label is shown only while its text is non-empty; for example, an empty nextStep
// hides that line, and the layout takes up the freed space.
void ConnectionPage::showControls(const ConnectionControls& c)
{
    open_->setEnabled(c.cmdOpenEnabled);
    autoOpen_->setEnabled(c.autoOpenEnabled);
    close_->setEnabled(c.cmdCloseEnabled);
    linkLost_->setText(c.linkLost);
    linkLost_->setVisible(!c.linkLost.isEmpty());
    linkLostDetail_->setText(c.linkLostDetail);
    linkLostDetail_->setVisible(!c.linkLostDetail.isEmpty());
    openProblem_->setText(c.openProblem);
    openProblem_->setVisible(!c.openProblem.isEmpty());
    nextStep_->setText(c.nextStep);
    nextStep_->setVisible(!c.nextStep.isEmpty());
}

void ConnectionPage::focusOpen() { open_->setFocus(Qt::OtherFocusReason); }

void ConnectionPage::addSection(QWidget* section) { sections_->addWidget(section); }

// With a frame, it is inserted at the left of the memory row and shown, and this page's own memory
// box is hidden. With nullptr, nothing is removed from the row here; the own box is simply shown
// again.
void ConnectionPage::holdMemoryFrame(QWidget* frame)
{
    if (frame) {
        memoryRow_->insertWidget(0, frame, 0, Qt::AlignLeft);
        frame->show();
    }
    sensorBox_->setVisible(!frame);
}
