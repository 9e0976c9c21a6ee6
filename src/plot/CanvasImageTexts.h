#pragma once
#include <QString>

// Texts of a canvas's picture menu.
namespace CanvasImageText {
// The menu as assistive tools name it while it is open.
inline const QString MenuName = QStringLiteral("Picture menu");
inline const QString SaveAction = QStringLiteral("&Save Picture As...");
inline const QString CopyAction = QStringLiteral("&Copy Picture");
inline const QString SaveTitle = QStringLiteral("Save Picture");
inline const QString PngFilter = QStringLiteral("PNG pictures (*.png)");
inline const QString PngSuffix = QStringLiteral("png");
// Shown on the canvas: how to reach the menu.
inline const QString MenuTip = QStringLiteral("Right-click without moving, the menu key or Shift+F10 for the picture menu");
inline const QString SaveProcedure = QStringLiteral("saveCanvasImage");
inline const QString RenderProcedure = QStringLiteral("renderCanvasImage");
}
