/*
 * Lays out the curve window as a captioned frame holding the full-view plot, the zoom plot, the
 * equation, the coefficient letters and values, and a status line. showPlot copies a CurvePlot
 * into plot_, fills the texts and paints both canvases, and a resized canvas repaints from plot_.
 * Form_Load gets its plot from the logic with curvePlot(true) and shows the window. After that,
 * each change signal calls redraw while the window is visible, and redraw builds the plot with
 * curvePlot(false).
 */
#include "calibration/CalCurveWindow.h"
#include "calibration/CalCurvePainter.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/CalibrationTexts.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "plot/CanvasImage.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// These are the object names of the range labels, in the order x min, x max, y min, y max, which
// is the order showPlot fills them.
const char* const MainNames[4] = {"txt_Xmin", "txt_Xmax", "txt_Ymin", "txt_Ymax"};
const char* const ZoomNames[4] = {"txt_Xmin2", "txt_Xmax2", "txt_Ymin2", "txt_Ymax2"};

QLabel* namedLabel(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    return l;
}
}

CalCurveWindow::CalCurveWindow(CalibrationSubsystem& logic, QWidget* parent)
    : QWidget(parent, Qt::Window), logic_(logic)
{
    setObjectName(QStringLiteral("frmCalCurve"));
    setWindowTitle(CalibrationText::CurveWindowTitle);

    CalCurve_ = new QGroupBox(this);
    CalCurve_->setObjectName(QStringLiteral("CalCurve"));
    lbl_Xaxis_ = namedLabel("lbl_Xaxis");
    lbl_Xaxis_->setAlignment(Qt::AlignCenter);
    lbl_Yaxis_ = namedLabel("lbl_Yaxis");
    lbl_Yaxis_->setWordWrap(true);
    lbl_Yaxis_->setAlignment(Qt::AlignCenter);
    // axisFrame creates the canvas and fills mainTexts_. The axis labels are passed in so they get
    // reparented into the frame and hidden.
    QWidget* main = axisFrame(picCalCurve_, "picCalCurve", MainNames, mainTexts_, lbl_Xaxis_, lbl_Yaxis_);
    picCalCurve_->setAccessibleName(CalibrationText::MainCanvasName);

    auto* zoomFrame = new QGroupBox(CalibrationText::ZoomTitle);
    zoomFrame->setObjectName(QStringLiteral("frameCalCurveZoom"));
    QWidget* zoom = axisFrame(picCalCurveZoom_, "picCalCurveZoom", ZoomNames, zoomTexts_, nullptr, nullptr);
    picCalCurveZoom_->setAccessibleName(CalibrationText::ZoomCanvasName);
    // This must run after both axisFrame calls, because those calls create the labels described
    // here.
    for (int k = 0; k < 4; ++k) {
        mainTexts_[k]->setAccessibleDescription(CalibrationText::AxisTextDescriptions[k]);
        zoomTexts_[k]->setAccessibleDescription(CalibrationText::ZoomPrefix + CalibrationText::AxisTextDescriptions[k]);
    }
    auto* zoomLayout = new QVBoxLayout(zoomFrame);
    zoomLayout->addWidget(zoom);

    auto* equation = new QLabel(CalibrationText::Equation);
    auto* letters = new QLabel(CalibrationText::CoeffLetters);
    // The letters are stored with CR LF breaks and shown with LF, the same way showPlot shows the
    // coefficient values.
    letters->setText(QString(CalibrationText::CoeffLetters).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    lbl_CurveCoeffs_ = namedLabel("lbl_CurveCoeffs");
    // The label takes no text selection, and a double-click on it is caught by this window's event
    // filter.
    lbl_CurveCoeffs_->setTextInteractionFlags(Qt::NoTextInteraction);
    lbl_CurveCoeffs_->setToolTip(tr("Double-click to copy the coefficients"));
    lbl_CurveCoeffs_->setAccessibleDescription(CalibrationText::CoeffsDescription);
    lbl_CurveCoeffs_->installEventFilter(this);
    // A monospace font lines the values up under each other and beside their letters.
    QFont mono = lbl_CurveCoeffs_->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    lbl_CurveCoeffs_->setFont(mono);
    letters->setFont(mono);
    status_ = namedLabel("lblCurveStatus");
    status_->setWordWrap(true);

    auto* coeffRow = new QHBoxLayout;
    coeffRow->addWidget(letters);
    coeffRow->addWidget(lbl_CurveCoeffs_);
    coeffRow->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(zoomFrame, 1);
    side->addWidget(equation);
    side->addLayout(coeffRow);
    side->addWidget(status_);

    auto* inner = new QHBoxLayout(CalCurve_);
    inner->addWidget(main, 3);
    inner->addLayout(side, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CalCurve_);
    resize(1040, 580);
    // Either canvas saves the whole curve frame: caption, both plots, axis texts and coefficients.
    CanvasImage::install(*picCalCurve_, *CalCurve_, logic_.context().services, [this] {
        return CalibrationText::curvePictureTitle(plot_.factory, false, logic_.shownPort());
    });
    // The picture title is computed at save time, so it names the plot kind and port shown at that
    // moment.
    CanvasImage::install(*picCalCurveZoom_, *CalCurve_, logic_.context().services, [this] {
        return CalibrationText::curvePictureTitle(plot_.factory, true, logic_.shownPort());
    });

    // A hidden window skips the redraw, and Form_Load builds a fresh plot when the window is
    // opened again.
    connect(&logic_, &CalibrationSubsystem::changed, this, [this] {
        if (isVisible())
            redraw();
    });
    // A resize repaints from the stored plot_ without asking the logic, so no fit is run.
    connect(picCalCurve_, &PlotCanvas::resized, this, [this] { CalCurvePainter::paint(*picCalCurve_, plot_, plot_.main); });
    connect(picCalCurveZoom_, &PlotCanvas::resized, this,
            [this] { CalCurvePainter::paint(*picCalCurveZoom_, plot_, plot_.zoom); });
}

QWidget* CalCurveWindow::axisFrame(PlotCanvas*& canvas, const char* canvasName, const char* const names[4],
                                   QLabel* texts[4], QLabel* xLabel, QLabel* yLabel)
{
    auto* w = new QWidget;
    // The canvas is handed back through the reference parameter, so the caller's member pointer is
    // set as soon as this returns.
    canvas = new PlotCanvas(w);
    canvas->setObjectName(QLatin1String(canvasName));
    PlotAxes::setUp(*canvas);
    canvas->setMinimumSize(300, 220);
    for (int k = 0; k < 4; ++k)
        texts[k] = namedLabel(names[k]);
    // The exact ends of the view, in a line under the plot: its ticks stand
    // at round values inside them.
    auto* ends = new QHBoxLayout;
    ends->setSpacing(4);
    // The grey captions are parented to w directly. The range labels get their parent when the
    // layout is installed on w.
    auto caption = [w](const QString& text) {
        auto* l = new QLabel(text, w);
        l->setStyleSheet(QStringLiteral("color: #555;"));
        return l;
    };
    ends->addWidget(caption(CalibrationText::XRangeCaption));
    ends->addWidget(texts[0]);
    ends->addWidget(caption(CalibrationText::RangeTo));
    ends->addWidget(texts[1]);
    ends->addSpacing(16);
    ends->addWidget(caption(CalibrationText::YRangeCaption));
    ends->addWidget(texts[2]);
    ends->addWidget(caption(CalibrationText::RangeTo));
    ends->addWidget(texts[3]);
    ends->addStretch(1);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(canvas, 1);
    v->addLayout(ends);
    // The canvas draws the axis titles with their units; the labels keep
    // the bare titles for whoever reads them, out of sight.
    for (QLabel* l : {xLabel, yLabel}) {
        // The zoom frame passes null for both labels, so nothing is moved for it.
        if (l) {
            l->setParent(w);
            l->hide();
        }
    }
    return w;
}

void CalCurveWindow::Form_Load()
{
    // A failure while building or showing the plot is reported under the form-load name instead of
    // being thrown to the caller.
    try {
        showPlot(logic_.curvePlot(true));
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        logic_.report(CalibrationText::FormLoadName, e);
    }
}

void CalCurveWindow::redraw() { showPlot(logic_.curvePlot(false)); }

void CalCurveWindow::showPlot(const CurvePlot& plot)
{
    // plot_ is stored first because both paints below, and every later resize, read from it.
    plot_ = plot;
    setWindowTitle(CalibrationText::curveWindowTitle(logic_.shownPort()));
    CalCurve_->setTitle(plot.caption);
    lbl_Xaxis_->setText(plot.xLabel);
    lbl_Yaxis_->setText(plot.yLabel);
    // The label shows LF breaks, while plot_.coeffText keeps CR LF for the clipboard copy.
    lbl_CurveCoeffs_->setText(QString(plot.coeffText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    status_->setText(plot.status);
    const QString* main[4] = {&plot.main.xMin, &plot.main.xMax, &plot.main.yMin, &plot.main.yMax};
    const QString* zoom[4] = {&plot.zoom.xMin, &plot.zoom.xMax, &plot.zoom.yMin, &plot.zoom.yMax};
    for (int k = 0; k < 4; ++k) {
        mainTexts_[k]->setText(*main[k]);
        zoomTexts_[k]->setText(*zoom[k]);
    }
    CalCurvePainter::paint(*picCalCurve_, plot_, plot_.main);
    CalCurvePainter::paint(*picCalCurveZoom_, plot_, plot_.zoom);
}

void CalCurveWindow::lbl_CurveCoeffs_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(plot_.coeffText);
}

bool CalCurveWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The double-click is consumed here so the label never sees it. All other events go on to the
    // base filter.
    if (watched == lbl_CurveCoeffs_ && e->type() == QEvent::MouseButtonDblClick) {
        lbl_CurveCoeffs_Click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
