#pragma once
#include "publish/MqttOptions.h"
#include <QString>

class QSettings;

// Publishing to MQTT as the window keeps it in its settings (Options >
// Publish to MQTT...): off unless turned on. The password is never kept
// here: only the path of the file that holds it.
struct PublishSetting {
    bool enabled = false;
    QString broker;     // "HOST" or "HOST:PORT"
    QString caFile;
    QString authFile;
    QString boxId;      // empty: the USB adapter's serial number, else the device's name
    int queueLimit = MqttOptions::DefaultQueueLimit;

    // The broker options; false (and why) when the broker or the box id
    // cannot be used.
    bool toOptions(MqttOptions& options, QString* problem) const;

    static PublishSetting load(const QSettings& settings);
    static void save(QSettings& settings, const PublishSetting& setting);
    bool operator==(const PublishSetting&) const = default;
};
