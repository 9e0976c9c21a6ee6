#include "link/ConnectionManager.h"
#include <algorithm>
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ForcedOutputs.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/BoxProtocol.h"
#include "link/Answer.h"
#include "link/Commands.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/SerialDevice.h"
#include "link/Services.h"
#include "core/Procedures.h"

ConnectionManager::ConnectionManager(Services& services, MemoryStatusLog& memoryStatus, ShellEvents& events,
                                     QObject* parent)
    : QObject(parent), s_(services), memoryStatus_(memoryStatus), events_(events), status_(ConnText::Closed)
{
}

void ConnectionManager::setStatus(const QString& text)
{
    status_ = text;
    emit statusChanged(status_);
}

void ConnectionManager::publish() { emit controlsChanged(controls_); }

void ConnectionManager::setOpenButtons(bool enabled)
{
    controls_.cmdOpenEnabled = enabled;
    controls_.autoOpenEnabled = enabled;
    publish();
}

QString ConnectionManager::openPortName() const { return SerialDevice::portName(s_.device.comNumber()); }

void ConnectionManager::closePort()
{
    portHeld_ = false;
    if (s_.device.isOpen())
        s_.device.close();
    setStatus(ConnText::Closed);
}

std::map<int, QString> ConnectionManager::devicePaths() const
{
    std::map<int, QString> paths;
    for (int com = FirstCom; com <= LastCom; ++com)
        paths[com] = s_.device.devicePath(com);
    return paths;
}

void ConnectionManager::findSystemPorts()
{
    if (s_.device.findSystemPorts())
        emit devicePathsChanged();
}

void ConnectionManager::cmdOpen_Click()
{
    s_.procedures.start(QStringLiteral("cmdOpen_Click"), cmdOpenSub());
}

void ConnectionManager::AutoOpen_Click()
{
    setOpenButtons(false);
    s_.procedures.start(QStringLiteral("AutoOpen_Click"), FindElectronicsBox());
}

void ConnectionManager::cmdClose_Click()
{
    s_.procedures.start(QStringLiteral("cmdClose_Click"), cmdCloseSub());
}

Task<> ConnectionManager::cmdOpenSub()
{
    try {
        findSystemPorts();
        // A user's open ends the wait for a lost line.
        awaitingReturn_ = false;
        controls_.linkLost.clear();
        controls_.linkLostDetail.clear();
        if (!searching_) {
            controls_.openProblem.clear();
            controls_.nextStep.clear();
        }
        setOpenButtons(false);
        // Whatever answers now is a new box: nothing of the one before holds.
        s_.protocol.forgetBoxIdentity();

        const int com = selectedCom();
        // A port left open by an earlier attempt on another COM number gives
        // way to the one now selected.
        if (s_.device.isOpen() && s_.device.comNumber() != com)
            s_.device.close();
        if (!s_.device.isOpen()) {
            s_.device.takeError();   // what a lost earlier line left behind is not about this one
            // A port that cannot be opened shows as "Not Valid"; one the user
            // may not open also says what to do about it.
            if (!s_.device.open(com) && s_.device.takeError() == RuntimeError::PermissionDenied)
                controls_.openProblem = ConnText::noAccess(SerialDevice::portName(com), s_.device.devicePath(com));
        }

        // Held through the graph reset; polling starts when it ends and a
        // box is talking.
        LinkLease lease = co_await s_.linkControl.take();

        if (s_.device.isOpen()) {
            portHeld_ = true;
            const Answer<QString> ident = co_await s_.protocol.identify();
            if (!ident) {
                setStatus(ConnText::notKxu(com));
                portHeld_ = false;
                s_.device.close();
                setOpenButtons(true);
            } else if (*ident == QLatin1String(BoxText::Identification)) {
                setStatus(ConnText::Talking);
                memoryStatus_.appendLine(QStringLiteral("Opened ") + openPortName()
                                         + QStringLiteral(", Talking"));
                emit dataTabsShown(s_.program.ExpertLevel != 0);
                controls_.cmdCloseEnabled = true;
                publish();
                s_.linkControl.setTalking(true);
                emit events_.linkOpened();
                for (const auto& step : openSteps_)
                    co_await step();
            } else {
                setStatus(ConnText::NoAck);
                setOpenButtons(true);
            }
        } else {
            setStatus(ConnText::notValid(com));
            // Within a search, what to try next is said once it has ended.
            if (!searching_ && controls_.openProblem.isEmpty())
                controls_.nextStep = ConnText::notValidNext(SerialDevice::portName(com), s_.device.devicePath(com),
                                                            FirstCom, LastCom);
            // The user must be able to try another port.
            setOpenButtons(true);
        }

        emit events_.openAttemptEnded();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("cmdOpen_Click"), describeFailure(e));
    }
}

