/*
 * Builds the modal window for a TCCWizard and keeps it in step with the wizard's state. The
 * constructor lays out two plots (buildPlot), the coefficient panel (buildCoefficients and
 * coefficientRow), the message labels and the closing buttons. Each user action is forwarded to
 * the wizard method of the same name, and refresh() then copies controls() back into the widgets
 * and repaints the plots. Actions that wait for a dialog run as named procedures on procedures_,
 * which the destructor stops. A left-button drag on the left plot is tracked in dragging_, dragX_
 * and dragY_ and is handed to the wizard as a zoom box.
 */
#include "tcc/TCCWizardWindow.h"
#include "core/ControlNames.h"
#include "core/Dialogs.h"
#include "link/Services.h"
#include "plot/CanvasImage.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include "tcc/TCCPlotPainter.h"
#include "tcc/TCCTexts.h"
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Measured in pixels in zoomReleased: a drag under 2 pixels along either axis returns before the
// wizard is called, whatever the zoom.
constexpr int MinZoomPixels = 2;   // a smaller box is a click, not a zoom

// Turns the enums into array indexes; box_, bar_, the name tables and BarStep all rely on the enum
// values 0..3 following the same order.
size_t at(TCCBox b) { return static_cast<size_t>(b); }
size_t at(TCCBar b) { return static_cast<size_t>(b); }

// A caption whose run of blanks holds the value field ("Slope", blanks,
// "RIU/hour"): the caption keeps its own text, its blanks are widened until
// a value fits between the words, and the field sits on them.
class MeasureCaption : public QLabel {
public:
    // The field is reparented onto the label, so place() positions it in the label's own
    // coordinates. The gap is the first run of two or more blanks. For example, "Slope
    // RIU/hour" gives gapStart_ 5 and gapEnd_ 9. A caption without a double blank leaves both at
    // -1, changes no spacing and is never placed.
    MeasureCaption(const QString& caption, QLineEdit* field, QWidget* parent)
        : QLabel(caption, parent), field_(field)
    {
        field_->setParent(this);
        field_->setReadOnly(true);
        const QString t = text();
        gapStart_ = t.indexOf(QStringLiteral("  "));
        gapEnd_ = gapStart_;
        while (gapEnd_ >= 0 && gapEnd_ < t.size() && t[gapEnd_] == QLatin1Char(' '))
            ++gapEnd_;
        const int blanks = gapEnd_ - gapStart_;
        const QFontMetrics fm(font());
        // The room wanted is the width of a long exponent-form value plus 24 pixels of margin.
        const int want = fm.horizontalAdvance(QStringLiteral("-0.0000e-000")) + 24;
        const int have = blanks > 0 ? fm.horizontalAdvance(t.mid(gapStart_, blanks)) : 0;
        if (blanks > 0 && have < want) {
            QFont f = font();
            // Word spacing is added to every blank, so the shortfall is spread over the blanks and
            // rounded up. For example, want 100, have 20 and 4 blanks gives (80 + 3) / 4 = 20
            // extra pixels per blank, at least 80 in all.
            f.setWordSpacing((want - have + blanks - 1) / blanks);
            setFont(f);
        }
        // Keeps the label tall enough for the line edit that sits on it.
        setMinimumHeight(field_->sizeHint().height());
    }

protected:
    // The field's vertical centring depends on the label's height, so it is placed again on every
    // resize.
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        place();
    }

private:
    void place()
    {
        if (gapStart_ < 0)
            return;
        const QFontMetrics fm(font());
        const QString t = text();
        // The field is inset 4 pixels from the words on each side and is never narrower than 40
        // pixels, even when the gap is smaller.
        const int x0 = fm.horizontalAdvance(t.left(gapStart_)) + 4;
        const int x1 = fm.horizontalAdvance(t.left(gapEnd_)) - 4;
        const int h = field_->sizeHint().height();
        field_->setGeometry(x0, (height() - h) / 2, std::max(x1 - x0, 40), h);
    }

    QLineEdit* field_;
    int gapStart_ = -1;
    int gapEnd_ = -1;
};

