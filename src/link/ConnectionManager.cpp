#include "link/ConnectionManager.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/BoxProtocol.h"
#include "link/Commands.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/SerialDevice.h"
#include "link/Services.h"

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

void ConnectionManager::setLoadInfo(bool enabled)
{
    controls_.loadInfoEnabled = enabled;
    publish();
}

void ConnectionManager::setSaveInfo(bool enabled)
{
    controls_.saveInfoEnabled = enabled;
    publish();
}

void ConnectionManager::setLoadInfoCaption(const QString& caption)
{
    controls_.loadInfoCaption = caption;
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
    try {
        findSystemPorts();
        controls_.linkLost.clear();
        controls_.linkLostDetail.clear();
        setOpenButtons(false);
        // Whatever answers now is a new box: nothing of the one before holds.
        s_.link.resetBoxIdentity();

        const int com = selectedCom();
        // A port left open by an earlier attempt on another COM number gives
        // way to the one now selected.
        if (s_.device.isOpen() && s_.device.comNumber() != com)
            s_.device.close();
        if (!s_.device.isOpen()) {
            s_.device.takeError();   // what a lost earlier line left behind is not about this one
            if (!s_.device.open(com))
                s_.device.takeError();   // a port that cannot be opened shows as "Not Valid" only
        }

        // Held through the graph reset; polling starts when it ends and a
        // box is talking.
        LinkLease lease = s_.linkControl.take();

        if (s_.device.isOpen()) {
            portHeld_ = true;
            const std::optional<QString> ident = s_.protocol.identify();
            if (!ident) {
                setStatus(ConnText::notKxu(com));
                setLoadInfo(false);
                setSaveInfo(false);
                portHeld_ = false;
                s_.device.close();
                setOpenButtons(true);
            } else if (*ident == QLatin1String(BoxText::Identification)) {
                setStatus(ConnText::Talking);
                setLoadInfo(true);
                setSaveInfo(false);
                memoryStatus_.appendLine(QStringLiteral("Opened ") + openPortName()
                                         + QStringLiteral(", Talking"));
                emit dataTabsShown(s_.program.ExpertLevel != 0);
                controls_.cmdCloseEnabled = true;
                publish();
                s_.linkControl.setTalking(true);
                emit events_.linkOpened();
            } else {
                setStatus(ConnText::NoAck);
                setOpenButtons(true);
            }
        } else {
            setStatus(ConnText::notValid(com));
            // The user must be able to try another port.
            setOpenButtons(true);
        }

        emit events_.openAttemptEnded();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("cmdOpen_Click"), describeFailure(e));
    }
}

void ConnectionManager::AutoOpen_Click()
{
    try {
        setOpenButtons(false);
        FindElectronicsBox();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("AutoOpen_Click"), describeFailure(e));
    }
}

void ConnectionManager::FindElectronicsBox()
{
    try {
        setStatus(ConnText::Searching);
        closePort();
        for (int n = FirstCom; n <= LastCom; ++n) {
            portIndex_ = n - 1;
            emit portIndexChanged(portIndex_);
            setStatus(ConnText::trying(n));
            cmdOpen_Click();
            if (s_.device.isOpen())
                return;
        }
        setStatus(ConnText::NothingFound);
        setOpenButtons(true);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("FindElectronicsBox"), describeFailure(e));
    }
}

void ConnectionManager::GetFirmwareVersion()
{
    try {
        LinkLease lease = s_.linkControl.take();
        try {
            const std::optional<FirmwareReply> reply = s_.protocol.firmware();
            if (reply) {
                setStatus(ConnText::talkingTo(openPortName(), reply->name));
                bool ok = false;
                const int version = reply->versionText.trimmed().toInt(&ok);
                if (!ok)
                    throw RuntimeFailure(RuntimeError::TypeMismatch);
                s_.link.FirmwareVersion = version;
                s_.link.HighPrecision = version >= HighPrecisionFrom;
                s_.link.FirmwareShortForm = reply->shortForm;
                s_.link.BoxParams = reply->params;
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

void ConnectionManager::cmdClose_Click()
{
    try {
        if (s_.dialogs.message(ConnText::CloseTitle, ConnText::closeQuestion(s_.program.CrLf),
                               MsgButtons::OkCancel, MsgIcon::Warning)
            == MsgAnswer::Cancel)
            return;

        s_.linkControl.setTalking(false);
        closePort();
        setLoadInfo(false);
        setSaveInfo(false);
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

void ConnectionManager::SensorSelect_Click(int index)
{
    try {
        sensor_ = index + 1;
        setLoadInfo(s_.device.isOpen());
        setSaveInfo(false);
        controls_.loadInfoCaption = ConnText::LoadMemory;
        publish();
        memoryStatus_.appendLine(QStringLiteral("Selected Sensor #") + QString::number(sensor_));
        emit events_.sensorPortChanged(sensor_);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SensorSelect_Click"), describeFailure(e));
    }
}

void ConnectionManager::EndLink()
{
    s_.linkControl.setTalking(false);
    s_.protocol.farewell();
    closePort();
}

void ConnectionManager::LineLost(const QString& description)
{
    try {
        // Once per loss of a port this side holds open.
        if (!portHeld_)
            return;
        s_.linkControl.setTalking(false);
        closePort();
        const QString detail = description.isEmpty() ? RuntimeError::DeviceIOError : description;
        s_.errors.report(QStringLiteral("LineLost"), detail, ConnText::LinkLost);
        controls_.cmdOpenEnabled = true;
        controls_.autoOpenEnabled = true;
        controls_.cmdCloseEnabled = false;
        controls_.loadInfoEnabled = false;
        controls_.saveInfoEnabled = false;
        controls_.linkLost = ConnText::LinkLost;
        controls_.linkLostDetail = detail;
        publish();
        emit dataTabsHidden();
        emit events_.lineLost();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LineLost"), describeFailure(e));
    }
}
