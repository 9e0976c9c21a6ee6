#pragma once
#include "core/PageContext.h"
#include "core/Task.h"
#include "io/TerminalModes.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

struct IOState;
struct SensorState;
class CalibrationTabs;
class TerminalTable;
class SensorMemoryController;

// What the page shows of one terminal: its tick boxes and the texts of its
// window and delay boxes (as typed, or as the record fills them).
struct TerminalScreen {
    TerminalTicks ticks;
    QString low, high, delay;   // txtClow, txtChigh, txtDoutDelay
};

// The mixing-system controls.
struct MixingScreen {
    bool back = false;   // chkMixingBack
    int option = 0;      // optMixingSpike: 1 or 2; 0 while neither is chosen
    QString ior, conc;   // txtMixingIOR, txtMixingConc
};
struct MixingEnables {
    bool back = false, options = false, values = false;   // values: the two boxes and lblMixing
};

// What a clearing of a terminal did with each sensor.
struct ClearedSensor {
    enum class Outcome { Cleared, NotLoaded, NotWritten };
    int port = 0;
    Outcome outcome = Outcome::NotLoaded;
    QString backupPath;   // Cleared: the backup kept before the write
    QString why;          // NotLoaded: the load's last line; NotWritten: the write's lines
};
struct ClearingReport {
    int terminal = 0;
    int requestedBy = 0;
    std::vector<ClearedSensor> sensors;
    int cleared = 0;
    bool tableRefreshed = false;
};
// The sensor a clearing is working on.
struct ClearingStep {
    int terminal = 0;
    int port = 0;
    int index = 0;   // 1-based
    int count = 0;
};

// The Digital I/O page's logic: the terminal settings and the mixing system
// of the current sensor record, the conflict check against the page's
// terminal table, and DefineIO, which clears a terminal on the other sensors
// by loading, changing and writing each of them through the sensor page.
//
// Edits go into the record and are marked with the sensor page's
// DataChanged; they reach the sensor with Save Memory. Edits are taken only
// while the record is an editable record of the chosen port, the link is
// open and no memory work runs. A tick that asks the user or reads the port
// status is a procedure: the page takes no other edit until it ends, and it
// ends without taking the tick when meanwhile the record was shown anew,
// another port was chosen or the link went.
class DigitalIOController : public QObject {
    Q_OBJECT
public:
    DigitalIOController(const PageContext& context, SensorState& sensor, IOState& io, SensorMemoryController& memory,
                        CalibrationTabs* tabs, QObject* parent = nullptr);

    // Tick boxes of terminal t (19 or 20): `ticked` is the box's new state.
    // Each starts its procedure.
    void chkDoutRange_Click(int t, bool ticked);
    void chkDoutProb_Click(int t, bool ticked);
    void Autorezero_Click(int t, bool ticked);
    void AutoTitrate_Click(int t, bool ticked);
    // Text boxes of terminal t, as typed.
    void txtClow_Change(int t, const QString& text);
    void txtChigh_Change(int t, const QString& text);
    void txtDoutDelay_Change(int t, const QString& text);
    // Mixing system
    void chkMixingBack_Click(bool ticked);
    void optMixingSpike_Click(int option);   // 1 or 2
    void txtMixingIOR_Change(const QString& text);
    void txtMixingConc_Change(const QString& text);

    // The mode of terminal t from its tick boxes, into the record and the
    // terminal table entry of the current port. The other terminal keeps its
    // mode, so a mode this page does not know survives an edit of the other.
    void UpdateDIOModes(int t);
    // Terminal t is wanted as `wanted` for the sensor on `port` while other
    // sensors use it the other way: says so and offers to clear the terminal
    // on every other sensor. One runs at a time; a nested call returns. The
    // questions are asked without the link held; the clearing holds it for
    // all its memory work.
    Task<> DefineIO(int t, TerminalKind wanted, int port);
    // Fills the page from the record (each time the record is shown).
    void SetUpIOInfo();

    // What the view shows
    const TerminalScreen& terminal(int t) const { return screen_[size_t(Terminal::index(t))]; }
    TerminalEnables enables(int t) const { return enablesOf(terminal(t).ticks, editable()); }
    int recordMode(int t) const;
    const MixingScreen& mixing() const { return mixing_; }
    MixingEnables mixingEnables() const;
    QString limitsCaption() const;   // lblDoutConcs19/20
    QString rangeCaption() const;    // chkDoutRange19/20
    // An editable record of the chosen port is loaded and the link is open.
    bool recordReady() const;
    // ... and no request, clearing or memory work runs: edits are taken.
    bool editable() const;
    int port() const;                // the chosen sensor port
    // The page's terminal table, as the box last reported it with the
    // page's changes since.
    const TerminalTable& terminalTable() const;
    bool clearing() const { return clearing_; }
    const std::optional<ClearingStep>& clearingStep() const { return step_; }
    const std::optional<ClearingReport>& lastClearing() const { return lastClearing_; }
    // The report of the last clearing, one line a sensor, under its title.
    QStringList clearingLines() const;

signals:
    void changed();

private:
    // One of the page's marks (a request asking or reading, DefineIO running,
    // its clearing writing) raised for one scope of a procedure, however the
    // procedure ends; the page shows both changes.
    class Raised {
    public:
        Raised(DigitalIOController& c, bool& flag) : c_(c), flag_(flag)
        {
            flag_ = true;
            emit c_.changed();
        }
        ~Raised()
        {
            flag_ = false;
            emit c_.changed();
        }
        Raised(const Raised&) = delete;
        Raised& operator=(const Raised&) = delete;

    private:
        DigitalIOController& c_;
        bool& flag_;
    };
    enum class Box { Range, Prob, Rezero, Retitrate };
    Task<> outputRequest(int t, Box box, bool ticked, QString handler);
    Task<> inputRequest(int t, Box box, bool ticked, QString handler);
    bool tick(int t, Box box) const;
    void setTick(int t, Box box, bool ticked);
    // The record shown when a request began (`shown`) is still the one on
    // screen, for the same port, and may still be edited.
    bool stillEditing(quint64 shown, int port) const;
    TerminalTable& table();
    Task<> refreshTable();
    Task<> clearTerminal(int t, int port);
    void windowChange(int t, bool low, const QString& text, const QString& handler);
    void mixingValueChange(bool ior, const QString& text, const QString& handler);
    void showMixingValues();
    TerminalScreen& screen(int t) { return screen_[size_t(Terminal::index(t))]; }
    void log(const QString& line);
    QString lastLogLine() const;

    PageContext context_;
    Services& s_;
    SensorState& sensor_;
    IOState& io_;
    SensorMemoryController& memory_;
    CalibrationTabs* tabs_;
    std::array<TerminalScreen, 2> screen_;
    MixingScreen mixing_;
    bool working_ = false;    // a request is asking or talking to the box
    bool defining_ = false;   // DefineIO runs
    bool clearing_ = false;   // its clearing writes sensors
    quint64 shown_ = 0;       // how many times a record was shown (SetUpIOInfo)
    std::optional<ClearingStep> step_;
    std::optional<ClearingReport> lastClearing_;
};
