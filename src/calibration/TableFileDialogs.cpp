#include "calibration/TableFileDialogs.h"
#include "core/NestedWait.h"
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

QString askSavePath(Dialogs& dialogs, const Kind& kind, QString& dir, const QString& crlf)
{
    QString path = nestedWait(dialogs.saveFileName(kind.title, proposal(dir, kind.extension), kind.filter));
    if (path.isEmpty())
        return QString();
    path = CalFiles::withExtension(path, kind.extension);
    dir = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(path)
        && nestedWait(dialogs.message(CalibrationText::SaveAsTitle, CalibrationText::overwriteText(crlf), MsgButtons::OkCancel,
                           MsgIcon::Warning))
            != MsgAnswer::Ok)
        return QString();
    return path;
}

QString askOpenPath(Dialogs& dialogs, const Kind& kind, QString& dir)
{
    const QString path = nestedWait(dialogs.openFileName(kind.title, proposal(dir, kind.extension), kind.filter));
    if (!path.isEmpty())
        dir = QFileInfo(path).absolutePath();
    return path;
}

}
