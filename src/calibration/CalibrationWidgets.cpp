/*
 * Small widget helpers for the calibration pages: writing text into a line edit without disturbing
 * typing, passing on only the user's edits, sizing number boxes, tying a caption's visibility to
 * its control, and laying out several lists as one headed table. ListColumns wires its lists when
 * it is built. A row choice or a double-click reaches the clicked or doubleClicked callback with
 * the list's index, and scrolling one list scrolls the others. show() refills rows and sets the
 * selection while each list's signals are blocked and syncing_ is set, so program updates never
 * come back as clicks.
 */
#include "calibration/CalibrationWidgets.h"
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

namespace CalibrationWidgets {

void showText(QLineEdit* box, const QString& text)
{
    // Comparing first leaves the cursor and any half-typed text alone when the logic sends back
    // exactly what the user just typed.
    if (box->text() != text)
        box->setText(text);
}

void forwardTyping(QLineEdit* box, std::function<void(const QString&)> handler)
{
    // textEdited fires only for user edits, not for setText, so text put in by showText never
    // loops back into the handler.
    QObject::connect(box, &QLineEdit::textEdited, box, [handler](const QString& text) { handler(text); });
}

void roomForNumber(QLineEdit* box)
{
    // Room for the line edit's frame and inner margins on top of the text's own width.
    constexpr int FrameAndMargins = 16;
    // The width comes from the widest number the pages show: a sign, one digit and seven decimals.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000")) + FrameAndMargins);
}

namespace {
class VisibilityFollower : public QObject {
public:
    VisibilityFollower(QLabel* label, QWidget* control) : QObject(label), label_(label), control_(control)
    {
        // The follower's QObject parent is the label, so the filter is deleted together with the
        // label.
        control->installEventFilter(this);
        // The start state uses isHidden rather than isVisible, so a control on a page not yet on
        // screen still counts as shown.
        label->setVisible(!control->isHidden());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // ShowToParent and HideToParent follow explicit show() and hide() calls on the control,
        // whether or not its window is on screen.
        if (watched == control_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            label_->setVisible(!control_->isHidden());
        // Returning false lets the control still receive the event.
        return false;
    }

private:
    QLabel* label_;
    QWidget* control_;
};
}

// The follower is not kept anywhere: the label owns it as its QObject parent.
void followVisibility(QLabel* label, QWidget* control) { new VisibilityFollower(label, control); }

QGridLayout* headedColumns(const std::vector<QListWidget*>& lists, const QStringList& headers)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    for (size_t k = 0; k < lists.size(); ++k) {
        const int column = static_cast<int>(k);
        // If there are fewer headers than lists, the remaining columns get an empty header.
        auto* header = new QLabel(k < size_t(headers.size()) ? headers[column] : QString());
        // The buddy ties the header to its list, which is how the header names the list.
        header->setBuddy(lists[k]);
        header->setContentsMargins(4, 0, 4, 0);
        header->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(header, 0, column);
        grid->addWidget(lists[k], 1, column);
        grid->setColumnStretch(column, 1);
    }
    // Only the list row stretches, so the header row keeps its natural height.
    grid->setRowStretch(1, 1);
    return grid;
}

ListColumns::ListColumns(std::vector<QListWidget*> lists, QObject* parent) : QObject(parent), lists_(std::move(lists))
{
    for (size_t k = 0; k < lists_.size(); ++k) {
        QListWidget* list = lists_[k];
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        // Capturing k lets each callback report which column the event came from.
        connect(list, &QListWidget::currentRowChanged, this, [this, k](int row) {
            // Rows set by show() (syncing_ true) and the -1 sent when a list is cleared are not
            // passed on as clicks.
            if (syncing_ || row < 0)
                return;
            if (clicked)
                clicked(int(k), row);
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, k](QListWidgetItem*) {
            if (!syncing_ && doubleClicked)
                doubleClicked(int(k));
        });
        // A scroll of one list is copied to the others; the value check skips lists that are
        // already at that position.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, k](int value) {
            for (size_t j = 0; j < lists_.size(); ++j)
                if (j != k && lists_[j]->verticalScrollBar()->value() != value)
                    lists_[j]->verticalScrollBar()->setValue(value);
        });
    }
}

void ListColumns::show(const std::vector<QStringList>& rows, int selected)
{
    // The scroll bars are not blocked, so scrollToItem below still pulls the other lists along
    // through the scroll link.
    syncing_ = true;
    // Only lists that have a rows entry are touched; any extra lists keep their contents and
    // selection.
    for (size_t k = 0; k < lists_.size() && k < rows.size(); ++k) {
        QListWidget* list = lists_[k];
        const QSignalBlocker quiet(list);
        // Items are rebuilt only when some text differs, so an unchanged column keeps its items as
        // they are.
        bool same = list->count() == rows[k].size();
        for (int r = 0; same && r < list->count(); ++r)
            same = list->item(r)->text() == rows[k][r];
        if (!same) {
            list->clear();
            list->addItems(rows[k]);
        }
        // A negative or out-of-range selected value clears the current row in each list that is
        // filled.
        if (selected >= 0 && selected < list->count()) {
            list->setCurrentRow(selected);
            list->scrollToItem(list->item(selected));
        } else {
            list->clearSelection();
            list->setCurrentRow(-1);
        }
    }
    syncing_ = false;
}

void ListColumns::setEnabled(bool enabled)
{
    for (QListWidget* list : lists_)
        list->setEnabled(enabled);
}

}
