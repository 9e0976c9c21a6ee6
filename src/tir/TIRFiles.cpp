/*
 * Saves the shown TIR curve to a .TIR file, copies it to the clipboard, and loads a .TIR file into
 * the TIR state for display. Save and both loads run as named procedures whose awaits on dialogs
 * let the rest of the program go on, so the curve is read only after the last dialog closes.
 * Failures are thrown as RuntimeFailure and reported under the procedure's name. dialogFolder_
 * carries the folder of the last chosen file to the next dialog.
 */
#include "tir/TIRFiles.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MainTabs.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/ConnectionManager.h"
#include "link/Services.h"
#include "tir/TIRDiagnostics.h"
#include "tir/TIRFile.h"
#include "tir/TIRState.h"
#include "tir/TIRTexts.h"
#include "tir/WholeFile.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// A serial number as part of a proposed file name.
QString fileTitle(const QString& serial)
{
    static const QRegularExpression notInNames(QStringLiteral("[\\\\/:*?\"<>|]"));
    return QString(serial).trimmed().replace(notInNames, QStringLiteral("_"));
}
}

TIRFiles::TIRFiles(TIRDiagnostics& diagnostics, QObject* parent)
    : QObject(parent), d_(diagnostics), dialogFolder_(QDir::currentPath())
{
}

void TIRFiles::SaveTIR_Click()
{
    d_.context().services.procedures.start(QStringLiteral("SaveTIR_Click"), SaveTIRSub());
}

Task<> TIRFiles::SaveTIRSub()
{
    Services& s = d_.context().services;
    try {
        // The proposed name is the current serial in the folder of the last dialog.
        const QString proposed = QDir(dialogFolder_).filePath(fileTitle(d_.tir().TIRSerial) + TIRText::Extension);
        QString path = co_await s.dialogs.saveFileName(TIRText::SaveTitle, proposed, TIRText::SaveFilter);
        if (path.isEmpty())
            co_return;
        // The overwrite question is asked for the path with the extension, which is the file
        // actually written.
        path = WholeFile::withExtension(path, TIRText::Extension);
        dialogFolder_ = WholeFile::folderOf(path);
        if (QFileInfo::exists(path)) {
            const MsgAnswer a = co_await s.dialogs.message(TIRText::SaveAsWarning,
                                                           TIRText::FileExists + s.program.CrLf + TIRText::OverwriteFile,
                                                           MsgButtons::OkCancel, MsgIcon::Warning);
            if (a != MsgAnswer::Ok)
                co_return;
        }
        // The curve as it is now: a fetch may have replaced it while the
        // dialogs were open.
        const QString text = TIRFile::compose(d_.tir(), {s.program.ModelName, s.program.VersionText, s.program.CrLf});
        // A non-empty text is the write failure; throwing it reaches the report below.
        const QString failure = WholeFile::write(path, text.toUtf8());
        if (!failure.isEmpty())
            throw RuntimeFailure(failure);
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("SaveTIR_Click"), describeFailure(e));
    }
}

void TIRFiles::cmdClipboard_Click()
{
    Services& s = d_.context().services;
    try {
        const QString text = TIRFile::clipboardText(d_.tir(), d_.controls().lblTIR_SN, s.program.CrLf);
        // Without a clipboard callback the text is built and dropped without an error.
        if (clipboard_)
            clipboard_(text);
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("cmdClipboard_Click"), describeFailure(e));
    }
}

Task<> TIRFiles::LoadTIRCurve()
{
    Services& s = d_.context().services;
    try {
        const QString path = co_await s.dialogs.openFileName(TIRText::LoadTitle, dialogFolder_,
                                                             TIRText::loadFilter(s.program.ModelName));
        if (path.isEmpty())
            co_return;
        dialogFolder_ = WholeFile::folderOf(path);
        QString text;
        const QString failure = WholeFile::read(path, text);
        if (!failure.isEmpty())
            throw RuntimeFailure(failure);

        const TIRFile::ReadResult r = TIRFile::read(text);
        if (!r.ok) {
            const QString why = r.problemLine == 0
                ? TIRText::noTable(s.program.CrLf)
                : TIRText::unreadableLine(r.problemLine, r.problemWhat, r.problemText, s.program.CrLf);
            co_await s.dialogs.message(TIRText::LoadProblemTitle, why, MsgButtons::Ok, MsgIcon::Warning);
            co_return;
        }
        // Only the TIRCurveData part of the TIR state is replaced, so the log path and logging
        // flag stay as they were; nothing is assigned when the read was refused.
        static_cast<TIRCurveData&>(d_.tir()) = r.data;
        d_.controls().curveSource = TIRText::fileCurve(QFileInfo(path).fileName());
        d_.controls().UpdateTIRCaption = TIRText::Reload;
        d_.DisplayTIRData();
        // The notes come after DisplayTIRData, so the curve is already drawn; a short table is
        // reported in preference to extra rows.
        if (r.rows < TIRCurveData::Pixels)
            co_await s.dialogs.message(TIRText::LoadProblemTitle, TIRText::fewRows(r.rows), MsgButtons::Ok,
                                       MsgIcon::Information);
        else if (r.rowsIgnored > 0)
            co_await s.dialogs.message(TIRText::LoadProblemTitle, TIRText::manyRows(r.rows + r.rowsIgnored),
                                       MsgButtons::Ok, MsgIcon::Information);
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("LoadTIRCurve"), describeFailure(e));
    }
}

void TIRFiles::cmd_LoadTIR_Click()
{
    d_.context().services.procedures.start(QStringLiteral("cmd_LoadTIR_Click"), LoadTIRSub());
}

Task<> TIRFiles::LoadTIRSub()
{
    const PageContext& c = d_.context();
    try {
        if (d_.fetching())
            co_return;   // the port tabs are locked until the curve is in
        // No link: the file is shown without the port tabs.
        if (c.connection.controls().cmdOpenEnabled)
            d_.setPortTabsEnabled(false);
        c.tabs.setTabVisible(MainTab::TIR, true);
        c.tabs.setTabEnabled(MainTab::TIR, true);
        // On "Load" before the tab opens, so that entering it fetches nothing.
        d_.selectPortTab(TIRControls::LoadTab);
        c.tabs.selectTab(MainTab::TIR);
        // The comm error label is hidden both before the file dialog and after the load, whatever
        // the load's outcome.
        d_.setCommErrorVisible(false);
        co_await LoadTIRCurve();
        d_.setCommErrorVisible(false);
    } catch (const std::exception& e) {
        c.services.errors.report(QStringLiteral("cmd_LoadTIR_Click"), describeFailure(e));
    }
}
