/*
 * Turns the stored publish setting into MqttOptions after checking the broker, box id and queue
 * limit, and reads and writes the setting under Publish/ keys in QSettings. load keeps the
 * struct's defaults for values it cannot use.
 */
#include "app/PublishSetting.h"
#include "core/PlainFile.h"
#include <QRegularExpression>
#include <QSettings>

namespace {
const QString Enabled = QStringLiteral("Publish/Enabled");
const QString Broker = QStringLiteral("Publish/Broker");
const QString CaFile = QStringLiteral("Publish/CaFile");
const QString AuthFile = QStringLiteral("Publish/CredentialsFile");
const QString BoxId = QStringLiteral("Publish/BoxId");
const QString QueueLimit = QStringLiteral("Publish/QueueLimit");
constexpr int MaxQueue = 10000000;
}

bool PublishSetting::toOptions(MqttOptions& options, QString* problem) const
{
    QString why;
    // Only the first failing check sets why. The file paths and queue limit are copied into
    // options whatever the outcome, so callers must go by the return value.
    if (!MqttOptions::parseBroker(broker.trimmed(), options))
        why = QStringLiteral("The broker is a host name or address, with :port when it is not 1883 (8883 with TLS).");
    else if (!boxId.isEmpty() && !QRegularExpression(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$")).match(boxId).hasMatch())
        why = QStringLiteral("The box id takes letters, digits, '-', '_' and '.' only.");
    else if (queueLimit < 1 || queueLimit > MaxQueue)
        why = QStringLiteral("The queue keeps 1 to %1 readings.").arg(MaxQueue);
    options.caFile = caFile.trimmed();
    options.authFile = authFile.trimmed();
    options.queueLimit = queueLimit;
    if (problem)
        *problem = why;
    return why.isEmpty();
}

PublishSetting PublishSetting::load(const QSettings& settings)
{
    PublishSetting s;
    // Publishing is on only for "true" or "1", in any case and with surrounding spaces; anything
    // else, including a missing key, leaves it off.
    const QString on = settings.value(Enabled).toString().trimmed().toLower();
    s.enabled = on == QLatin1String("true") || on == QLatin1String("1");
    s.broker = settings.value(Broker).toString();
    s.caFile = settings.value(CaFile).toString();
    s.authFile = settings.value(AuthFile).toString();
    s.boxId = settings.value(BoxId).toString();
    bool ok = false;
    const int limit = settings.value(QueueLimit).toInt(&ok);
    // A value that is not a number, is 0 or below, or is over MaxQueue keeps DefaultQueueLimit.
    if (ok && limit > 0 && limit <= MaxQueue)
        s.queueLimit = limit;
    return s;
}

void PublishSetting::save(QSettings& settings, const PublishSetting& s)
{
    // Nothing is written through a link put at the settings file's name.
    if (PlainFile::isLink(settings.fileName()))
        return;
    // Every field is written even when publishing is off, so the dialog shows the last entries
    // when it next opens.
    settings.setValue(Enabled, s.enabled);
    settings.setValue(Broker, s.broker);
    settings.setValue(CaFile, s.caFile);
    settings.setValue(AuthFile, s.authFile);
    settings.setValue(BoxId, s.boxId);
    settings.setValue(QueueLimit, s.queueLimit);
}
