/*
 * Owns at most one ReadingPublishing at a time, with the setting loaded from QSettings at
 * construction. startFromSettings and apply start a publisher and hook the logger to its readings;
 * the publisher's signals update problem_ and re-emit stateChanged. stopPublishing unhooks the
 * logger before the publisher is destroyed.
 */
#include "app/WindowPublishing.h"
#include "logging/DataLogger.h"
#include "publish/ReadingPublishing.h"
#include <QSettings>

WindowPublishing::WindowPublishing(QSettings& settings, DataLogger& logger, const LinkState& link, const Clock& clock,
                                   ShellEvents& events, std::function<QString()> devicePath, QObject* parent)
    : QObject(parent),
      settings_(settings),
      logger_(logger),
      link_(link),
      clock_(clock),
      events_(events),
      devicePath_(std::move(devicePath)),
      setting_(PublishSetting::load(settings))
{
}

// Stopping here unhooks the logger, so it keeps no pointer to the readings of a destroyed
// publisher.
WindowPublishing::~WindowPublishing() { stopPublishing(); }

QString WindowPublishing::startFromSettings() { return setting_.enabled ? startPublishing(setting_) : QString(); }

QString WindowPublishing::apply(const PublishSetting& setting)
{
    MqttOptions options;
    QString problem;
    // A setting that fails validation returns before the running publisher is stopped, so that
    // publisher keeps going.
    if (setting.enabled && !setting.toOptions(options, &problem))
        return problem;
    // Past this point, a failed start leaves publishing stopped, while setting_ and the stored
    // settings stay as they were.
    stopPublishing();
    if (setting.enabled) {
        problem = startPublishing(setting);
        if (!problem.isEmpty())
            return problem;
    }
    setting_ = setting;
    PublishSetting::save(settings_, setting_);
    emit stateChanged();
    return QString();
}

QString WindowPublishing::startPublishing(const PublishSetting& setting)
{
    MqttOptions options;
    QString problem;
    if (!setting.toOptions(options, &problem))
        return problem;
    // With no box id in the setting, the id comes from the device path when a getter was given; if
    // that is empty too, "box" is used.
    const QString boxId =
        setting.boxId.isEmpty() ? ReadingPublishing::boxIdForDevice(devicePath_ ? devicePath_() : QString()) : setting.boxId;
    auto publishing = std::make_unique<ReadingPublishing>(options, boxId.isEmpty() ? QStringLiteral("box") : boxId,
                                                          link_, clock_, events_);
    if (!publishing->start(&problem))
        return problem;
    problem_.clear();
    // A state change clears an earlier problem, and a problem text replaces the publisher's own
    // text in stateText until the next change.
    connect(publishing.get(), &ReadingPublishing::stateChanged, this, [this] {
        problem_.clear();
        emit stateChanged();
    });
    connect(publishing.get(), &ReadingPublishing::problem, this, [this](const QString& text) {
        problem_ = text;
        emit stateChanged();
    });
    publishing_ = std::move(publishing);
    // The logger is hooked only after the publisher is stored in publishing_, so it points at the
    // readings of the live publisher.
    logger_.setLoggedReadings(&publishing_->readings());
    emit stateChanged();
    return QString();
}

void WindowPublishing::stopPublishing()
{
    if (!publishing_)
        return;
    // The logger is unhooked before reset, so it never holds the readings of a destroyed
    // publisher.
    logger_.setLoggedReadings(nullptr);
    publishing_.reset();
    problem_.clear();
    emit stateChanged();
}

QString WindowPublishing::stateText() const
{
    if (!publishing_)
        return QString();
    return problem_.isEmpty() ? publishing_->stateText() : problem_;
}
