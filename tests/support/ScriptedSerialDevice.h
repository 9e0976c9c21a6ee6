#pragma once
#include "core/Clock.h"
#include "core/RuntimeErrors.h"
#include "link/SerialDevice.h"
#include "link/Commands.h"
#include <QByteArray>
#include <array>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// The one scripted serial line of the tests, played in clock time.
// - Replies queued per command value; each reply is one or more chunks that
//   arrive a given number of clock milliseconds after the command is written.
// - Or a responder function: every command without a queued reply gets its
//   bytes at once (an endlessly polled box). Per-COM responders make only
//   those COM numbers openable ("No such port" for the others).
// - Bytes can also arrive on their own (stale or stray input).
// - Any operation can be made to fail once; operations on a closed line fail
//   with "Communication Port is Not Open!" like the real device.
// Every command written is recorded with its clock tick and COM number.
class ScriptedSerialDevice : public SerialDevice {
public:
    using Responder = std::function<QByteArray(int command)>;

    struct Chunk {
        qint64 afterMs = 0;
        QByteArray bytes;
    };
    struct Written {
        int command = 0;
        qint64 tick = 0;   // clock tick of the write
        int com = 0;
    };

    explicit ScriptedSerialDevice(const Clock& clock) : clock_(clock) {}

    // The reply to the next write of `command`.
    void reply(int command, const QByteArray& bytes, qint64 afterMs = 0)
    {
        replies_[command].push_back({{afterMs, bytes}});
    }
    void reply(int command, std::vector<Chunk> chunks) { replies_[command].push_back(std::move(chunks)); }
    // Bytes arriving `afterMs` from now, whatever was written.
    void arrive(const QByteArray& bytes, qint64 afterMs = 0) { schedule(clock_.ticks() + afterMs, bytes); }
    // The next call of `operation` ("open", "bytesWaiting", "readAll",
    // "clearInput", "writeCommand", "writeBlock") fails with `description`.
    void failNext(const QString& operation, const QString& description) { failures_[operation] = description; }
    // The line drops: the device closes, keeping `description` as its error.
    void hangUp(const QString& description)
    {
        open_ = false;
        setError(description);
    }

    // Answers every command that has no queued reply (all COM numbers).
    Responder responder;
    // Answers per COM number; when set, only these COM numbers open.
    std::map<int, Responder> ports;

    // Called after each command write (for example to post an event that
    // runs during the wait).
    std::function<void(int command)> onCommand;

    std::vector<Written> written;
    std::vector<QByteArray> blocks;
    int clears = 0;

    bool open(int comNumber) override
    {
        com_ = comNumber;
        if (failing(QStringLiteral("open")))
            return false;
        if (!ports.empty() && !ports.count(comNumber)) {
            setError(QStringLiteral("No such port"));
            return false;
        }
        open_ = true;
        inbox_.clear();
        return true;
    }
    void close() override
    {
        open_ = false;
        inbox_.clear();
    }
    bool isOpen() const override { return open_; }
    int comNumber() const override { return com_; }

    int bytesWaiting() override
    {
        if (!usable(QStringLiteral("bytesWaiting")))
            return 0;
        deliver();
        return static_cast<int>(inbox_.size());
    }
    QByteArray readAll() override
    {
        if (!usable(QStringLiteral("readAll")))
            return QByteArray();
        deliver();
        QByteArray all = inbox_;
        inbox_.clear();
        return all;
    }
    QByteArray peek(int maxBytes) override
    {
        if (!usable(QStringLiteral("peek")))
            return QByteArray();
        deliver();
        return inbox_.left(maxBytes);
    }
    void clearInput() override
    {
        if (!usable(QStringLiteral("clearInput")))
            return;
        deliver();
        inbox_.clear();
        ++clears;
    }
    bool writeCommand(int value) override
    {
        if (!usable(QStringLiteral("writeCommand")))
            return false;
        written.push_back({value, clock_.ticks(), com_});
        auto it = replies_.find(value);
        if (it != replies_.end() && !it->second.empty()) {
            for (const Chunk& c : it->second.front())
                schedule(clock_.ticks() + c.afterMs, c.bytes);
            it->second.erase(it->second.begin());
        } else if (auto port = ports.find(com_); port != ports.end()) {
            inbox_ += port->second(value);
        } else if (responder) {
            inbox_ += responder(value);
        }
        if (onCommand)
            onCommand(value);
        return true;
    }
    bool writeBlock(const uint8_t* data, int length) override
    {
        if (!usable(QStringLiteral("writeBlock")))
            return false;
        blocks.emplace_back(reinterpret_cast<const char*>(data), length);
        return true;
    }
    QString takeError() override
    {
        QString e = error_;
        error_.clear();
        return e;
    }