// Names the widget and gives it its accessible text in one expression, and returns the same
// pointer so creation and naming can be chained.
template <class W>
W* named(W* w, const char* name, const QString& accessible = QString())
{
    w->setObjectName(QLatin1String(name));
    explainControl(w, accessible);
    return w;
}

// Enter in a coefficient box must never press a button of the window (one
// of them writes the sensor).
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Skipping equal text keeps the user's cursor and selection while typing, since every keystroke
// ends in a refresh. The blocker keeps a written text from raising the box's change signals.
void setIfChanged(QLineEdit* e, const QString& text)
{
    if (e->text() != text) {
        const QSignalBlocker block(e);
        e->setText(text);
    }
}

// A value field or axis label shows the start of a text too long for it;
// the whole text is its tool tip.
void showValue(QLineEdit* e, const QString& text)
{
    e->setText(text);
    // With the cursor at 0, a value wider than the field shows its start rather than its end.
    e->setCursorPosition(0);
    e->setToolTip(text);
}

void showValue(QLabel* l, const QString& text)
{
    // Before the label has been laid out its width is 0, so its minimum width is taken as the room
    // instead.
    const int room = l->width() > 0 ? l->width() : l->minimumWidth();
    const QString shown = l->fontMetrics().elidedText(text, Qt::ElideRight, room);
    l->setText(shown);
    l->setToolTip(text);
    // A label is read by its text; one cut short is read whole.
    l->setAccessibleName(shown == text ? QString() : text);
}

void setChecked(QCheckBox* c, bool on)
{
    // The box is set from the wizard's state with its signals blocked, so the change raises no
    // toggle handler.
    const QSignalBlocker block(c);
    c->setChecked(on);
}

}

// Without services no picture-export support is installed on the plots (see buildPlot).
TCCWizardWindow::TCCWizardWindow(TCCWizard& wizard, Dialogs& dialogs, QWidget* parent)
    : TCCWizardWindow(wizard, dialogs, nullptr, parent)
{
}

TCCWizardWindow::TCCWizardWindow(TCCWizard& wizard, const Services& services, QWidget* parent)
    : TCCWizardWindow(wizard, services.dialogs, &services, parent)
{
}

