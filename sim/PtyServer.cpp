/*
 * Runs a single-threaded event loop. Each pass runs the scheduled control lines that are due and
 * brings a downed line back when its time comes. It then reads client bytes into the box, collects
 * the replies the box gives on timeout and writes the due bytes. Finally it blocks in poll on the
 * signal pipe, standard input, the control FIFO and the pseudo-terminal. Signal handlers only
 * write a byte to a pipe, so the loop stops between passes. The poll timeout is cut to the next
 * byte, hang-up, line-up, scheduled line or box deadline.
 */
#include "PtyServer.h"
#include "ControlCommands.h"
#include "KxuBox.h"
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A line without a client is not polled, so its return is found by probing the master at this
// interval.
constexpr int ClientProbeMs = 20;   // how often an absent client is looked for
constexpr int IdleWakeMs = 1000;

int signalPipe[2] = {-1, -1};

// The handler only writes one byte; when the pipe is full the non-blocking write fails at once,
// and a byte already waiting wakes the loop anyway.
void onSignal(int)
{
    const char b = 1;
    const ssize_t n = ::write(signalPipe[1], &b, 1);
    (void)n;
}

void installSignals()
{
    // The pipe is made only once, even if installSignals runs again. Both ends are non-blocking so
    // the handler never stalls, and both are close-on-exec.
    if (signalPipe[0] < 0 && ::pipe(signalPipe) == 0) {
        for (int fd : signalPipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // SIGPIPE is ignored, so a write with no reader fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

void say(const QString& text)
{
    if (text.isEmpty())
        return;
    // Each line of a multi-line message gets its own prefix.
    for (const QString& line : text.split(QLatin1Char('\n')))
        std::fprintf(stderr, "kxu-sim: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// True when a poll of the master reports that no client holds the slave.
bool masterHungUp(int fd)
{
    // A zero timeout makes this an immediate check; POLLHUP on a master means no process holds the
    // slave open.
    struct pollfd p {fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}
}

PtyServer::PtyServer(KxuBox& box, const SimOptions& options) : box_(box), options_(options)
{
    line_.setLinkPath(options_.linkPath);
    // Instant mode uses a byte time of 0, so whole replies arrive the moment they are due;
    // otherwise 9600 baud gives 10000 / 9600, about 1.04 ms a byte.
    schedule_.setByteTimeMs(options_.instant ? 0 : LineSchedule::byteTimeForBaud(options_.baud));
}

PtyServer::~PtyServer()
{
    line_.close();
    if (fifoFd_ >= 0)
        ::close(fifoFd_);
    if (madeFifo_)
        ::unlink(QFile::encodeName(options_.controlFifo).constData());
}

double PtyServer::nowMs() const
{
    using namespace std::chrono;
    // A steady clock, so changes to the wall clock cannot move due times.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool PtyServer::bringLineUp()
{
    QString error;
    if (!line_.open(&error)) {
        say(error);
        return false;
    }
    // A fresh line starts with nothing pending and the client taken as present. Its device path
    // goes to standard output so a client can find it.
    clientAway_ = false;
    schedule_.clear();
    outgoing_.clear();
    std::printf("%s\n", line_.devicePath().toLocal8Bit().constData());
    std::fflush(stdout);
    return true;
}

void PtyServer::hangUp(int lineDownMs)
{
    line_.close();
    schedule_.clear();
    outgoing_.clear();
    box_.lineDropped();
    // A lineUpAtMs_ of -1 keeps the line down until a plug command; a lineDownMs of 500 makes run
    // bring it back about half a second later.
    lineUpAtMs_ = lineDownMs >= 0 ? nowMs() + lineDownMs : -1;
}

// The client closed the device: what was on its way is lost, and so is a
// memory write under way.
void PtyServer::clientGone()
{
    clientAway_ = true;
    schedule_.clear();
    outgoing_.clear();
    // Unlike hangUp, this leaves the master open, so the same device serves a client that reopens
    // it.
    box_.lineDropped();
}

// Replies the box gives as time passes (a memory write that timed out).
void PtyServer::serviceBox()
{
    // The next deadline is asked for again after each poll, so deadlines that fall due one after
    // another are all handled in one pass; their replies are scheduled from the present time.
    const qint64 now = static_cast<qint64>(nowMs());
    for (auto due = box_.nextDeadlineMs(); due && *due <= now; due = box_.nextDeadlineMs())
        for (const BoxReply& r : box_.poll(*due))
            schedule_.push(r, static_cast<double>(now));
}

void PtyServer::readClient()
{
    char buf[4096];
    for (;;) {
        // Reads until the pseudo-terminal is empty: EAGAIN or end of file returns quietly, and EIO
        // means the client closed the slave.
        const ssize_t n = ::read(line_.fd(), buf, sizeof buf);
        if (n > 0) {
            const double now = nowMs();
            for (const BoxReply& r : box_.receive(QByteArray(buf, static_cast<int>(n)), static_cast<qint64>(now)))
                schedule_.push(r, now);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EIO)
            clientGone();
        return;
    }
}

void PtyServer::writeDue()
{
    // With nothing scheduled and nothing held back, the master is not even probed.
    if (schedule_.idle() && outgoing_.isEmpty())
        return;
    // Bytes written while no client holds the device would reach the next
    // one: drop them once the client is seen to be gone.
    if (masterHungUp(line_.fd())) {
        clientGone();
        return;
    }
    const double now = nowMs();
    // The hang-up falls 20 ms after a reply's last byte, so every byte of that reply is already
    // due and is written before the line drops.
    const bool hangUpNow = schedule_.hangUpDue(now);
    outgoing_ += schedule_.takeDue(now);
    while (!outgoing_.isEmpty()) {
        const ssize_t n = ::write(line_.fd(), outgoing_.constData(), static_cast<size_t>(outgoing_.size()));
        if (n > 0) {
            outgoing_.remove(0, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;   // full: the rest goes when the line takes it
    }
    if (hangUpNow) {
        say(QStringLiteral("the line goes down in the middle of an exchange (fault)"));
        hangUp(DefaultLineDownMs);
    }
}

void PtyServer::runControlLine(const QString& line)
{
    // The box is brought up to the present first, so the command sees its timed state as of now.
    box_.advanceTo(static_cast<qint64>(nowMs()));
    const ControlResult r = runControl(box_, line);
    say(r.ok ? r.text : QStringLiteral("error: ") + r.text);
    // A hang-up command has no effect while the link is pulled or the line is already down.
    if (r.hangUpNow && line_.isOpen() && !linkPulled_)
        hangUp(r.lineDownMs);
    // Unplugging while the line is already down only resets when it may return; -1 keeps it down
    // until a plug.
    if (r.linkUnplug) {
        linkPulled_ = true;
        if (line_.isOpen())
            hangUp(r.lineDownMs);
        else
            lineUpAtMs_ = r.lineDownMs >= 0 ? nowMs() + r.lineDownMs : -1;
    }
    if (r.linkPlug) {
        if (line_.isOpen()) {
            say(QStringLiteral("the link is plugged in already"));
        } else {
            // Plugging in cancels any timed return and brings the line up at once; if that fails
            // the loop ends.
            lineUpAtMs_ = -1;
            linkPulled_ = false;
            if (!bringLineUp())
                quit_ = true;
        }
    }
    if (r.quit)
        quit_ = true;
}

void PtyServer::readControl(int fd, QByteArray& pending, bool& open)
{
    char buf[1024];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // End of file or a real read error closes this source, and it is no longer polled; EAGAIN and
    // EINTR just wait for the next poll.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        open = false;
        return;
    }
    if (n < 0)
        return;
    pending.append(buf, static_cast<int>(n));
    int nl;
    // Only complete lines run; from "a\nb" the line "a" runs and "b" waits in pending for the
    // rest.
    while ((nl = pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(pending.left(nl));
        pending.remove(0, nl + 1);
        runControlLine(line);
    }
}

void PtyServer::runDueSchedule()
{
    const auto& schedule = options_.scheduledControls;
    // Every due line runs in the same pass, and quit_ stops the pass between lines.
    while (!quit_ && nextScheduled_ < schedule.size() && startMs_ + schedule[nextScheduled_].atMs <= nowMs())
        runControlLine(schedule[nextScheduled_++].line);
}

int PtyServer::pollTimeoutMs() const
{
    const double now = nowMs();
    // The wait starts at one second and shrinks to the nearest event. Bytes held in outgoing_
    // leave the schedule out because POLLOUT wakes the loop instead. While the client is away, or
    // the line is down, the schedule is not consulted.
    double wait = IdleWakeMs;
    if (nextScheduled_ < options_.scheduledControls.size())
        wait = std::min(wait, startMs_ + options_.scheduledControls[nextScheduled_].atMs - now);
    if (lineUpAtMs_ >= 0)
        wait = std::min(wait, lineUpAtMs_ - now);
    else if (clientAway_)
        wait = std::min<double>(wait, ClientProbeMs);
    else if (outgoing_.isEmpty())
        wait = std::min(wait, schedule_.nextEventMs() - now);
    if (const auto due = box_.nextDeadlineMs())
        wait = std::min(wait, static_cast<double>(*due) - now);
    // Rounded up so the loop does not wake just short of an event, and past events give 0: a wait
    // of 3.2 ms becomes 4.
    return std::max(0, static_cast<int>(std::ceil(wait)));
}

int PtyServer::run()
{
    installSignals();
    // A missing FIFO is made here and unlinked by the destructor; a path that exists must already
    // be a FIFO.
    if (!options_.controlFifo.isEmpty()) {
        const QByteArray path = QFile::encodeName(options_.controlFifo);
        struct stat st;
        if (::stat(path.constData(), &st) != 0) {
            if (::mkfifo(path.constData(), 0600) != 0) {
                say(QStringLiteral("cannot make the control FIFO %1").arg(options_.controlFifo));
                return 1;
            }
            madeFifo_ = true;
        } else if (!S_ISFIFO(st.st_mode)) {
            say(QStringLiteral("%1 exists and is not a FIFO").arg(options_.controlFifo));
            return 1;
        }
        // Opened for writing too, so that a writer going away is no end of file.
        fifoFd_ = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fifoFd_ < 0) {
            say(QStringLiteral("cannot open the control FIFO %1").arg(options_.controlFifo));
            return 1;
        }
    }
    if (!bringLineUp())
        return 1;
    // Scheduled times count from here, once the line is first up.
    startMs_ = nowMs();
    // A stable sort, so control lines given for the same time run in command-line order.
    std::stable_sort(options_.scheduledControls.begin(), options_.scheduledControls.end(),
                     [](const ScheduledControl& a, const ScheduledControl& b) { return a.atMs < b.atMs; });

    bool fifoOpen = fifoFd_ >= 0;
    while (!quit_) {
        runDueSchedule();
        if (quit_)
            break;
        if (lineUpAtMs_ >= 0 && nowMs() >= lineUpAtMs_) {
            lineUpAtMs_ = -1;
            linkPulled_ = false;
            if (!bringLineUp())
                return 1;
        }
        // A client that reopens the slave clears the hang-up seen on the master, which is how its
        // return is noticed.
        if (line_.isOpen() && clientAway_ && !masterHungUp(line_.fd()))
            clientAway_ = false;
        if (line_.isOpen() && !clientAway_) {
            // Bytes already there count before a write times out.
            readClient();
            // Each step can find the client gone and clear everything, so the later steps are
            // skipped then.
            if (!clientAway_)
                serviceBox();
            if (!clientAway_)
                writeDue();
        }

        struct pollfd fds[4];
        int n = 0;
        // The signal pipe is always entry 0; each other source gets an index only while it is
        // polled, and -1 otherwise.
        fds[n++] = {signalPipe[0], POLLIN, 0};
        const int stdinIdx = stdinOpen_ ? n : -1;
        if (stdinOpen_)
            fds[n++] = {STDIN_FILENO, POLLIN, 0};
        const int fifoIdx = fifoOpen ? n : -1;
        if (fifoOpen)
            fds[n++] = {fifoFd_, POLLIN, 0};
        const int lineIdx = line_.isOpen() && !clientAway_ ? n : -1;
        if (lineIdx >= 0)
            fds[n++] = {line_.fd(), static_cast<short>(POLLIN | (outgoing_.isEmpty() ? 0 : POLLOUT)), 0};

        const int ready = ::poll(fds, static_cast<nfds_t>(n), pollTimeoutMs());
        if (ready < 0 && errno != EINTR) {
            say(QStringLiteral("poll failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            return 1;
        }
        // A timeout or an interrupted poll starts the next pass, which does the timed work.
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            break;   // SIGTERM or SIGINT
        // Hang-up and error on standard input are read as well, so its end is noticed and it stops
        // being polled.
        if (stdinIdx >= 0 && fds[stdinIdx].revents & (POLLIN | POLLHUP | POLLERR))
            readControl(STDIN_FILENO, stdinPending_, stdinOpen_);
        if (fifoIdx >= 0 && fds[fifoIdx].revents & POLLIN)
            readControl(fifoFd_, fifoPending_, fifoOpen);
        // line_.isOpen is checked again because a control line handled above may have hung the
        // line up.
        if (lineIdx >= 0 && line_.isOpen()) {
            const short ev = fds[lineIdx].revents;
            if (ev & POLLIN)
                readClient();
            if (ev & (POLLHUP | POLLERR))
                clientGone();
        }
    }
    return 0;
}
