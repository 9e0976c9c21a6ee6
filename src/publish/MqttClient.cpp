/*
 * Publishes messages to an MQTT broker through libmosquitto, keeping them in a PublishQueue until
 * acknowledged, and reconnects by building a fresh session. Each connect attempt makes a Session
 * with a new generation number. Callbacks and the connector thread post queued calls tagged with
 * that number to the owner's thread, and each handler drops a tag that no longer matches session_.
 * publish queues a message and pump hands queued messages to libmosquitto while connected;
 * connects and acknowledgements call pump again. finish queues a last retained message and ends
 * with a DISCONNECT when the queue empties, the connection drops or the deadline passes; from then
 * on, publish and finish do nothing.
 */
#include "publish/MqttClient.h"
#include "publish/MqttCredentials.h"
#include <QFileInfo>
#include <mosquitto.h>
#include <mutex>
#include <sys/socket.h>

namespace {
void initLibrary()
{
    // call_once runs the library init once per process, however many clients start.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}
}

// One libmosquitto client and the thread that connects it. The callbacks
// name the session's generation, so a late one of a dropped session is
// ignored.
struct MqttClient::Session {
    MqttClient* owner = nullptr;
    int generation = 0;
    mosquitto* mosq = nullptr;
    QThread* connector = nullptr;
    bool loopStarted = false;

    // Runs on libmosquitto's loop thread; it only copies owner and generation and queues a call,
    // so client state is changed only on the owner's thread.
    static void connected(mosquitto*, void* obj, int rc)
    {
        auto* s = static_cast<Session*>(obj);
        MqttClient* owner = s->owner;
        const int g = s->generation;
        QMetaObject::invokeMethod(owner, [owner, g, rc] { owner->onConnected(g, rc); }, Qt::QueuedConnection);
    }
    static void disconnected(mosquitto*, void* obj, int rc)
    {
        auto* s = static_cast<Session*>(obj);
        MqttClient* owner = s->owner;
        const int g = s->generation;
        QMetaObject::invokeMethod(owner, [owner, g, rc] { owner->onDisconnected(g, rc); }, Qt::QueuedConnection);
    }
    static void published(mosquitto*, void* obj, int mid)
    {
        auto* s = static_cast<Session*>(obj);
        MqttClient* owner = s->owner;
        const int g = s->generation;
        QMetaObject::invokeMethod(owner, [owner, g, mid] { owner->onAcknowledged(g, mid); }, Qt::QueuedConnection);
    }
};

MqttClient::MqttClient(MqttOptions options, QString clientId, QString willTopic, QByteArray willPayload,
                       QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      clientId_(std::move(clientId)),
      willTopic_(std::move(willTopic)),
      willPayload_(std::move(willPayload)),
      queue_(options_.queueLimit)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &MqttClient::connectNow);
    unreachable_.setSingleShot(true);
    // Fires UnreachableAfterMs after the first attempt unless a connection came;
    // reportedUnreachable_ keeps the message from repeating until a connect succeeds.
    connect(&unreachable_, &QTimer::timeout, this, [this] {
        if (connected_ || finishing_)
            return;
        reportedUnreachable_ = true;
        emit problem(QStringLiteral("MQTT: cannot reach the broker %1:%2; readings wait in the queue")
                         .arg(options_.host)
                         .arg(options_.effectivePort()));
    });
    finishDeadline_.setSingleShot(true);
    connect(&finishDeadline_, &QTimer::timeout, this, &MqttClient::endFinishing);
}

MqttClient::~MqttClient() { dropSession(); }

// Credentials and the CA file are checked before anything connects. A problem is returned as text
// when `problem` is given, and no attempt is made.
bool MqttClient::start(QString* problem)
{
    QString why;
    if (!options_.authFile.isEmpty()) {
        const MqttCredentials c = MqttCredentials::read(options_.authFile, &why);
        user_ = c.user;
        password_ = c.password;
    }
    // Because `why` is tested, a credentials error is kept over a CA file error.
    if (why.isEmpty() && !options_.caFile.isEmpty() && !QFileInfo(options_.caFile).isReadable())
        why = QStringLiteral("cannot read the CA file %1").arg(options_.caFile);
    if (problem)
        *problem = why;
    if (!why.isEmpty())
        return false;
    initLibrary();
    connectNow();
    return true;
}

