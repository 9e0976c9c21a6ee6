#pragma once
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class Dialogs;
class ErrorReporter;
class PlotCanvas;
class QMenu;
class QWidget;
struct ProgramState;
struct Services;

// Pictures of the program's plots. A plot is saved or copied as the user
// sees it: the widget that holds the canvas with its axis fields, labels,
// legend and (for the data graph) the time span, not the bare canvas.
namespace CanvasImage {
// `holder` drawn with its children at its size (device pixels).
QImage render(QWidget& holder);
// Asks for a file in `folder` (proposed name `proposedName`.png) and saves
// the picture there as PNG, whole or not at all. False when cancelled or
// failed (a failure is reported).
bool save(QWidget& holder, Dialogs& dialogs, ErrorReporter& errors, const QString& folder,
          const QString& proposedName);
// Puts the picture on the clipboard.
void copy(QWidget& holder);
// Gives `canvas` the picture menu for `holder`: a right-click that does not
// move (a right drag stays the canvas's own) or the menu key opens it.
void install(PlotCanvas& canvas, QWidget& holder, const Services& services);
}

// The picture menu of one canvas (a child of the canvas, found with
// findChild<CanvasImageMenu*>()).
class CanvasImageMenu : public QObject {
    Q_OBJECT
public:
    CanvasImageMenu(PlotCanvas& canvas, QWidget& holder, Dialogs& dialogs, ErrorReporter& errors,
                    const ProgramState& program);

    // A new menu with the actions actSaveImage and actCopyImage; the caller owns it.
    QMenu* menu(QWidget* parent = nullptr);
    bool saveImage();
    void copyImage();
    QWidget* holder() const { return holder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popup(const QPoint& global);

    PlotCanvas* canvas_;
    QPointer<QWidget> holder_;
    Dialogs& dialogs_;
    ErrorReporter& errors_;
    const ProgramState& program_;
    QPoint rightPressedAt_;
    bool rightPressed_ = false;
};
