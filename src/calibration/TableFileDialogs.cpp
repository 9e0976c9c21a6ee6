/*
 * Runs the save and open file dialogs for table files and returns the chosen path together with
 * the folder the next dialog should start in.
 */
#include "calibration/TableFileDialogs.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/CalibrationTexts.h"
#include "core/Dialogs.h"
#include <QDir>
#include <QFileInfo>

namespace TableFileDialogs {

namespace {
QString proposal(const QString& dir, const QString& extension)
{
    return QDir(dir).filePath(QStringLiteral("*.") + extension);
}
}

Task<Choice> askSavePath(Dialogs& dialogs, Kind kind, QString dir, QString crlf)
{
    // Cancelling keeps the caller's folder.
    Choice c{QString(), dir};
    c.path = co_await dialogs.saveFileName(kind.title, proposal(dir, kind.extension), kind.filter);
    if (c.path.isEmpty())
        co_return c;
    c.path = CalFiles::withExtension(c.path, kind.extension);
    c.dir = QFileInfo(c.path).absolutePath();
    // The existence check is made on the name with its extension, the file that would actually be
    // written.
    if (!QFileInfo::exists(c.path))
        co_return c;
    const MsgAnswer overwrite = co_await dialogs.message(
        CalibrationText::SaveAsTitle, CalibrationText::overwriteText(crlf), MsgButtons::OkCancel, MsgIcon::Warning);
    // Declining the overwrite empties the path but keeps the new folder.
    if (overwrite != MsgAnswer::Ok)
        c.path.clear();
    co_return c;
}

Task<Choice> askOpenPath(Dialogs& dialogs, Kind kind, QString dir)
{
    Choice c{QString(), dir};
    c.path = co_await dialogs.openFileName(kind.title, proposal(dir, kind.extension), kind.filter);
    if (!c.path.isEmpty())
        c.dir = QFileInfo(c.path).absolutePath();
    co_return c;
}

}
