#pragma once
#include <QProcess>
#include <QString>
#include <mutex>
#include <vector>

struct mosquitto;

// A real mosquitto broker on 127.0.0.1 at a free port, run by the test; it
// keeps its sessions on disk, so a subscriber's session outlives a restart.
class MqttBroker {
public:
    explicit MqttBroker(const QString& folder);
    ~MqttBroker();
    // Lines added to the listener's configuration (TLS files, a password file).
    void setListenerOptions(const QString& lines) { listenerOptions_ = lines; }
    // False (and why) when the broker does not start or listen.
    bool start(std::string* problem);
    void stop();
    int port() const { return port_; }
    // /usr/sbin/mosquitto, or $MOSQUITTO.
    static QString program();

private:
    QString folder_;
    QString listenerOptions_;
    int port_ = 0;
    QProcess process_;
};

// A subscriber to rx410/# at QoS 1 with a session the broker keeps.
class MqttSubscriber {
public:
    struct Message {
        std::string topic;
        QByteArray payload;
        bool retained = false;
    };
    explicit MqttSubscriber(int port);
    ~MqttSubscriber();
    bool subscribed(int ms);
    std::vector<Message> messages();

private:
    static void onConnect(mosquitto*, void*, int);
    static void onMessage(mosquitto*, void*, const struct mosquitto_message*);
    mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::vector<Message> messages_;
    bool subscribed_ = false;
};
