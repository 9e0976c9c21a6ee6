/*
 * Plays the far end of a pseudo-terminal for tests. The constructor opens a pair in raw mode,
 * makes the master side non-blocking and starts a thread in run(), which flushes bytes queued by
 * send(), then polls the master for input. Each byte read is stored in received_ and passed to the
 * responder, whose answer is written back, unless it matches the hang-up byte, which closes the
 * master and ends the thread. mutex_ guards the responder, the queue and the received bytes shared
 * with the test thread.
 */
#include "PtyPeer.h"
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[256] = {};
    int master = -1;
    // On failure master_ stays -1, so ok() is false and no thread starts.
    if (::openpty(&master, &slave_, name, nullptr, nullptr) != 0)
        return;
    master_ = master;
    // Raw mode on the terminal side so bytes pass without echo, line editing or translation.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = QString::fromLocal8Bit(name);
    thread_ = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer()
{
    // run checks stop_ between polls of at most 2 ms, so the join returns soon after.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyPeer::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

void PtyPeer::send(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    outgoing_ += bytes;
}

void PtyPeer::hangUpOn(uint8_t byte) { hangUpByte_ = byte; }

QByteArray PtyPeer::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool PtyPeer::waitReceived(int n, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (received().size() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return received().size() >= n;
}

// Resumes partial writes where they stopped, waits up to 5 ms for room when a write takes nothing,
// and gives up after 2 s.
void PtyPeer::writeAll(const QByteArray& bytes)
{
    qsizetype done = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done < bytes.size() && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{master_.load(), POLLOUT, 0};
        ::poll(&p, 1, 5);
    }
}

void PtyPeer::run()
{
    char buf[4096];
    while (!stop_) {
        QByteArray out;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Takes the queue and leaves it empty under the lock, so the write happens without
            // holding it.
            out.swap(outgoing_);
        }
        if (!out.isEmpty())
            writeAll(out);

        pollfd p{master_.load(), POLLIN, 0};
        // The 2 ms poll bounds how long stop_ and queued sends go unnoticed.
        if (::poll(&p, 1, 2) <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            const auto byte = static_cast<uint8_t>(buf[i]);
            Responder responder;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(static_cast<char>(byte));
                // Copied under the lock so the responder runs outside it.
                responder = responder_;
            }
            // hangUpByte_ starts at -1, which no byte matches; bytes after the hang-up byte in the
            // same read are neither stored nor answered.
            if (hangUpByte_ == byte) {
                ::close(master_);
                master_ = -1;
                return;
            }
            if (responder)
                writeAll(responder(byte));
        }
    }
}
