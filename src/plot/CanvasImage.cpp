/*
 * Makes pictures of the widget that holds a plot and gives each canvas a menu to save or copy
 * them. render draws the holder over its background colour at the device pixel ratio. save asks
 * for a path through the awaited dialog, renders, encodes the PNG in memory and writes it with
 * FileSave::saveWhole, turning each failure into a RuntimeFailure that is then reported. install
 * makes a CanvasImageMenu that is a child of the canvas. Its event filter opens the menu on a
 * right-click that did not move, on Shift+F10 or on a keyboard context-menu event, and its save
 * action runs through Procedures.
 */
#include "plot/CanvasImage.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/FileSave.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/Services.h"
#include "plot/CanvasImageTexts.h"
#include "plot/PictureName.h"
#include "plot/PlotCanvas.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace CanvasImage {

QImage render(QWidget& holder)
{
    const qreal ratio = holder.devicePixelRatioF();
    // The size is multiplied by the ratio to get device pixels: a 400x300 holder at ratio 2 gives
    // an 800x600 image. setDevicePixelRatio keeps its logical size at 400x300.
    QImage image(holder.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Filled first, so pixels the holder's widgets leave unpainted show its background rather than
    // undefined memory.
    image.fill(holder.palette().color(holder.backgroundRole()));
    holder.render(&image);
    return image;
}

Task<bool> save(QPointer<QWidget> holder, Dialogs& dialogs, ErrorReporter& errors, QString folder,
                QString proposedName)
{
    QString path;
    try {
        // An empty folder falls back to the current directory; the proposal is that folder joined
        // with "<proposedName>.png".
        const QString proposal = QDir(folder.isEmpty() ? QDir::currentPath() : folder)
                                     .filePath(proposedName + QLatin1Char('.') + CanvasImageText::PngSuffix);
        path = co_await dialogs.saveFileName(CanvasImageText::SaveTitle, proposal, CanvasImageText::PngFilter);
        // Checked after the await: the QPointer becomes null if the holder was destroyed while the
        // dialog was open.
        if (path.isEmpty() || !holder)
            co_return false;
        // .png is added only when there is no suffix at all; a chosen "x.jpg" stays as it is, and
        // the bytes are PNG either way.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + CanvasImageText::PngSuffix;
        const QImage image = render(*holder);
        if (image.isNull())
            throw RuntimeFailure(RuntimeError::Overflow);   // a holder too large to draw
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            throw RuntimeFailure(RuntimeError::PathNotFound);
        // Encoding into memory before saveWhole means an encoding failure throws before the file
        // is touched.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            throw RuntimeFailure(RuntimeError::DeviceIOError);
        const FileSave::Saved saved = FileSave::saveWhole(path, png);
        if (!saved)
            throw RuntimeFailure(saved.code == QFileDevice::PermissionsError ? RuntimeError::PermissionDenied
                                                                              : RuntimeError::DeviceIOError);
        co_return true;
    } catch (const std::exception& e) {
        // path is still empty when the dialog call itself threw.
        errors.report(CanvasImageText::SaveProcedure, describeFailure(e), QDir::toNativeSeparators(path));
    }
    co_return false;
}

void copy(QWidget& holder)
{
    QApplication::clipboard()->setImage(render(holder));
}

void install(PlotCanvas& canvas, QWidget& holder, const Services& services, PictureTitle title)
{
    // The bare new does not leak: the constructor makes the menu a QObject child of the canvas, so
    // it is deleted with it.
    new CanvasImageMenu(canvas, holder, services.dialogs, services.errors, services.program, services.procedures,
                        services.clock, std::move(title));
}
}