Task<> ConnectionManager::FindElectronicsBox()
{
    try {
        setStatus(ConnText::Searching);
        closePort();
        controls_.openProblem.clear();
        controls_.nextStep.clear();
        searching_ = true;
        struct SearchEnd {
            bool& flag;
            ~SearchEnd() { flag = false; }
        } searchEnd{searching_};
        for (int n = FirstCom; n <= LastCom; ++n) {
            portIndex_ = n - 1;
            emit portIndexChanged(portIndex_);
            setStatus(ConnText::trying(n));
            co_await cmdOpenSub();
            if (s_.device.isOpen())
                co_return;
        }
        setStatus(ConnText::NothingFound);
        if (controls_.openProblem.isEmpty())
            controls_.nextStep = ConnText::nothingFoundNext(FirstCom, LastCom);
        setOpenButtons(true);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("FindElectronicsBox"), describeFailure(e));
    }
}

Task<> ConnectionManager::GetFirmwareVersion()
{
    try {
        try {
            const Answer<FirmwareReply> reply = co_await s_.protocol.firmware();
            if (reply) {
                setStatus(ConnText::talkingTo(openPortName(), reply->name));
                bool ok = false;
                const int version = reply->versionText.trimmed().toInt(&ok);
                if (!ok)
                    throw RuntimeFailure(RuntimeError::TypeMismatch);
                s_.protocol.keepBoxIdentity(*reply, version, version >= HighPrecisionFrom);
                identity_ = {true, reply->name, reply->versionText, reply->shortForm, reply->params};
            } else {
                identity_ = {};
            }
        } catch (const std::exception& e) {
            s_.errors.report(QStringLiteral("GetFirmwareVersion"), describeFailure(e));
        }
        // The identity the pages go by from now on: the box's, or that of
        // no box when it did not tell (the open reset it). Not after the
        // link was closed under the read.
        if (s_.device.isOpen())
            emit events_.boxIdentified();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("GetFirmwareVersion"), describeFailure(e));
    }
}

Task<> ConnectionManager::cmdCloseSub()
{
    try {
        if (co_await s_.dialogs.message(ConnText::CloseTitle, ConnText::closeQuestion(s_.program.CrLf),
                                        MsgButtons::OkCancel, MsgIcon::Warning, MsgDefault::Safe)
            == MsgAnswer::Cancel)
            co_return;
        // Outputs left forced stay so in the box after the port closes.
        if (forcedOutputs_ && forcedOutputs_->forced() && s_.device.isOpen())
            co_await forcedOutputs_->offerReturn();

        awaitingReturn_ = false;
        s_.linkControl.setTalking(false);
        closePort();
        emit dataTabsHidden();

        memoryStatus_.appendLine(QStringLiteral("Closed ") + openPortName());

        controls_.cmdOpenEnabled = true;
        controls_.autoOpenEnabled = true;
        controls_.cmdCloseEnabled = false;
        publish();
        emit events_.linkClosed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("cmdClose_Click"), describeFailure(e));
    }
}

Task<> ConnectionManager::EndLink()
{
    s_.linkControl.setTalking(false);
    co_await s_.protocol.farewell();
    closePort();
}

void ConnectionManager::LineLost(const QString& description)
{
    try {
        // Once per loss of a port this side holds open.
        if (!portHeld_)
            return;
        // A look for the lost line failed under its exchanges: the wait goes
        // on as it was (the attempt sees the port closed and ends).
        if (resuming_ && awaitingReturn_) {
            portHeld_ = false;
            if (s_.device.isOpen())
                s_.device.close();
            s_.device.takeError();
            return;
        }
        const int com = s_.device.comNumber();
        s_.linkControl.setTalking(false);
        closePort();
        const QString detail = description.isEmpty() ? RuntimeError::DeviceIOError : description;
        s_.errors.report(QStringLiteral("LineLost"), detail, ConnText::LinkLost);
        controls_.cmdOpenEnabled = true;
        controls_.autoOpenEnabled = true;
        controls_.linkLostDetail = detail;
        awaitingReturn_ = reconnect_;
        if (awaitingReturn_) {
            lostCom_ = com;
            lostAt_ = s_.clock.now();
            for (int p = 1; p <= 4; ++p)
                lostSerials_[size_t(p - 1)] = s_.link.PortIdent[size_t(p)][0];
            setStatus(ConnText::waitingFor(SerialDevice::portName(com)));
            memoryStatus_.appendLine(ConnText::waitingFor(SerialDevice::portName(com)));
            controls_.cmdCloseEnabled = true;
            controls_.linkLost = ConnText::LinkLostWaiting;
            publish();
        } else {
            controls_.cmdCloseEnabled = false;
            controls_.linkLost = ConnText::LinkLost;
            publish();
            emit dataTabsHidden();
        }
        emit events_.lineLost();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LineLost"), describeFailure(e));
    }
}

