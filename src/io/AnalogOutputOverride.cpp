#include "io/AnalogOutputOverride.h"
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

// forcing: High or Low (the note shows on "OK"); else Off (the note goes).
Task<> AnalogOutputOverride::OverrideSub(QString handler, Send send, bool forcing, bool high)
{
    try {
        if (forcing && !co_await confirmed(high))
            co_return;
        OverrideReply reply = OverrideReply::NoReply;
        {
            LinkLease lease = co_await s_.linkControl.take();
            if (!lease.held())
                co_return;   // another action holds the link
            reply = co_await (s_.protocol.*send)();
        }
        switch (reply) {
        case OverrideReply::Ok:
            noteShown_ = forcing;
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
