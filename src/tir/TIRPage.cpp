/*
 * Builds the TIR diagnostics page and ties it to a TIRSubsystem that it creates as its own child.
 * User actions on the tabs, buttons and axis fields are forwarded to TIRDiagnostics, TIRFiles,
 * TIRLogger and IntensityTest. In the other direction, the diagnostics' controlsChanged and
 * displayChanged signals arrive at syncControls and syncDisplay: the first copies TIRControls into
 * the widgets, the second repaints both canvases through TIRPainter. While syncControls writes
 * into the widgets it sets syncing_, so the tab and Enter handlers do not send the page's own
 * changes back as user clicks. The controls' busy flag drives a single application-wide wait
 * cursor, and the destructor releases it.
 */
#include "tir/TIRPage.h"
#include "core/ControlNames.h"
#include "live/LiveDataController.h"
#include "plot/CanvasImage.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "tir/TIRPainter.h"
#include "tir/TIRTexts.h"
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Sets the object name, hands the accessible name to explainControl, and returns the same widget,
// so a control can be built, named and stored in one expression.
template <class W>
W* named(W* w, const char* objectName, const QString& accessibleName)
{
    w->setObjectName(QLatin1String(objectName));
    explainControl(w, accessibleName);
    return w;
}

// A label that shows a value: its text is what assistive tools read, the
// caption (a buddy label beside it) says what the value is.
QLabel* valueLabel(const char* objectName, const QString& caption)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(objectName));
    l->setAccessibleDescription(caption);
    // Mouse selection lets a shown value be copied, and it does not make the label a keyboard
    // focus stop.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The buddy makes the mnemonic in the caption (the & in "Graph &top:") move focus to the field,
// and it links the caption to that field for assistive tools.
QLabel* caption(const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

// The text is written only when it differs, so a refresh with the same text leaves the label
// untouched.
void setTextIfChanged(QLabel* l, const QString& text)
{
    if (l->text() != text)
        l->setText(text);
}
// A field that has focus is also left alone, so a refresh cannot overwrite what the user is
// typing; the model's text appears at the first sync after focus leaves.
void setTextIfChanged(QLineEdit* e, const QString& text)
{
    if (e->text() != text && !e->hasFocus())
        e->setText(text);
}
}

