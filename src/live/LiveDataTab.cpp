/*
 * Builds the graph page's widgets and wires their clicks to LiveDataController and its DataGraph.
 * The graph frame holds port and quantity tab bars, the comm-error label and the graph view. A
 * scrolling side column holds the LCD, the statistics, the view options, the acquisition controls
 * and the sensor identification. Data flows back through controlsChanged to syncControls, through
 * lcdChanged to syncLcd, and through the graph's redraw callback to syncGraphTexts. The sync
 * methods copy LiveControls and GraphLabels onto the widgets, with signals blocked where a setter
 * could echo, so showing a state is never taken for a user's change.
 */
#include "live/LiveDataTab.h"
#include "core/ControlNames.h"
#include "core/ProgramState.h"
#include "link/Services.h"
#include "live/LiveState.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "live/DataGraphView.h"
#include "live/GraphQuantities.h"
#include "live/LcdPanelView.h"
#include "live/LiveDataController.h"
#include "live/LiveTexts.h"
#include "live/ValueLabels.h"
#include "plot/CanvasImage.h"
#include "plot/PlotCanvas.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Unpacks 0xRRGGBB: 0x3366CC gives red 51, green 102 and blue 204.
QColor fromRgb(unsigned rgb) { return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

// Sets the object name, passes the spoken description to explainControl, and returns the same
// widget, so a control can be created, named and stored in one expression.
template <class W>
W* named(W* w, const char* name, const QString& accessible)
{
    w->setObjectName(QLatin1String(name));
    explainControl(w, accessible);
    return w;
}

// A label that shows a value: read out as its text, described by `what`.
QLabel* valueLabel(QWidget* parent, const char* name, const QString& what)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleDescription(what);
    return l;
}

// Tab text colours: a port's own colour, or the palette's disabled text
// while the tab cannot be chosen (a port a loaded log does not hold).
void showPortTab(QTabBar* bar, int tab, bool enabled, const QColor& own)
{
    // Each setter runs only on a real change, because syncControls calls this on every controls
    // change and needless sets would repaint the bar.
    if (bar->isTabEnabled(tab) != enabled)
        bar->setTabEnabled(tab, enabled);
    const QColor colour = enabled ? own : bar->palette().color(QPalette::Disabled, QPalette::ButtonText);
    if (bar->tabTextColor(tab) != colour)
        bar->setTabTextColor(tab, colour);
}
}

LiveDataTab::LiveDataTab(LiveDataController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller)
{
    setObjectName(QStringLiteral("tabGraph"));

    graphFrame_ = new QGroupBox(this);
    graphFrame_->setObjectName(QStringLiteral("frameDataGraph"));
    graphView_ = new DataGraphView(controller_.graph(), graphFrame_);
    // The comm error stands over the graph, where it is never scrolled out
    // of sight or clipped by the side column.
    lblError_ = named(new QLabel(LiveText::CommError, graphFrame_), "lblError", QString());
    lblError_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lblError_->setWordWrap(true);
    lblError_->setVisible(false);
    auto* graphLayout = new QVBoxLayout(graphFrame_);
    graphLayout->setContentsMargins(8, 8, 8, 8);
    graphLayout->addWidget(buildTabs());
    graphLayout->addWidget(lblError_);
    // A stretch of 1 gives the graph view all the height that the tabs and the error label leave
    // free.
    graphLayout->addWidget(graphView_, 1);
    // Its picture: the tabs that name port and quantity, the axes and the time span.
    CanvasImage::install(graphView_->canvas(), *graphFrame_, controller_.context().services,
                         [this] { return controller_.graph().pictureTitle(); });

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(graphFrame_, 1);
    // On a small screen the side column scrolls instead of squeezing.
    auto* sideScroll = new QScrollArea(this);
    sideScroll->setObjectName(QStringLiteral("sidePanelScroll"));
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setWidgetResizable(true);
    QWidget* side = buildSidePanel();
    sideScroll->setWidget(side);
    // The scroll area is exactly as wide as the 400-pixel side panel plus the vertical bar's hint
    // plus 2 pixels. With a 17-pixel bar that is 419, so the bar never covers the panel and the
    // horizontal bar is never needed.
    sideScroll->setFixedWidth(side->width() + sideScroll->verticalScrollBar()->sizeHint().width() + 2);
    main->addWidget(sideScroll);

    // The graph calls this whenever it redraws, so the view and the statistics texts follow each
    // point that reaches the graph.
    controller_.graph().setRedraw([this] {
        graphView_->redraw();
        syncGraphTexts();
    });
    connect(&controller_, &LiveDataController::controlsChanged, this, &LiveDataTab::syncControls);
    connect(&controller_, &LiveDataController::lcdChanged, this, &LiveDataTab::syncLcd);
    // A first sync by hand makes the widgets show the current state before any signal arrives.
    syncControls();
    syncLcd();
    graphView_->redraw();
    syncGraphTexts();
}

