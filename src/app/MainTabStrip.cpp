/*
 * Ctrl+Tab and Ctrl+Shift+Tab (or Backtab) step through the tabs that are reachable and enabled;
 * other keys, and strips of fewer than two tabs, go to QTabWidget.
 */
#include "app/MainTabStrip.h"
#include <QKeyEvent>

void MainTabStrip::keyPressEvent(QKeyEvent* event)
{
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tabKey || !(event->modifiers() & Qt::ControlModifier) || count() < 2) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
    int page = currentIndex();
    for (int pass = 0; pass < count(); ++pass) {
        // Adding count() keeps the sum non-negative: with 4 tabs, page 0 and step -1 gives
        // (0-1+4)%4 = 3.
        page = (page + step + count()) % count();
        if (reachable(page) && isTabEnabled(page)) {
            setCurrentIndex(page);
            break;
        }
    }
    event->accept();
}
