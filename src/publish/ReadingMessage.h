#pragma once
#include "logging/LogLineFormat.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>

struct RingBuffer;

// The published form of one logged reading of one port: a JSON object with
// the time (ISO 8601, UTC) and the log line's own stamp, date and time, the
// box, port and sensor, the data type, and each quantity of the log's
// columns with its unit. Every value is the text the log line shows for it
// (same decimals, a point for the decimal separator), so a message and its
// log line hold equal values.
namespace ReadingMessage {

struct Source {
    QString boxId;
    int port = 1;
    QString sensorSerial;
    QDateTime when;   // when the reading was logged
};

// "basic", "all" or "unaveraged".
QString dataType(const LogLineFormat::Layout& layout);
// The unit of a log column ("Conc" -> "%", "FTemp" -> "degC", "IoR" -> "RIU", "PP" -> "pixel").
QString unitOf(const QString& column);
QByteArray json(const RingBuffer& data, int index, const LogLineFormat::Layout& layout, const Source& source);
// "rx410/<box id>/P<port>" and "rx410/<box id>/status".
QString readingTopic(const QString& root, const QString& boxId, int port);
QString statusTopic(const QString& root, const QString& boxId);
// The status message: {"state":"online"|"offline","link":...}.
QByteArray statusJson(bool online, const QString& link, const QDateTime& when);
}
