/*
 * Builds the sensor-memory page's widgets: a memory frame (port choice, memory and file buttons,
 * the DataChanged and DataBad markers, the progress bar and the memory status log) beside a
 * calibration tab widget whose Settings tab holds the settings grid and whose other tabs start as
 * placeholders. Each user action is connected to its SensorMemoryController handler. The
 * controller drives the view back through its signals: changed repaints everything in showState,
 * portShown and calibrationPageRequested move a widget, cellEdited patches one grid cell, and the
 * progress object's changed updates the bar. Wherever the view sets a widget itself, its signals
 * are blocked, or it listens only to user-only signals, so the change is not reported back to the
 * controller as a user action.
 */
#include "sensor/SensorPage.h"
#include "core/MemoryStatusView.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// Background of each value cell whose row is not marked white, which the grid's tooltip calls the
// values that are shown only.
const QColor GreenCell(0, 255, 0);

// The settings grid: a press on a value edits it, and so do Enter and F2
// on the current row.
class SettingsTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Set by buildSettingsPage to call gridPressed; while it is empty, Enter and F2 get the
    // table's default handling.
    std::function<void(int, int)> activate;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter, Return and F2 act on the current row's value column, whatever column is current;
        // with no current row (-1) or no callback, the key falls through to QTableWidget, so the
        // arrows still move.
        const bool edit = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F2;
        if (edit && currentRow() >= 0 && activate) {
            activate(currentRow(), SettingsGrid::ValueColumn);
            return;
        }
        QTableWidget::keyPressEvent(e);
    }
};

// Placeholder for a calibration tab with no page of its own: a disabled, centred note. It is
// created without a parent and is owned by the tab widget once added; setPage can later replace
// it.
QWidget* absentPage(const QString& title)
{
    auto* page = new QWidget;
    auto* note = new QLabel(title + QStringLiteral(" is not part of this build."), page);
    note->setObjectName(QStringLiteral("lblPageAbsent"));
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    return page;
}

// Builds a marker label that starts hidden but keeps its size when hidden, so showing or hiding
// DataChanged or DataBad does not shift the rest of the frame.
QLabel* marker(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    l->setVisible(false);
    QSizePolicy p = l->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    l->setSizePolicy(p);
    return l;
}

}

// The frame and layout are kept so keepMemoryFrame can put the frame back at the front of this
// page if it has been placed elsewhere.
SensorPage::SensorPage(SensorMemoryController& logic, MemoryStatusLog& memoryStatus, const QStringList& sensorEntries,
                       QWidget* parent)
    : QWidget(parent), logic_(logic)
{
    QWidget* frame = buildMemoryFrame(memoryStatus, sensorEntries);
    frame_ = frame;

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabCalWindow"));
    tabs_->addTab(buildSettingsPage(), SensorText::CalPageTitles[CalibrationTabs::Settings]);
    // Each index from Chemical up to, but not including, Count gets a placeholder titled with its
    // own CalPageTitles entry.
    for (int i = CalibrationTabs::Chemical; i < CalibrationTabs::Count; ++i)
        tabs_->addTab(absentPage(SensorText::CalPageTitles[i]), SensorText::CalPageTitles[i]);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame, 0);
    layout->addWidget(tabs_, 1);
    layout_ = layout;

    connect(tabs_, &QTabWidget::currentChanged, &logic_, &SensorMemoryController::TabCalWindow_Click);
    connect(&logic_, &SensorMemoryController::calibrationPageRequested, this, &SensorPage::selectPage);
    connect(&logic_, &SensorMemoryController::changed, this, &SensorPage::showState);
    // portShown carries a 1-based port and the combo is 0-based (port 1 is index 0); the blocker
    // keeps the combo quiet while the index is set.
    connect(&logic_, &SensorMemoryController::portShown, this, [this](int port) {
        const QSignalBlocker quiet(sensorSelect_);
        sensorSelect_->setCurrentIndex(port - 1);
    });
    // The edited value as the editor wrote it, until the grid is next built.
    connect(&logic_, &SensorMemoryController::cellEdited, this, [this](const QString& label, const QString& text) {
        // Every row whose label matches is patched. shownRows_ is left as built, so the patched
        // text stays until gridRows returns rows that differ from the last build.
        for (int r = 0; r < grid_->rowCount(); ++r)
            if (grid_->item(r, SettingsGrid::LabelColumn)->text() == label)
                grid_->item(r, SettingsGrid::ValueColumn)->setText(text);
    });
    connect(&logic_.progress(), &MemoryProgress::changed, this, &SensorPage::showProgress);
    // First paint, before the controller has signalled anything.
    showState();
}

