#pragma once
#include "publish/MqttOptions.h"
#include <QObject>
#include <QString>
#include <memory>

class Clock;
class LoggedReadings;
class MqttClient;
class ReadingPublisher;
class ShellEvents;
struct LinkState;

// Publishing the logged readings to a broker, as the window's option and the
// headless logger both run it: the client with its queue, the publisher of
// readings and status, and what is worth saying about them.
class ReadingPublishing : public QObject {
    Q_OBJECT
public:
    ReadingPublishing(const MqttOptions& options, const QString& boxId, const LinkState& link, const Clock& clock,
                      ShellEvents& events, QObject* parent = nullptr);
    ~ReadingPublishing() override;

    // Starts connecting and says online; false (and why) when the options
    // cannot work (a credentials file others can read, no CA file).
    bool start(QString* problem);
    // Says offline and goodbye, waiting at most `waitMs` for the queue;
    // finished() follows.
    void finish(int waitMs);

    // What the logger hands each logged reading to.
    LoggedReadings& readings();
    const MqttClient& client() const { return *client_; }
    const QString& boxId() const { return boxId_; }
    // One line on the connection: "MQTT: connected to HOST:PORT, publishing
    // on rx410/<box>/..." or that the broker is away and how many wait.
    QString stateText() const;
    // "N messages acknowledged, M dropped when the queue was full, K not sent"
    QString summary() const;

    // The box id of the box on `device`: the USB adapter's serial number
    // when the system knows it, else the device's name, in letters, digits,
    // '-', '_' and '.' only (a topic level and a file name part).
    static QString boxIdForDevice(const QString& device);

signals:
    void stateChanged();
    // A failure worth a line (the broker refused, cannot be reached, the
    // queue dropped messages).
    void problem(const QString& text);
    void finished();

private:
    MqttOptions options_;
    QString boxId_;
    std::unique_ptr<MqttClient> client_;
    std::unique_ptr<ReadingPublisher> publisher_;
    quint64 droppedSaid_ = 0;
};