TCCWizardWindow::TCCWizardWindow(TCCWizard& wizard, Dialogs& dialogs, const Services* services, QWidget* parent)
    : QDialog(parent), wizard_(wizard), dialogs_(dialogs), services_(services), procedures_(wizard.errors())
{
    setObjectName(QStringLiteral("frmTempComp"));
    setWindowTitle(TCCText::WindowTitle);
    setModal(true);

    auto* frame = named(new QGroupBox(TCCText::FrameCaption, this), "Frame1");
    auto* desc = named(new QLabel(TCCText::Description, frame), "lblDesc");
    desc->setWordWrap(true);

    auto* plots = new QHBoxLayout;
    plots->addWidget(buildPlot(true), 1);
    plots->addWidget(buildPlot(false), 1);

    numericError_ = named(new QLabel(TCCText::NumericError, frame), "lbl_NumericError");
    warning_ = named(new QLabel(TCCText::UnsavedWarning, frame), "lblWarning");
    zoomError_ = named(new QLabel(TCCText::ZoomError, frame), "lblZoomError");
    // The three red notices start hidden; refresh shows each one as the wizard's controls say.
    for (QLabel* l : {numericError_, warning_, zoomError_}) {
        l->setStyleSheet(QStringLiteral("color: rgb(200,0,0); font-weight: bold;"));
        l->setVisible(false);
    }
    auto* messages = new QVBoxLayout;
    messages->setSpacing(2);
    messages->addWidget(numericError_);
    messages->addWidget(zoomError_);
    messages->addWidget(warning_);
    seedSource_ = named(new QLabel(frame), "lblSeedSource");
    seedSource_->setAccessibleName(TCCText::SeedSourceName);
    seedSource_->setWordWrap(true);
    messages->addWidget(seedSource_);

    auto* save = button(TCCText::SaveCompData, "SaveCompData", frame);
    tcChange_ = button(QString(), "TCChange", frame);
    auto* cancel = button(TCCText::TCCancel, "TCCancel", frame);
    // Save and Update Sensor wait for dialogs, so each runs as a procedure; Exit tells the wizard
    // first and then rejects the window.
    connect(save, &QPushButton::clicked, this,
            [this] { procedures_.start(QStringLiteral("SaveCompData_Click"), SaveCompDataSub()); });
    connect(tcChange_, &QPushButton::clicked, this,
            [this] { procedures_.start(QStringLiteral("TCChange_Click"), TCChangeSub()); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        wizard_.TCCancel_Click();
        reject();
    });
    auto* leave = new QHBoxLayout;
    leave->addWidget(save);
    leave->addStretch(1);
    leave->addWidget(tcChange_);
    leave->addWidget(cancel);

    auto* v = new QVBoxLayout(frame);
    v->addWidget(desc);
    v->addLayout(plots, 1);
    v->addWidget(buildCoefficients());
    v->addLayout(messages);
    v->addLayout(leave);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    // The hook captures this window; the destructor clears it so that the wizard, which can
    // outlive the window, never calls into a deleted one.
    wizard_.setRedraw([this] {
        refresh();
        // "Optimize All" shows each step's result before the next one runs.
        if (isVisible())
            repaint();
    });
    // The window opens showing the wizard's current boxes, plots and measures.
    refresh();
    // Roomy where the screen allows, within it where it does not (a
    // 1280x800 laptop keeps Update Sensor and Exit on screen).
    QSize size(1180, 820);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 95 / 100);
    resize(size);
}

TCCWizardWindow::~TCCWizardWindow()
{
    // Running procedures are stopped first, while the members they use still exist.
    procedures_.stopAll();
    wizard_.setRedraw(nullptr);
}

