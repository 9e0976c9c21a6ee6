#pragma once
#include "core/Task.h"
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
class Procedures;

// Loads a CSV log written by data logging back into the live-data buffers
// for offline viewing. The file is read and checked completely before the
// live buffers are touched: a file that is not a log of this program, or
// that cannot be read, leaves the data on screen as it was. Rows that cannot
// be read are skipped, and the error report says how many and where.
//
// The file is read on a thread of its own: the window goes on (the wait box
// and its bar move) while it loads, and the buffers are filled from the
// result on the window's thread. The identification of the box's ports is
// the link's and is not touched: the layout tells the graph which ports the
// file holds.
class SavedDataLoader : public QObject {
    Q_OBJECT
public:
    using MessageDialogSource = std::function<MessageDialog&()>;
    // A load that runs longer than this shows the wait box (mode 0), whose
    // bar moves every step.
    static constexpr qint64 ProgressAfterMs = 300;
    static constexpr qint64 ProgressStepMs = 50;

    SavedDataLoader(const LoggingParts& parts, ErrorReporter& errors, Dialogs& dialogs, MessageDialogSource messageDialog,
                    Clock& clock, Procedures& procedures, QObject* parent = nullptr);

    // The LoadSavedData button: starts LoadSavedDataSub.
    void LoadSavedData_Click();
    // Asks for a file and loads it. True when loaded.
    Task<bool> LoadSavedDataSub();
    // The work after the dialog: read, check, fill the buffers. False (and
    // nothing done) while another load runs, and when a box answered on a
    // newly opened link before the file was read.
    Task<bool> loadFile(QString path);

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
    // LoadSavedDataSub as a procedure of its own (Procedures keeps Task<>).
    Task<> loadSavedData();

    LoggingParts st_;
    ErrorReporter& errors_;
    Dialogs& dialogs_;
    MessageDialogSource messageDialog_;
    Clock& clock_;
    Procedures& procedures_;
    LoadedDataLayout layout_;
    QString dialogFolder_;
    bool loading_ = false;
    quint64 linkOpenings_ = 0;   // backToLive calls
};
