#include "logging/SavedDataLoader.h"
#include "core/NestedWait.h"
#include "core/ProgramState.h"
#include "link/LinkState.h"
#include "live/LiveState.h"
#include "logging/LoggingState.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MessageDialog.h"
#include "core/RuntimeErrors.h"
#include "logging/LoggingTexts.h"
#include "logging/SavedLogReader.h"
#include "core/Clock.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int LoadedBufferSize = 10000;
}

SavedDataLoader::SavedDataLoader(const LoggingParts& parts, ErrorReporter& errors, Dialogs& dialogs,
                                 MessageDialogSource messageDialog, Clock& clock, QObject* parent)
    : QObject(parent), st_(parts), errors_(errors), dialogs_(dialogs), messageDialog_(std::move(messageDialog)),
      clock_(clock)
{
}

QString SavedDataLoader::dialogFolder() const
{
    if (!dialogFolder_.isEmpty())
        return dialogFolder_;
    return st_.program.DataDir.isEmpty() ? QDir::currentPath() : st_.program.DataDir;
}

bool SavedDataLoader::LoadSavedData_Click()
{
    try {
        const QString filter = st_.program.ModelName + QStringLiteral(" CSV Data File (*.csv);;All files (*.*)");
        const QString path = nestedWait(dialogs_.openFileName(QStringLiteral("Open"), dialogFolder(), filter));
        if (path.isEmpty())
            return false;
        emit filenameChosen(path);
        dialogFolder_ = QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
        return loadFile(path);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("LoadSavedData_Click"), describeFailure(e));
        return false;
    }
}

bool SavedDataLoader::loadFile(const QString& path)
{
    try {
        // A file that takes long shows the wait box with its moving bar.
        const qint64 startTick = clock_.ticks();
        qint64 lastStep = startTick;
        bool shown = false;
        const QString name = QFileInfo(QDir::fromNativeSeparators(path)).fileName();
        auto progress = [&](qint64, qint64) {
            const qint64 now = clock_.ticks();
            if (!shown) {
                if (now - startTick < ProgressAfterMs)
                    return;
                nestedWait(messageDialog_().Display(LoggingTexts::LoadSavedData, LoggingTexts::Loading + name + QStringLiteral("..."),
                                         MessageDialogMode::Wait));
                shown = true;
            }
            if (now - lastStep >= ProgressStepMs) {
                lastStep = now;
                messageDialog_().incLoadBar();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        SavedLogReader::Result r = SavedLogReader::readFile(path, st_.program.ModelName, st_.program.FieldSeparator,
                                                            LoadedBufferSize, progress);
        if (shown)
            messageDialog_().hideDialog();

        switch (r.outcome) {
        case SavedLogReader::Outcome::NotAFile:
        case SavedLogReader::Outcome::NotALog:
        case SavedLogReader::Outcome::NoLegend:
        case SavedLogReader::Outcome::NoPortColumns:
            nestedWait(messageDialog_().Display(LoggingTexts::LoadErrorTitle,
                                     LoggingTexts::NotRecognised + st_.program.CrLf + QStringLiteral("Please load a ")
                                         + st_.program.ModelName + QStringLiteral(" .CSV file."),
                                     MessageDialogMode::ModalOk));
            return false;
        case SavedLogReader::Outcome::ReadError:
            errors_.report(QStringLiteral("LoadSavedData_Click"), r.description, path);
            return false;
        case SavedLogReader::Outcome::NoReadableRows:
            errors_.report(QStringLiteral("LoadSavedData_Click"), RuntimeError::TypeMismatch,
                           path + QStringLiteral(": ") + LoggingTexts::rowsSkipped(r.skippedRows, r.rows, r.skippedLines));
            return false;
        case SavedLogReader::Outcome::Loaded:
            break;
        }
        // Said before the graph shows the file, so the graph stays in view.
        if (r.skippedRows > 0)
            errors_.report(QStringLiteral("LoadSavedData_Click"), RuntimeError::TypeMismatch,
                           path + QStringLiteral(": ") + LoggingTexts::rowsSkipped(r.skippedRows, r.rows, r.skippedLines));

        // The file is a readable log: only now does it replace the live data.
        LiveData& live = st_.live.Live;
        st_.live.BufferSize = LoadedBufferSize;
        live.Data = std::move(r.data);
        live.Graph = std::move(r.graph);
        live.GraphEvery = r.graphEvery;
        live.InitYet = true;
        live.LoadedData = true;
        for (AxisRecord& a : st_.live.Axes)
            a = AxisRecord{};
        for (int p = 1; p <= 4; ++p)
            st_.link.PortIdent[static_cast<size_t>(p)] = {LinkState::blankIdent(), QString()};

        layout_ = r.layout;
        layout_.FileName = path;
        emit dataLoaded(layout_);
        return true;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("LoadSavedData_Click"), describeFailure(e), path);
        return false;
    }
}

void SavedDataLoader::backToLive() { st_.live.Live.LoadedData = false; }