QWidget* TCCWizardWindow::buildPlot(bool left)
{
    auto* box = new QWidget(this);
    auto* title = new QLabel(left ? TCCText::LeftPlotTitle : TCCText::RightPlotTitle, box);
    title->setAlignment(Qt::AlignHCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto* canvas = new PlotCanvas(box);
    canvas->setObjectName(left ? QStringLiteral("picTempComp") : QStringLiteral("picTempComp2"));
    canvas->setAccessibleName(left ? TCCText::LeftPlotTitle : TCCText::RightPlotTitle);
    PlotAxes::setUp(*canvas);
    canvas->setMinimumSize(360, 240);
    // A resized canvas repaints both plots at its new size.
    connect(canvas, &PlotCanvas::resized, this, &TCCWizardWindow::paintPlots);

    const char* names[2][4] = {{"lblYmin", "lblYmax", "lblTmin", "lblTmax"},
                               {"lblYmin2", "lblYmax2", "lblTmin2", "lblTmax2"}};
    // Label slots are in the order Ymin, Ymax, Tmin, Tmax; refresh fills them by the same indexes.
    std::array<QLabel*, 4>& labels = left ? leftLabels_ : rightLabels_;
    // Axis labels keep their width whatever they show: a far-off value is
    // cut short (whole in its tool tip) instead of widening the window.
    const int labelWidth = box->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000e-000"));
    for (int k = 0; k < 4; ++k) {
        labels[size_t(k)] = new QLabel(box);
        labels[size_t(k)]->setObjectName(QLatin1String(names[left ? 0 : 1][k]));
        labels[size_t(k)]->setFixedWidth(labelWidth);
        labels[size_t(k)]->setAccessibleDescription(
            TCCText::axisLabelDescription(left ? TCCText::LeftPlotTitle : TCCText::RightPlotTitle, k));
    }
    labels[0]->setAlignment(Qt::AlignRight | Qt::AlignBottom);   // lblYmin
    labels[1]->setAlignment(Qt::AlignRight | Qt::AlignTop);      // lblYmax
    labels[3]->setAlignment(Qt::AlignRight);                     // lblTmax

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // Ymax sits top-left and Ymin below it. The canvas spans both rows and columns 1 and 2, and
    // Tmin and Tmax sit under its left and right ends.
    grid->addWidget(labels[1], 0, 0);
    grid->addWidget(labels[0], 1, 0);
    grid->addWidget(canvas, 0, 1, 2, 2);
    grid->addWidget(labels[2], 2, 1);
    grid->addWidget(labels[3], 2, 2, Qt::AlignRight);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* under = new QHBoxLayout;
    QCheckBox* byTemperature = named(new QCheckBox(TCCText::Temperature, box), left ? "TempIoR" : "TempCIoR",
                                     left ? TCCText::TempIoRName : TCCText::TempCIoRName);
    byTemperature->setToolTip(TCCText::TemperatureTip);
    under->addWidget(byTemperature);
    auto* measures = new QVBoxLayout;
    measures->setSpacing(2);
    // Only the left plot gets zooming, the cursor readout, Zoom Extents and the IoR range field.
    // The right plot gets the linear-fit box and the slope and Max - Min fields.
    if (left) {
        tempIoR_ = byTemperature;
        left_ = canvas;
        connect(byTemperature, &QCheckBox::clicked, this, [this](bool on) {
            wizard_.TempIoR_Click(on);
            refresh();
        });
        auto* unzoom = button(TCCText::ZoomExtents, "ZoomExtents", box);
        connect(unzoom, &QPushButton::clicked, this, [this] {
            wizard_.ZoomExtents_Click();
            refresh();
        });
        under->addWidget(unzoom);
        cursor_ = named(new QLabel(box), "lblCursor");
        cursor_->setStyleSheet(QStringLiteral("color: #555;"));
        under->addWidget(cursor_, 1);
        range_ = named(new QLineEdit(box), "IoRRange", TCCText::IoRRangeName);
        measures->addWidget(new MeasureCaption(TCCText::MaxMinLabel, range_, box));
        // The canvas reports mouse events in plot coordinates, which the zoom handlers pass on to
        // the wizard unchanged.
        connect(canvas, &PlotCanvas::mousePressed, this,
                [this](Qt::MouseButton b, Qt::KeyboardModifiers, double x, double y) { zoomPressed(b, x, y); });
        connect(canvas, &PlotCanvas::mouseMoved, this,
                [this](Qt::MouseButtons b, Qt::KeyboardModifiers, double x, double y) { zoomMoved(b, x, y); });
        connect(canvas, &PlotCanvas::mouseReleased, this,
                [this](Qt::MouseButton b, Qt::KeyboardModifiers, double x, double y) { zoomReleased(b, x, y); });
        canvas->setToolTip(TCCText::ZoomTip);
    } else {
        tempCIoR_ = byTemperature;
        right_ = canvas;
        connect(byTemperature, &QCheckBox::clicked, this, [this](bool on) {
            wizard_.TempCIoR_Click(on);
            refresh();
        });
        linearFit_ = named(new QCheckBox(TCCText::ShowLinearFit, box), "LinearFit");
        connect(linearFit_, &QCheckBox::clicked, this, [this](bool on) {
            wizard_.LinearFit_Click(on);
            refresh();
        });
        under->addWidget(linearFit_);
        under->addStretch(1);
        slope_ = named(new QLineEdit(box), "CIoRSlope", TCCText::SlopeName);
        maxMin_ = named(new QLineEdit(box), "CIoRMaxMin", TCCText::MaxMinName);
        measures->addWidget(new MeasureCaption(TCCText::SlopeLabel, slope_, box));
        measures->addWidget(new MeasureCaption(TCCText::MaxMinLabel, maxMin_, box));
        canvas->setCursor(Qt::ArrowCursor);
    }
    if (services_)
        CanvasImage::install(*canvas, *box, *services_, [this, left] { return wizard_.pictureTitle(left); });

    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(title);
    v->addLayout(grid, 1);
    v->addLayout(under);
    v->addLayout(measures);
    return box;
}

QWidget* TCCWizardWindow::coefficientRow(TCCBox box, TCCBar bar, const QString& caption)
{
    // Indexed by the enum values through at().
    static const char* const boxNames[] = {"TCCValue", "FTCC2", "FTCC3", "STCC1"};
    static const char* const barNames[] = {"TCCScroll", "FTCC2Scroll", "FTCC3Scroll", "STCC1Scroll"};
    auto* row = new QWidget(this);
    auto* label = new QLabel(caption, row);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("FTCC1:  ")));
    QLineEdit* edit = named(new QLineEdit(row), boxNames[at(box)], caption);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0.00000000000e-00")));
    auto* scroll = named(new QScrollBar(Qt::Vertical, row), barNames[at(bar)], TCCText::barName(caption));
    // The bar rests in the middle of 0..2*BarRest, and both steps are 1, so one arrow click moves
    // it one away from rest. barMoved then hands that value to the wizard and puts the bar back,
    // which keeps both arrows usable on every click.
    scroll->setRange(0, 2 * TCCWizardConst::BarRest);
    scroll->setSingleStep(1);
    scroll->setPageStep(1);
    scroll->setValue(TCCWizardConst::BarRest);
    scroll->setFixedSize(18, std::max(edit->sizeHint().height() + 8, 34));
    scroll->setToolTip(TCCText::barTip(TCCWizardConst::BarStep[at(bar)]));
    box_[at(box)] = edit;
    bar_[at(bar)] = scroll;
    // textEdited fires only for the user's typing, not for setText, so the texts that refresh
    // writes do not come back here.
    connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& t) { coefficientEdited(box, t); });
    connect(scroll, &QScrollBar::valueChanged, this, [this, bar](int value) { barMoved(bar, value); });
    // The caption's shortcut moves focus to its box.
    label->setBuddy(edit);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(label);
    h->addWidget(edit);
    h->addWidget(scroll);
    return row;
}