PlotCanvas& LiveDataTab::canvas() { return graphView_->canvas(); }

QWidget* LiveDataTab::buildTabs()
{
    auto* box = new QWidget(this);
    tabSensorNum_ = named(new QTabBar(box), "TabSensorNum", QStringLiteral("Graph port"));
    // Tab indexes 0..3 are P1..P4 and index 4 is All ports, the same numbering as
    // LiveControls::TabSensorNum. Each port tab takes its plot colour.
    for (int p = 1; p <= 4; ++p) {
        tabSensorNum_->addTab(QStringLiteral("P%1").arg(p));
        tabSensorNum_->setTabTextColor(p - 1, fromRgb(GraphPorts::portRgb(p)));
    }
    tabSensorNum_->addTab(LiveText::AllPorts);
    tabSensorNum_->setExpanding(false);
    tabWhichData_ = named(new QTabBar(box), "TabWhichData", QStringLiteral("Graph quantity"));
    for (int q = 0; q < GraphQuantity::Count; ++q)
        tabWhichData_->addTab(GraphQuantity::tabTitle(q));
    tabWhichData_->setExpanding(false);
    connect(tabSensorNum_, &QTabBar::currentChanged, this, [this](int t) {
        // currentChanged reports -1 when the bar has no current tab, which is no choice to pass
        // on.
        if (t >= 0)
            controller_.TabSensorNum_Click(t);
    });
    connect(tabWhichData_, &QTabBar::currentChanged, this, [this](int q) {
        if (q >= 0)
            controller_.TabWhichData_Click(q);
    });

    auto* legend = new QHBoxLayout;
    legend->setSpacing(10);
    legend->addStretch(1);
    static const char* keyNames[4] = {"P1_Colour", "P2_Colour", "P3_Colour", "P4_Colour"};
    for (int p = 1; p <= 4; ++p) {
        auto* key = named(new QLabel(box), keyNames[p - 1], QString());
        const QColor c = fromRgb(GraphPorts::portRgb(p));
        // Each key draws two bars in the port's colour as rich text, followed by its port name.
        key->setText(QStringLiteral("<span style='color:%1'>&#9644;&#9644;</span> P%2").arg(c.name()).arg(p));
        key->setTextFormat(Qt::RichText);
        colourKeys_[p - 1] = key;
        legend->addWidget(key);
    }

    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(tabSensorNum_);
    top->addStretch(1);
    top->addLayout(legend);
    rows->addLayout(top);
    rows->addWidget(tabWhichData_);
    return box;
}

void LiveDataTab::addNotice(QWidget* notice)
{
    // Index 0 puts the notice above the LCD. sideLayout_ is only set once buildSidePanel has run,
    // which the constructor does.
    sideLayout_->insertWidget(0, notice);
}

