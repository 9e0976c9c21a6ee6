#pragma once
#include "BoxReply.h"
#include <QString>
#include <QStringList>
#include <vector>

// Faults the box puts into its replies on request: each fault touches the
// next `count` replies (0: every reply until cleared), optionally only the
// replies to one command value.
enum class FaultKind {
    NoReply,     // the reply is swallowed
    ShortReply,  // the last byte is missing
    ExtraByte,   // one byte too many
    LateReply,   // the reply leaves `lateMs` later than it should
    Corrupt,     // some bytes are changed, the length is kept
    HangUp,      // half the reply goes out, then the line goes down
};

struct Fault {
    FaultKind kind = FaultKind::NoReply;
    int count = 1;        // replies still to touch; 0 = until cleared
    int command = -1;     // only replies to this command value; -1 = any
    int lateMs = 0;       // LateReply only
};

class FaultPlan {
public:
    static constexpr int DefaultLateMs = 3500;   // beyond the 3 s time-out of the live data
    static constexpr uint8_t ExtraByteValue = 0x55;
    static constexpr uint8_t CorruptMask = 0xA5;

    void add(const Fault& fault) { faults_.push_back(fault); }
    void clear() { faults_.clear(); }
    bool empty() const { return faults_.empty(); }
    const std::vector<Fault>& pending() const { return faults_; }

    // The reply as it goes onto the line: the first pending fault that
    // matches the command is applied (and counted down).
    BoxReply apply(BoxReply reply);

    static QString kindName(FaultKind kind);
    static bool kindFromName(const QString& name, FaultKind& kind);
    QStringList describe() const;

private:
    std::vector<Fault> faults_;
};
