#pragma once
#include <QString>

// Where and how readings are published: the broker, TLS, the credentials
// file and how many messages wait while the broker is away.
struct MqttOptions {
    static constexpr int PlainPort = 1883;
    static constexpr int TlsPort = 8883;
    static constexpr int DefaultQueueLimit = 10000;

    QString host;
    int port = 0;                 // 0: PlainPort, or TlsPort with a CA file
    QString caFile;               // not empty: TLS, trusting these authorities
    QString authFile;             // not empty: user name and password, one per line
    QString topicRoot = QStringLiteral("rx410");
    int queueLimit = DefaultQueueLimit;

    int effectivePort() const { return port ? port : (caFile.isEmpty() ? PlainPort : TlsPort); }
    // "HOST" or "HOST:PORT" (an IPv6 address in brackets: "[::1]:1883").
    static bool parseBroker(const QString& text, MqttOptions& into);
};
