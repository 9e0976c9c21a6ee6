#pragma once
#include "core/Clock.h"
#include "core/RuntimeErrors.h"
#include "link/SerialDevice.h"
#include <QByteArray>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// A serial line played from a script in clock time, for byte-exact tests.
// Replies are queued per command value; each reply is one or more chunks
// that arrive a given number of clock milliseconds after the command is
// written. Bytes can also arrive on their own (stale or stray input). Any
// operation can be made to fail once; operations on a closed line fail with
// "Communication Port is Not Open!" like the real device.
class ScriptedSerialDevice : public SerialDevice {
public:
    struct Chunk {
        qint64 afterMs = 0;
        QByteArray bytes;
    };
    struct Written {
        int command = 0;
        qint64 tick = 0;   // clock tick of the write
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

    // Called after each command write (for example to post an event that
    // runs during the wait).
    std::function<void(int command)> onCommand;

    std::vector<Written> written;
    std::vector<QByteArray> blocks;
    int clears = 0;

    bool open(int comNumber) override
    {
        if (failing(QStringLiteral("open")))
            return false;
        open_ = true;
        com_ = comNumber;
        return true;
    }
    void close() override { open_ = false; }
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
        written.push_back({value, clock_.ticks()});
        auto it = replies_.find(value);
        if (it != replies_.end() && !it->second.empty()) {
            for (const Chunk& c : it->second.front())
                schedule(clock_.ticks() + c.afterMs, c.bytes);
            it->second.erase(it->second.begin());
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