QWidget* LiveDataTab::buildSidePanel()
{
    auto* side = new QWidget(this);
    // The width is fixed at 400 pixels, and the constructor sizes the scroll area from it.
    side->setFixedWidth(400);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    sideLayout_ = v;

    lcd_ = new LcdPanelView(side);
    connect(lcd_, &LcdPanelView::pauseClicked, this, [this](bool on) { controller_.LCD_Pause_Click(on); });
    v->addWidget(lcd_);

    // Statistics of the points in view
    auto* stats = named(new QGroupBox(QStringLiteral("Statistics (points in view)"), side), "frameStatistics",
                        QString());
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9.5);
    statTitle_ = named(new QLabel(stats), "statTitle", QString());
    statTitle_->setFont(mono);
    statTitle_->setStyleSheet(QStringLiteral("color: #444; padding-left: 4px;"));
    statAverage_ = valueLabel(stats, "statAverage", QStringLiteral("Statistics of the points in view, click to copy"));
    statAverage_->setFont(mono);
    statAverage_->setTextFormat(Qt::PlainText);
    // Leaves room for four text lines plus 6 pixels for padding and border, the four lines that
    // showEvent later keeps.
    statAverage_->setMinimumHeight(QFontMetrics(mono).lineSpacing() * 4 + 6);
    statAverage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statAverage_->setCursor(Qt::PointingHandCursor);
    statAverage_->setToolTip(QStringLiteral("Click to copy the statistics"));
    statAverage_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c9ced6; padding: 3px;"));
    // A QLabel has no click signal, so eventFilter turns a left-button release on it into
    // statAverage_Click.
    statAverage_->installEventFilter(this);
    lblCurrent_ = valueLabel(stats, "lblCurrent", QStringLiteral("Current values"));
    QFont cur = mono;
    cur.setBold(true);
    lblCurrent_->setFont(cur);
    lblCurrent_->setWordWrap(true);
    auto* sv = new QVBoxLayout(stats);
    sv->setSpacing(3);
    sv->addWidget(statTitle_);
    sv->addWidget(statAverage_);
    auto* curRow = new QHBoxLayout;
    auto* currentCaption = new QLabel(QStringLiteral("Current:"), stats);
    currentCaption->setBuddy(lblCurrent_);
    curRow->addWidget(currentCaption);
    curRow->addWidget(lblCurrent_, 1);
    sv->addLayout(curRow);
    v->addWidget(stats);

    // View options
    auto* viewBox = named(new QGroupBox(QStringLiteral("Graph view"), side), "frameGraphView", QString());
    autoscale_ = named(new QPushButton(LiveText::Autoscale, viewBox), "AutoscaleShown", QStringLiteral("Autoscale"));
    trackTime_ = named(new QCheckBox(LiveText::TrackTime, viewBox), "TrackTime", QStringLiteral("Track time"));
    linearFit_ = named(new QCheckBox(LiveText::LinearFit, viewBox), "LinearFit",
                       QStringLiteral("Show linear trendline"));
    connect(autoscale_, &QPushButton::clicked, this, [this] { controller_.graph().AutoscaleShown_Click(); });
    connect(trackTime_, &QCheckBox::clicked, this, [this](bool on) { controller_.graph().TrackTime_Click(on); });
    connect(linearFit_, &QCheckBox::clicked, this, [this](bool on) { controller_.graph().LinearFit_Click(on); });
    auto* gv = new QGridLayout(viewBox);
    gv->addWidget(autoscale_, 0, 0);
    gv->addWidget(trackTime_, 0, 1);
    gv->addWidget(linearFit_, 1, 0, 1, 2);
    auto* hint = new QLabel(QStringLiteral("Right-drag: zoom box.  Left-click: crosshair."), viewBox);
    hint->setStyleSheet(QStringLiteral("color: #666; font-size: 8pt;"));
    gv->addWidget(hint, 2, 0, 1, 2);
    v->addWidget(viewBox);

    // Acquisition
    auto* acq = named(new QGroupBox(QStringLiteral("Data collection"), side), "frameAcquisition", QString());
    pauseGraph_ = named(new QCheckBox(LiveText::PauseGraph, acq), "PauseGraph",
                        QStringLiteral("Pause data collection"));
    connect(pauseGraph_, &QCheckBox::clicked, this, [this](bool on) { controller_.PauseGraph_Click(on); });
    graphScaleTitle_ = new QLabel(LiveText::GraphScaleTitle, acq);
    graphScale_ = named(new QComboBox(acq), "cBoxGraphScale", QStringLiteral("Graph display rate"));
    for (const QString& item : LiveText::GraphScaleItems)
        graphScale_->addItem(item);
    // activated fires only on a user's choice, so the index that syncControls sets never calls
    // back into the controller.
    connect(graphScale_, &QComboBox::activated, this, [this](int i) { controller_.cBoxGraphScale_Click(i); });
    clearScreen_ = named(new QPushButton(LiveText::ClearTitle, acq), "ClearScreen", QStringLiteral("Clear all graphs"));
    connect(clearScreen_, &QPushButton::clicked, this, [this] { controller_.ClearScreen_Click(); });
    findTempComp_ = named(new QPushButton(LiveText::FindTempComp, acq), "FindTempComp",
                          QStringLiteral("Adjust temperature compensation"));
    // The button stays hidden until syncControls offers it, through the hint or expert mode.
    findTempComp_->setVisible(false);
    connect(findTempComp_, &QPushButton::clicked, this, [this] {
        // wizard_ stays empty until setFindTempCompHandler. The button is disabled while it is
        // empty, and this check keeps an empty handler from being called.
        if (wizard_)
            wizard_();
    });
    auto* av = new QGridLayout(acq);
    av->addWidget(pauseGraph_, 0, 0, 1, 2);
    av->addWidget(graphScaleTitle_, 1, 0);
    av->addWidget(graphScale_, 1, 1);
    av->addWidget(clearScreen_, 2, 0, 1, 2);
    av->addWidget(findTempComp_, 3, 0, 1, 2);
    v->addWidget(acq);

    // Link to the box
    commStuff_ = named(new QGroupBox(QStringLiteral("Sensors on the box"), side), "CommStuff", QString());
    updateSensorInfo_ = named(new QPushButton(LiveText::UpdateSensorInfo, commStuff_), "UpdateSensorInfo",
                              QStringLiteral("Update sensor information"));
    connect(updateSensorInfo_, &QPushButton::clicked, this, [this] { controller_.UpdateSensorInfo_Click(); });
    lblSNC_ = valueLabel(commStuff_, "lblSNC", QStringLiteral("Sensor identification"));
    QFont sncFont = mono;
    sncFont.setPointSizeF(8.5);
    lblSNC_->setFont(sncFont);
    lblSNC_->setTextFormat(Qt::PlainText);
    lblSNC_->setWordWrap(true);
    // Selectable, so the sensor identification can be copied by mouse.
    lblSNC_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    initYet_ = named(new QLabel(commStuff_), "lblInitYet", QString());
    // The label is never shown. syncControls writes InitYet into it as "True" or "False".
    initYet_->setVisible(false);
    auto* cv = new QVBoxLayout(commStuff_);
    cv->addWidget(updateSensorInfo_, 0, Qt::AlignLeft);
    cv->addWidget(lblSNC_);
    cv->addWidget(initYet_);
    v->addWidget(commStuff_);
    v->addStretch(1);
    return side;
}

