#pragma once
#include <QWidget>
#include <map>

class ConnectionManager;
class MemoryStatusLog;
class MemoryStatusView;
class QComboBox;
class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
struct ConnectionControls;

// The connection tab: port choice and the open/find/close buttons, the link
// status and the memory status log. (The sensor port is chosen on the
// sensor page.)
class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    ConnectionPage(ConnectionManager& connection, MemoryStatusLog& memoryStatus,
                   const std::map<int, QString>& devicePaths, QWidget* parent = nullptr);

    // Adds a section (a group box of another page's owner, such as the saved
    // data loader) below the built-in ones.
    void addSection(QWidget* section);
    // The sensor page's memory frame is shown here (expert mode off, when
    // that page is hidden) in place of the page's own memory log, or not
    // (nullptr: the frame has gone back to its page).
    void holdMemoryFrame(QWidget* frame);
    // Open takes the keyboard focus (the window's first focus).
    void focusOpen();

private:
    void showControls(const ConnectionControls& c);

    ConnectionManager& connection_;
    QComboBox* ports_;
    QPushButton* open_;
    QPushButton* autoOpen_;
    QPushButton* close_;
    QLabel* status_;
    QLabel* linkLost_;
    QLabel* linkLostDetail_;
    QLabel* openProblem_;
    QLabel* nextStep_;
    MemoryStatusView* memoryStatus_;
    QVBoxLayout* sections_;
    QHBoxLayout* memoryRow_;
    QWidget* sensorBox_;
};
