#pragma once
#include <QObject>

struct Services;
enum class OverrideReply;

// The analog-output override: forces every 4-20 mA output and every digital
// output of the box high or low for a loop check, and returns them to normal
// operation. The box holds an override until it is told otherwise (or is
// reset); the program knows of it only from the box's "OK", and shows the
// note while an override it asked for is in force. Closing the link does
// not end an override. Leaving normal operation is confirmed first.
class AnalogOutputOverride : public QObject {
    Q_OBJECT
public:
    explicit AnalogOutputOverride(Services& services, QObject* parent = nullptr);

    void OverrideAOsHigh();
    void OverrideAOsLow();
    void OverrideAOsOff();

    // lblOverrideAOs is shown.
    bool noteShown() const { return noteShown_; }

signals:
    void changed();

private:
    bool confirmed(bool high);
    void force(const QString& handler, OverrideReply (*send)(Services&), bool noteOnOk);

    Services& s_;
    bool noteShown_ = false;
};