void LiveDataTab::setFindTempCompHandler(std::function<void()> handler)
{
    wizard_ = std::move(handler);
    // Syncing at once enables the button as soon as a handler exists.
    syncControls();
}

void LiveDataTab::syncControls()
{
    const LiveControls& c = controller_.controls();
    // The expert level offers the last three quantity tabs and the wizard.
    const bool expert = controller_.context().services.program.ExpertLevel >= 1;
    graphFrame_->setTitle(c.graphTitle);
    {
        // Without the blockers, setCurrentIndex would emit currentChanged and call
        // TabSensorNum_Click or TabWhichData_Click. The controller would then redraw and emit
        // controlsChanged, which would run this method again.
        const QSignalBlocker b1(tabSensorNum_);
        const QSignalBlocker b2(tabWhichData_);
        for (int t = 0; t < 5; ++t) {
            const QColor own = t < 4 ? fromRgb(GraphPorts::portRgb(t + 1)) : palette().color(QPalette::ButtonText);
            showPortTab(tabSensorNum_, t, c.portTabEnabled[size_t(t)], own);
        }
        for (int q = 0; q < GraphQuantity::Count; ++q) {
            // Tabs from FirstExpertTab on are hidden unless ExpertLevel is at least 1. Whether a
            // tab is enabled comes separately from quantityTabEnabled.
            const bool visible = q < GraphQuantity::FirstExpertTab || expert;
            if (tabWhichData_->isTabVisible(q) != visible)
                tabWhichData_->setTabVisible(q, visible);
            if (tabWhichData_->isTabEnabled(q) != c.quantityTabEnabled[size_t(q)])
                tabWhichData_->setTabEnabled(q, c.quantityTabEnabled[size_t(q)]);
        }
        if (tabSensorNum_->currentIndex() != c.TabSensorNum)
            tabSensorNum_->setCurrentIndex(c.TabSensorNum);
        if (tabWhichData_->currentIndex() != c.TabWhichData)
            tabWhichData_->setCurrentIndex(c.TabWhichData);
    }
    lblError_->setVisible(c.lblErrorVisible);
    {
        // The blocker keeps a listener of the check box from taking the shown pause state for a
        // user's click.
        const QSignalBlocker b(pauseGraph_);
        pauseGraph_->setChecked(c.PauseGraph);
    }
    pauseGraph_->setEnabled(c.PauseGraphEnabled);
    pauseGraph_->setVisible(c.PauseGraphVisible);
    lcd_->setPaused(c.LCD_Pause);
    lcd_->setLive(c.lcdLive);
    {
        const QSignalBlocker b(graphScale_);
        graphScale_->setCurrentIndex(c.graphScaleIndex);
    }
    graphScale_->setEnabled(c.graphScaleEnabled);
    graphScale_->setVisible(c.graphScaleVisible);
    graphScaleTitle_->setVisible(c.graphScaleVisible);
    clearScreen_->setEnabled(c.ClearScreenEnabled);
    updateSensorInfo_->setEnabled(c.UpdateSensorInfoEnabled);
    commStuff_->setVisible(c.CommStuffVisible);
    // Until the wizard is there the button is shown as offered but disabled.
    findTempComp_->setVisible(c.FindTempCompOffered || expert);
    findTempComp_->setEnabled(static_cast<bool>(wizard_));
    ValueLabels::show(lblSNC_, c.lblSNC);
    // The style sheet is touched only when the alert flips. sncAlertShown_ remembers the last
    // style applied, since restyling re-polishes the label.
    if (c.lblSNCAlert != sncAlertShown_) {
        sncAlertShown_ = c.lblSNCAlert;
        lblSNC_->setStyleSheet(sncAlertShown_ ? QStringLiteral("color: rgb(255,0,0);") : QString());
    }
    ValueLabels::show(initYet_, controller_.live().Live.InitYet ? QStringLiteral("True") : QStringLiteral("False"));
    syncGraphTexts();
}