QWidget* SensorPage::buildMemoryFrame(MemoryStatusLog& memoryStatus, const QStringList& sensorEntries)
{
    auto* frame = new QGroupBox(QStringLiteral("Sensor Memory"), this);
    frame->setObjectName(QStringLiteral("frameMemory"));

    sensorSelect_ = new QComboBox(frame);
    sensorSelect_->setObjectName(QStringLiteral("SensorSelect"));
    sensorSelect_->setAccessibleName(QStringLiteral("Sensor port"));
    sensorSelect_->addItems(sensorEntries);
    // selectedPort is 1-based, so it is shifted to the 0-based list index.
    sensorSelect_->setCurrentIndex(logic_.selectedPort() - 1);
    auto* portLabel = new QLabel(QStringLiteral("Se&nsor port:"), frame);
    portLabel->setBuddy(sensorSelect_);

    loadInfo_ = new QPushButton(SensorText::LoadMemory, frame);
    loadInfo_->setObjectName(QStringLiteral("LoadInfo"));
    loadInfo_->setToolTip(QStringLiteral("Read the sensor's memory into the record (drops unsaved changes)"));
    saveInfo_ = new QPushButton(QStringLiteral("Save Memory"), frame);
    saveInfo_->setObjectName(QStringLiteral("SaveInfo"));
    saveInfo_->setToolTip(QStringLiteral("Write the record to the sensor: backed up first, read back afterwards"));
    initialize_ = new QPushButton(QStringLiteral("Initialize"), frame);
    initialize_->setObjectName(QStringLiteral("Initialize"));
    initialize_->setToolTip(QStringLiteral("Capture a new air reference with a clean, dry sensor"));
    loadFile_ = new QPushButton(QStringLiteral("Load Sensor File..."), frame);
    loadFile_->setObjectName(QStringLiteral("LoadSensorFile"));
    loadFile_->setToolTip(QStringLiteral("Read a sensor information file (.RX410) into the record"));
    saveFile_ = new QPushButton(QStringLiteral("Save Sensor File..."), frame);
    saveFile_->setObjectName(QStringLiteral("SaveSensorFile"));
    saveFile_->setToolTip(QStringLiteral("Keep the record in a sensor information file (.RX410)"));
    restoreBackup_ = new QPushButton(SensorText::RestoreCaption, frame);
    restoreBackup_->setObjectName(QStringLiteral("cmdRestoreBackup"));
    restoreBackup_->setToolTip(QStringLiteral("Write a backup (.RX410) to the sensor exactly as it was kept"));

    showIoR_ = new QCheckBox(QStringLiteral("Show IoR@20 instead of concentration"), frame);
    showIoR_->setObjectName(QStringLiteral("chkShowIoR"));
    showIoR_->setToolTip(QStringLiteral("The sensor reports IoR@20 and uses no chemical calibration"));

    dataChanged_ = marker(QStringLiteral("DataChanged"), SensorText::DataChanged,
                          QStringLiteral("QLabel { color: #7a1f00; background: #fff3c4; font-weight: bold; padding: 3px; }"),
                          frame);
    dataBad_ = marker(QStringLiteral("DataBad"), SensorText::DataBad,
                      QStringLiteral("QLabel { color: #ffffff; background: #b00020; font-weight: bold; padding: 3px; }"),
                      frame);

    progress_ = new QProgressBar(frame);
    progress_->setObjectName(QStringLiteral("memoryProgress"));
    progress_->setAccessibleName(QStringLiteral("Memory transfer progress"));
    // A range of 0..1 with an empty format shows nothing meaningful until the first showProgress
    // call sets the real total and phase.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat(QString());
    progress_->setTextVisible(true);
    progress_->setVisible(false);   // shown while a load or save runs
    {
        QSizePolicy p = progress_->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        progress_->setSizePolicy(p);
    }

    memoryStatus_ = new MemoryStatusView(memoryStatus, frame);
    memoryStatus_->setObjectName(QStringLiteral("MemoryStatusView"));
    // Tall enough for five lines of the log.
    memoryStatus_->setMinimumHeight(memoryStatus_->fontMetrics().lineSpacing() * 5);
    auto* logLabel = new QLabel(QStringLiteral("Memory &status:"), frame);
    logLabel->setBuddy(memoryStatus_);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(sensorSelect_);
    portRow->addStretch(1);

    auto* sensorButtons = new QGridLayout;
    sensorButtons->addWidget(loadInfo_, 0, 0);
    sensorButtons->addWidget(saveInfo_, 0, 1);
    sensorButtons->addWidget(initialize_, 1, 0);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(loadFile_);
    fileButtons->addWidget(saveFile_);
    fileButtons->addWidget(restoreBackup_);

    auto* layout = new QVBoxLayout(frame);
    layout->addLayout(portRow);
    layout->addLayout(sensorButtons);
    layout->addLayout(fileButtons);
    layout->addWidget(showIoR_);
    layout->addWidget(dataChanged_);
    layout->addWidget(dataBad_);
    layout->addWidget(progress_);
    layout->addWidget(logLabel);
    layout->addWidget(memoryStatus_, 1);
    // Wide enough for the log's longest lines (a backup's name) and for its
    // buttons whole, and no wider: the page's grid takes the rest.
    frame->setMinimumWidth(frame->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50);
    // Maximum horizontal policy keeps the frame at its size hint at most; the tabs were added with
    // stretch 1 and take the remaining width.
    frame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    // activated is emitted only for a user's choice, not for setCurrentIndex, so the view's own
    // index changes never reach SensorSelect_Click.
    connect(sensorSelect_, qOverload<int>(&QComboBox::activated), &logic_, &SensorMemoryController::SensorSelect_Click);
    connect(loadInfo_, &QPushButton::clicked, &logic_, &SensorMemoryController::LoadInfo_Click);
    connect(saveInfo_, &QPushButton::clicked, &logic_, &SensorMemoryController::SaveInfo_Click);
    connect(initialize_, &QPushButton::clicked, &logic_, &SensorMemoryController::Initialize_Click);
    connect(loadFile_, &QPushButton::clicked, &logic_, &SensorMemoryController::LoadSensorFile_Click);
    connect(saveFile_, &QPushButton::clicked, &logic_, &SensorMemoryController::SaveSensorFile_Click);
    connect(restoreBackup_, &QPushButton::clicked, &logic_, &SensorMemoryController::cmdRestoreBackup_Click);
    // clicked, not toggled, so the setChecked call in showState does not run chkShowIoR_Click.
    connect(showIoR_, &QCheckBox::clicked, &logic_, &SensorMemoryController::chkShowIoR_Click);
    return frame;
}

