/*
 * Builds the data graph widget: a PlotCanvas framed by six editable limit fields and four
 * read-only span and cursor labels, laid out in a grid around the canvas. Data flows one way.
 * Typed limits and canvas mouse events go to the shared DataGraph, and the view then calls
 * showLabels to copy the graph's GraphLabels back into the fields, labels, crosshair and zoom box.
 * redraw first hands the canvas's current plot-area size to DataGraph, then paints through
 * GraphPainter and refreshes the labels, so the graph computes from the size that is actually
 * painted. setField stops these refreshes from overwriting text the user is still editing.
 */
#include "live/DataGraphView.h"
#include "live/DataGraph.h"
#include "live/GraphPainter.h"
#include "live/LiveTexts.h"
#include "live/ValueLabels.h"
#include "plot/PlotAxes.h"
#include "plot/PlotCanvas.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

// graph_ is a reference member, so the DataGraph must outlive this widget.
DataGraphView::DataGraphView(DataGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph)
{
    canvas_ = new PlotCanvas(this);
    canvas_->setObjectName(QStringLiteral("picDataGraph"));
    canvas_->setAccessibleName(QStringLiteral("Data graph"));
    PlotAxes::setUp(*canvas_);

    // The object names of the six limit fields match the GraphLabels members that showLabels
    // copies into them; field() gives them one shared width and tooltip.
    yMax_ = field("lblYmax", QStringLiteral("Y axis maximum"));
    yMin_ = field("lblYmin", QStringLiteral("Y axis minimum"));
    xMin_ = field("lblXmin", QStringLiteral("Time axis start"));
    xMax_ = field("lblXmax", QStringLiteral("Time axis end"));
    dateMin_ = field("lblDateMin", QStringLiteral("Date and time of the axis start"));
    dateMax_ = field("lblDateMax", QStringLiteral("Date and time of the axis end"));
    // The date fields are widened to fit a full date-time text, plus the same 14 pixels that
    // field() adds.
    for (QLineEdit* d : {dateMin_, dateMax_})
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 14);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    xSize_ = label("lblXsize");
    ySize_ = label("lblYsize");
    plotX_ = label("lblPlotX");
    plotY_ = label("lblPlotY");
    for (QLabel* l : {xSize_, ySize_, plotX_, plotY_})
        l->setStyleSheet(QStringLiteral("color: #555;"));
    // Fixed sizes, wide enough for their longest texts: a new span or cursor
    // position repaints the label alone and never lays the window out again.
    const QFontMetrics fm(font());
    // Each value label is one text line tall.
    const int line = fm.height() + 2;
    xSize_->setFixedSize(fm.horizontalAdvance(QStringLiteral("0000:00:00.0")) + 6, line);
    ySize_->setFixedSize(fm.horizontalAdvance(QStringLiteral("-0000000.000000")) + 6, line);
    // std::max keeps the cursor labels at least 90 pixels wide even with a small font.
    plotX_->setFixedSize(std::max(90, fm.horizontalAdvance(QStringLiteral("X=0000:00:00.0")) + 6), line);
    plotY_->setFixedSize(std::max(90, fm.horizontalAdvance(QStringLiteral("Y=-0.0000000e-00")) + 6), line);
    for (QLabel* l : {xSize_, ySize_})
        l->setAlignment(Qt::AlignCenter);
    // The spans say what they are.
    auto caption = [this](const QString& text, QLabel* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        l->setStyleSheet(QStringLiteral("color: #555;"));
        buddy->setAccessibleDescription(QString(text).remove(QLatin1Char(':')));
        return l;
    };
    QLabel* xSizeCaption = caption(LiveText::XSpanCaption, xSize_);
    QLabel* ySizeCaption = caption(LiveText::YSpanCaption, ySize_);
    // This overrides the centring set above for xSize_ only, so the value sits right after its
    // caption in the time row; ySize_ stays centred under its caption.
    xSize_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Clearing the modified flags after a submit lets the following showLabels write the values
    // the graph accepted into both fields, even while one of them keeps focus; without it,
    // setField would keep the typed text.
    auto settled = [this](QLineEdit* a, QLineEdit* b) {
        a->setModified(false);
        b->setModified(false);
        showLabels();
    };
    // Either field of a pair submits both texts, so Enter in one field also resends the other end
    // unchanged; the first argument of axisLimitsEntered is false for the Y pair and true for the
    // time pair.
    auto yEntered = [this, settled] {
        graph_.axisLimitsEntered(false, yMin_->text(), yMax_->text());
        settled(yMin_, yMax_);
    };
    auto xEntered = [this, settled] {
        graph_.axisLimitsEntered(true, xMin_->text(), xMax_->text());
        settled(xMin_, xMax_);
    };
    // The date pair goes to UpdateUserAxis instead of axisLimitsEntered.
    auto dEntered = [this, settled] {
        graph_.UpdateUserAxis(dateMin_->text(), dateMax_->text());
        settled(dateMin_, dateMax_);
    };
    connect(yMin_, &QLineEdit::returnPressed, this, yEntered);
    connect(yMax_, &QLineEdit::returnPressed, this, yEntered);
    connect(xMin_, &QLineEdit::returnPressed, this, xEntered);
    connect(xMax_, &QLineEdit::returnPressed, this, xEntered);
    connect(dateMin_, &QLineEdit::returnPressed, this, dEntered);
    connect(dateMax_, &QLineEdit::returnPressed, this, dEntered);

    // Canvas mouse events are forwarded with their button, modifiers and position unchanged, and
    // showLabels runs after each one so the cursor labels, crosshair and zoom box follow the
    // pointer.
    connect(canvas_, &PlotCanvas::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, double x, double y) {
                graph_.picDataGraph_MouseDown(b, m, x, y);
                showLabels();
            });
    connect(canvas_, &PlotCanvas::mouseMoved, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, double x, double y) {
                graph_.picDataGraph_MouseMove(b, m, x, y);
                showLabels();
            });
    connect(canvas_, &PlotCanvas::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, double x, double y) {
                graph_.picDataGraph_MouseUp(b, m, x, y);
                showLabels();
            });
    // The new plot area is passed to DataGraph before redraw; redraw sets it again itself, so
    // callers other than this handler also paint with the current size.
    connect(canvas_, &PlotCanvas::resized, this, [this] {
        graph_.setPlotSize(canvas_->plotRect().width(), canvas_->plotRect().height());
        redraw();
    });

    auto* yColumn = new QVBoxLayout;
    // Margins taken from the PlotAxes plot margins keep yMax_ and yMin_ near the ends of the plot
    // area, and the two equal stretches centre the span caption and value between them.
    yColumn->setContentsMargins(0, PlotAxes::TopMargin - 10, 0, PlotAxes::BottomMargin - 10);
    yColumn->addWidget(yMax_);
    yColumn->addStretch(1);
    yColumn->addWidget(ySizeCaption, 0, Qt::AlignHCenter);
    yColumn->addWidget(ySize_, 0, Qt::AlignHCenter);
    yColumn->addStretch(1);
    yColumn->addWidget(yMin_);

    auto* xRow = new QHBoxLayout;
    // The left margin is taken from PlotAxes::LeftMargin so the time fields line up under the plot
    // area; the stretches centre the span caption and value between the two ends.
    xRow->setContentsMargins(PlotAxes::LeftMargin - 40, 0, 0, 0);
    xRow->addWidget(xMin_);
    xRow->addWidget(dateMin_);
    xRow->addStretch(1);
    xRow->addWidget(xSizeCaption);
    xRow->addSpacing(4);
    xRow->addWidget(xSize_);
    xRow->addStretch(1);
    xRow->addWidget(dateMax_);
    xRow->addWidget(xMax_);

    auto* cursorRow = new QHBoxLayout;
    cursorRow->addStretch(1);
    cursorRow->addWidget(plotX_);
    cursorRow->addWidget(plotY_);

    // Row 0 holds the right-aligned cursor read-out, row 1 the Y column and the canvas, and row 2
    // the time row; only the canvas column and row stretch, so any extra space goes to the plot.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addLayout(cursorRow, 0, 1);
    grid->addLayout(yColumn, 1, 0);
    grid->addWidget(canvas_, 1, 1);
    grid->addLayout(xRow, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

QLineEdit* DataGraphView::field(const char* name, const QString& accessible)
{
    auto* f = new QLineEdit(this);
    f->setObjectName(QLatin1String(name));
    f->setAccessibleName(accessible);
    // The width fits a signed number with six decimals, plus 14 pixels.
    f->setFixedWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("-000.000000")) + 14);
    f->setToolTip(QStringLiteral("Type a limit and press Enter"));
    return f;
}

