#pragma once
#include "core/Task.h"
#include <QObject>
#include <QString>

struct Services;
class BoxProtocol;
enum class OverrideReply;

// The analog-output override: forces every 4-20 mA output and every digital
// output of the box high or low for a loop check, and returns them to normal
// operation. The box holds an override until it is told otherwise (or is
// reset); the program knows of it only from the box's "OK", and shows the
// note while an override it asked for is in force. Closing the link does
// not end an override. Leaving normal operation is confirmed first, without
// the link held: polling goes on while the question is open.
class AnalogOutputOverride : public QObject {
    Q_OBJECT
public:
    explicit AnalogOutputOverride(Services& services, QObject* parent = nullptr);

    // The three buttons: each starts its procedure.
    void OverrideAOsHigh();
    void OverrideAOsLow();
    void OverrideAOsOff();

    // lblOverrideAOs is shown.
    bool noteShown() const { return noteShown_; }

signals:
    void changed();

private:
    using Send = Task<OverrideReply> (BoxProtocol::*)();
    // The question (for High and Low), the command under the link, and what
    // the box's answer shows.
    Task<> OverrideSub(QString handler, Send send, bool forcing, bool high);
    Task<bool> confirmed(bool high);

    Services& s_;
    bool noteShown_ = false;
};
