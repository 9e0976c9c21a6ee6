/*
 * Parses a broker address into host and port, leaving `into` untouched when the text does not fit
 * the form.
 */
#include "publish/MqttOptions.h"
#include <QRegularExpression>

bool MqttOptions::parseBroker(const QString& text, MqttOptions& into)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9][A-Za-z0-9.-]*))(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // No port gives 0, which effectivePort() later turns into 1883 or 8883. "host:0" and
    // "host:70000" are refused, and "[::1]:1883" gives host "::1" without brackets.
    const int port = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!m.captured(3).isEmpty() && (port < 1 || port > 65535))
        return false;
    into.host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    into.port = port;
    return true;
}
