#pragma once
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

// Small helpers of the calibration pages' widgets.
namespace CalibrationWidgets {

template <class W>
W* named(W* w, const char* objectName, const QString& accessibleName = QString())
{
    w->setObjectName(QLatin1String(objectName));
    if (!accessibleName.isEmpty())
        w->setAccessibleName(accessibleName);
    return w;
}

// Shows `text` unless the box already shows it (the user's typing is the
// logic's text, so it is never overwritten while typed).
void showText(QLineEdit* box, const QString& text);
// Forwards what the user types (not what the program shows).
void forwardTyping(QLineEdit* box, std::function<void(const QString&)> handler);

// The box never gets narrower than a number of the pages ("-0.0000000") needs.
void roomForNumber(QLineEdit* box);

// `label` is shown exactly while `control` is not hidden (the expert level
// withdraws some controls; their captions go with them).
void followVisibility(QLabel* label, QWidget* control);

// The lists side by side, each under its header (a label that names it for
// assistive tools too), with no gap between the columns.
QGridLayout* headedColumns(const std::vector<QListWidget*>& lists, const QStringList& headers);

// Lists shown side by side as the columns of one table: one row selected in
// all of them, scrolled together.
class ListColumns : public QObject {
public:
    explicit ListColumns(std::vector<QListWidget*> lists, QObject* parent = nullptr);
    // Rows of each list (one QStringList per list) and the selected row.
    void show(const std::vector<QStringList>& rows, int selected);
    void setEnabled(bool enabled);
    // A click selects a row; a double-click asks to edit the column's value.
    std::function<void(int list, int row)> clicked;
    std::function<void(int list)> doubleClicked;

private:
    std::vector<QListWidget*> lists_;
    bool syncing_ = false;
};

}
