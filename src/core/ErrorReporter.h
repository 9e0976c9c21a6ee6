#pragma once
#include <QObject>
#include <QString>

class Clock;

// The one place failures go. Each entry is appended as a dated line to the
// error log; the first entry after the panel was hidden asks for the panel to
// be shown. The panel itself (a view) listens to the signals.
class ErrorReporter : public QObject {
    Q_OBJECT
public:
    static constexpr int CutAbove = 10000;   // log longer than this ...
    static constexpr int KeepLast = 1000;    // ... is cut to its last 1000 characters

    ErrorReporter(const QString& versionText, const Clock& clock, QObject* parent = nullptr);

    // procedureName: the reporting procedure; description: what failed;
    // extra: context chosen by the procedure (often empty).
    void report(const QString& procedureName, const QString& description,
                const QString& extra = QString());

    const QString& logText() const { return log_; }
    void setLogText(const QString& text) { log_ = text; }   // the panel's text box is editable
    bool panelVisible() const { return panelVisible_; }
    void hidePanel() { panelVisible_ = false; }

    // The line without its leading line break.
    QString formatEntry(const QString& procedureName, const QString& description,
                        const QString& extra) const;

signals:
    void panelShowRequested();            // the panel was hidden and must now show (tab 0 selected)
    void logChanged(const QString& text); // the whole log text after an entry was added

private:
    QString version_;
    const Clock& clock_;
    QString log_;
    bool panelVisible_ = false;
};
