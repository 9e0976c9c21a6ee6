#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// The far end of a real pseudo-terminal, played on its own thread: the
// program opens path() with QSerialPort, the peer reads what arrives on the
// master side and answers each byte through a responder. It keeps its own
// handle on the terminal side so the line stays up until it hangs up.
class PtyPeer {
public:
    // Returns the bytes to send back for one received byte (empty: none).
    using Responder = std::function<QByteArray(uint8_t byte)>;

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return master_ >= 0; }
    QString path() const { return path_; }

    void setResponder(Responder responder);
    // Sends bytes now, unasked.
    void send(const QByteArray& bytes);
    // Closes the line when `byte` arrives (before answering it).
    void hangUpOn(uint8_t byte);

    // Everything received so far.
    QByteArray received() const;
    // Waits (without running any event loop) until `n` bytes have been received.
    bool waitReceived(int n, int timeoutMs) const;

private:
    void run();
    void writeAll(const QByteArray& bytes);

    std::atomic<int> master_{-1};
    int slave_ = -1;
    QString path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> hangUpByte_{-1};
    mutable std::mutex mutex_;
    Responder responder_;
    QByteArray outgoing_;
    QByteArray received_;
};
