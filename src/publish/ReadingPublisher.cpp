/*
 * Turns link events and logged readings into messages for MqttClient. Each link event sets a state
 * word, and a change republishes the retained status. Each logged reading becomes one retained
 * message per active port that has a sensor, all stamped with one clock reading. finish() hands
 * the client the offline status as its last message.
 */
#include "publish/ReadingPublisher.h"
#include "core/Clock.h"
#include "core/ShellEvents.h"
#include "link/LinkState.h"
#include "publish/MqttClient.h"
#include "publish/ReadingMessage.h"

ReadingPublisher::ReadingPublisher(MqttClient& client, const LinkState& link, const Clock& clock, ShellEvents& events,
                                   QString root, QString boxId, QObject* parent)
    : QObject(parent), client_(client), link_(link), clock_(clock), root_(std::move(root)), boxId_(std::move(boxId))
{
    // Opened and resumed both map to "talking", so a resume that follows an open publishes nothing
    // new, thanks to setLinkState's equality check.
    connect(&events, &ShellEvents::linkOpened, this, [this] { setLinkState(QStringLiteral("talking")); });
    connect(&events, &ShellEvents::linkResumed, this, [this] { setLinkState(QStringLiteral("talking")); });
    connect(&events, &ShellEvents::lineLost, this, [this] { setLinkState(QStringLiteral("lost")); });
    connect(&events, &ShellEvents::linkClosed, this, [this] { setLinkState(QStringLiteral("closed")); });
    // Said again on every connection: a broker that restarted without
    // keeping retained messages learns it too.
    connect(&client_, &MqttClient::connectedChanged, this, [this](bool up) {
        if (up)
            publishStatus();
    });
}

QByteArray ReadingPublisher::offlinePayload() { return ReadingMessage::statusJson(false, QStringLiteral("unknown"), {}); }

void ReadingPublisher::setLinkState(const QString& state)
{
    // The status goes out again only when the state changes or the client reconnects, not on
    // repeated events.
    if (state == linkState_)
        return;
    linkState_ = state;
    publishStatus();
}

void ReadingPublisher::publishStatus()
{
    client_.publish(ReadingMessage::statusTopic(root_, boxId_),
                    ReadingMessage::statusJson(true, linkState_, clock_.now()), true);
}

void ReadingPublisher::readingLogged(const RingBuffer& data, int index, const LogLineFormat::Layout& layout)
{
    const QDateTime now = clock_.now();
    for (int p = 1; p <= 4; ++p) {
        // A port without a sensor (no serial number) has no reading to give.
        const QString serial = link_.PortIdent[size_t(p)][0].trimmed();
        if (layout.portActive[size_t(p)] == 0 || serial.isEmpty())
            continue;
        const ReadingMessage::Source source{boxId_, p, serial, now};
        client_.publish(ReadingMessage::readingTopic(root_, boxId_, p),
                        ReadingMessage::json(data, index, layout, source), true);
        // Counts messages handed to the client, not ones the broker acknowledged or the queue
        // later dropped.
        ++published_;
    }
}

void ReadingPublisher::finish(int waitMs)
{
    // Link "stopped" differs from the will's "unknown", so a subscriber can tell a planned stop
    // from a vanished program.
    client_.finish(ReadingMessage::statusTopic(root_, boxId_),
                   ReadingMessage::statusJson(false, QStringLiteral("stopped"), clock_.now()), waitMs);
}
