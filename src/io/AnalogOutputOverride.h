#pragma once
#include "core/ForcedOutputs.h"
#include "core/Task.h"
#include <QObject>
#include <QString>

struct Services;
class BoxProtocol;
class LinkLease;
enum class OverrideReply;

// The analog-output override: forces every 4-20 mA output and every digital
// output of the box high or low for a loop check, and returns them to normal
// operation. The box holds an override until it is told otherwise (or is
// reset); the program knows of it only from the box's "OK", and shows the
// note while an override it asked for is in force. Closing the link does
// not end an override by itself: Close and Exit ask whether to return the
// outputs first (ForcedOutputs), and a lost line says they may still be
// forced. Leaving normal operation is confirmed first, without the link
// held: polling goes on while the question is open. The return pressed
// while another action holds the link goes as soon as that action ends (or
// says it was not sent when the link goes first).
class AnalogOutputOverride : public QObject, public ForcedOutputs {
    Q_OBJECT
public:
    static constexpr int QueuedLookMs = 50;   // how often a queued return looks for the link

    explicit AnalogOutputOverride(Services& services, QObject* parent = nullptr);

    // The three buttons: each starts its procedure.
    void OverrideAOsHigh();
    void OverrideAOsLow();
    void OverrideAOsOff();

    // lblOverrideAOs is shown.
    bool noteShown() const { return noteShown_; }
    // What it says: in force, or maybe still in force after a lost line.
    QString noteText() const;

    // ForcedOutputs
    bool forced() const override { return noteShown_; }
    Task<> offerReturn() override;

    // The line to the box was lost: while forced, the note and a message say
    // the outputs may still be forced.
    void lineLost();

signals:
    void changed();

private:
    using Send = Task<OverrideReply> (BoxProtocol::*)();
    // The question (for High and Low), the command under the link, and what
    // the box's answer shows.
    Task<> OverrideSub(QString handler, Send send, bool forcing, bool high);
    Task<bool> confirmed(bool high);
    // The link as soon as no other action holds it; not held when the port
    // closed first.
    Task<LinkLease> linkWhenFree();

    Services& s_;
    bool noteShown_ = false;
    bool uncertain_ = false;   // the line was lost while forced
};
