/*
 * Runs a mosquitto broker as a child process on a loopback port, with a configuration file written
 * into the given folder, and provides a libmosquitto subscriber that collects what the broker
 * delivers. start() writes the configuration, launches the program and polls until the port
 * accepts connections. The subscriber's network loop runs on libmosquitto's own thread, where both
 * callbacks run, so a mutex guards the flag and the message list the test thread reads.
 */
#include "MqttBroker.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Binding to port 0 makes the kernel pick a free loopback port; 0 is returned when binding or
// reading the name fails.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// A successful connect means something listens on the port.
bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}
}

// The port is chosen once, so it is known before start() and stays the same when the broker is
// stopped and started again.
MqttBroker::MqttBroker(const QString& folder) : folder_(folder) { port_ = freePort(); }

MqttBroker::~MqttBroker() { stop(); }

QString MqttBroker::program()
{
    const QString given = qEnvironmentVariable("MOSQUITTO");
    return given.isEmpty() ? QStringLiteral("/usr/sbin/mosquitto") : given;
}

bool MqttBroker::start(std::string* problem)
{
    QDir().mkpath(folder_);
    const QString conf = QDir(folder_).filePath(QStringLiteral("mosquitto.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly)) {
        *problem = "cannot write " + conf.toStdString();
        return false;
    }
    // Started by root, mosquitto becomes the user named here (by default
    // "mosquitto", who could not write its sessions into this folder).
    const passwd* me = ::getpwuid(::geteuid());
    // Each arg() fills the lowest remaining placeholder, so %1 is the port, %2 the folder, %3 the
    // user and %4 the listener options; without options anonymous clients are let in.
    f.write(QStringLiteral("per_listener_settings false\npersistence true\npersistence_location %2/\n"
                           "max_queued_messages 0\nuser %3\nlistener %1 127.0.0.1\n%4\n")
                .arg(port_)
                .arg(folder_)
                .arg(me ? QString::fromLocal8Bit(me->pw_name) : QStringLiteral("root"))
                .arg(listenerOptions_.isEmpty() ? QStringLiteral("allow_anonymous true") : listenerOptions_)
                .toUtf8());
    f.close();
    process_.setProgram(program());
    process_.setArguments({QStringLiteral("-c"), conf});
    // Merged channels let the failure message below carry both standard output and standard error.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start();
    if (!process_.waitForStarted(5000)) {
        *problem = "mosquitto did not start: " + program().toStdString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Polls every 50 ms, giving up after 10 s or at once when the process has exited.
    while (!listening(port_)) {
        if (t.elapsed() > 10000 || process_.state() == QProcess::NotRunning) {
            *problem = "mosquitto does not listen: " + process_.readAll().toStdString();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void MqttBroker::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

MqttSubscriber::MqttSubscriber(int port)
{
    // The fixed client id with clean_session false makes the broker keep this subscriber's session
    // across reconnects; `this` comes back to the callbacks as their object.
    mosquitto_lib_init();
    mosq_ = mosquitto_new("410-log-test-subscriber", false, this);
    mosquitto_connect_callback_set(mosq_, &MqttSubscriber::onConnect);
    mosquitto_message_callback_set(mosq_, &MqttSubscriber::onMessage);
    // Reconnects every second, without growing delays.
    mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
    mosquitto_connect(mosq_, "127.0.0.1", port, 30);
    // Networking and callbacks run from here on libmosquitto's own thread.
    mosquitto_loop_start(mosq_);
}

MqttSubscriber::~MqttSubscriber()
{
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

void MqttSubscriber::onConnect(mosquitto* m, void* obj, int rc)
{
    auto* self = static_cast<MqttSubscriber*>(obj);
    // A nonzero code is a refused connection, so nothing is subscribed.
    if (rc != 0)
        return;
    // Once: the broker keeps the subscription in the session after that.
    std::lock_guard lock(self->mutex_);
    if (!self->subscribed_) {
        mosquitto_subscribe(m, nullptr, "rx410/#", 1);
        self->subscribed_ = true;
    }
}

void MqttSubscriber::onMessage(mosquitto*, void* obj, const mosquitto_message* m)
{
    auto* self = static_cast<MqttSubscriber*>(obj);
    std::lock_guard lock(self->mutex_);
    // The topic, payload and retain flag are copied, since the message belongs to libmosquitto.
    self->messages_.push_back({m->topic, QByteArray(static_cast<const char*>(m->payload), m->payloadlen), m->retain});
}

bool MqttSubscriber::subscribed(int ms)
{
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms until the connect callback has subscribed or `ms` pass.
    while (t.elapsed() < ms) {
        {
            std::lock_guard lock(mutex_);
            if (subscribed_)
                break;
        }
        QThread::msleep(20);
    }
    // The SUBACK is not awaited: a moment for the broker to take it.
    QThread::msleep(300);
    std::lock_guard lock(mutex_);
    return subscribed_;
}

std::vector<MqttSubscriber::Message> MqttSubscriber::messages()
{
    std::lock_guard lock(mutex_);
    // A copy is returned, so the caller reads it without holding the lock.
    return messages_;
}