void LiveDataTab::syncLcd() { lcd_->show(controller_.lcd().texts()); }

void LiveDataTab::syncGraphTexts()
{
    // Reads GraphLabels, which the graph fills. Each label goes through ValueLabels::show.
    const GraphLabels& l = controller_.graph().labels();
    // Called for every point that reaches the graph: only changed texts are shown.
    ValueLabels::show(statTitle_, l.statTitle);
    ValueLabels::show(statAverage_, l.statAverage);
    ValueLabels::show(lblCurrent_, l.lblCurrent);
    autoscale_->setEnabled(l.AutoscaleEnabled);
    {
        // The blockers keep listeners of the check boxes from taking the graph's state for a
        // user's click.
        const QSignalBlocker b1(trackTime_);
        const QSignalBlocker b2(linearFit_);
        trackTime_->setChecked(l.TrackTime);
        linearFit_->setChecked(l.LinearFit);
    }
    trackTime_->setEnabled(l.TrackTimeEnabled);
}

void LiveDataTab::statAverage_Click()
{
    try {
        // Copies the graph's statistics text itself instead of reading it back from the label.
        QApplication::clipboard()->setText(controller_.graph().labels().statAverage);
    } catch (const std::exception& e) {
        controller_.context().services.errors.report(QStringLiteral("statAverage_Click"), describeFailure(e));
    }
}

void LiveDataTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // sizesKept_ makes the size lock happen on the first show only, once the side column has its
    // fixed width.
    if (sizesKept_)
        return;
    // The side column has its width; from the first show on, the labels that
    // change with every point keep their size (the current values on two
    // lines, the statistics of four ports on four), so a new point repaints
    // them alone and never lays the window out again.
    sizesKept_ = true;
    ValueLabels::keepSize(lblCurrent_, 2);
    ValueLabels::keepSize(statAverage_, 4);
}

bool LiveDataTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the statistics label counts as a click. It is consumed, and
    // every other event goes on to QWidget's handling.
    if (watched == statAverage_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        statAverage_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
