#pragma once
#include "core/Task.h"
#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

struct Services;
class ForcedOutputs;
class MemoryStatusLog;
class ShellEvents;

// What the connection page shows of the link besides the status text.
struct ConnectionControls {
    bool cmdOpenEnabled = true;
    bool autoOpenEnabled = true;
    bool cmdCloseEnabled = false;
    // Shown after the line was lost, until the next open attempt: the plain
    // notice and the device's own words as its detail.
    QString linkLost;
    QString linkLostDetail;
    // Why the last open failed when the user can mend it (no access to the
    // device), until the next open attempt.
    QString openProblem;
    // What to try next after an open or a search that found no box, when
    // openProblem does not already say it; until the next attempt.
    QString nextStep;
};

namespace ConnText {
inline const QString Closed = QStringLiteral("Status: closed");
inline const QString Talking = QStringLiteral("Opened, Talking");
inline const QString NoAck = QStringLiteral("Opened, NO ACK!");
inline const QString Searching = QStringLiteral("Searching...");
inline const QString NothingFound = QStringLiteral("Auto: NO dEzo Found");
inline const QString CloseTitle = QStringLiteral("RX-410 Close Communications Warning");
inline const QString LinkLost = QStringLiteral("The link to the box was lost");
inline const QString LinkLostWaiting = QStringLiteral(
    "The link to the box was lost: it opens again by itself when the box is back "
    "(Close stops waiting)");
inline QString waitingFor(const QString& port)
{
    return QStringLiteral("Link lost: waiting for ") + port + QStringLiteral(" to come back...");
}
inline QString reopened(const QString& port, qint64 awayMs)
{
    return QStringLiteral("Reopened ") + port + QStringLiteral(", Talking (the link was away %1 s)")
        .arg(QString::number(double(awayMs) / 1000.0, 'f', 1));
}
#ifdef Q_OS_WIN
inline QString noAccess(const QString& port, const QString&)
{
    return port + QStringLiteral(": access denied. Another program may hold the port; close it and try again.");
}
#else
inline QString noAccess(const QString& port, const QString& path)
{
    return port + QStringLiteral(" (") + path
        + QStringLiteral("): permission denied. Serial devices need membership of the dialout group: "
                         "sudo usermod -aG dialout $USER, then log out and in again.");
}
#endif
inline QString notKxu(int com) { return QStringLiteral("COM%1 is Not KXU").arg(com); }
inline QString notValid(int com) { return QStringLiteral("COM%1 is Not Valid").arg(com); }
// Beside "COMn is Not Valid" and "Auto: NO dEzo Found", which stay as the
// status: what the user can do about it (two lines, shown as they are).
inline QString notValidNext(const QString& port, const QString& path, int firstCom, int lastCom)
{
    return port + (path.isEmpty() ? QString() : QStringLiteral(" (") + path + QLatin1Char(')'))
        + QStringLiteral(" could not be opened.\nCheck the box's cable and power and press Open again, choose "
                         "another port, or press Find Box to search COM%1 to COM%2.")
              .arg(firstCom)
              .arg(lastCom);
}
inline QString nothingFoundNext(int firstCom, int lastCom)
{
    return QStringLiteral("No box answered on COM%1 to COM%2.\nCheck that the box is powered and its cable "
                          "plugged in, wait a few seconds, then press Find Box again.")
        .arg(firstCom)
        .arg(lastCom);
}
inline QString trying(int com) { return QStringLiteral("Trying COM%1...").arg(com); }
inline QString talkingTo(const QString& port, const QString& name)
{
    return QStringLiteral("Opened ") + port + QStringLiteral(", Talking to ") + name;
}
inline QString closeQuestion(const QString& crlf)
{
    return QStringLiteral("Warning, this will discard all data from the Data Graph!") + crlf
        + QStringLiteral("Do you wish to proceed?");
}
}

// Opening, identifying, searching for and closing the link to the box, and
// the firmware identity.
class ConnectionManager : public QObject {
    Q_OBJECT
public:
    static constexpr int FirstCom = 1;
    static constexpr int LastCom = 12;
    static constexpr int HighPrecisionFrom = 331;

    ConnectionManager(Services& services, MemoryStatusLog& memoryStatus, ShellEvents& events,
                      QObject* parent = nullptr);

    // The device path each COM number stands for ("" where none is known).
    std::map<int, QString> devicePaths() const;
    // Looks up the system's serial ports, once (after the window is shown,
    // when the port list opens, or before a port is opened).
    void findSystemPorts();

    // The selection of cboPortNumber: list index i is COM(i + 1).
    void setPortIndex(int index) { portIndex_ = index; }
    int portIndex() const { return portIndex_; }
    int selectedCom() const { return portIndex_ + 1; }

