/*
 * Builds a reading's JSON text by hand, field by field, so each value keeps the exact characters
 * the log line prints rather than whatever a double would turn into. The status message has no
 * such need and goes through QJsonDocument. number() and quoted() are the two helpers every value
 * of the reading passes through. The topic helpers join root, box id and suffix with slashes.
 */
#include "publish/ReadingMessage.h"
#include "live/LiveState.h"
#include "plot/PrettyFormat.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ReadingMessage {

namespace {
// A number as JSON takes it (-?digits[.digits]), or null: a value the
// sensor could not give ("nan", "inf").
QByteArray number(const QString& text)
{
    const QByteArray a = text.toLatin1();
    // Accepts only -?digits(.digits)?: "12.50" and "-0.3" pass, while "012", "1.", "+1", "1e3",
    // "-" and "nan" all become null.
    int i = a.startsWith('-') ? 1 : 0;
    const int firstDigit = i;
    while (i < a.size() && a[i] >= '0' && a[i] <= '9')
        ++i;
    // A leading zero is refused only when more digits follow, so "0" and "0.5" pass. When no digit
    // was seen, the short-circuit keeps a[firstDigit] from being read.
    bool ok = i > firstDigit && !(a[firstDigit] == '0' && i - firstDigit > 1);
    if (ok && i < a.size() && a[i] == '.') {
        const int fraction = ++i;
        while (i < a.size() && a[i] >= '0' && a[i] <= '9')
            ++i;
        ok = i > fraction;
    }
    return ok && i == a.size() ? a : QByteArrayLiteral("null");
}

// A JSON string: quotes, backslashes and control characters escaped.
QByteArray quoted(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    // UTF-8 bytes of 0x80 and above are copied unchanged. As char they may be negative, hence the
    // unsigned cast in the control-character test.
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[(c >> 4) & 0xf];
            out += "0123456789abcdef"[c & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

QString isoUtc(const QDateTime& when) { return when.toUTC().toString(Qt::ISODateWithMs); }
}

QString dataType(const LogLineFormat::Layout& layout)
{
    if (layout.unaveraged)
        return QStringLiteral("unaveraged");
    // dataMode 0 is basic, and any other value reads as all.
    return layout.dataMode == 0 ? QStringLiteral("basic") : QStringLiteral("all");
}

QString unitOf(const QString& column)
{
    if (column == QLatin1String("Conc"))
        return QStringLiteral("%");
    // Any column ending in "Temp" counts as a temperature, not only "FTemp".
    if (column.endsWith(QLatin1String("Temp")))
        return QStringLiteral("degC");
    if (column.startsWith(QLatin1String("IoR")))
        return QStringLiteral("RIU");
    if (column == QLatin1String("PP"))
        return QStringLiteral("pixel");
    return QString();
}

QByteArray json(const RingBuffer& data, int index, const LogLineFormat::Layout& layout, const Source& source)
{
    LogLineFormat::Field fields[6];
    // portFields fills at most six fields. The loop below stops at the smaller of this count and
    // the number of column names, so extra fields or extra names are left out.
    const int count = LogLineFormat::portFields(data, index, layout, source.port, fields);
    int names = 0;
    const char* const* columns = LogLineFormat::columnNames(layout.dataMode, &names);
    const size_t k = static_cast<size_t>(index);

    QByteArray m;
    m.reserve(512);
    m += "{\"time\":" + quoted(isoUtc(source.when));
    // The stamp is the Time entry divided by 1000 and formatted with three decimals. number()
    // turns any text that is not a plain decimal into null.
    m += ",\"stamp\":" + number(PrettyFormatC(static_cast<double>(data.Time.at(k)) / 1000.0, 3, 0));
    m += ",\"logDate\":" + quoted(data.DateStr.at(k));
    m += ",\"logTime\":" + quoted(data.TimeStr.at(k));
    m += ",\"box\":" + quoted(source.boxId);
    m += ",\"port\":" + QByteArray::number(source.port);
    m += ",\"sensor\":" + quoted(source.sensorSerial.trimmed());
    m += ",\"data\":" + quoted(dataType(layout));
    m += ",\"values\":{";
    for (int c = 0; c < count && c < names; ++c) {
        const QString column = QString::fromLatin1(columns[c]);
        if (c > 0)
            m += ',';
        // Each column becomes {"value":...,"unit":...}. A column unitOf() does not know gets the
        // unit "".
        m += quoted(column) + ":{\"value\":" + number(PrettyFormatC(fields[c].value, fields[c].digits, 0))
            + ",\"unit\":" + quoted(unitOf(column)) + '}';
    }
    m += "}}";
    return m;
}

QString readingTopic(const QString& root, const QString& boxId, int port)
{
    // For example, root "rx410", box "AB12" and port 2 give "rx410/AB12/P2".
    return root + QLatin1Char('/') + boxId + QStringLiteral("/P") + QString::number(port);
}

QString statusTopic(const QString& root, const QString& boxId)
{
    return root + QLatin1Char('/') + boxId + QStringLiteral("/status");
}

QByteArray statusJson(bool online, const QString& link, const QDateTime& when)
{
    QJsonObject o;
    o.insert(QStringLiteral("state"), online ? QStringLiteral("online") : QStringLiteral("offline"));
    o.insert(QStringLiteral("link"), link);
    // An invalid time, as in the will payload, leaves "time" out of the object.
    if (when.isValid())
        o.insert(QStringLiteral("time"), isoUtc(when));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}
