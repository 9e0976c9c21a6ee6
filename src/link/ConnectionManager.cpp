#include "link/ConnectionManager.h"
#include "app/AppState.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "link/LinkControl.h"
#include "core/MemoryStatusLog.h"
#include "core/RuntimeErrors.h"
#include "core/Services.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "link/ConnectionHooks.h"
#include "link/SerialDevice.h"
#include "link/SerialTransport.h"

void ConnectionHooks::InitGraphTab(ConnectionManager& link) { link.GetFirmwareVersion(); }

namespace {
ConnectionHooks& defaultHooks()
{
    static ConnectionHooks hooks;
    return hooks;
}
}

ConnectionManager::ConnectionManager(Services& services, MemoryStatusLog& memoryStatus, QObject* parent)
    : QObject(parent), s_(services), memoryStatus_(memoryStatus), hooks_(&defaultHooks()),
      status_(ConnText::Closed)
{
}

void ConnectionManager::setHooks(ConnectionHooks* hooks) { hooks_ = hooks ? hooks : &defaultHooks(); }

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
    hooks_->setLoadInfoEnabled(enabled);
    publish();
}

void ConnectionManager::setSaveInfo(bool enabled)
{
    controls_.saveInfoEnabled = enabled;
    hooks_->setSaveInfoEnabled(enabled);
    publish();
}

QString ConnectionManager::openPortName() const { return SerialDevice::portName(s_.device.comNumber()); }

void ConnectionManager::closePort()
{
    if (s_.device.isOpen())
        s_.device.close();
    setStatus(ConnText::Closed);
    hooks_->hideCommError();
}

void ConnectionManager::cmdOpen_Click()
{
    try {
        setOpenButtons(false);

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

        s_.link.OverrideGetData();

        if (s_.device.isOpen()) {
            const bool replied =
                s_.transport.GetSerialData(Cmd::Identify, Cmd::IdentifyBytes, Cmd::IdentifyTimeout);
            const QString ident = replied
                ? ReplyReader(s_.state.ReplyBuffer, s_.errors).ParseString(1, Cmd::IdentifyBytes)
                : QString();
            if (!replied) {
                setStatus(ConnText::notKxu(com));
                setLoadInfo(false);
                setSaveInfo(false);
                s_.device.close();
                setOpenButtons(true);
            } else if (ident == QLatin1String(BoxText::Identification)) {
                setStatus(ConnText::Talking);
                setLoadInfo(true);
                setSaveInfo(false);
                memoryStatus_.appendLine(QStringLiteral("Opened ") + openPortName()
                                         + QStringLiteral(", Talking"));
                emit dataTabsShown(s_.state.ExpertLevel != 0);
                hooks_->setLoadSavedDataEnabled(false);
                controls_.cmdCloseEnabled = true;
                publish();
                hooks_->linkOpenedTalking();
                hooks_->InitGraphTab(*this);
            } else {
                setStatus(ConnText::NoAck);
                setOpenButtons(true);
            }
        } else {
            setStatus(ConnText::notValid(com));
            // The user must be able to try another port.
            setOpenButtons(true);
        }

        hooks_->afterOpenAttempt();
        hooks_->hideCommError();
        s_.state.Live.GraphEvery = 1;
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
        s_.link.OverrideGetData();
        ReplyReader reply(s_.state.ReplyBuffer, s_.errors);
        const auto versionFromReply = [&reply] {
            bool ok = false;
            const int version = reply.ParseString(2, 3).trimmed().toInt(&ok);
            if (!ok)
                throw RuntimeFailure(RuntimeError::TypeMismatch);
            return version;
        };
        if (s_.transport.GetSerialData(Cmd::Firmware, Cmd::FirmwareBytes, Cmd::FirmwareTimeout)) {
            setStatus(ConnText::talkingTo(openPortName(), reply.ParseString(1, 6)));
            s_.state.FirmwareVersion = versionFromReply();
            s_.state.HighPrecision = s_.state.FirmwareVersion >= HighPrecisionFrom;
            for (int k = 0; k < 4; ++k)
                s_.state.BoxParams[static_cast<size_t>(k)] = s_.state.ReplyBuffer(7 + k);
        } else if (s_.transport.GetSerialData(Cmd::Firmware, Cmd::FirmwareShortBytes,
                                              Cmd::FirmwareTimeout)) {
            setStatus(ConnText::talkingTo(openPortName(), reply.ParseString(1, 4)));
            s_.state.FirmwareVersion = versionFromReply();
            s_.state.HighPrecision = s_.state.FirmwareVersion >= HighPrecisionFrom;
            hooks_->disableDataSelect(2);
            s_.state.BoxParams = {35, 44, 45, 125};
        }
        s_.link.KillOldGetData();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("GetFirmwareVersion"), describeFailure(e));
    }
}

void ConnectionManager::cmdClose_Click()
{
    try {
        if (s_.dialogs.message(ConnText::CloseTitle, ConnText::closeQuestion(s_.state.CrLf),
                               MsgButtons::OkCancel, MsgIcon::Warning)
            == MsgAnswer::Cancel)
            return;

        s_.link.tmrGetMore().stop();
        closePort();
        hooks_->stopLogging();

        s_.link.OverrideGetData();
        setLoadInfo(false);
        setSaveInfo(false);
        emit dataTabsHidden();

        memoryStatus_.appendLine(QStringLiteral("Closed ") + openPortName());

        controls_.cmdOpenEnabled = true;
        controls_.autoOpenEnabled = true;
        controls_.cmdCloseEnabled = false;
        publish();
        hooks_->setLoadSavedDataEnabled(true);
        s_.state.Live.GraphEvery = 1;
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("cmdClose_Click"), describeFailure(e));
    }
}

void ConnectionManager::SensorSelect_Click(int index)
{
    try {
        sensor_ = index + 1;
        setLoadInfo(s_.device.isOpen());
        IDChipInit(s_.state.Sensor);
        setSaveInfo(false);
        controls_.loadInfoCaption = ConnText::LoadMemory;
        hooks_->setLoadInfoCaption(controls_.loadInfoCaption);
        publish();
        memoryStatus_.appendLine(QStringLiteral("Selected Sensor #") + QString::number(sensor_));
        hooks_->sensorPortChanged(sensor_);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SensorSelect_Click"), describeFailure(e));
    }
}

void ConnectionManager::Port_Click(int port, bool checked)
{
    const QString name = QStringLiteral("Port%1_Click").arg(port);
    try {
        if (port < 1 || port > 4)
            throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
        s_.state.PortActive[static_cast<size_t>(port)] = checked ? 1 : 0;
    } catch (const std::exception& e) {
        s_.errors.report(name, describeFailure(e));
    }
}

void ConnectionManager::EndLink()
{
    s_.link.tmrGetMore().stop();
    s_.transport.GetSerialData(Cmd::Farewell, Cmd::FarewellBytes, Cmd::FarewellTimeout);
    closePort();
}

void ConnectionManager::LineLost()
{
    try {
        setStatus(ConnText::Closed);
        hooks_->hideCommError();
        setOpenButtons(true);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LineLost"), describeFailure(e));
    }
}