    // The buttons of the connection page: each starts its procedure, which
    // runs under the link it holds and ends when its last exchange has.
    void cmdOpen_Click();
    void AutoOpen_Click();
    void cmdClose_Click();
    Task<> cmdOpenSub();
    Task<> FindElectronicsBox();
    Task<> cmdCloseSub();
    // Reads the firmware identity (command 2) into the link state; run by
    // the graph reset, whose caller holds the link.
    Task<> GetFirmwareVersion();
    // A step that runs, in the order added, under the open's hold after a
    // box has answered the identification and linkOpened was emitted (the
    // graph reset reads the firmware and the ports' serial numbers).
    void addOpenStep(std::function<Task<>()> step) { openSteps_.push_back(std::move(step)); }
    // The output override: Close asks whether to return outputs left forced
    // to normal operation before the port closes (none: nothing to ask).
    void setForcedOutputs(ForcedOutputs* outputs) { forcedOutputs_ = outputs; }

    // End of the program: farewell command, port closed, status closed.
    Task<> EndLink();
    // The line failed while open (the other end hung up, an adapter was
    // pulled) and the device closed the port; `description` is the device's
    // own word for it. Polling stops, the loss is logged once ("The link to
    // the box was lost", the description as its detail) and shown on the
    // connection page, and the controls are those after a Close: the graph
    // and log data stay, and the link opens again as after a Close.
    //
    // With reconnecting on, the graph and its tabs stay, the status says the
    // link is awaited, Close stays enabled to stop waiting, and the same COM
    // number is opened again by resumeLink() when its device is back.
    void LineLost(const QString& description = QString());

    // Reconnecting after a lost line (off until the shell sets it). Turning
    // it off while waiting ends the wait as a loss without it would.
    void setReconnect(bool on);
    bool reconnect() const { return reconnect_; }
    // A lost line is awaited: the COM number it was on.
    bool awaitingReturn() const { return awaitingReturn_; }
    int awaitedCom() const { return lostCom_; }
    // Opens the awaited COM number again and identifies the box (command 1,
    // the firmware, then the sensors' serial numbers, command 5). The same
    // box is the same firmware with the same serial numbers on its four
    // ports as the link state held when the line was lost: polling resumes
    // with the graph and the logging run kept (linkResumed). Anything else
    // (other firmware, other sensors, serial numbers that cannot be read)
    // is another box, opened as a new one (cmdOpen_Click). True when the
    // wait is over; false when the line or the box is not back yet (the port
    // is closed again). A line that fails again during the attempt is no
    // new loss: the wait goes on, and the time away still counts from the
    // loss (wall-clock time).
    Task<bool> resumeLink();

    const QString& statusText() const { return status_; }
    // The name the box gave with its firmware ("D341Ez"); empty when it did not.
    const QString& boxName() const { return identity_.name; }
    const ConnectionControls& controls() const { return controls_; }

signals:
    void statusChanged(const QString& text);
    void controlsChanged(const ConnectionControls& controls);
    void portIndexChanged(int index);
    // The system's ports were found: devicePaths() has changed.
    void devicePathsChanged();
    // Main tabs 1 and 2 are to be shown, and tab 3 when withCalibration.
    void dataTabsShown(bool withCalibration);
    // Main tabs 1..4 are to be hidden.
    void dataTabsHidden();

private:
    void setStatus(const QString& text);
    void setOpenButtons(bool enabled);
    void publish();
    void closePort();
    QString openPortName() const;
    void stopAwaiting();

    // What GetFirmwareVersion read of the box, to know it again.
    struct BoxIdentity {
        bool known = false;   // the box answered command 2
        QString name;
        QString versionText;
        bool shortForm = false;
        std::array<int, 4> params{};
        bool operator==(const BoxIdentity& o) const
        {
            return known == o.known && name == o.name && versionText == o.versionText
                && shortForm == o.shortForm && params == o.params;
        }
    };

    Services& s_;
    MemoryStatusLog& memoryStatus_;
    ShellEvents& events_;
    int portIndex_ = 0;
    bool portHeld_ = false;   // a port opened here is open (talking or not)
    bool reconnect_ = false;
    bool awaitingReturn_ = false;
    bool resuming_ = false;
    bool searching_ = false;
    int lostCom_ = 0;
    QDateTime lostAt_;
    BoxIdentity identity_;
    // The sensors' serial numbers (command 5) the box had when the line was lost.
    std::array<QString, 4> lostSerials_;
    std::vector<std::function<Task<>()>> openSteps_;
    ForcedOutputs* forcedOutputs_ = nullptr;
    QString status_;
    ConnectionControls controls_;
};