void MqttClient::connectNow()
{
    // Each attempt first tears down the previous session; the new generation makes that session's
    // late callbacks stale.
    dropSession();
    auto session = std::make_unique<Session>();
    session->owner = this;
    session->generation = ++generation_;
    // The second argument, true, asks for a clean session; the Session pointer becomes the `obj`
    // that the callbacks receive.
    mosquitto* m = mosquitto_new(clientId_.toUtf8().constData(), true, session.get());
    if (!m) {
        emit problem(QStringLiteral("MQTT: cannot make a client"));
        // session_ stays empty, having been dropped above, so handlers ignore everything until the
        // timer tries again.
        retry_.start(RetryMs);
        return;
    }
    session->mosq = m;
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m, &Session::connected);
    mosquitto_disconnect_callback_set(m, &Session::disconnected);
    mosquitto_publish_callback_set(m, &Session::published);
    mosquitto_max_inflight_messages_set(m, PublishQueue::InFlightWindow);
    // libmosquitto's own reconnects wait 1 to 5 seconds, without exponential backoff.
    mosquitto_reconnect_delay_set(m, 1, 5, false);
    if (!willTopic_.isEmpty())
        mosquitto_will_set(m, willTopic_.toUtf8().constData(), int(willPayload_.size()), willPayload_.constData(), 1,
                           true);
    if (!user_.isEmpty())
        mosquitto_username_pw_set(m, user_.toUtf8().constData(), password_.toUtf8().constData());
    if (!options_.caFile.isEmpty()) {
        // A TLS setup error is only reported; the connection is still tried.
        const int rc = mosquitto_tls_set(m, QFile::encodeName(options_.caFile).constData(), nullptr, nullptr,
                                         nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            emit problem(QStringLiteral("MQTT: TLS: %1").arg(QString::fromUtf8(mosquitto_strerror(rc))));
    }
    // The name lookup and the connect may take a while: not on this thread.
    const QByteArray host = options_.host.toUtf8();
    const int port = options_.effectivePort();
    // The thread may use the raw pointer because dropSession joins the thread before the Session
    // is freed.
    Session* s = session.get();
    s->connector = QThread::create([s, host, port] {
        // A first try that fails leaves libmosquitto's loop waiting for ever:
        // the loop runs only once the connection is under way, and a
        // failed try is made again from here.
        int rc = mosquitto_connect_async(s->mosq, host.constData(), port, KeepAliveSeconds);
        if (rc == MOSQ_ERR_SUCCESS) {
            rc = mosquitto_loop_start(s->mosq);
            // Recorded so that dropSession stops only a loop that was started.
            s->loopStarted = rc == MOSQ_ERR_SUCCESS;
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            MqttClient* owner = s->owner;
            const int g = s->generation;
            QMetaObject::invokeMethod(owner, [owner, g] { owner->onConnectFailed(g); }, Qt::QueuedConnection);
        }
    });
    // session_ is set before the thread starts, so a failure the thread posts finds its generation
    // current.
    session_ = std::move(session);
    s->connector->start();
    // Said once until a connection comes: the broker is not there.
    if (!reportedUnreachable_ && !unreachable_.isActive())
        unreachable_.start(UnreachableAfterMs);
}