QWidget* TCCWizardWindow::buildCoefficients()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);

    // FTCC1: every level.
    auto* frameFTCC1 = named(new QGroupBox(TCCText::FTCC1Frame, panel), "FrameFTCC1");
    {
        auto* h = new QHBoxLayout(frameFTCC1);
        h->addWidget(coefficientRow(TCCBox::TCCValue, TCCBar::TCCScroll, TCCText::FTCC1Caption));
        auto* slope = button(TCCText::MinimizeSlope, "ReCalc", frameFTCC1);
        auto* maxMin = button(TCCText::MinimizeMaxMin, "MinMaxMin", frameFTCC1);
        maxMin->setToolTip(TCCText::MaxMinTip);
        auto* regress = button(TCCText::RegressionFit, "TCCRegress", frameFTCC1);
        connect(slope, &QPushButton::clicked, this,
                [this] { run(QStringLiteral("ReCalc_Click"), &TCCWizard::ReCalc_Click); });
        connect(maxMin, &QPushButton::clicked, this,
                [this] { run(QStringLiteral("MinMaxMin_Click"), &TCCWizard::MinMaxMin_Click); });
        connect(regress, &QPushButton::clicked, this,
                [this] { run(QStringLiteral("TCCRegress_Click"), &TCCWizard::TCCRegress_Click); });
        h->addWidget(slope);
        h->addWidget(maxMin);
        h->addWidget(regress);
        h->addStretch(1);
    }

    // The other three from expert level 2.
    auto frame = [&](const char* name, const QString& title, TCCBox box, TCCBar bar, const QString& caption,
                     const char* maxMinName, const QString& maxMinText, const char* regressName,
                     const QString& regressText, TCCOutcome (TCCWizard::*regress)(), QPushButton** maxMinOut,
                     QPushButton** regressOut) {
        auto* f = named(new QGroupBox(title, panel), name);
        auto* h = new QHBoxLayout(f);
        h->addWidget(coefficientRow(box, bar, caption));
        auto* mm = button(maxMinText, maxMinName, f);
        mm->setToolTip(TCCText::MaxMinTip);
        auto* rg = button(regressText, regressName, f);
        const QString maxMinClick = QLatin1String(maxMinName) + QStringLiteral("_Click");
        const QString regressClick = QLatin1String(regressName) + QStringLiteral("_Click");
        connect(mm, &QPushButton::clicked, this,
                [this, maxMinClick] { run(maxMinClick, &TCCWizard::MinMaxMin_Click); });
        connect(rg, &QPushButton::clicked, this, [this, regressClick, regress] { run(regressClick, regress); });
        h->addWidget(mm);
        h->addWidget(rg);
        h->addStretch(1);
        if (maxMinOut)
            *maxMinOut = mm;
        if (regressOut)
            *regressOut = rg;
        return f;
    };
    frameSTCC1_ = frame("FrameSTCC1", TCCText::STCC1Frame, TCCBox::STCC1, TCCBar::STCC1Scroll, TCCText::STCC1Caption,
                        "STCC1_MaxMin", TCCText::MinimizeMaxMin, "STCC1Regress", TCCText::RegressionFit,
                        &TCCWizard::STCC1Regress_Click, nullptr, nullptr);
    frameFTCC2_ = frame("FrameFTCC2", TCCText::FTCC2Frame, TCCBox::FTCC2, TCCBar::FTCC2Scroll, TCCText::FTCC2Caption,
                        "FTCC2_MaxMin", TCCText::MinimizeMaxMin, "FTCC2Regress", TCCText::SecondOrderFit,
                        &TCCWizard::FTCC2Regress_Click, nullptr, nullptr);
    frameFTCC3_ = frame("FrameFTCC3", TCCText::FTCC3Frame, TCCBox::FTCC3, TCCBar::FTCC3Scroll, TCCText::FTCC3Caption,
                        "FTCC3_MaxMin", TCCText::MinimizeMaxMinFTCC3, "FTCC3Regress", TCCText::RegressionFit,
                        &TCCWizard::FTCC3Regress_Click, &ftcc3MaxMin_, &ftcc3Regress_);

    autoFit_ = named(new QCheckBox(TCCText::AutoFit, panel), "chkDoFTCCMaxMin");
    autoFit_->setToolTip(TCCText::AutoFitTip);
    connect(autoFit_, &QCheckBox::clicked, this, [this](bool on) {
        wizard_.chkDoFTCCMaxMin_Click(on);
        refresh();
    });
    optimizeAll_ = button(TCCText::OptimizeAll, "OptimizeAll", panel);
    optimizeAll_->setToolTip(TCCText::OptimizeAllTip);
    connect(optimizeAll_, &QPushButton::clicked, this,
            [this] { procedures_.start(QStringLiteral("OptimizeAll_Click"), OptimizeAllSub()); });

    // The four frames form a 2 x 2 grid, with the buttons row and the Max - Min report spanning
    // both columns below.
    grid->addWidget(frameFTCC1, 0, 0);
    grid->addWidget(frameSTCC1_, 0, 1);
    grid->addWidget(frameFTCC2_, 1, 0);
    grid->addWidget(frameFTCC3_, 1, 1);
    undo_ = button(TCCText::Undo, "cmdUndo", panel);
    undo_->setToolTip(TCCText::UndoTip);
    connect(undo_, &QPushButton::clicked, this, [this] { run(QStringLiteral("Undo_Click"), &TCCWizard::Undo_Click); });
    maxMinReport_ = named(new QLabel(panel), "lblMaxMinChange");
    maxMinReport_->setAccessibleName(TCCText::MaxMinReportName);
    maxMinReport_->setWordWrap(true);

    auto* h = new QHBoxLayout;
    h->addWidget(autoFit_);
    h->addWidget(optimizeAll_);
    h->addWidget(undo_);
    h->addStretch(1);
    grid->addLayout(h, 2, 0, 1, 2);
    grid->addWidget(maxMinReport_, 3, 0, 1, 2);
    return panel;
}

