/*
 * Holds the armed faults and applies them. Reply faults are consumed by apply, which changes one
 * outgoing BoxReply. Write faults are taken per port by takeWriteFault, and the caller acts on
 * them. Both pick the first matching fault in list order and count it down, so an earlier fault is
 * used up before a later one with the same match; a count of 0 never expires.
 */
#include "FaultPlan.h"
#include <algorithm>

namespace {
struct KindName {
    FaultKind kind;
    const char* name;
};
// Maps each kind to its control word; both lookups scan this table and compare case-sensitively.
constexpr KindName KindNames[] = {
    {FaultKind::NoReply, "noreply"}, {FaultKind::ShortReply, "short"}, {FaultKind::ExtraByte, "extra"},
    {FaultKind::LateReply, "late"},  {FaultKind::Corrupt, "corrupt"},  {FaultKind::HangUp, "hangup-mid"},
    {FaultKind::WriteHangUp, "write-hangup"}, {FaultKind::WriteShort, "write-short"},
    {FaultKind::WriteAlter, "write-alter"},
};
}

QString FaultPlan::kindName(FaultKind kind)
{
    for (const KindName& k : KindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    // Returns an empty string for a kind not in the table.
    return QString();
}

bool FaultPlan::kindFromName(const QString& name, FaultKind& kind)
{
    for (const KindName& k : KindNames)
        if (name == QLatin1String(k.name)) {
            kind = k.kind;
            return true;
        }
    return false;
}

bool FaultPlan::isWriteFault(FaultKind kind)
{
    return kind == FaultKind::WriteHangUp || kind == FaultKind::WriteShort || kind == FaultKind::WriteAlter;
}

std::optional<Fault> FaultPlan::takeWriteFault(int port)
{
    auto it = std::find_if(faults_.begin(), faults_.end(),
                           [&](const Fault& f) { return isWriteFault(f.kind) && f.port == port; });
    if (it == faults_.end())
        return std::nullopt;
    // The copy is taken before the countdown, so the caller still gets the fault when this was its
    // last use.
    const Fault fault = *it;
    if (it->count > 0 && --it->count == 0)
        faults_.erase(it);
    return fault;
}

BoxReply FaultPlan::apply(BoxReply reply)
{
    auto it = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& f) {
        // A command below 0 matches any reply.
        return !isWriteFault(f.kind) && (f.command < 0 || f.command == reply.command);
    });
    if (it == faults_.end())
        return reply;
    const Fault fault = *it;
    if (it->count > 0 && --it->count == 0)
        faults_.erase(it);

    switch (fault.kind) {
    case FaultKind::NoReply:
        reply.bytes.clear();
        break;
    case FaultKind::ShortReply:
        if (!reply.bytes.isEmpty())
            reply.bytes.chop(1);
        break;
    case FaultKind::ExtraByte:
        reply.bytes.append(static_cast<char>(ExtraByteValue));
        break;
    case FaultKind::LateReply:
        // Adds to any delay the reply already had; a lateMs of 0 or less means DefaultLateMs.
        reply.delayMs += fault.lateMs > 0 ? fault.lateMs : DefaultLateMs;
        break;
    case FaultKind::Corrupt: {
        // Every 16th byte from the first, so even a 1-byte reply changes.
        for (int i = 0; i < reply.bytes.size(); i += 16)
            reply.bytes[i] = static_cast<char>(static_cast<uint8_t>(reply.bytes[i]) ^ CorruptMask);
        break;
    }
    case FaultKind::HangUp:
        // Keeps the first half, rounded down: a 7-byte reply becomes 3 bytes.
        reply.bytes.truncate(reply.bytes.size() / 2);
        reply.hangUpAfter = true;
        break;
    case FaultKind::WriteHangUp:
    case FaultKind::WriteShort:
    case FaultKind::WriteAlter:
        break;   // not reply faults
    }
    return reply;
}

QStringList FaultPlan::describe() const
{
    QStringList lines;
    for (const Fault& f : faults_) {
        QString line = kindName(f.kind);
        if (isWriteFault(f.kind))
            line += QStringLiteral(" P%1").arg(f.port);
        if (f.kind == FaultKind::WriteAlter)
            line += QStringLiteral(" at=%1").arg(f.alterAt);
        if (f.kind == FaultKind::LateReply)
            line += QStringLiteral(" %1").arg(f.lateMs > 0 ? f.lateMs : DefaultLateMs);
        // Each line gives the kind, then the port and position for write faults, the delay for
        // late, the count or "always", and finally any cmd=.
        line += f.count > 0 ? QStringLiteral(" %1").arg(f.count) : QStringLiteral(" always");
        if (f.command >= 0)
            line += QStringLiteral(" cmd=%1").arg(f.command);
        lines << line;
    }
    return lines;
}
