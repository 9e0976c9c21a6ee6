#include "live/ValueLabels.h"
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace ValueLabels {

void show(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void keepSize(QLabel* label, int minLines)
{
    const int lines = QFontMetrics(label->font()).lineSpacing() * minLines;
    const QMargins m = label->contentsMargins();
    const int height = std::max(label->height(), lines + m.top() + m.bottom() + 2 * label->margin());
    label->setFixedSize(label->width(), height);
    // It paints its own ground: a new value does not repaint what lies behind.
    label->setAutoFillBackground(true);
}
}