// ---- forwarding ----

void TCCWizardWindow::coefficientEdited(TCCBox box, const QString& text)
{
    wizard_.coefficientChanged(box, text);
    refresh();
}

void TCCWizardWindow::barMoved(TCCBar bar, int value)
{
    // A move back to the rest value is not a step, so the wizard is not told of it.
    if (value == TCCWizardConst::BarRest)
        return;
    const int rest = wizard_.scrollChanged(bar, value);
    {
        // The bar is put back under a blocker, so the reset does not re-enter barMoved.
        const QSignalBlocker block(bar_[at(bar)]);
        bar_[at(bar)]->setValue(rest);
    }
    refresh();
}

void TCCWizardWindow::run(const QString& name, TCCOutcome (TCCWizard::*action)())
{
    // Each button's action becomes a named procedure, so its failures are reported under that
    // name.
    procedures_.start(name, runSub(action));
}

Task<> TCCWizardWindow::runSub(TCCOutcome (TCCWizard::*action)())
{
    // The wizard's action runs at once, before the first suspension; only the message about its
    // outcome waits.
    const TCCOutcome outcome = (wizard_.*action)();
    co_await showOutcome(outcome);
    refresh();
}

Task<> TCCWizardWindow::OptimizeAllSub()
{
    const TCCOutcome outcome = co_await wizard_.OptimizeAll_Click();
    co_await showOutcome(outcome);
    refresh();
}

