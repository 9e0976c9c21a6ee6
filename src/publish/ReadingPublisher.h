#pragma once
#include "logging/LoggedReadings.h"
#include <QObject>
#include <QString>

class Clock;
class MqttClient;
class ShellEvents;
struct LinkState;

// Publishes every reading the log stores, one message per logged port on
// rx410/<box>/P<port> (retained: the last value stays on the broker), and
// the state of the program and its link on rx410/<box>/status. The window
// and the headless logger share it.
class ReadingPublisher : public QObject, public LoggedReadings {
    Q_OBJECT
public:
    ReadingPublisher(MqttClient& client, const LinkState& link, const Clock& clock, ShellEvents& events,
                     QString root, QString boxId, QObject* parent = nullptr);

    void readingLogged(const RingBuffer& data, int index, const LogLineFormat::Layout& layout) override;
    // The status message (online, with the link's state).
    void publishStatus();
    // The last message: offline, then goodbye (MqttClient::finished follows).
    void finish(int waitMs);

    const QString& linkState() const { return linkState_; }
    quint64 published() const { return published_; }
    // The will the broker keeps for this program: offline.
    static QByteArray offlinePayload();

private:
    void setLinkState(const QString& state);

    MqttClient& client_;
    const LinkState& link_;
    const Clock& clock_;
    QString root_;
    QString boxId_;
    QString linkState_ = QStringLiteral("closed");
    quint64 published_ = 0;
};
