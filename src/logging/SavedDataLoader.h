#pragma once
#include "live/LoadedDataLayout.h"
#include "logging/LoggingState.h"
#include <QObject>
#include <QString>
#include <functional>

struct LoggingParts;
class ErrorReporter;
class Dialogs;
class MessageDialog;
class Clock;

// Loads a CSV log written by data logging back into the live-data buffers
// for offline viewing. The file is read and checked completely before the
// live buffers are touched: a file that is not a log of this program, or
// that cannot be read, leaves the data on screen as it was. Rows that cannot
// be read are skipped, and the error report says how many and where.
class SavedDataLoader : public QObject {
    Q_OBJECT
public:
    using MessageDialogSource = std::function<MessageDialog&()>;
    // A load that runs longer than this shows the wait box (mode 0), whose
    // bar moves every step.
    static constexpr qint64 ProgressAfterMs = 300;
    static constexpr qint64 ProgressStepMs = 50;

    SavedDataLoader(const LoggingParts& parts, ErrorReporter& errors, Dialogs& dialogs, MessageDialogSource messageDialog,
                    Clock& clock, QObject* parent = nullptr);

    // The LoadSavedData button: asks for a file and loads it. True when loaded.
    bool LoadSavedData_Click();
    // The work after the dialog: check, read, fill the buffers.
    bool loadFile(const QString& path);

    // The link was opened again: live data from now on.
    void backToLive();

    const LoadedDataLayout& layout() const { return layout_; }
    // The folder the file dialog starts in: the data directory until a file
    // was chosen.
    QString dialogFolder() const;
    void setDialogFolder(const QString& folder) { dialogFolder_ = folder; }

signals:
    // txtFilename shows the chosen path.
    void filenameChosen(const QString& path);
    // The buffers hold the file: the graph tab is to be set up for viewing
    // (its identity label names layout.FileName).
    void dataLoaded(const LoadedDataLayout& layout);

private:
    LoggingParts st_;
    ErrorReporter& errors_;
    Dialogs& dialogs_;
    MessageDialogSource messageDialog_;
    Clock& clock_;
    LoadedDataLayout layout_;
    QString dialogFolder_;
};
