/*
 * Builds and owns the MQTT client and the reading publisher for one box, and passes the client's
 * signals on as its own. The box id comes from the system port's serial number when the port list
 * knows the device, otherwise from the device's file name. The client's will is the publisher's
 * offline status on the box's status topic, so the broker reports a program that disappears. A
 * timer reports dropped messages every ten seconds, and the text methods read the queue counters.
 */
#include "publish/ReadingPublishing.h"
#include "link/PortMap.h"
#include "publish/MqttClient.h"
#include "publish/ReadingMessage.h"
#include "publish/ReadingPublisher.h"
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int DroppedReportMs = 10000;

QString plainId(const QString& text)
{
    QString id = text;
    // Each character outside letters, digits, underscore, dot and dash becomes "_", so the id
    // cannot add MQTT topic levels or wildcards; then it is cut to 64 characters. A serial "A 1/2"
    // gives "A_1_2".
    id.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return id.left(64);
}
}

QString ReadingPublishing::boxIdForDevice(const QString& device)
{
    // canonicalFilePath() resolves symlinks and is empty for a path that does not exist, hence the
    // isEmpty test, so an empty result never matches a port path.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    for (const SystemSerialPort& port : PortMap::systemPorts())
        if (!port.serialNumber.isEmpty() && (port.path == device || (!canonical.isEmpty() && port.path == canonical)))
            return plainId(port.serialNumber);
    return plainId(QFileInfo(device).fileName());
}

ReadingPublishing::ReadingPublishing(const MqttOptions& options, const QString& boxId, const LinkState& link,
                                     const Clock& clock, ShellEvents& events, QObject* parent)
    : QObject(parent), options_(options), boxId_(boxId)
{
    // Two programs publishing for the same box must not throw each other off.
    const QString clientId = QStringLiteral("410-%1-%2")
                                 .arg(boxId_)
                                 .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
    client_ = std::make_unique<MqttClient>(options_, clientId, ReadingMessage::statusTopic(options_.topicRoot, boxId_),
                                           ReadingPublisher::offlinePayload());
    publisher_ = std::make_unique<ReadingPublisher>(*client_, link, clock, events, options_.topicRoot, boxId_);
    connect(client_.get(), &MqttClient::problem, this, &ReadingPublishing::problem);
    connect(client_.get(), &MqttClient::connectedChanged, this, &ReadingPublishing::stateChanged);
    connect(client_.get(), &MqttClient::finished, this, &ReadingPublishing::finished);
    // What the full queue dropped is said, never dropped silently.
    auto* report = new QTimer(this);
    connect(report, &QTimer::timeout, this, [this] {
        const quint64 dropped = client_->queue().dropped();
        // A problem is emitted only when the count changed since the last tick; droppedSaid_
        // remembers the count, so a steady one stays quiet.
        if (dropped != droppedSaid_)
            emit problem(QStringLiteral("MQTT: the queue was full: %1 messages dropped so far, the oldest first")
                             .arg(dropped));
        droppedSaid_ = dropped;
    });
    report->start(DroppedReportMs);
}

ReadingPublishing::~ReadingPublishing()
{
    // The publisher goes before the client it publishes through.
    publisher_.reset();
    client_.reset();
}

bool ReadingPublishing::start(QString* problem)
{
    if (!client_->start(problem))
        return false;
    // The online status is queued right after start, before any connection exists, and goes out
    // once the broker is reached.
    publisher_->publishStatus();
    return true;
}

void ReadingPublishing::finish(int waitMs) { publisher_->finish(waitMs); }

LoggedReadings& ReadingPublishing::readings() { return *publisher_; }

QString ReadingPublishing::stateText() const
{
    if (client_->connected())
        return QStringLiteral("MQTT: connected to %1:%2, publishing on %3/%4/...")
            .arg(options_.host)
            .arg(options_.effectivePort())
            .arg(options_.topicRoot, boxId_);
    return QStringLiteral("MQTT: the broker %1:%2 is away; %3 readings wait in the queue (at most %4)")
        .arg(options_.host)
        .arg(options_.effectivePort())
        .arg(client_->queue().size())
        .arg(options_.queueLimit);
}

QString ReadingPublishing::summary() const
{
    const PublishQueue& q = client_->queue();
    return QStringLiteral("MQTT: %1 messages acknowledged, %2 dropped when the queue was full, %3 not sent")
        .arg(q.acknowledgedCount())
        .arg(q.dropped())
        .arg(q.size());
}
