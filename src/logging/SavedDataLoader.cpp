#include "logging/SavedDataLoader.h"
#include "core/ProgramState.h"
#include "live/LiveState.h"
#include "logging/LoggingState.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MessageDialog.h"
#include "core/OffThread.h"
#include "core/Procedures.h"
#include "core/RuntimeErrors.h"
#include "logging/LoggingTexts.h"
#include "logging/SavedLogReader.h"
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int LoadedBufferSize = 10000;

// The wait box of a load: shown once the load has run ProgressAfterMs, its
// bar moved at most every ProgressStepMs as the reading goes on, hidden
// when the load ends however it ends.
class WaitBox {
public:
    WaitBox(const SavedDataLoader::MessageDialogSource& dialog, Clock& clock, QString message)
        : dialog_(dialog), clock_(clock), message_(std::move(message)), start_(clock.ticks()), lastStep_(start_)
    {
    }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
    ~WaitBox() { hide(); }

    void progressed()
    {
        const qint64 now = clock_.ticks();
        if (!shown_) {
            if (now - start_ < SavedDataLoader::ProgressAfterMs)
                return;
            shown_ = true;
            display_ = dialog_().Display(LoggingTexts::LoadSavedData, message_, MessageDialogMode::Wait);
        }
        if (now - lastStep_ >= SavedDataLoader::ProgressStepMs) {
            lastStep_ = now;
            dialog_().incLoadBar();
        }
    }
    std::function<void()> progressCall()
    {
        return [this] { progressed(); };
    }
    void hide()
    {
        if (!shown_)
            return;
        shown_ = false;
        dialog_().hideDialog();
        display_.reset();
    }

private:
    const SavedDataLoader::MessageDialogSource& dialog_;
    Clock& clock_;
    QString message_;
    qint64 start_;
    qint64 lastStep_;
    bool shown_ = false;
    Task<> display_;
};

// The reading of a log as work for another thread: it gets its own copies
// of what it reads with.
OffThread<SavedLogReader::Result>::Work readInBackground(QString path, QString model, QString separator)
{
    return [path, model, separator](OffThreadWork& work) {
        return SavedLogReader::readFile(path, model, separator, LoadedBufferSize,
                                        [&work](qint64 done, qint64 total) { work.progress(done, total); });
    };
}

// A load under way; a second one waits for none and does nothing.
struct LoadingMark {
    bool& loading;
    explicit LoadingMark(bool& flag) : loading(flag) { loading = true; }
    ~LoadingMark() { loading = false; }
};
}

SavedDataLoader::SavedDataLoader(const LoggingParts& parts, ErrorReporter& errors, Dialogs& dialogs,
                                 MessageDialogSource messageDialog, Clock& clock, Procedures& procedures,
                                 QObject* parent)
    : QObject(parent), st_(parts), errors_(errors), dialogs_(dialogs), messageDialog_(std::move(messageDialog)),
      clock_(clock), procedures_(procedures)
{
}

QString SavedDataLoader::dialogFolder() const
{
    if (!dialogFolder_.isEmpty())
        return dialogFolder_;
    return st_.program.DataDir.isEmpty() ? QDir::currentPath() : st_.program.DataDir;
}

void SavedDataLoader::LoadSavedData_Click()
{
    procedures_.start(QStringLiteral("LoadSavedData_Click"), loadSavedData());
}

Task<> SavedDataLoader::loadSavedData()
{
    co_await LoadSavedDataSub();
}

Task<bool> SavedDataLoader::LoadSavedDataSub()
{
    if (loading_)
        co_return false;   // a file is being read: no second one is asked for
    try {
        const QString filter = st_.program.ModelName + QStringLiteral(" CSV Data File (*.csv);;All files (*.*)");
        const QString path = co_await dialogs_.openFileName(QStringLiteral("Open"), dialogFolder(), filter);
        if (path.isEmpty())
            co_return false;
        emit filenameChosen(path);
        dialogFolder_ = QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
        co_return co_await loadFile(path);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("LoadSavedData_Click"), describeFailure(e));
    }
    co_return false;
}

Task<bool> SavedDataLoader::loadFile(QString path)
{
    if (loading_)
        co_return false;
    LoadingMark mark(loading_);
    const quint64 liveAtStart = linkOpenings_;
    try {
        // The file is read on a thread of its own; the window's thread only
        // moves the wait box while it waits.
        const QString name = QFileInfo(QDir::fromNativeSeparators(path)).fileName();
        WaitBox box(messageDialog_, clock_, LoggingTexts::Loading + name + QStringLiteral("..."));
        SavedLogReader::Result r =
            co_await OffThread<SavedLogReader::Result>(readInBackground(path, st_.program.ModelName, st_.program.FieldSeparator), box.progressCall());
        box.hide();
        // A box answered while the file was read: its live data is on show now.
        if (linkOpenings_ != liveAtStart)
            co_return false;

        switch (r.outcome) {
        case SavedLogReader::Outcome::NotAFile:
        case SavedLogReader::Outcome::NotALog:
        case SavedLogReader::Outcome::NoLegend:
        case SavedLogReader::Outcome::NoPortColumns:
            co_await messageDialog_().Display(LoggingTexts::LoadErrorTitle,
                                              LoggingTexts::NotRecognised + st_.program.CrLf
                                                  + QStringLiteral("Please load a ") + st_.program.ModelName
                                                  + QStringLiteral(" .CSV file."),
                                              MessageDialogMode::ModalOk);
            co_return false;
        case SavedLogReader::Outcome::ReadError:
            errors_.report(QStringLiteral("LoadSavedData_Click"), r.description, path);
            co_return false;
        case SavedLogReader::Outcome::NoReadableRows:
            errors_.report(QStringLiteral("LoadSavedData_Click"), RuntimeError::TypeMismatch,
                           path + QStringLiteral(": ") + LoggingTexts::rowsSkipped(r.skippedRows, r.rows, r.skippedLines));
            co_return false;
        case SavedLogReader::Outcome::Loaded:
            break;
        }
        // Said before the graph shows the file, so the graph stays in view.
        if (r.skippedRows > 0)
            errors_.report(QStringLiteral("LoadSavedData_Click"), RuntimeError::TypeMismatch,
                           path + QStringLiteral(": ") + LoggingTexts::rowsSkipped(r.skippedRows, r.rows, r.skippedLines));

        // The file is a readable log: only now does it replace the live data.
        // The ports' identification stays the link's: what the file holds
        // is told to the graph by the layout.
        LiveData& live = st_.live.Live;
        st_.live.BufferSize = LoadedBufferSize;
        live.Data = std::move(r.data);
        live.Graph = std::move(r.graph);
        live.GraphEvery = r.graphEvery;
        live.InitYet = true;
        live.LoadedData = true;
        for (AxisRecord& a : st_.live.Axes)
            a = AxisRecord{};

        layout_ = r.layout;
        layout_.FileName = path;
        emit dataLoaded(layout_);
        co_return true;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("LoadSavedData_Click"), describeFailure(e), path);
    }
    co_return false;
}

void SavedDataLoader::backToLive()
{
    ++linkOpenings_;
    st_.live.Live.LoadedData = false;
}
