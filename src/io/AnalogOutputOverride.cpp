#include "io/AnalogOutputOverride.h"
#include "core/NestedWait.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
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
    if (confirmed(true))
        force(QStringLiteral("OverrideAOsHigh"), [](Services& s) { return nestedWait(s.protocol.outputsHigh()); }, true);
}

void AnalogOutputOverride::OverrideAOsLow()
{
    if (confirmed(false))
        force(QStringLiteral("OverrideAOsLow"), [](Services& s) { return nestedWait(s.protocol.outputsLow()); }, true);
}

void AnalogOutputOverride::OverrideAOsOff()
{
    force(QStringLiteral("OverrideAOsOff"), [](Services& s) { return nestedWait(s.protocol.outputsOff()); }, false);
}

bool AnalogOutputOverride::confirmed(bool high)
{
    if (noteShown_ || !s_.device.isOpen())
        return true;   // already forced (or nothing to force: the exchange says so)
    return nestedWait(s_.dialogs.message(IOText::OverrideQuestionTitle, IOText::overrideQuestion(high, s_.program.CrLf),
                              MsgButtons::OkCancel, MsgIcon::Warning))
        == MsgAnswer::Ok;
}

void AnalogOutputOverride::force(const QString& handler, OverrideReply (*send)(Services&), bool noteOnOk)
{
    try {
        OverrideReply reply;
        {
            LinkLease lease = nestedWait(s_.linkControl.take());
            if (!lease.held())
                return;   // another action holds the link
            reply = send(s_);
        }
        switch (reply) {
        case OverrideReply::Ok:
            noteShown_ = noteOnOk;
            emit changed();
            break;
        case OverrideReply::Other:
            nestedWait(s_.dialogs.message(s_.program.ProgramName, IOText::OverrideFailed, MsgButtons::Ok, MsgIcon::Information));
            break;
        case OverrideReply::NoReply:
            break;   // nothing came: nothing is shown
        }
    } catch (const std::exception& e) {
        s_.errors.report(handler, describeFailure(e));
    }
}
