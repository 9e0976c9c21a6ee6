#pragma once
#include "core/Task.h"
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class Clock;
class Dialogs;
class ErrorReporter;
class PlotCanvas;
class Procedures;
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
// the picture of `holder` there as PNG, whole or not at all. False when
// cancelled, when the holder went while the dialog was open, or failed (a
// failure is reported). The dialogs and the error reporter outlive the wait.
Task<bool> save(QPointer<QWidget> holder, Dialogs& dialogs, ErrorReporter& errors, QString folder,
                QString proposedName);
// Puts the picture on the clipboard.
void copy(QWidget& holder);
// What a plot shows as its picture's name begins: "Data graph P2 IoR".
using PictureTitle = std::function<QString()>;
// Gives `canvas` the picture menu for `holder`: a right-click that does not
// move (a right drag stays the canvas's own) or the menu key opens it. A
// picture is first offered under `title` and the time it is saved.
void install(PlotCanvas& canvas, QWidget& holder, const Services& services, PictureTitle title);
}

// The picture menu of one canvas (a child of the canvas, found with
// findChild<CanvasImageMenu*>()).
class CanvasImageMenu : public QObject {
    Q_OBJECT
public:
    CanvasImageMenu(PlotCanvas& canvas, QWidget& holder, Dialogs& dialogs, ErrorReporter& errors,
                    const ProgramState& program, Procedures& procedures, const Clock& clock,
                    CanvasImage::PictureTitle title);

    // A new menu with the actions actSaveImage and actCopyImage; the caller owns it.
    QMenu* menu(QWidget* parent = nullptr);
    // actSaveImage: starts saveImage.
    void actSaveImage_Click();
    // Asks for the file and saves the picture; true when saved.
    Task<bool> saveImage();
    void copyImage();
    QWidget* holder() const { return holder_; }
    // The name the picture is offered under (without .png): the plot's
    // title as it stands now and the time.
    QString proposedName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // saveImage as a procedure of its own (Procedures keeps Task<>).
    static Task<> saveImageSub(Task<bool> saving);
    void popup(const QPoint& global);

    PlotCanvas* canvas_;
    QPointer<QWidget> holder_;
    Dialogs& dialogs_;
    ErrorReporter& errors_;
    const ProgramState& program_;
    Procedures& procedures_;
    const Clock& clock_;
    CanvasImage::PictureTitle title_;
    QPoint rightPressedAt_;
    bool rightPressed_ = false;
};
