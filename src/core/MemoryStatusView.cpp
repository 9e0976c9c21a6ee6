#include "core/MemoryStatusView.h"
#include "core/MemoryStatusLog.h"
#include <QScrollBar>

namespace {
// The log appends each line with its line break first (CrLf).
QString shownLog(const QString& text)
{
    QString shown = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (shown.startsWith(QLatin1Char('\n')))
        shown.remove(0, 1);
    return shown;
}
}

MemoryStatusView::MemoryStatusView(MemoryStatusLog& log, QWidget* parent) : QPlainTextEdit(parent)
{
    setAccessibleName(QStringLiteral("Memory status log"));
    setReadOnly(true);
    setTabChangesFocus(true);
    QScrollBar* bar = verticalScrollBar();
    // The text is laid out after it is set, and again when the width
    // changes: each time the range grows the view goes on to the end.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (following_)
            toNewestLine();
    });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!moving_)
            following_ = value == bar->maximum();
    });
    connect(&log, &MemoryStatusLog::changed, this, &MemoryStatusView::showLog);
    showLog(log.text());
}

void MemoryStatusView::showLog(const QString& text)
{
    moving_ = true;
    setPlainText(shownLog(text));
    moving_ = false;
    if (following_)
        toNewestLine();
}

void MemoryStatusView::toNewestLine()
{
    moving_ = true;
    moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    moving_ = false;
}

void MemoryStatusView::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    if (following_)
        toNewestLine();
}

void MemoryStatusView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (following_)
        toNewestLine();
}
