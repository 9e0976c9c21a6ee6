#pragma once
#include "core/Task.h"
#include <QObject>
#include <QString>
#include <functional>

class TIRDiagnostics;

// The TIR page's files: saving a curve to a .TIR file, copying it to the
// clipboard, loading a .TIR file back for display (also without a box), and
// the connection page's button that opens the TIR tab on a loaded file.
class TIRFiles : public QObject {
    Q_OBJECT
public:
    explicit TIRFiles(TIRDiagnostics& diagnostics, QObject* parent = nullptr);

    // Where the text of cmdClipboard_Click goes (the page gives the system clipboard).
    void setClipboard(std::function<void(const QString&)> put) { clipboard_ = std::move(put); }

    void SaveTIR_Click();
    void cmdClipboard_Click();
    // Reads a .TIR file the user chooses into the TIR state and shows it.
    Task<> LoadTIRCurve();
    void cmd_LoadTIR_Click();

    // The folder the next TIR file dialog starts in.
    const QString& dialogFolder() const { return dialogFolder_; }

private:
    Task<> SaveTIRSub();
    Task<> LoadTIRSub();

    TIRDiagnostics& d_;
    std::function<void(const QString&)> clipboard_;
    QString dialogFolder_;
};