QWidget* SensorPage::buildSettingsPage()
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Edit Info"), page);
    frame->setObjectName(QStringLiteral("frameEditInfo"));

    sensorNum_ = new QLabel(frame);
    sensorNum_->setObjectName(QStringLiteral("SensorNum"));
    QFont bold = sensorNum_->font();
    bold.setBold(true);
    sensorNum_->setFont(bold);
    auto* numCaption = new QLabel(QStringLiteral("Sensor port:"), frame);
    numCaption->setBuddy(sensorNum_);
    recordState_ = new QLabel(frame);
    recordState_->setObjectName(QStringLiteral("lblRecordState"));
    auto* stateCaption = new QLabel(QStringLiteral("Record:"), frame);
    stateCaption->setBuddy(recordState_);

    auto* table = new SettingsTable(0, 2, frame);
    grid_ = table;
    grid_->setObjectName(QStringLiteral("grdGrid"));
    grid_->setAccessibleName(QStringLiteral("Sensor settings"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Setting"), QStringLiteral("Value")});
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);   // every row in view
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Cells are never edited in place: a press goes through grdGrid_MouseDown, which asks for the
    // new value, and the result comes back through cellEdited or a rebuilt grid.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setTabKeyNavigation(false);   // one stop of Tab; the arrows move within
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setAlternatingRowColors(false);
    grid_->setToolTip(QStringLiteral("Click a value (or press Enter) to change it; green values are shown only"));
    // Both the keyboard path and cellClicked end in gridPressed, so Enter on a row and a click on
    // its cell lead to the same handler.
    table->activate = [this](int row, int column) { gridPressed(row, column); };
    connect(grid_, &QTableWidget::cellClicked, this, &SensorPage::gridPressed);

    auto* head = new QFormLayout;
    head->addRow(numCaption, sensorNum_);
    head->addRow(stateCaption, recordState_);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(head);
    frameLayout->addWidget(grid_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    return page;
}

void SensorPage::setPage(int index, QWidget* page)
{
    // Only tabs after Settings and before Count can be replaced; the Settings grid page and a null
    // page are refused without effect.
    if (index <= CalibrationTabs::Settings || index >= CalibrationTabs::Count || !page)
        return;
    const bool current = tabs_->currentIndex() == index;
    QWidget* old = tabs_->widget(index);
    // With the tab widget's signals blocked, removing and re-inserting the tab emits no
    // currentChanged, so TabCalWindow_Click is not run. If the replaced tab was the one shown, for
    // example index 2, removeTab silently moves the current tab away and setCurrentIndex(2) brings
    // it back.
    const QSignalBlocker quiet(tabs_);
    tabs_->removeTab(index);
    tabs_->insertTab(index, page, SensorText::CalPageTitles[index]);
    if (current)
        tabs_->setCurrentIndex(index);
    // The old page is deleted only after it has left the tab widget.
    delete old;
}

void SensorPage::keepMemoryFrame()
{
    // Nothing to do while the frame is still a child of this page; otherwise it is re-inserted
    // first with stretch 0 and shown again, in case its other host had hidden it.
    if (frame_->parentWidget() == this)
        return;
    layout_->insertWidget(0, frame_, 0);
    frame_->show();
}

void SensorPage::selectPage(int index) { tabs_->setCurrentIndex(index); }

int SensorPage::currentPage() const { return tabs_->currentIndex(); }

void SensorPage::showState()
{
    const SensorState& st = logic_.sensor();
    const MemoryButtons& c = logic_.buttons();
    // While the controller is busy, every control in the frame is withdrawn, whatever the button
    // states say.
    const bool idle = !logic_.busy();
    const bool open = logic_.linkOpen();

    sensorSelect_->setEnabled(idle);
    // The combo is corrected only when it disagrees with the controller, and silently, so no
    // selection is reported back.
    if (sensorSelect_->currentIndex() != logic_.selectedPort() - 1) {
        const QSignalBlocker quiet(sensorSelect_);
        sensorSelect_->setCurrentIndex(logic_.selectedPort() - 1);
    }
    loadInfo_->setText(c.loadInfoCaption);
    loadInfo_->setEnabled(idle && c.loadInfoEnabled);
    saveInfo_->setEnabled(idle && c.saveInfoEnabled);
    // Initialize needs an open link as well as an enabled Load button.
    initialize_->setEnabled(idle && open && c.loadInfoEnabled);
    loadFile_->setEnabled(idle);
    saveFile_->setEnabled(idle && logic_.recordEditable());
    restoreBackup_->setEnabled(idle && open);
    showIoR_->setEnabled(idle && open && logic_.recordEditable());
    showIoR_->setChecked(st.Sensor.ShowIoR != 0);
    dataChanged_->setVisible(st.DataChanged);
    // An empty DataBadText falls back to the plain DataBad text.
    dataBad_->setText(st.DataBadText.isEmpty() ? SensorText::DataBad : st.DataBadText);
    dataBad_->setVisible(st.DataBad);
    progress_->setVisible(logic_.progress().active());
    // No other page is turned to while the record is being replaced or written.
    tabs_->tabBar()->setEnabled(idle);

    sensorNum_->setText(QString::number(logic_.selectedPort()));
    recordState_->setText(logic_.recordStateText());
    // Repaints the grid too; showGrid skips the rebuild when the rows are unchanged.
    showGrid();
}

void SensorPage::showGrid()
{
    const std::vector<GridRow> rows = logic_.gridRows();
    // Rows count as equal on label, value and white; when all rows match, nothing is rebuilt, so
    // the current cell, the scroll position and any text patched by cellEdited stay.
    const bool same = rows.size() == shownRows_.size()
        && std::equal(rows.begin(), rows.end(), shownRows_.begin(), [](const GridRow& a, const GridRow& b) {
               return a.label == b.label && a.value == b.value && a.white == b.white;
           });
    if (same)
        return;
    shownRows_ = rows;
    // The current row is restored only if it still exists: for example, row 7 of 10 is kept when
    // 12 rows come back, but with 5 rows no current cell is set.
    const int current = grid_->currentRow();
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* label = new QTableWidgetItem(rows[size_t(r)].label);
        label->setBackground(Qt::white);
        label->setForeground(Qt::black);
        // Values are shown trimmed of surrounding whitespace.
        auto* value = new QTableWidgetItem(rows[size_t(r)].value.trimmed());
        value->setBackground(rows[size_t(r)].white ? QColor(Qt::white) : GreenCell);
        value->setForeground(Qt::black);
        grid_->setItem(r, SettingsGrid::LabelColumn, label);
        grid_->setItem(r, SettingsGrid::ValueColumn, value);
    }
    if (current >= 0 && current < grid_->rowCount())
        grid_->setCurrentCell(current, SettingsGrid::ValueColumn);
}

void SensorPage::gridPressed(int row, int column)
{
    // Rows outside the grid are ignored. The row's label text is passed, not its index, because
    // grdGrid_MouseDown and cellEdited name rows by label.
    if (row < 0 || row >= grid_->rowCount())
        return;
    logic_.grdGrid_MouseDown(grid_->item(row, SettingsGrid::LabelColumn)->text(), column);
}

void SensorPage::showProgress(int done, int total, const QString& phase)
{
    // qMax keeps the maximum at least 1, so a total of 0 gives a 0..1 range instead of Qt's
    // busy-indicator range of 0..0.
    progress_->setRange(0, qMax(total, 1));
    progress_->setValue(done);
    progress_->setFormat(phase + QStringLiteral(" %p%"));
    // done and total are counted in bytes.
    progress_->setToolTip(QStringLiteral("%1 of %2 bytes").arg(done).arg(total));
    // Visibility follows the progress object's active state, the same test showState uses.
    progress_->setVisible(logic_.progress().active());
}