Task<> TCCWizardWindow::SaveCompDataSub()
{
    const TCCOutcome outcome = co_await wizard_.SaveCompData_Click(QDir::currentPath());
    co_await showOutcome(outcome);
    refresh();
}

Task<> TCCWizardWindow::TCChangeSub()
{
    // The window closes, accepted, only when the wizard has set its hand-back. Otherwise refresh
    // shows the unchanged state, for example the still-disabled button.
    if (co_await wizard_.TCChange_Click())
        accept();
    else
        refresh();
}

// A button that gave no coefficient says why (a cancelled one says nothing).
Task<> TCCWizardWindow::showOutcome(TCCOutcome outcome)
{
    // An empty text marks a cancelled action, which shows no message.
    if (!outcome.ok && !outcome.text.isEmpty())
        co_await dialogs_.message(TCCText::WindowTitle, outcome.text, MsgButtons::Ok, MsgIcon::Information);
}

// ---- zoom on picTempComp ----

void TCCWizardWindow::zoomPressed(Qt::MouseButton button, double x, double y)
{
    if (button != Qt::LeftButton)
        return;
    // The drag starts with a zero-size box at the press point, and the crosshair and readout show
    // that point at once.
    dragging_ = true;
    dragX_ = x;
    dragY_ = y;
    left_->setZoomBox(true, x, y, x, y);
    left_->setCrosshair(true, x, y);
    cursor_->setText(wizard_.cursorText(x, y));
}

void TCCWizardWindow::zoomMoved(Qt::MouseButtons buttons, double x, double y)
{
    // Crosshair and readout show only inside the plot area, or anywhere while a drag is under way.
    const bool inside = left_->plotRect().contains(left_->toPixel(x, y).toPoint());
    left_->setCrosshair(inside || dragging_, x, y);
    cursor_->setText(inside || dragging_ ? wizard_.cursorText(x, y) : QString());
    // The box grows only while the left button is still held.
    if (dragging_ && (buttons & Qt::LeftButton))
        left_->setZoomBox(true, dragX_, dragY_, x, y);
}

