#pragma once
#include "publish/MqttOptions.h"
#include "publish/PublishQueue.h"
#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>

struct mosquitto;

// A connection to an MQTT broker through libmosquitto that never makes its
// caller wait: publish() puts the message in the bounded queue and returns;
// the messages go out, QoS 1 and oldest first, while the broker is there,
// and stay queued while it is away. The network runs on libmosquitto's own
// thread (the name lookup and connect on a short-lived one); its callbacks
// come back to this object's thread as queued calls, so the queue and all
// state live on the caller's thread alone. After a dropped connection the
// client is made anew, so only this queue resends what was in flight.
//
// The broker holds the will: `willPayload` on `willTopic`, retained, when
// the connection ends without a goodbye.
class MqttClient : public QObject {
    Q_OBJECT
public:
    static constexpr int KeepAliveSeconds = 30;
    static constexpr int RetryMs = 2000;
    static constexpr int UnreachableAfterMs = 10000;

    MqttClient(MqttOptions options, QString clientId, QString willTopic, QByteArray willPayload,
               QObject* parent = nullptr);
    ~MqttClient() override;

    // Reads the credentials and starts connecting; false (and why) when the
    // options cannot work (a credentials file others can read, a CA file
    // that is not there).
    bool start(QString* problem);
    void publish(const QString& topic, const QByteArray& payload, bool retain);
    // Sends `topic`/`payload` as the last message, then says goodbye once the
    // queue is empty or `waitMs` has passed; finished() follows.
    void finish(const QString& topic, const QByteArray& payload, int waitMs);

    bool connected() const { return connected_; }
    const PublishQueue& queue() const { return queue_; }

signals:
    void connectedChanged(bool connected);
    // A failure worth a line: the broker refused, could not be reached.
    void problem(const QString& text);
    void finished();

private:
    struct Session;
    void connectNow();
    void dropSession(bool goodbye = false);
    void pump();
    void onConnected(int generation, int rc);
    void onDisconnected(int generation, int rc);
    void onAcknowledged(int generation, int mid);
    void onConnectFailed(int generation);
    void endFinishing();

    MqttOptions options_;
    QString clientId_;
    QString willTopic_;
    QByteArray willPayload_;
    QString user_;
    QString password_;
    PublishQueue queue_;
    std::unique_ptr<Session> session_;
    int generation_ = 0;
    bool connected_ = false;
    bool finishing_ = false;
    bool finished_ = false;
    bool reportedUnreachable_ = false;
    QTimer retry_;
    QTimer unreachable_;
    QTimer finishDeadline_;
};