CanvasImageMenu::CanvasImageMenu(PlotCanvas& canvas, QWidget& holder, Dialogs& dialogs, ErrorReporter& errors,
                                 const ProgramState& program, Procedures& procedures, const Clock& clock,
                                 CanvasImage::PictureTitle title)
    : QObject(&canvas), canvas_(&canvas), holder_(&holder), dialogs_(dialogs), errors_(errors), program_(program),
      procedures_(procedures), clock_(clock), title_(std::move(title))
{
    setObjectName(QStringLiteral("canvasImageMenu"));
    // Installed on the canvas only; eventFilter ignores every other watched object.
    canvas.installEventFilter(this);
    // The menu key opens the menu: the canvas takes the keyboard focus, by
    // Tab as well, and shows it.
    if (!(canvas.focusPolicy() & Qt::TabFocus))
        canvas.setFocusPolicy(Qt::StrongFocus);
    if (canvas.accessibleDescription().isEmpty())
        canvas.setAccessibleDescription(CanvasImageText::MenuTip);
    // An existing tooltip is kept, and the menu tip is added on its own line below it.
    if (canvas.toolTip().isEmpty())
        canvas.setToolTip(CanvasImageText::MenuTip);
    else
        canvas.setToolTip(canvas.toolTip() + QLatin1Char('\n') + CanvasImageText::MenuTip);
}

QMenu* CanvasImageMenu::menu(QWidget* parent)
{
    auto* m = new QMenu(parent);
    m->setObjectName(QStringLiteral("mnuCanvasImage"));
    m->setAccessibleName(CanvasImageText::MenuName);
    // The actions are bound to this object, while the QMenu belongs to the caller or to parent.
    QAction* save = m->addAction(CanvasImageText::SaveAction, this, &CanvasImageMenu::actSaveImage_Click);
    save->setObjectName(QStringLiteral("actSaveImage"));
    QAction* copy = m->addAction(CanvasImageText::CopyAction, this, &CanvasImageMenu::copyImage);
    copy->setObjectName(QStringLiteral("actCopyImage"));
    return m;
}

void CanvasImageMenu::actSaveImage_Click()
{
    // saveImageSub wraps the Task<bool> because Procedures takes Task<>; whether it was saved is
    // dropped.
    procedures_.start(CanvasImageText::SaveProcedure, saveImageSub(saveImage()));
}

Task<> CanvasImageMenu::saveImageSub(Task<bool> saving)
{
    co_await saving;
}

Task<bool> CanvasImageMenu::saveImage()
{
    if (!holder_)
        co_return false;
    // Computed before the dialog, so the name reflects the title and the time at which the menu
    // was used.
    const QString name = proposedName();
    // The menu may go with its canvas while the dialog is open: nothing of
    // it is used once the dialog is answered.
    co_return co_await CanvasImage::save(holder_, dialogs_, errors_, program_.DataDir, name);
}

QString CanvasImageMenu::proposedName() const
{
    // With no title function, PictureName gets an empty title and uses its own fallback.
    return PictureName::of(title_ ? title_() : QString(), clock_.now());
}

void CanvasImageMenu::copyImage()
{
    if (holder_)
        CanvasImage::copy(*holder_);
}

void CanvasImageMenu::popup(const QPoint& global)
{
    QMenu* m = menu(canvas_);
    // popup does not block, so the menu built by menu() deletes itself once it closes.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(global);
}

bool CanvasImageMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            // The press is not consumed (the filter returns false), so the canvas still gets it
            // for its own right drag.
            rightPressed_ = true;
            rightPressedAt_ = e->position().toPoint();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton && rightPressed_) {
            rightPressed_ = false;
            // The canvas has the release first; the menu opens after it.
            if ((e->position().toPoint() - rightPressedAt_).manhattanLength() < QApplication::startDragDistance()) {
                const QPoint global = e->globalPosition().toPoint();
                QMetaObject::invokeMethod(this, [this, global] { popup(global); }, Qt::QueuedConnection);
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        // Shift+F10, the other key for a context menu.
        const auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
            popup(canvas_->mapToGlobal(canvas_->rect().center()));
            // Returning true consumes the key, so the canvas never sees Shift+F10.
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        // The mouse's context-menu event comes with the press on some
        // systems; the menu waits for a release that did not drag.
        const auto* e = static_cast<QContextMenuEvent*>(event);
        // The menu key opens the menu at the event's position. Every context-menu event is
        // consumed, so a mouse one opens the menu only through the release above.
        if (e->reason() != QContextMenuEvent::Mouse)
            popup(e->globalPos());
        return true;
    }
    default:
        break;
    }
    return false;
}
