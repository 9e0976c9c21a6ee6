/*
 * Builds and refreshes the Digital I/O page: a scrollable column holding a frame pair per
 * terminal, the mixing frame, the terminal table, the clearing frame and the output-override
 * frame. The widgets keep no state of their own. User clicks and edits go to DigitalIOController
 * through clicked and textEdited signals, and the controller's changed signal runs showState,
 * which rewrites every widget from the controller's getters. A 500 ms timer re-reads the terminal
 * table only while the page is visible. The expert level and firmware version decide which frames
 * show. create makes the controller and override children of the page, so they are deleted with
 * it.
 */
#include "io/DigitalIOPage.h"
#include "core/ControlNames.h"
#include "about/ExpertControlsView.h"
#include "about/ExpertLevels.h"
#include "core/ProgramState.h"
#include "core/ShellEvents.h"
#include "io/AnalogOutputOverride.h"
#include "io/CaptionRow.h"
#include "io/DigitalIOController.h"
#include "io/IOTexts.h"
#include "io/TerminalTable.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "sensor/MemoryProgress.h"
#include "sensor/SensorMemoryController.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>
#include <QVBoxLayout>

namespace {

// Polling period of tableWatch_; showEvent starts the timer and hideEvent stops it, so the table
// is re-read only while the page is on screen.
constexpr int TableWatchMs = 500;
// Dynamic property that holds each mixing option's number, 1 or 2.
const char* const OptionProperty = "option";
// Shared by the override note on this page and the notices placed on other pages, so all of them
// look the same.
const QString NoteStyle =
    QStringLiteral("QLabel { color: #ffffff; background: #b00020; font-weight: bold; padding: 4px; }");

// Right-aligned line edit whose width fits `chars` zero digits plus 12 pixels; with a zero 7 px
// wide, 9 chars give 9*7+12 = 75 px.
QLineEdit* numberBox(const QString& name, int chars, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QCheckBox* tickBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

// Writes only when the text differs, so a refresh that brings the same text leaves the cursor
// where the user is typing; the blocker silences textChanged for the programmatic write.
void setText(QLineEdit* box, const QString& text)
{
    if (box->text() != text) {
        const QSignalBlocker quiet(box);
        box->setText(text);
    }
}

// setChecked never emits clicked, which is what the page listens to; the blocker also silences
// toggled and the button group's signals during a refresh.
void setChecked(QAbstractButton* box, bool on)
{
    if (box->isChecked() != on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
}

// Finds the control by name in the expert-level table and asks whether it is available at this
// level and firmware; a name missing from the table counts as available.
bool available(const char* name, int level, int firmware)
{
    for (const ExpertControl& c : ExpertLevels::Controls)
        if (qstrcmp(c.name, name) == 0)
            return ExpertLevels::available(c, level, firmware);
    return true;
}

}

// The controller and override are built first because the page constructor takes them by
// reference, then reparented so Qt deletes them together with the page.
DigitalIOPage* DigitalIOPage::create(const PageContext& context, SensorState& sensor, IOState& io,
                                     SensorMemoryController& memory, CalibrationTabs* tabs)
{
    auto* logic = new DigitalIOController(context, sensor, io, memory, tabs);
    auto* override = new AnalogOutputOverride(context.services);
    auto* page = new DigitalIOPage(context, *logic, *override, memory);
    logic->setParent(page);
    override->setParent(page);
    return page;
}

DigitalIOPage::DigitalIOPage(const PageContext& context, DigitalIOController& logic, AnalogOutputOverride& override,
                             SensorMemoryController& memory, QWidget* parent)
    : QWidget(parent), context_(context), logic_(logic), override_(override), memory_(memory)
{
    setObjectName(QStringLiteral("pageDigitalIO"));
    // Everything goes into one content widget inside a scroll area, so the frames scroll rather
    // than squeeze when the window is small.
    auto* content = new QWidget;
    hint_ = new QLabel(content);
    hint_->setObjectName(QStringLiteral("lblIOHint"));
    hint_->setStyleSheet(QStringLiteral("QLabel { color: #7a1f00; background: #fff3c4; padding: 3px; }"));

    auto* terminals = new QHBoxLayout;
    // One column per terminal, each with equal stretch.
    for (int t : Terminal::All)
        terminals->addWidget(buildTerminal(t), 1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildMixing(), 1);
    middle->addWidget(buildTable(), 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildClearing(), 1);
    bottom->addWidget(buildOverride(), 1);

    auto* layout = new QVBoxLayout(content);
    layout->addWidget(hint_);
    layout->addLayout(terminals);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    layout->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    // Lets the content widget follow the viewport's width, so only vertical scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    tableWatch_.setInterval(TableWatchMs);
    connect(&tableWatch_, &QTimer::timeout, this, &DigitalIOPage::showTable);
    // Any controller change or closed link redraws the whole page.
    connect(&logic_, &DigitalIOController::changed, this, &DigitalIOPage::showState);
    connect(&override_, &AnalogOutputOverride::changed, this, &DigitalIOPage::showOverride);
    connect(&memory_.progress(), &MemoryProgress::changed, this, &DigitalIOPage::showProgress);
    // Box identification can change FirmwareVersion, so it reruns the visibility rules just as an
    // expert-level change does.
    connect(&context_.events, &ShellEvents::expertLevelChanged, this, &DigitalIOPage::applyExpertLevel);
    connect(&context_.events, &ShellEvents::boxIdentified, this, &DigitalIOPage::applyExpertLevel);
    connect(&context_.events, &ShellEvents::linkClosed, this, &DigitalIOPage::showState);
    // A lost line goes straight to the override object; the page learns of the result through the
    // override's changed signal.
    connect(&context_.events, &ShellEvents::lineLost, &override_, &AnalogOutputOverride::lineLost);
    // Applies visibility and values once, so the page is consistent before the first change signal
    // arrives.
    applyExpertLevel();
    showState();
}

DigitalIOPage::~DigitalIOPage()
{
    // If the page is destroyed during a clearing, the wait cursor pushed in showState would
    // remain; this pops that single push.
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
}

QWidget* DigitalIOPage::buildTerminal(int t)
{
    // terminals_ has one entry per terminal, found through Terminal::index.
    TerminalWidgets& w = terminals_[size_t(Terminal::index(t))];
    const QString n = QString::number(t);
    const QString prefix = IOText::terminalPrefix(t);
    auto* column = new QWidget;

    w.outputs = new QGroupBox(IOText::outputFrame(t), column);
    w.outputs->setObjectName(QStringLiteral("frameDigitalOutput") + n);
    // Starts without a caption; showState supplies it from the controller's rangeCaption.
    w.range = tickBox(QStringLiteral("chkDoutRange") + n, QString(), w.outputs);
    w.prob = tickBox(QStringLiteral("chkDoutProb") + n, IOText::DoutProb, w.outputs);
    explainControl(w.prob, prefix + IOText::DoutProb);
    w.low = numberBox(QStringLiteral("txtClow") + n, 9, w.outputs);
    w.high = numberBox(QStringLiteral("txtChigh") + n, 9, w.outputs);
    // The caption row carries the low and high boxes; showState sets its caption from
    // limitsCaption.
    w.limits = new CaptionRow(w.low, w.high, w.outputs);
    w.limits->setObjectName(QStringLiteral("lblDoutConcs") + n);
    w.limits->setAccessiblePrefix(prefix);
    w.delay = numberBox(QStringLiteral("txtDoutDelay") + n, 6, w.outputs);
    w.delay->setAccessibleName(prefix + IOText::DoutDelay);
    w.delayCaption = new QLabel(IOText::DoutDelay, w.outputs);
    w.delayCaption->setObjectName(QStringLiteral("lblDoutDelay") + n);
    // Makes the caption's mnemonic move focus into the delay box.
    w.delayCaption->setBuddy(w.delay);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(w.delayCaption);
    delayRow->addWidget(w.delay);
    delayRow->addStretch(1);
    auto* outLayout = new QVBoxLayout(w.outputs);
    outLayout->addWidget(w.range);
    outLayout->addWidget(w.prob);
    outLayout->addWidget(w.limits);
    outLayout->addLayout(delayRow);

    w.inputs = new QGroupBox(IOText::inputFrame(t), column);
    w.inputs->setObjectName(QStringLiteral("frameDigitalInput") + n);
    // The object names "Autorezero19" and "Autorezero20" are the same names that applyExpertLevel
    // looks up in the expert-level table.
    w.rezero = tickBox(QStringLiteral("Autorezero") + n, IOText::autorezero(t), w.inputs);
    w.retitrate = tickBox(QStringLiteral("AutoTitrate") + n, IOText::autoTitrate(t), w.inputs);
    auto* inLayout = new QVBoxLayout(w.inputs);
    inLayout->addWidget(w.rezero);
    inLayout->addWidget(w.retitrate);

    w.mode = new QLabel(column);
    w.mode->setObjectName(QStringLiteral("lblDIOMode") + n);
    // Hidden while no record is there (or a clearing loads other sensors)
    // without moving the frames below it.
    QSizePolicy keep = w.mode->sizePolicy();
    // Keeps the label's space while it is hidden, so the frames above and below do not shift when
    // it appears.
    keep.setRetainSizeWhenHidden(true);
    w.mode->setSizePolicy(keep);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w.outputs);
    layout->addWidget(w.inputs);
    layout->addWidget(w.mode);
    layout->addStretch(1);

    // Each lambda captures t, so one controller slot serves both terminals. clicked and textEdited
    // fire only on user action, never on the programmatic writes in showState, so a refresh does
    // not feed back into the controller.
    connect(w.range, &QCheckBox::clicked, this, [this, t](bool on) { logic_.chkDoutRange_Click(t, on); });
    connect(w.prob, &QCheckBox::clicked, this, [this, t](bool on) { logic_.chkDoutProb_Click(t, on); });
    connect(w.rezero, &QCheckBox::clicked, this, [this, t](bool on) { logic_.Autorezero_Click(t, on); });
    connect(w.retitrate, &QCheckBox::clicked, this, [this, t](bool on) { logic_.AutoTitrate_Click(t, on); });
    connect(w.low, &QLineEdit::textEdited, this, [this, t](const QString& s) { logic_.txtClow_Change(t, s); });
    connect(w.high, &QLineEdit::textEdited, this, [this, t](const QString& s) { logic_.txtChigh_Change(t, s); });
    connect(w.delay, &QLineEdit::textEdited, this, [this, t](const QString& s) { logic_.txtDoutDelay_Change(t, s); });
    return column;
}

QWidget* DigitalIOPage::buildMixing()
{
    auto* frame = new QGroupBox(IOText::MixingFrame);
    frame->setObjectName(QStringLiteral("frameMixing"));
    mixingBack_ = tickBox(QStringLiteral("chkMixingBack"), IOText::MixingBack, frame);
    // Button ids 1 and 2 match the controller's option numbers, where 0 means neither option is
    // chosen.
    auto* group = new QButtonGroup(frame);
    const QString captions[] = {IOText::MixingOption1, IOText::MixingOption2};
    for (int k = 0; k < 2; ++k) {
        auto* option = new QRadioButton(captions[k], frame);
        option->setObjectName(QStringLiteral("optMixingSpike"));
        option->setProperty(OptionProperty, k + 1);
        group->addButton(option, k + 1);
        mixingOptions_[size_t(k)] = option;
        // Passes k+1, so the controller receives option 1 or 2.
        connect(option, &QRadioButton::clicked, this, [this, k] { logic_.optMixingSpike_Click(k + 1); });
    }
    mixingIoR_ = numberBox(QStringLiteral("txtMixingIOR"), 9, frame);
    mixingConc_ = numberBox(QStringLiteral("txtMixingConc"), 9, frame);
    mixingCaption_ = new CaptionRow(mixingIoR_, mixingConc_, frame);
    mixingCaption_->setObjectName(QStringLiteral("lblMixing"));
    mixingCaption_->setAccessiblePrefix(QStringLiteral("Spike chemical: "));
    mixingCaption_->setText(IOText::MixingCaption);
    auto* note = new QLabel(IOText::MixingNote, frame);
    note->setObjectName(QStringLiteral("lblMixingNote"));
    note->setWordWrap(true);

    auto* options = new QVBoxLayout;
    options->setContentsMargins(20, 0, 0, 0);
    options->addWidget(mixingOptions_[0]);
    options->addWidget(mixingOptions_[1]);
    options->addWidget(mixingCaption_);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(mixingBack_);
    layout->addLayout(options);
    layout->addWidget(note);
    layout->addStretch(1);

    connect(mixingBack_, &QCheckBox::clicked, &logic_, &DigitalIOController::chkMixingBack_Click);
    connect(mixingIoR_, &QLineEdit::textEdited, &logic_, &DigitalIOController::txtMixingIOR_Change);
    connect(mixingConc_, &QLineEdit::textEdited, &logic_, &DigitalIOController::txtMixingConc_Change);
    return frame;
}

QWidget* DigitalIOPage::buildTable()
{
    auto* frame = new QGroupBox(IOText::TableFrame);
    frame->setObjectName(QStringLiteral("frameTerminalTable"));
    // Four rows for ports P1 to P4 and two columns for the two terminals.
    table_ = new QTableWidget(4, 2, frame);
    table_->setTabKeyNavigation(false);   // one stop of Tab; the arrows move within
    table_->setObjectName(QStringLiteral("tblTerminals"));
    table_->setAccessibleName(IOText::TableFrame);
    table_->setHorizontalHeaderLabels({IOText::terminalColumn(19), IOText::terminalColumn(20)});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const int rowHeight = table_->fontMetrics().height() + 10;
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    // Items are created once here, so showTable only changes their text on each timer tick.
    for (int p = 1; p <= 4; ++p)
        for (int c = 0; c < 2; ++c)
            table_->setItem(p - 1, c, new QTableWidgetItem);
    // A fixed height of header, four rows and the frame on both sides shows every port with no
    // scroll bar; for example, a 24 px header, 26 px rows and a 1 px frame give 24+104+2 = 130 px.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + 4 * rowHeight + 2 * table_->frameWidth());
    // Wide enough that no mode a cell may show is cut short.
    const QFontMetrics fm = table_->fontMetrics();
    // Starts from the column header's width and widens for every mode cell from 1 to 7. Modes 1
    // and 7 measure the "not a known function" fallback. Mode 0 is only "-".
    int widestCell = fm.horizontalAdvance(IOText::terminalColumn(20));
    for (int mode = 1; mode <= 7; ++mode)
        widestCell = std::max(widestCell, fm.horizontalAdvance(IOText::modeCell(mode)));
    // Sized for the longest row header, "P4 (selected)", plus 16 px of padding.
    const int rowHeader = fm.horizontalAdvance(IOText::selectedPort(4)) + 16;
    // Row header, then two columns of widest cell plus 24 px each, then the frame on both sides.
    table_->setMinimumWidth(rowHeader + 2 * (widestCell + 24) + 2 * table_->frameWidth());
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(table_);
    layout->addStretch(1);
    return frame;
}

QWidget* DigitalIOPage::buildClearing()
{
    // Shown only during a clearing or while a report remains; showState decides this.
    clearingFrame_ = new QGroupBox(QStringLiteral("Terminal clearing"));
    clearingFrame_->setObjectName(QStringLiteral("frameClearing"));
    clearingStep_ = new QLabel(clearingFrame_);
    clearingStep_->setObjectName(QStringLiteral("lblClearingStep"));
    clearingProgress_ = new QProgressBar(clearingFrame_);
    clearingProgress_->setObjectName(QStringLiteral("clearingProgress"));
    clearingProgress_->setAccessibleName(QStringLiteral("Terminal clearing progress"));
    // A range of 0..1 at value 0 shows an empty bar until showProgress sets the real total.
    clearingProgress_->setRange(0, 1);
    clearingProgress_->setValue(0);
    clearingReport_ = new QLabel(clearingFrame_);
    clearingReport_->setObjectName(QStringLiteral("lblClearingReport"));
    clearingReport_->setWordWrap(true);
    // Lets the user select and copy the clearing report.
    clearingReport_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(clearingFrame_);
    layout->addWidget(clearingStep_);
    layout->addWidget(clearingProgress_);
    layout->addWidget(clearingReport_);
    layout->addStretch(1);
    return clearingFrame_;
}

QWidget* DigitalIOPage::buildOverride()
{
    overrideFrame_ = new QGroupBox(IOText::OverrideFrame);
    overrideFrame_->setObjectName(QStringLiteral("frameOverrideAOs"));
    const QString names[] = {QStringLiteral("OverrideAOsHigh"), QStringLiteral("OverrideAOsLow"),
                             QStringLiteral("OverrideAOsOff")};
    const QString captions[] = {IOText::OverrideHigh, IOText::OverrideLow, IOText::OverrideOff};
    auto* layout = new QVBoxLayout(overrideFrame_);
    // Buttons go in the order High, Low, Off; the connections below rely on indexes 0, 1 and 2.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QPushButton(captions[k], overrideFrame_);
        b->setObjectName(names[k]);
        overrideButtons_[size_t(k)] = b;
        layout->addWidget(b, 0, Qt::AlignLeft);
    }
    overrideNote_ = new QLabel(IOText::OverrideNote, overrideFrame_);
    overrideNote_->setObjectName(QStringLiteral("lblOverrideAOs"));
    overrideNote_->setWordWrap(true);
    overrideNote_->setStyleSheet(NoteStyle);
    // Hidden until showOverride finds that the override note should show.
    overrideNote_->setVisible(false);
    layout->addWidget(overrideNote_);
    layout->addStretch(1);
    connect(overrideButtons_[0], &QPushButton::clicked, &override_, &AnalogOutputOverride::OverrideAOsHigh);
    connect(overrideButtons_[1], &QPushButton::clicked, &override_, &AnalogOutputOverride::OverrideAOsLow);
    connect(overrideButtons_[2], &QPushButton::clicked, &override_, &AnalogOutputOverride::OverrideAOsOff);
    return overrideFrame_;
}