void DataGraphView::setField(QLineEdit* f, const QString& text)
{
    // A field the user is typing in keeps the typed text.
    if (f->hasFocus() && f->isModified())
        return;
    // Equal text is left untouched so that a refresh does not reset the cursor; new text is shown
    // from position 0, so its leading characters stay visible in the narrow field.
    if (f->text() != text) {
        f->setText(text);
        f->setCursorPosition(0);
    }
}

void DataGraphView::redraw()
{
    graph_.setPlotSize(canvas_->plotRect().width(), canvas_->plotRect().height());
    GraphPainter::paint(*canvas_, graph_.view(), graph_.labels());
    showLabels();
}

void DataGraphView::showLabels()
{
    const GraphLabels& l = graph_.labels();
    setField(yMax_, l.lblYmax);
    setField(yMin_, l.lblYmin);
    setField(xMin_, l.lblXmin);
    setField(xMax_, l.lblXmax);
    setField(dateMin_, l.lblDateMin);
    setField(dateMax_, l.lblDateMax);
    ValueLabels::show(xSize_, l.lblXsize);
    ValueLabels::show(ySize_, l.lblYsize);
    ValueLabels::show(plotX_, l.lblPlotX);
    ValueLabels::show(plotY_, l.lblPlotY);
    // The flags are passed on every call, so the canvas always mirrors the crosshair and zoom box
    // state in GraphLabels.
    canvas_->setCrosshair(l.crosshair, l.crossX, l.crossY);
    canvas_->setZoomBox(l.zoomBox, l.boxX1, l.boxY1, l.boxX2, l.boxY2);
}
