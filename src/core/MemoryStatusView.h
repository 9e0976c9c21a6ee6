#pragma once
#include <QPlainTextEdit>

class MemoryStatusLog;

// A view of the memory status log. It shows the newest line: as lines come
// while it is on show, and when it comes into view after lines came while it
// was hidden. A user who scrolls back to read stays where they are until
// they scroll to the end again.
class MemoryStatusView : public QPlainTextEdit {
public:
    MemoryStatusView(MemoryStatusLog& log, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showLog(const QString& text);
    void toNewestLine();

    bool following_ = true;   // the newest line is kept in view
    bool moving_ = false;     // the view, not the user, moves the bar
};