    int count(int command) const
    {
        int n = 0;
        for (const Written& w : written)
            n += w.command == command;
        return n;
    }
    int lastCommand() const { return written.empty() ? 0 : written.back().command; }

private:
    struct Pending {
        qint64 due;
        QByteArray bytes;
    };

    void schedule(qint64 due, const QByteArray& bytes)
    {
        auto at = std::upper_bound(pending_.begin(), pending_.end(), due,
                                   [](qint64 d, const Pending& p) { return d < p.due; });
        pending_.insert(at, {due, bytes});
    }
    void deliver()
    {
        while (!pending_.empty() && pending_.front().due <= clock_.ticks()) {
            inbox_ += pending_.front().bytes;
            pending_.erase(pending_.begin());
        }
    }
    void setError(const QString& description)
    {
        if (error_.isEmpty())
            error_ = description;
    }
    bool failing(const QString& operation)
    {
        auto it = failures_.find(operation);
        if (it == failures_.end())
            return false;
        setError(it->second);
        failures_.erase(it);
        return true;
    }
    bool usable(const QString& operation)
    {
        if (!open_) {
            setError(RuntimeError::PortNotOpen);
            return false;
        }
        return !failing(operation);
    }

    const Clock& clock_;
    bool open_ = false;
    int com_ = 0;
    QString error_;
    QByteArray inbox_;
    std::vector<Pending> pending_;
    std::map<int, std::vector<std::vector<Chunk>>> replies_;
    std::map<QString, QString> failures_;
};

// Answers of a KXU box for a per-COM responder. firmware: the reply to
// command 2 (10 bytes, or the 4-byte short form); identification: the reply
// to command 1; serials: the reply to command 5 (none by default).
inline ScriptedSerialDevice::Responder kxuResponder(QByteArray firmware,
                                                   QByteArray identification = QByteArray(BoxText::Identification),
                                                   QByteArray serials = QByteArray())
{
    return [firmware, identification, serials](int command) -> QByteArray {
        switch (command) {
        case Cmd::Identify: return identification;
        case Cmd::Firmware: return firmware;
        case Cmd::SerialNumbers: return serials;
        case Cmd::Farewell: return QByteArray(1, 'B');
        case Cmd::PortStatus: return QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        default: return QByteArray();
        }
    };
}

// The 160-byte reply to command 5: per port its serial number and second
// text, 20 characters each, padded with spaces.
inline QByteArray serialNumbersReply(const std::array<const char*, 4>& serials)
{
    QByteArray b;
    for (const char* serial : serials)
        b += QByteArray(serial).leftJustified(20, ' ', true) + QByteArray("PN-1").leftJustified(20, ' ', true);
    return b;
}

// The 10-byte firmware identity: name "V<version>KX", then four box parameters.
inline QByteArray firmwareReply(int version, std::array<char, 4> params = {30, 40, 41, 120})
{
    QByteArray b = QByteArrayLiteral("V") + QByteArray::number(version) + QByteArrayLiteral("KX");
    b.append(params.data(), 4);
    return b;
}
