/*
 * Carries out the three override buttons and the offer to return the outputs, each as a coroutine
 * run as a named procedure. A forcing command asks first without holding the link, then takes the
 * link once; a return waits for the link, looking every QueuedLookMs. Only an "OK" from the box
 * changes noteShown_ and uncertain_ and emits changed(). lineLost marks the note uncertain without
 * clearing it, so forced() stays true and offerReturn still offers the return.
 */
#include "io/AnalogOutputOverride.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "io/IOTexts.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/SerialDevice.h"
#include "link/Services.h"

AnalogOutputOverride::AnalogOutputOverride(Services& services, QObject* parent) : QObject(parent), s_(services) {}

void AnalogOutputOverride::OverrideAOsHigh()
{
    const QString handler = QStringLiteral("OverrideAOsHigh");
    // The handler name is also the name under which OverrideSub reports an exception.
    s_.procedures.start(handler, OverrideSub(handler, &BoxProtocol::outputsHigh, true, true));
}

void AnalogOutputOverride::OverrideAOsLow()
{
    const QString handler = QStringLiteral("OverrideAOsLow");
    s_.procedures.start(handler, OverrideSub(handler, &BoxProtocol::outputsLow, true, false));
}

void AnalogOutputOverride::OverrideAOsOff()
{
    const QString handler = QStringLiteral("OverrideAOsOff");
    s_.procedures.start(handler, OverrideSub(handler, &BoxProtocol::outputsOff, false, false));
}

Task<bool> AnalogOutputOverride::confirmed(bool high)
{
    if (noteShown_ || !s_.device.isOpen())
        co_return true;   // already forced (or nothing to force: the exchange says so)
    co_return co_await s_.dialogs.message(IOText::OverrideQuestionTitle, IOText::overrideQuestion(high, s_.program.CrLf),
                                          MsgButtons::OkCancel, MsgIcon::Warning, MsgDefault::Safe)
        == MsgAnswer::Ok;
}

QString AnalogOutputOverride::noteText() const
{
    return uncertain_ ? IOText::OverrideNoteUncertain : IOText::OverrideNote;
}

Task<LinkLease> AnalogOutputOverride::linkWhenFree()
{
    LinkLease lease = co_await s_.linkControl.take();
    // Looks again every QueuedLookMs (50 ms) while another action holds the link; once the device
    // closes, the loop ends and the lease comes back not held.
    while (!lease.held() && s_.device.isOpen()) {
        co_await s_.clock.after(QueuedLookMs);
        lease = co_await s_.linkControl.take();
    }
    co_return lease;
}

// forcing: High or Low (the note shows on "OK"); else Off (the note goes).
Task<> AnalogOutputOverride::OverrideSub(QString handler, Send send, bool forcing, bool high)
{
    try {
        if (forcing && !co_await confirmed(high))
            co_return;
        OverrideReply reply = OverrideReply::NoReply;
        {
            // The return waits for an action that holds the link; forcing
            // does not go behind the user's back later.
            LinkLease lease;
            if (forcing)
                lease = co_await s_.linkControl.take();
            else
                lease = co_await linkWhenFree();
            // For Off a held lease is not enough: the first take inside linkWhenFree can succeed
            // with the device already closed.
            if (!lease.held() || (!forcing && !s_.device.isOpen())) {
                if (!forcing)
                    co_await s_.dialogs.message(s_.program.ProgramName, IOText::ReturnNotSent, MsgButtons::Ok,
                                                MsgIcon::Warning);
                co_return;   // another action holds the link, or the link went
            }
            // The lease ends with this block, so the link is free again before any message below
            // waits for its OK.
            reply = co_await (s_.protocol.*send)();
        }
        switch (reply) {
        case OverrideReply::Ok:
            // True after High or Low, false after Off; any OK also clears the uncertain wording
            // left by a lost line.
            noteShown_ = forcing;
            uncertain_ = false;
            emit changed();
            break;
        case OverrideReply::Other:
            co_await s_.dialogs.message(s_.program.ProgramName, IOText::OverrideFailed, MsgButtons::Ok,
                                        MsgIcon::Information);
            break;
        case OverrideReply::NoReply:
            break;   // nothing came: nothing is shown
        }
    } catch (const std::exception& e) {
        s_.errors.report(handler, describeFailure(e));
    }
}

Task<> AnalogOutputOverride::offerReturn()
{
    try {
        // Nothing to offer unless an override is in force and the line is open.
        if (!forced() || !s_.device.isOpen())
            co_return;
        if (co_await s_.dialogs.message(IOText::ReturnTitle, IOText::returnQuestion(s_.program.CrLf),
                                        MsgButtons::YesNo, MsgIcon::Warning)
            != MsgAnswer::Yes)
            co_return;
        OverrideReply reply = OverrideReply::NoReply;
        {
            LinkLease lease = co_await linkWhenFree();
            if (lease.held() && s_.device.isOpen())
                reply = co_await s_.protocol.outputsOff();
        }
        if (reply == OverrideReply::Ok) {
            noteShown_ = false;
            uncertain_ = false;
            emit changed();
            co_return;
        }
        // With the device still open the command went but got no OK; with it closed it was never
        // sent.
        co_await s_.dialogs.message(s_.program.ProgramName,
                                    s_.device.isOpen() ? IOText::ReturnNotConfirmed : IOText::ReturnNotSent,
                                    MsgButtons::Ok, MsgIcon::Warning);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("OverrideAOsOff"), describeFailure(e));
    }
}

void AnalogOutputOverride::lineLost()
{
    try {
        if (!noteShown_)
            return;
        // noteShown_ stays true, so forced() keeps answering yes and the return is still offered,
        // while noteText switches to the uncertain wording.
        uncertain_ = true;
        emit changed();
        // Told, not asked: nothing waits for the OK.
        s_.procedures.start(QStringLiteral("OverrideAOsOff"),
                            s_.dialogs.message(s_.program.ProgramName, IOText::lostWhileForced(s_.program.CrLf),
                                               MsgButtons::Ok, MsgIcon::Warning));
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LineLost"), describeFailure(e));
    }
}
