#pragma once
#include "BoxReply.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Faults the box puts into its replies on request: each fault touches the
// next `count` replies (0: every reply until cleared), optionally only the
// replies to one command value. Write faults touch the next `count` memory
// writes to one port instead.
enum class FaultKind {
    NoReply,     // the reply is swallowed
    ShortReply,  // the last byte is missing
    ExtraByte,   // one byte too many
    LateReply,   // the reply leaves `lateMs` later than it should
    Corrupt,     // some bytes are changed, the length is kept
    HangUp,      // half the reply goes out, then the line goes down
    WriteHangUp, // the line goes down in the middle of the block
    WriteShort,  // bytes of the block are lost: it is never complete, never confirmed
    WriteAlter,  // confirmed, but one byte of the stored image differs from the block
};

struct Fault {
    FaultKind kind = FaultKind::NoReply;
    int count = 1;        // replies (writes) still to touch; 0 = until cleared
    int command = -1;     // only replies to this command value; -1 = any
    int lateMs = 0;       // LateReply only
    int port = 0;         // write faults: the port whose writes they touch
    int alterAt = 0;      // WriteAlter: the image byte (1..2048) stored changed
};

class FaultPlan {
public:
    static constexpr int DefaultLateMs = 3500;   // beyond the 3 s time-out of the live data
    static constexpr uint8_t ExtraByteValue = 0x55;
    static constexpr uint8_t CorruptMask = 0xA5;
    // WriteHangUp: the line goes down when this much of the block is in.
    static constexpr int WriteHangUpAfterBytes = 1024;
    // WriteShort: block bytes LostFrom .. LostFrom + LostBytes - 1 never arrive.
    static constexpr int WriteShortLostFrom = 1025;
    static constexpr int WriteShortLostBytes = 16;
    // WriteAlter: by default the top byte of FTCC1's digits, bit 0 flipped.
    static constexpr int DefaultAlterAt = 589;
    static constexpr uint8_t AlterMask = 0x01;

    void add(const Fault& fault) { faults_.push_back(fault); }
    void clear() { faults_.clear(); }
    bool empty() const { return faults_.empty(); }
    const std::vector<Fault>& pending() const { return faults_; }

    // The reply as it goes onto the line: the first pending reply fault that
    // matches the command is applied (and counted down).
    BoxReply apply(BoxReply reply);
    // The write fault for a write to `port` that begins now, if one is armed
    // (counted down).
    std::optional<Fault> takeWriteFault(int port);

    static bool isWriteFault(FaultKind kind);
    static QString kindName(FaultKind kind);
    static bool kindFromName(const QString& name, FaultKind& kind);
    QStringList describe() const;

private:
    std::vector<Fault> faults_;
};