QWidget* DigitalIOPage::createOverrideNotice()
{
    // Created without a parent, so whoever places it owns it. notices_ holds a QPointer, so a
    // deleted notice becomes null and showOverride skips it.
    auto* note = new QLabel(IOText::OverrideNote);
    note->setObjectName(QStringLiteral("lblOverrideAOsNotice"));
    note->setWordWrap(true);
    note->setStyleSheet(NoteStyle);
    // Starts with the override's current state, so a notice created while the outputs are forced
    // shows at once.
    note->setVisible(override_.noteShown());
    notices_ << note;
    return note;
}

void DigitalIOPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refreshes at once instead of waiting for the first tick.
    showTable();
    tableWatch_.start();
}

void DigitalIOPage::hideEvent(QHideEvent* event)
{
    tableWatch_.stop();
    QWidget::hideEvent(event);
}

void DigitalIOPage::applyExpertLevel()
{
    const int level = context_.services.program.ExpertLevel;
    const int firmware = context_.services.link.FirmwareVersion;
    // The generic expert-level rules run first; the input-frame and override-frame visibility set
    // below override them.
    ExpertControlsView::apply(this, level, firmware);
    for (int t : Terminal::All)
        terminals_[size_t(Terminal::index(t))].inputs->setVisible(
            available(t == 19 ? "Autorezero19" : "Autorezero20", level, firmware));
    // The override frame's visibility also depends on the expert level.
    showOverride();
}