void TCCWizardWindow::zoomReleased(Qt::MouseButton button, double x, double y)
{
    // A release without a left-button press first, or with another button, is ignored.
    if (button != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    left_->setZoomBox(false, 0, 0, 0, 0);
    const QPointF a = left_->toPixel(dragX_, dragY_), b = left_->toPixel(x, y);
    // The test is in pixels, not plot units, so the threshold does not change with the zoom; a
    // drag 1 pixel wide or tall counts as a click.
    if (std::abs(a.x() - b.x()) < MinZoomPixels || std::abs(a.y() - b.y()) < MinZoomPixels)
        return;   // a click
    wizard_.picTempComp_MouseUp(dragX_, dragY_, x, y);
    refresh();
}

// ---- showing ----

void TCCWizardWindow::refresh()
{
    const TCCWizardControls& c = wizard_.controls();
    // Box texts come first. setIfChanged leaves a box the user is typing in untouched when its
    // text already matches.
    for (size_t k = 0; k < box_.size(); ++k)
        setIfChanged(box_[k], c.text[k]);
    // Below expert level the three extra frames, the auto-fit box and Optimize All are both hidden
    // and disabled. Optimize All is only disabled, since it stays in the layout.
    frameFTCC2_->setVisible(c.expertControls);
    frameFTCC3_->setVisible(c.expertControls);
    frameSTCC1_->setVisible(c.expertControls);
    autoFit_->setVisible(c.expertControls);
    for (QWidget* w : {static_cast<QWidget*>(frameFTCC2_), static_cast<QWidget*>(frameFTCC3_),
                       static_cast<QWidget*>(frameSTCC1_), static_cast<QWidget*>(autoFit_),
                       static_cast<QWidget*>(optimizeAll_)})
        w->setEnabled(c.expertControls);
    // FTCC3's box, bar and buttons follow their own flag, independent of the expert level.
    for (QWidget* w : {static_cast<QWidget*>(box_[at(TCCBox::FTCC3)]), static_cast<QWidget*>(bar_[at(TCCBar::FTCC3Scroll)]),
                       static_cast<QWidget*>(ftcc3MaxMin_), static_cast<QWidget*>(ftcc3Regress_)})
        w->setEnabled(c.ftcc3Enabled);
    setChecked(autoFit_, c.chkDoFTCCMaxMin);
    setChecked(linearFit_, c.LinearFit);
    setChecked(tempIoR_, c.TempIoR);
    setChecked(tempCIoR_, c.TempCIoR);
    tcChange_->setText(c.TCChangeCaption);
    tcChange_->setEnabled(c.TCChangeEnabled);
    warning_->setVisible(c.lblWarning);
    numericError_->setVisible(c.lbl_NumericError);
    zoomError_->setVisible(c.lblZoomError);
    showValue(slope_, c.CIoRSlope);
    showValue(maxMin_, c.CIoRMaxMin);
    showValue(range_, c.IoRRange);
    maxMinReport_->setText(c.maxMinReport);
    seedSource_->setText(c.seedSource);
    undo_->setEnabled(c.undoEnabled);
    // Axis labels are filled in the slot order set in buildPlot; each is cut to its fixed width,
    // with the whole value in its tool tip.
    const std::array<const TCCPlot*, 2> plots{&c.left, &c.right};
    const std::array<std::array<QLabel*, 4>*, 2> labels{&leftLabels_, &rightLabels_};
    for (size_t k = 0; k < 2; ++k) {
        showValue((*labels[k])[0], plots[k]->lblYmin);
        showValue((*labels[k])[1], plots[k]->lblYmax);
        showValue((*labels[k])[2], plots[k]->lblTmin);
        showValue((*labels[k])[3], plots[k]->lblTmax);
    }
    // The plots are painted last, from the controls just shown.
    paintPlots();
}

void TCCWizardWindow::paintPlots()
{
    const TCCWizardControls& c = wizard_.controls();
    // The canvases' resized signal is connected before left_ and right_ are set in buildPlot, so
    // either may still be null here.
    if (left_)
        TCCPlotPainter::paint(*left_, c.left);
    if (right_)
        TCCPlotPainter::paint(*right_, c.right);
}