// The subsystem is built in the initializer, so the TIRDiagnostics and TIRFiles references taken
// below point into a child that lives as long as the page.
TIRPage::TIRPage(const PageContext& context, const TIRParts& parts, QWidget* parent)
    : QWidget(parent), tir_(new TIRSubsystem(context, parts, this))
{
    TIRDiagnostics& d = tir_->diagnostics();
    TIRFiles& files = tir_->files();

    // Port tabs, Update and the communication error
    TIRTabSensorNum_ = named(new QTabBar, "TIRTabSensorNum", tr("TIR sensor port"));
    for (const QString& t : TIRText::portTabs())
        TIRTabSensorNum_->addTab(t);
    TIRTabSensorNum_->setExpanding(false);
    TIRTabSensorNum_->setDrawBase(false);
    UpdateTIR_ = named(new QPushButton(TIRText::Update), "UpdateTIR", tr("Fetch the TIR curve again"));
    UpdateTIR_->setToolTip(tr("Fetch the light curve of the chosen port from the box (about a second)"));
    TIR_CommError_ = named(new QLabel(TIRText::CommError), "TIR_CommError", QString());
    TIR_CommError_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    TIR_CommError_->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(TIRTabSensorNum_);
    top->addWidget(UpdateTIR_);
    top->addSpacing(12);
    top->addWidget(TIR_CommError_);
    top->addStretch(1);

    // The frame builders create the canvases, the view tab bar and the Y fields that the installs
    // and connections below rely on, so they must run before those.
    auto* frames = new QHBoxLayout;
    frames->addWidget(buildMainFrame(), 3);
    frames->addWidget(buildZoomFrame(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frames, 1);
    layout->addWidget(buildStatus());
    layout->addWidget(buildButtons());
    // The caption of a tab bar's current tab, with spaces trimmed; the title lambdas call it when
    // they are invoked, so a title always names the tabs chosen at that moment.
    auto tabText = [](const QTabBar* tabs) { return tabs->tabText(tabs->currentIndex()).trimmed(); };
    CanvasImage::install(*picIDAirRef_, *Frame16_, context.services, [this, tabText] {
        return TIRText::PictureTitle + QLatin1Char(' ') + tabText(TIRTabSensorNum_) + QLatin1Char(' ')
            + tabText(TabDataType_);
    });
    CanvasImage::install(*picTIRZoom_, *Frame17_, context.services, [this, tabText] {
        return TIRText::ZoomPictureTitle + QLatin1Char(' ') + tabText(TIRTabSensorNum_);
    });

    // Forward the user's actions.
    connect(TIRTabSensorNum_, &QTabBar::currentChanged, this, [this, &d](int tab) {
        if (!syncing_)
            d.TIRTabSensorNum_Click(tab);
    });
    connect(TabDataType_, &QTabBar::currentChanged, this, [this, &d](int view) {
        if (!syncing_)
            d.TabDataType_Click(view);
    });
    connect(UpdateTIR_, &QPushButton::clicked, &d, &TIRDiagnostics::UpdateTIR_Click);
    // Pressing Enter in either field sends both texts, so the diagnostics always receive the full
    // top and bottom pair.
    auto axisEntered = [this, &d] {
        if (!syncing_)
            d.setAxisTexts(txt_Ymin_->text(), txt_Ymax_->text());
    };
    connect(txt_Ymin_, &QLineEdit::returnPressed, this, axisEntered);
    connect(txt_Ymax_, &QLineEdit::returnPressed, this, axisEntered);
    connect(SaveTIR_, &QPushButton::clicked, &files, &TIRFiles::SaveTIR_Click);
    connect(cmdClipboard_, &QPushButton::clicked, &files, &TIRFiles::cmdClipboard_Click);
    connect(btn_LogTIR_, &QPushButton::clicked, &tir_->logger(), &TIRLogger::btn_LogTIR_Click);
    connect(btn_LogAllTIR_, &QPushButton::clicked, &tir_->logger(), &TIRLogger::btn_LogAllTIR_Click);
    connect(btn_IntensityTest_, &QPushButton::clicked, &tir_->intensity(), &IntensityTest::btn_IntensityTest_Click);
    // TIRFiles receives its clipboard writer as a callback; the callback clears the clipboard
    // before it sets the new text.
    files.setClipboard([](const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    });

    // Show the logic.
    connect(&d, &TIRDiagnostics::controlsChanged, this, &TIRPage::syncControls);
    connect(&d, &TIRDiagnostics::displayChanged, this, &TIRPage::syncDisplay);
    // A resize repaints from the current display model, without waiting for a displayChanged
    // signal.
    connect(picIDAirRef_, &PlotCanvas::resized, this, [this] { TIRPainter::paintMain(*picIDAirRef_, tir_->diagnostics().display()); });
    connect(picTIRZoom_, &PlotCanvas::resized, this, [this] { TIRPainter::paintZoom(*picTIRZoom_, tir_->diagnostics().display()); });
    // The first sync brings the new widgets into line with the diagnostics' present state before
    // any signal has fired.
    syncControls();
    syncDisplay();
}

// If this page still shows the wait cursor, it restores it here, so the application's
// override-cursor stack does not keep an entry from a page that no longer exists.
TIRPage::~TIRPage() { setBusyPointer(false); }

// If a graph is given, the subsystem can ask for the data graph's current TabSensorNum whenever it
// needs it; the lambda reads the value at call time, not at creation.
TIRPage* TIRPage::create(const PageContext& context, const TIRParts& parts, LiveDataController* graph)
{
    auto* page = new TIRPage(context, parts);
    if (graph)
        page->subsystem().setGraphPortQuery([graph] { return graph->controls().TabSensorNum; });
    return page;
}

// Creates and stores Frame16_, TabDataType_, picIDAirRef_ and both Y fields, which the constructor
// uses after this call.
QWidget* TIRPage::buildMainFrame()
{
    Frame16_ = named(new QGroupBox(TIRText::RawDataFrame), "Frame16", QString());
    TabDataType_ = named(new QTabBar(Frame16_), "TabDataType", tr("TIR curve view"));
    for (const QString& t : TIRText::dataTypeTabs())
        TabDataType_->addTab(t);
    TabDataType_->setExpanding(false);
    TabDataType_->setDrawBase(false);
    picIDAirRef_ = named(new PlotCanvas(Frame16_), "picIDAirRef", tr("TIR light curve"));
    PlotAxes::setUp(*picIDAirRef_);
    picIDAirRef_->setMinimumSize(420, 260);
    txt_Ymax_ = named(new QLineEdit, "txt_Ymax", tr("Graph top value"));
    txt_Ymin_ = named(new QLineEdit, "txt_Ymin", tr("Graph bottom value"));
    for (QLineEdit* e : {txt_Ymax_, txt_Ymin_}) {
        // Each field is sized for text as wide as "-00000.000", plus 12 pixels of padding.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12);
        e->setToolTip(tr("Type a value and press Enter to redraw"));
    }
    auto* limits = new QHBoxLayout;
    limits->addWidget(caption(tr("Graph &top:"), txt_Ymax_));
    limits->addWidget(txt_Ymax_);
    limits->addSpacing(12);
    limits->addWidget(caption(tr("&bottom:"), txt_Ymin_));
    limits->addWidget(txt_Ymin_);
    limits->addStretch(1);
    auto* legend = new QLabel(tr("Shaded: pixels left aside by the edge search.  Orange: the edge (pixel position).  "
                                 "Magenta box: what the zoom shows.  Dashed: 1.0 (TIRCurve) or 0 and the "
                                 "threshold (First Derivative)."));
    legend->setObjectName(QStringLiteral("lblTIRLegend"));
    legend->setWordWrap(true);
    legend->setStyleSheet(QStringLiteral("color: #555;"));
    auto* v = new QVBoxLayout(Frame16_);
    v->addWidget(TabDataType_);
    v->addWidget(picIDAirRef_, 1);
    v->addLayout(limits);
    v->addWidget(legend);
    return Frame16_;
}

// The zoom fields are read-only and have no handlers: they only show the range that syncControls
// copies from the diagnostics.
QWidget* TIRPage::buildZoomFrame()
{
    Frame17_ = named(new QGroupBox(TIRText::ZoomFrame), "Frame17", QString());
    picTIRZoom_ = named(new PlotCanvas(Frame17_), "picTIRZoom", tr("TIR curve zoom"));
    PlotAxes::setUp(*picTIRZoom_);
    picTIRZoom_->setMinimumSize(220, 260);
    txt_ZYmax_ = named(new QLineEdit, "txt_ZYmax", tr("Zoom top value"));
    txt_ZYmin_ = named(new QLineEdit, "txt_ZYmin", tr("Zoom bottom value"));
    for (QLineEdit* e : {txt_ZYmax_, txt_ZYmin_}) {
        e->setReadOnly(true);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000")) + 12);
    }
    lbl_ZYsize_ = valueLabel("lbl_ZYsize", tr("Zoom height"));
    auto* form = new QFormLayout;
    form->addRow(caption(tr("Zoom top:"), txt_ZYmax_), txt_ZYmax_);
    form->addRow(caption(tr("Zoom bottom:"), txt_ZYmin_), txt_ZYmin_);
    form->addRow(caption(tr("Zoom height:"), lbl_ZYsize_), lbl_ZYsize_);
    auto* v = new QVBoxLayout(Frame17_);
    v->addWidget(picTIRZoom_, 1);
    v->addLayout(form);
    return Frame17_;
}

// Every value here is set only through syncControls; the bold font singles out the reading line.
QWidget* TIRPage::buildStatus()
{
    auto* box = named(new QGroupBox(tr("Curve analysis")), "frameTIRStatus", QString());
    lblTIRSource_ = valueLabel("lblTIRSource", tr("Where the curve on show came from"));
    lbl_PP_ = valueLabel("lbl_PP", tr("Edge, brightness, LED and integration time"));
    lbl_TIRStatus_ = valueLabel("lbl_TIRStatus", tr("Line quality and edge test"));
    lbl_Tests_ = valueLabel("lbl_Tests", tr("Temperatures and memory test"));
    lblTIR_SN_ = valueLabel("lblTIR_SN", tr("Serial number of the sensor"));
    QFont bold = lbl_PP_->font();
    bold.setBold(true);
    lbl_PP_->setFont(bold);
    auto* form = new QFormLayout(box);
    form->addRow(caption(tr("Curve:"), lblTIRSource_), lblTIRSource_);
    form->addRow(caption(tr("Reading:"), lbl_PP_), lbl_PP_);
    form->addRow(caption(tr("Analysis:"), lbl_TIRStatus_), lbl_TIRStatus_);
    form->addRow(caption(tr("Checks:"), lbl_Tests_), lbl_Tests_);
    form->addRow(caption(tr("Sensor:"), lblTIR_SN_), lblTIR_SN_);
    return box;
}

QWidget* TIRPage::buildButtons()
{
    auto* w = new QWidget;
    SaveTIR_ = named(new QPushButton(TIRText::SaveToFile), "SaveTIR", tr("Save the TIR curve to a .TIR file"));
    cmdClipboard_ = named(new QPushButton(TIRText::CopyToClipboard), "cmdClipboard", tr("Copy the TIR curve to the clipboard"));
    btn_LogTIR_ = named(new QPushButton(TIRText::LogTIRCurves), "btn_LogTIR", tr("Log TIR curves of this port"));
    btn_LogAllTIR_ = named(new QPushButton(TIRText::LogAllTIRs), "btn_LogAllTIR", tr("Log TIR curves of all ports in turn"));
    btn_IntensityTest_ = named(new QPushButton(TIRText::RunIntensityTest), "btn_IntensityTest", tr("Run the LED intensity test"));
    btn_LogTIR_->setToolTip(tr("Every 2 s, the curve of the chosen port, to a file you name"));
    btn_LogAllTIR_->setToolTip(tr("Every 5 s, the next port's curve, to TIRData_<date>_<time>.csv in the data folder"));
    btn_IntensityTest_->setToolTip(tr("Appends one line to IntensityTest.csv in the data folder"));
    // The caption beside the log file name is hidden by syncControls whenever there is no log file
    // text.
    tirLogFile_ = valueLabel("lblTIRLogFile", tr("TIR log file and its size"));
    tirLogCaption_ = caption(TIRText::LogFileLead, tirLogFile_);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(SaveTIR_);
    h->addWidget(cmdClipboard_);
    h->addSpacing(24);
    h->addWidget(btn_LogTIR_);
    h->addWidget(btn_LogAllTIR_);
    h->addWidget(btn_IntensityTest_);
    h->addSpacing(12);
    h->addWidget(tirLogCaption_);
    h->addWidget(tirLogFile_, 1);
    return w;
}

// The section is placed on the connection page and is built without a parent. cmdShowTIR_ is held
// through a QPointer, so it becomes null when that section is destroyed, and syncControls checks
// for this. The load button is not stored, so syncControls never changes it.
QWidget* TIRPage::createLoadSection()
{
    auto* box = new QGroupBox(tr("TIR Diagnostics"));
    box->setObjectName(QStringLiteral("frameTIRFile"));
    cmdShowTIR_ = named(new QPushButton(TIRText::ShowTIR, box), "cmdShowTIR", tr("Show the TIR diagnostics page"));
    cmdShowTIR_->setToolTip(tr("The light curves of the sensors, fetched from the box"));
    auto* button = named(new QPushButton(TIRText::LoadTIRInfo, box), "cmd_LoadTIR", tr("Show a saved .TIR file"));
    auto* note = new QLabel(tr("Light curves of the sensors while a box answers; a light curve saved by this "
                               "program also while no box is open."), box);
    note->setWordWrap(true);
    note->setEnabled(false);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(cmdShowTIR_);
    layout->addWidget(button);
    layout->addWidget(note, 1);
    connect(cmdShowTIR_, &QPushButton::clicked, tir_, &TIRSubsystem::showTIRTab);
    connect(button, &QPushButton::clicked, &tir_->files(), &TIRFiles::cmd_LoadTIR_Click);
    // Syncing again right away gives the new Show button its enabled state, instead of waiting for
    // the next controlsChanged.
    syncControls();
    return box;
}

void TIRPage::syncControls()
{
    const TIRControls& c = tir_->diagnostics().controls();
    syncing_ = true;
    // Locking disables the whole bar. Tabs with an index below TIRControls::LoadTab each follow
    // portTabsEnabled; tabs from LoadTab onward are left as they are.
    TIRTabSensorNum_->setEnabled(!c.portTabsLocked);
    for (int t = 0; t < TIRControls::LoadTab; ++t)
        TIRTabSensorNum_->setTabEnabled(t, c.portTabsEnabled);
    // The index is set only when it differs, so an unchanged index emits nothing.
    if (TIRTabSensorNum_->currentIndex() != c.TIRTabSensorNum)
        TIRTabSensorNum_->setCurrentIndex(c.TIRTabSensorNum);
    if (TabDataType_->currentIndex() != c.TabDataType)
        TabDataType_->setCurrentIndex(c.TabDataType);
    setTextIfChanged(txt_Ymin_, c.txt_Ymin);
    setTextIfChanged(txt_Ymax_, c.txt_Ymax);
    setTextIfChanged(txt_ZYmin_, c.txt_ZYmin);
    setTextIfChanged(txt_ZYmax_, c.txt_ZYmax);
    setTextIfChanged(lbl_ZYsize_, c.lbl_ZYsize);
    setTextIfChanged(lblTIRSource_, c.curveSource);
    setTextIfChanged(lbl_PP_, c.lbl_PP);
    setTextIfChanged(lbl_TIRStatus_, c.lbl_TIRStatus);
    setTextIfChanged(lbl_Tests_, c.lbl_Tests);
    setTextIfChanged(lblTIR_SN_, c.lblTIR_SN);
    TIR_CommError_->setVisible(c.TIR_CommErrorVisible);
    UpdateTIR_->setEnabled(c.UpdateTIREnabled);
    UpdateTIR_->setText(c.UpdateTIRCaption);
    btn_LogTIR_->setText(c.btn_LogTIRCaption);
    btn_LogTIR_->setEnabled(c.btn_LogTIREnabled);
    btn_LogAllTIR_->setText(c.btn_LogAllTIRCaption);
    btn_LogAllTIR_->setEnabled(c.btn_LogAllTIREnabled);
    setTextIfChanged(tirLogFile_, c.tirLogFile);
    tirLogCaption_->setVisible(!c.tirLogFile.isEmpty());
    if (cmdShowTIR_)
        cmdShowTIR_->setEnabled(c.showTIREnabled);
    setBusyPointer(c.busy);
    syncing_ = false;
}

void TIRPage::syncDisplay()
{
    const TIRDisplay& d = tir_->diagnostics().display();
    TIRPainter::paintMain(*picIDAirRef_, d);
    TIRPainter::paintZoom(*picTIRZoom_, d);
}

// Override cursors stack in QApplication, and busyShown_ pairs each push with exactly one pop. For
// example, busy, busy, idle pushes the wait cursor once and restores it once.
void TIRPage::setBusyPointer(bool busy)
{
    if (busy == busyShown_)
        return;
    busyShown_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
