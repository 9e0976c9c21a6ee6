#pragma once
#include <QString>

class QLabel;

// Labels that show values changing with every live point.
namespace ValueLabels {
// Shows `text` only when it differs from what the label shows: an unchanged
// text costs no repaint.
void show(QLabel* label, const QString& text);
// From now on the label keeps the size the layout gave it (at least
// `minLines` lines high), so a new value repaints the label alone and never
// lays out the window again.
void keepSize(QLabel* label, int minLines = 1);
}