void ConnectionManager::setReconnect(bool on)
{
    reconnect_ = on;
    if (!on && awaitingReturn_)
        stopAwaiting();
}

// The wait ends as a loss without reconnecting would have: the controls of a
// closed link, the data tabs hidden.
void ConnectionManager::stopAwaiting()
{
    awaitingReturn_ = false;
    setStatus(ConnText::Closed);
    controls_.cmdCloseEnabled = false;
    controls_.linkLost = ConnText::LinkLost;
    publish();
    emit dataTabsHidden();
}

Task<bool> ConnectionManager::resumeLink()
{
    if (!awaitingReturn_ || resuming_)
        co_return !awaitingReturn_;
    resuming_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{resuming_};
    try {
        const int com = lostCom_;
        s_.device.takeError();
        if (!s_.device.open(com)) {
            s_.device.takeError();
            co_return false;
        }
        portHeld_ = true;
        // Held while the box is identified; polling restarts when it ends
        // and the box is talking.
        LinkLease lease = co_await s_.linkControl.take();
        const Answer<QString> ident = co_await s_.protocol.identify();
        const bool answered = ident && *ident == QLatin1String(BoxText::Identification);
        std::optional<FirmwareReply> reply;
        if (answered) {
            Answer<FirmwareReply> firmware = co_await s_.protocol.firmware();
            if (firmware)
                reply = std::move(*firmware);
        }
        BoxIdentity now;
        if (reply)
            now = {true, reply->name, reply->versionText, reply->shortForm, reply->params};
        // The sensors tell the same box from another of the same firmware.
        bool sameSensors = false;
        if (answered && (reply || !identity_.known) && now == identity_ && s_.device.isOpen()) {
            const Answer<LinkState::PortIdentTable> serials = co_await s_.protocol.readSerialNumbers();
            sameSensors = bool(serials);
            for (int p = 1; sameSensors && p <= 4; ++p)
                sameSensors = (*serials)[size_t(p)][0] == lostSerials_[size_t(p - 1)];
        }
        // The line may have gone again under the exchanges, or the user may
        // have opened or closed meanwhile.
        if (!awaitingReturn_ || !s_.device.isOpen()) {
            portHeld_ = s_.device.isOpen();
            co_return !awaitingReturn_;
        }
        if (!answered || (!reply && identity_.known)) {
            // The line is back but the box is not talking yet: try again later.
            portHeld_ = false;
            s_.device.close();
            s_.device.takeError();
            co_return false;
        }
        if (!(now == identity_) || !sameSensors) {
            // Another box (other firmware or other sensors): it is opened as
            // a new one.
            portHeld_ = false;
            s_.device.close();
            lease.release();
            awaitingReturn_ = false;
            portIndex_ = com - 1;
            emit portIndexChanged(portIndex_);
            co_await cmdOpenSub();
            co_return true;
        }

        awaitingReturn_ = false;
        controls_.linkLost.clear();
        controls_.linkLostDetail.clear();
        controls_.cmdOpenEnabled = false;
        controls_.autoOpenEnabled = false;
        controls_.cmdCloseEnabled = true;
        publish();
        setStatus(identity_.known ? ConnText::talkingTo(openPortName(), identity_.name) : ConnText::Talking);
        memoryStatus_.appendLine(ConnText::reopened(openPortName(), std::max<qint64>(0, lostAt_.msecsTo(s_.clock.now()))));
        s_.linkControl.setTalking(true);
        emit events_.linkResumed();
        co_return true;
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("resumeLink"), describeFailure(e));
    }
    co_return false;
}
