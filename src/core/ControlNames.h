#pragma once
#include <QAbstractButton>
#include <QGroupBox>
#include <QWidget>

// How a control is told to assistive tools. Voice control clicks a control
// by the caption it shows, so a captioned control (a button, a check box, a
// group box) keeps its caption as its accessible name and `explanation`
// becomes its description and tooltip; a control without a caption (a
// field, a list, a plot) is named by `explanation`.
inline void explainControl(QWidget* w, const QString& explanation)
{
    if (explanation.isEmpty())
        return;
    bool captioned = false;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        captioned = !b->text().isEmpty();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        captioned = !g->title().isEmpty();
    if (!captioned) {
        w->setAccessibleName(explanation);
        return;
    }
    w->setAccessibleDescription(explanation);
    if (w->toolTip().isEmpty())
        w->setToolTip(explanation);
}
