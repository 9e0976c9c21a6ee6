#pragma once
#include "app/PublishSetting.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Clock;
class DataLogger;
class QSettings;
class ReadingPublishing;
class ShellEvents;
struct LinkState;

// The window's option to publish every logged reading over MQTT, the same
// publishing as 410-log's: started from the settings, changed by the
// Publish to MQTT dialog and kept in the settings.
class WindowPublishing : public QObject {
    Q_OBJECT
public:
    // `devicePath` gives the device of the port chosen now (for the box id
    // when the setting names none).
    WindowPublishing(QSettings& settings, DataLogger& logger, const LinkState& link, const Clock& clock,
                     ShellEvents& events, std::function<QString()> devicePath, QObject* parent = nullptr);
    ~WindowPublishing() override;

    const PublishSetting& setting() const { return setting_; }
    // Takes `setting`: publishing stops and, when it is on, starts again
    // under it; it is kept in the settings. An empty text, or why it cannot
    // publish (nothing is kept or changed then).
    QString apply(const PublishSetting& setting);
    // Starts publishing as the settings say (at the window's start); why
    // not, when it is on and cannot.
    QString startFromSettings();

    bool publishing() const { return publishing_ != nullptr; }
    // For the status bar: the connection and its queue, the last problem;
    // empty while publishing is off.
    QString stateText() const;

signals:
    void stateChanged();

private:
    QString startPublishing(const PublishSetting& setting);
    void stopPublishing();

    QSettings& settings_;
    DataLogger& logger_;
    const LinkState& link_;
    const Clock& clock_;
    ShellEvents& events_;
    std::function<QString()> devicePath_;
    PublishSetting setting_;
    std::unique_ptr<ReadingPublishing> publishing_;
    QString problem_;
};
