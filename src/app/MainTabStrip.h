#pragma once
#include <QTabWidget>

// TabMainWindow: the main tab strip. A hidden tab is out of reach: Ctrl+Tab
// and Ctrl+Shift+Tab go round the tabs that are shown and enabled, and
// reachable() tells whether a tab may be selected at all.
class MainTabStrip : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;

    bool reachable(int index) const { return index >= 0 && index < count() && isTabVisible(index); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