void MqttClient::dropSession(bool goodbye)
{
    if (!session_)
        return;
    // The connector is joined first, so libmosquitto is not torn down while that thread is still
    // in connect or loop_start.
    std::unique_ptr<Session> s = std::move(session_);
    if (s->connector) {
        s->connector->wait();
        delete s->connector;
    }
    if (s->mosq) {
        // Without a goodbye the broker sees the connection end and publishes
        // the will (offline); a goodbye (DISCONNECT) drops it, after the last
        // message of a finish said offline itself.
        if (!goodbye && mosquitto_socket(s->mosq) >= 0)
            ::shutdown(mosquitto_socket(s->mosq), SHUT_RDWR);
        // Disconnected, the loop ends by itself: its thread is joined, never
        // cancelled.
        mosquitto_disconnect(s->mosq);
        // force = false joins the loop thread once the disconnect has ended it.
        if (s->loopStarted)
            mosquitto_loop_stop(s->mosq, false);
        mosquitto_destroy(s->mosq);
    }
    // connectedChanged(false) is emitted only for a session that had connected.
    if (connected_) {
        connected_ = false;
        emit connectedChanged(false);
    }
    // Called on every drop, so the queue learns that in-flight messages were not acknowledged.
    queue_.connectionLost();
}

void MqttClient::publish(const QString& topic, const QByteArray& payload, bool retain)
{
    // Once finish has begun, new messages are discarded, so the finish message stays last.
    if (finishing_)
        return;
    queue_.push({topic, payload, retain});
    pump();
}

void MqttClient::pump()
{
    // While disconnected, messages only gather in the queue.
    if (!connected_ || !session_)
        return;
    // next gives an id and a message, and handed ties that id to libmosquitto's message id so that
    // acknowledged can match it. A failed publish stops the loop without calling handed.
    while (auto next = queue_.next()) {
        int mid = 0;
        const QByteArray topic = next->second.topic.toUtf8();
        const int rc = mosquitto_publish(session_->mosq, &mid, topic.constData(), int(next->second.payload.size()),
                                         next->second.payload.constData(), 1, next->second.retain);
        if (rc != MOSQ_ERR_SUCCESS)
            break;
        queue_.handed(next->first, mid);
    }
    // A finish completes as soon as the queue is empty.
    if (finishing_ && queue_.size() == 0)
        endFinishing();
}

void MqttClient::onConnected(int generation, int rc)
{
    if (!session_ || generation != session_->generation)
        return;
    if (rc != 0) {
        emit problem(QStringLiteral("MQTT: the broker %1 refused the connection: %2")
                         .arg(options_.host, QString::fromUtf8(mosquitto_connack_string(rc))));
        // A refusal is not mended by asking again at once.
        dropSession();
        // A refusal waits fifteen times the usual retry delay.
        retry_.start(RetryMs * 15);
        return;
    }
    // Success re-arms the unreachable message for a later outage.
    reportedUnreachable_ = false;
    unreachable_.stop();
    connected_ = true;
    emit connectedChanged(true);
    pump();
}

void MqttClient::onDisconnected(int generation, int)
{
    if (!session_ || generation != session_->generation)
        return;
    // During a finish, a dropped connection ends the finish instead of leading to a retry.
    if (finishing_) {
        endFinishing();
        return;
    }
    // Made anew: the queue alone resends what the broker did not acknowledge.
    dropSession();
    retry_.start(RetryMs);
}

void MqttClient::onConnectFailed(int generation)
{
    if (!session_ || generation != session_->generation)
        return;
    dropSession();
    // No retry while finishing; the deadline, if nothing else, ends the finish.
    if (!finishing_)
        retry_.start(RetryMs);
}

void MqttClient::onAcknowledged(int generation, int mid)
{
    if (!session_ || generation != session_->generation)
        return;
    queue_.acknowledged(mid);
    // The acknowledgement frees room, so pump may send more or complete a finish.
    pump();
}

void MqttClient::finish(const QString& topic, const QByteArray& payload, int waitMs)
{
    if (finishing_)
        return;
    // The last message is retained, and a second call is ignored. Stopping the retry timer means
    // no new attempt starts if the client is offline, and the deadline then ends the wait.
    queue_.push({topic, payload, true});
    finishing_ = true;
    retry_.stop();
    finishDeadline_.start(waitMs);
    pump();
}

void MqttClient::endFinishing()
{
    // Runs once, whichever of the empty queue, the disconnect or the deadline comes first; the
    // goodbye DISCONNECT keeps the broker from sending the will.
    if (!finishing_ || finished_)
        return;
    finished_ = true;
    finishDeadline_.stop();
    dropSession(true);
    emit finished();
}