void DigitalIOPage::showState()
{
    // Rewrites every widget from the controller: captions, ticks and texts first, then which
    // controls are enabled.
    for (int t : Terminal::All) {
        TerminalWidgets& w = terminals_[size_t(Terminal::index(t))];
        const TerminalScreen& sc = logic_.terminal(t);
        const TerminalEnables e = logic_.enables(t);
        w.range->setText(logic_.rangeCaption());
        // Both terminals have boxes of the same caption: the description says whose.
        explainControl(w.range, IOText::terminalPrefix(t) + logic_.rangeCaption());
        w.limits->setText(logic_.limitsCaption());
        setChecked(w.range, sc.ticks.range);
        setChecked(w.prob, sc.ticks.prob);
        setChecked(w.rezero, sc.ticks.rezero);
        setChecked(w.retitrate, sc.ticks.retitrate);
        setText(w.low, sc.low);
        setText(w.high, sc.high);
        setText(w.delay, sc.delay);
        w.range->setEnabled(e.range);
        w.prob->setEnabled(e.prob);
        w.limits->setEnabled(e.limitsCaption);
        w.low->setEnabled(e.low);
        w.high->setEnabled(e.high);
        w.delayCaption->setEnabled(e.delayCaption);
        w.delay->setEnabled(e.delay);
        w.rezero->setEnabled(e.rezero);
        w.retitrate->setEnabled(e.retitrate);
        w.mode->setText(IOText::recordMode(t, logic_.recordMode(t)));
        // Shown only while a record is loaded; its retained size keeps the layout steady.
        w.mode->setVisible(logic_.recordReady());
    }

    const MixingScreen& m = logic_.mixing();
    const MixingEnables me = logic_.mixingEnables();
    setChecked(mixingBack_, m.back);
    for (int k = 0; k < 2; ++k) {
        QRadioButton* option = mixingOptions_[size_t(k)];
        option->setEnabled(me.options);
        // A group keeps one option checked; neither is shown as chosen without one.
        option->group()->setExclusive(m.option != 0);
        setChecked(option, m.option == k + 1);
    }
    mixingBack_->setEnabled(me.back);
    setText(mixingIoR_, m.ior);
    setText(mixingConc_, m.conc);
    mixingCaption_->setEnabled(me.options);
    mixingIoR_->setEnabled(me.values);
    mixingConc_->setEnabled(me.values);

    hint_->setText(IOText::loadFirst(logic_.port()));
    // The load-first hint shows only while no record is ready, no clearing runs and memory is
    // idle.
    hint_->setVisible(!logic_.recordReady() && !logic_.clearing() && !memory_.busy());

    const std::optional<ClearingStep>& step = logic_.clearingStep();
    const QStringList report = logic_.clearingLines();
    // After a clearing ends, the frame stays visible for as long as report lines remain.
    clearingFrame_->setVisible(logic_.clearing() || !report.isEmpty());
    clearingStep_->setText(step ? IOText::clearingStep(step->terminal, step->port, step->index, step->count)
                                : QString());
    clearingStep_->setVisible(step.has_value());
    clearingProgress_->setVisible(step.has_value());
    // The report is empty during a clearing and shows afterwards, one line per entry.
    clearingReport_->setText(logic_.clearing() ? QString() : report.join(QLatin1Char('\n')));

    // waitCursor_ records whether this page has pushed a wait cursor. Entering a clearing pushes
    // it once and leaving pops it once, so repeated refreshes during a clearing never stack
    // cursors.
    if (logic_.clearing() != waitCursor_) {
        waitCursor_ = logic_.clearing();
        if (waitCursor_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    // The table's selected row and the override buttons depend on the state just shown.
    showTable();
    showOverride();
}

void DigitalIOPage::showTable()
{
    // Reads the controller's terminal table. For current port 2 the row headers become "P1", "P2
    // (selected)", "P3", "P4", and column c shows the mode of Terminal::All[c].
    const TerminalTable& terminals = logic_.terminalTable();
    const int current = logic_.port();
    for (int p = 1; p <= 4; ++p) {
        const QString header = p == current ? IOText::selectedPort(p) : IOText::portRow(p);
        QTableWidgetItem* head = table_->verticalHeaderItem(p - 1);
        // Header items do not exist before the first call, so that call creates all four; later
        // calls replace a header only when its text changes.
        if (!head || head->text() != header)
            table_->setVerticalHeaderItem(p - 1, new QTableWidgetItem(header));
        for (int c = 0; c < 2; ++c) {
            const QString text = IOText::modeCell(terminals.mode(p, Terminal::All[size_t(c)]));
            QTableWidgetItem* item = table_->item(p - 1, c);
            // Compares before writing, so an unchanged cell is not repainted on every 500 ms tick.
            if (item->text() != text)
                item->setText(text);
        }
    }
}

void DigitalIOPage::showOverride()
{
    const int level = context_.services.program.ExpertLevel;
    const int firmware = context_.services.link.FirmwareVersion;
    // The High button's availability stands for all three buttons.
    const bool buttons = available("OverrideAOsHigh", level, firmware);
    const bool shown = override_.noteShown();
    // The buttons work only while the link is open, memory is idle and no clearing runs.
    const bool usable = memory_.linkOpen() && !memory_.busy() && !logic_.clearing();
    for (QPushButton* b : overrideButtons_)
        b->setEnabled(usable);
    overrideNote_->setText(override_.noteText());
    overrideNote_->setVisible(shown);
    // The note stays in view even where the buttons are withdrawn.
    overrideFrame_->setVisible(buttons || shown);
    // Notices whose labels were deleted are skipped.
    for (const QPointer<QLabel>& note : notices_)
        if (note) {
            note->setText(override_.noteText());
            note->setVisible(shown);
        }
}

void DigitalIOPage::showProgress(int done, int total, const QString& phase)
{
    // Memory progress reported outside a clearing is ignored here.
    if (!logic_.clearing())
        return;
    // qMax keeps the range non-empty: a total of 0 gives 0..1. With phase "Reading", done 3 and
    // total 12, the bar shows "Reading 25%".
    clearingProgress_->setRange(0, qMax(total, 1));
    clearingProgress_->setValue(done);
    clearingProgress_->setFormat(phase + QStringLiteral(" %p%"));
}
