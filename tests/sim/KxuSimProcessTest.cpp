// The real kxu-sim executable on a pseudo-terminal, talked to with plain
// POSIX reads and writes as any serial client would.
#include "link/Commands.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A client of the simulated serial device.
class PtyClient {
public:
    // Runs the built kxu-sim program (KXU_SIM_PATH) under QProcess and talks to it through the
    // symlink named by --link. PtyClient does this over a raw, non-blocking file descriptor whose
    // waits go through poll. The fixture starts the program in a temporary directory and takes
    // each line the program prints on standard output as a device path. A new line printed after a
    // hang-up or a link plug is the new device the link then points at. Control lines go to the
    // program's standard input, or to a FIFO named by --control. The tests cover replies, memory
    // writes and their --state-dir files, faults, hang-ups, reopening, pacing by --baud, signals
    // and bad command lines.
    ~PtyClient() { close(); }
    bool open(const QString& path)
    {
        close();
        // Any earlier descriptor is closed first. O_NOCTTY keeps the terminal from becoming the
        // controlling one, and O_NONBLOCK makes reads and writes return at once, so every wait
        // goes through poll.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return false;
        struct termios t;
        tcgetattr(fd_, &t);
        // Raw mode passes bytes unchanged, with no echo, line editing or character translation.
        // The flush then drops input already queued from an earlier client.
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        tcflush(fd_, TCIFLUSH);
        return true;
    }
    void close()
    {
        // Calling close twice is harmless because fd_ is reset to -1.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool write(const QByteArray& bytes)
    {
        int done = 0;
        while (done < bytes.size()) {
            // Partial writes are resumed from where they stopped. On EAGAIN the loop waits up to
            // 100 for room and retries; any other error, or a zero return, gives false.
            const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0)
                done += static_cast<int>(n);
            else if (n < 0 && errno == EAGAIN)
                waitFor(POLLOUT, 100);
            else
                return false;
        }
        return true;
    }
    // Reads until `count` bytes came or `timeoutMs` passed without any.
    QByteArray read(int count, int timeoutMs = 3000)
    {
        QByteArray got;
        // The timeout restarts whenever data arrives. Because up to 4096 bytes are taken at once,
        // the result can hold more than count bytes when more were waiting. Timeout, end of file
        // and read errors all end the loop early.
        while (got.size() < count) {
            if (!waitFor(POLLIN, timeoutMs))
                break;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<int>(n));
        }
        return got;
    }
    QByteArray exchange(int command, int count, int timeoutMs = 3000)
    {
        // The write result is ignored, so a failed write simply shows as a short or empty read.
        write(QByteArray(1, static_cast<char>(command)));
        return read(count, timeoutMs);
    }
    // True when the other end has gone (read gives end of file or EIO).
    bool hungUp(int timeoutMs)
    {
        struct pollfd p {fd_, POLLIN, 0};
        // No event within the timeout counts as not hung up.
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        if (p.revents & (POLLHUP | POLLERR))
            return true;
        char c;
        // When data is waiting, this read consumes one byte of it and returns false.
        const ssize_t n = ::read(fd_, &c, 1);
        return n == 0 || (n < 0 && errno == EIO);
    }

private:
    bool waitFor(short events, int timeoutMs)
    {
        struct pollfd p {fd_, events, 0};
        // True only when poll saw one of the asked events; a timeout or a poll error gives false.
        return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & events);
    }
    int fd_ = -1;
};

class KxuSim : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A program still running is terminated and given up to 3000 to end, so no process
        // outlives its test.
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            proc.waitForFinished(3000);
        }
    }
    // Starts kxu-sim with --link in a temporary directory; the device path it printed.
    QString start(QStringList args = {})
    {
        link = QDir(dir.path()).filePath(QStringLiteral("kxu"));
        args << QStringLiteral("--link") << link;
        proc.start(QStringLiteral(KXU_SIM_PATH), args);
        // An empty string means the program did not start within 5000 or printed no line. start
        // may be called again once the earlier run has finished, and the same link path is reused.
        if (!proc.waitForStarted(5000))
            return QString();
        return nextLine();
    }
    QString nextLine(int timeoutMs = 5000)
    {
        // Only a whole line is returned. Each wait allows timeoutMs for more output, and an empty
        // string means none came in time.
        while (!proc.canReadLine())
            if (!proc.waitForReadyRead(timeoutMs))
                return QString();
        return QString::fromLocal8Bit(proc.readLine()).trimmed();
    }
    void control(const char* line)
    {
        proc.write(line);
        // The newline ends the control line for the program.
        proc.write("\n");
        proc.waitForBytesWritten(1000);
    }

    QTemporaryDir dir;
    QProcess proc;
    QString link;
};

TEST_F(KxuSim, AnswersOnAPseudoTerminal)
{
    const QString device = start({QStringLiteral("--instant")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), device);

    PtyClient c;
    ASSERT_TRUE(c.open(link));
    EXPECT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    EXPECT_EQ(c.exchange(Cmd::Firmware, 10).left(6), QByteArray("D341Ez"));
    EXPECT_EQ(c.exchange(Cmd::LiveExtended, 304).size(), 304);
    EXPECT_EQ(c.exchange(Cmd::port(1, Cmd::SubTIRCurve), 834).size(), 834);
    // The empty port answers the single byte 254 well within the shorter 300 wait.
    EXPECT_EQ(c.exchange(Cmd::port(4, Cmd::SubReadMemory), 2048, 300), QByteArray(1, char(254)));
    EXPECT_EQ(c.read(1, 100).size(), 0);   // nothing more follows
}

TEST_F(KxuSim, MemoryWriteAndReadBack)
{
    // With --state-dir, a confirmed block is also kept in a per-port file in that directory, read
    // back below.
    ASSERT_FALSE(start({QStringLiteral("--instant"), QStringLiteral("--state-dir"), dir.path()}).isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    QByteArray image(2048, 0);
    // The pattern (i * 7 + 3) & 255 gives neighbouring bytes different values, e.g. 3, 10, 17, so
    // a shifted or truncated read-back cannot match.
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 7 + 3) & 255);
    EXPECT_EQ(c.exchange(Cmd::port(2, Cmd::SubBeginWrite), 8), QByteArray("Proceed!"));
    ASSERT_TRUE(c.write(image));
    const QByteArray confirm = c.exchange(Cmd::ConfirmWrite, 2);
    ASSERT_EQ(confirm.size(), 2);
    EXPECT_EQ(confirm.at(0), BoxText::WriteConfirmed);
    EXPECT_EQ(c.exchange(Cmd::port(2, Cmd::SubReadMemory), 2048), image);

    QFile kept(QDir(dir.path()).filePath(QStringLiteral("P2.RX410")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), image);
}

// A real write, paced at the line speed and instantly: the block follows
// "Proceed!" back to back, as the program sends it.
TEST_F(KxuSim, MemoryWriteAtLineSpeedAndInstantly)
{
    for (const char* pacing : {"--instant", "--baud=9600"}) {
        SCOPED_TRACE(pacing);
        // Splitting on '=' gives either {"--instant"} or {"--baud", "9600"}.
        QStringList args = QString::fromLatin1(pacing).split(QLatin1Char('='));
        ASSERT_FALSE(start(args).isEmpty());
        PtyClient c;
        ASSERT_TRUE(c.open(link));
        QByteArray image(2048, 0);
        for (int i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>((i * 11 + 5) & 255);
        ASSERT_EQ(c.exchange(Cmd::port(1, Cmd::SubBeginWrite), 8), QByteArray("Proceed!"));
        ASSERT_TRUE(c.write(image));
        // The 10000 timeouts leave room for the 2048-byte block and the reply to cross the line at
        // 9600.
        const QByteArray confirm = c.exchange(Cmd::ConfirmWrite, 2, 10000);
        ASSERT_EQ(confirm.size(), 2);
        EXPECT_EQ(confirm.at(0), BoxText::WriteConfirmed);
        EXPECT_EQ(c.exchange(Cmd::port(1, Cmd::SubReadMemory), 2048, 10000), image);
        c.close();
        // Each round ends the program, so the next start creates a fresh line under the same link
        // path.
        proc.terminate();
        ASSERT_TRUE(proc.waitForFinished(5000));
    }
}

// The client's check of "Proceed!" failed and it sends no block: its next
// command is still answered, and the memory is untouched.
TEST_F(KxuSim, AbandonedWriteLosesNoCommand)
{
    ASSERT_FALSE(start({QStringLiteral("--instant")}).isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    const QByteArray before = c.exchange(Cmd::port(2, Cmd::SubReadMemory), 2048);
    ASSERT_EQ(before.size(), 2048);
    ASSERT_EQ(c.exchange(Cmd::port(2, Cmd::SubBeginWrite), 8), QByteArray("Proceed!"));
    // Between the begin write and the confirm, ordinary commands are still answered in full.
    EXPECT_EQ(c.exchange(Cmd::LiveExtended, 304).size(), 304);
    EXPECT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    const QByteArray confirm = c.exchange(Cmd::ConfirmWrite, 2);
    ASSERT_EQ(confirm.size(), 2);
    // The confirm still answers two bytes, but its first byte is not the confirmation.
    EXPECT_NE(confirm.at(0), BoxText::WriteConfirmed);
    EXPECT_EQ(c.exchange(Cmd::port(2, Cmd::SubReadMemory), 2048), before);
}

TEST_F(KxuSim, HangUpInTheMiddleOfAMemoryBlock)
{
    // The "write-hangup 2" fault makes the line hang up while the block for port 2 is coming in.
    ASSERT_FALSE(
        start({QStringLiteral("--instant"), QStringLiteral("--fault"), QStringLiteral("write-hangup 2")}).isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    const QByteArray before = c.exchange(Cmd::port(2, Cmd::SubReadMemory), 2048);
    ASSERT_EQ(before.size(), 2048);
    ASSERT_EQ(c.exchange(Cmd::port(2, Cmd::SubBeginWrite), 8), QByteArray("Proceed!"));
    // The write result is ignored because the line may go before the whole block is taken.
    c.write(QByteArray(2048, 'k'));
    EXPECT_TRUE(c.hungUp(3000));
    // The program prints a new device after the hang-up, and the reopened link shows port 2's
    // memory as it was before.
    ASSERT_FALSE(nextLine().isEmpty());
    ASSERT_TRUE(c.open(link));
    EXPECT_EQ(c.exchange(Cmd::port(2, Cmd::SubReadMemory), 2048), before);
}

TEST_F(KxuSim, ClientMayCloseAndReopen)
{
    ASSERT_FALSE(start({QStringLiteral("--instant")}).isEmpty());
    // Each round's client is closed by its destructor at the end of the loop body.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PtyClient c;
        ASSERT_TRUE(c.open(link));
        // A reply the last client left on its way may still come in, as on
        // a real line: drain it the way the transport flushes before a command.
        c.read(4096, 100);
        EXPECT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
        EXPECT_EQ(c.exchange(Cmd::LiveExtended, 304).size(), 304);
        // Closed with a long reply on its way.
        c.write(QByteArray(1, static_cast<char>(Cmd::port(1, Cmd::SubReadMemory))));
    }
}

TEST_F(KxuSim, HangUpBringsANewLineAtTheLink)
{
    const QString first = start({QStringLiteral("--instant")});
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    ASSERT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    // The hang-up is asked through standard input. The link then points at the new device the
    // program prints.
    control("hangup 100");
    EXPECT_TRUE(c.hungUp(3000));
    const QString second = nextLine();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), second);
    PtyClient again;
    ASSERT_TRUE(again.open(link));
    EXPECT_EQ(again.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    (void)first;
}

// Pulled like a USB adapter: the client sees the line hang up, the link
// path goes, and only a plug brings a new line under the same path, with
// the box as it was.
TEST_F(KxuSim, LinkUnplugAndPlug)
{
    const QString first = start({QStringLiteral("--instant")});
    ASSERT_FALSE(first.isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    QByteArray image(2048, 0);
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 3 + 1) & 255);
    ASSERT_EQ(c.exchange(Cmd::port(3, Cmd::SubBeginWrite), 8), QByteArray("Proceed!"));
    ASSERT_TRUE(c.write(image));
    // The block is confirmed before the unplug, so the read-back after the plug shows it survived.
    ASSERT_EQ(c.exchange(Cmd::ConfirmWrite, 2).left(1), QByteArray(1, BoxText::WriteConfirmed));

    control("link-unplug");
    EXPECT_TRUE(c.hungUp(3000));
    // Checks for up to 100 × 20 that the link path has gone.
    for (int k = 0; k < 100 && QFileInfo(link).isSymLink(); ++k)
        QThread::msleep(20);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // It stays away (a hang-up would be back after half a second).
    EXPECT_TRUE(nextLine(1500).isEmpty());
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    // Only "link-plug" brings the line back, printing the new device the link now points at.
    control("link-plug");
    const QString second = nextLine();
    ASSERT_TRUE(second.startsWith(QStringLiteral("/dev/"))) << second.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), second);
    PtyClient again;
    ASSERT_TRUE(again.open(link));
    EXPECT_EQ(again.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    EXPECT_EQ(again.exchange(Cmd::port(3, Cmd::SubReadMemory), 2048), image);
}

TEST_F(KxuSim, ScheduledLinkUnplug)
{
    // With the schedule given by --link-unplug-at, the line drops and comes back without any
    // control line.
    ASSERT_FALSE(start({QStringLiteral("--instant"), QStringLiteral("--link-unplug-at"), QStringLiteral("2,1")})
                     .isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    EXPECT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    EXPECT_TRUE(c.hungUp(6000));
    const QString second = nextLine(6000);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), second);
    ASSERT_TRUE(c.open(link));
    EXPECT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
}

TEST_F(KxuSim, HangUpInTheMiddleOfAReply)
{
    ASSERT_FALSE(start({QStringLiteral("--instant"), QStringLiteral("--fault"), QStringLiteral("hangup-mid cmd=20")})
                     .isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    // The hangup-mid fault on command 20 lets half of the 304 bytes through, i.e. 152, before the
    // line goes.
    EXPECT_EQ(c.exchange(Cmd::LiveExtended, 304, 500).size(), 152);
    EXPECT_TRUE(c.hungUp(3000));
    ASSERT_FALSE(nextLine().isEmpty());
    ASSERT_TRUE(c.open(link));
    // After reconnecting, the one-time fault is spent and the full reply returns.
    EXPECT_EQ(c.exchange(Cmd::LiveExtended, 304).size(), 304);
}

TEST_F(KxuSim, FaultsFromOptionsAndTheControlFifo)
{
    const QString fifo = QDir(dir.path()).filePath(QStringLiteral("ctl"));
    ASSERT_FALSE(start({QStringLiteral("--instant"), QStringLiteral("--fault"), QStringLiteral("noreply cmd=1"),
                        QStringLiteral("--control"), fifo, QStringLiteral("--unplug"), QStringLiteral("2")})
                     .isEmpty());
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    // The noreply fault given at start silences only the first Identify, which the 300 wait lets
    // time out; the next Identify is answered.
    EXPECT_TRUE(c.exchange(Cmd::Identify, 10, 300).isEmpty());
    EXPECT_EQ(c.exchange(Cmd::Identify, 10), QByteArray("ZuviRizad!"));
    // --unplug 2 at start leaves port 2 empty, so its IoR request answers the single byte 254.
    EXPECT_EQ(c.exchange(Cmd::port(2, Cmd::SubIoR), 4, 300), QByteArray(1, char(254)));

    {
        // The FIFO is closed when f leaves this block, after the line is written.
        QFile f(fifo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wrongid on\n");
    }
    QByteArray id;
    // The program reads the FIFO on its own schedule, so Identify is retried up to 50 times, 20
    // apart, until the reply changes.
    for (int k = 0; k < 50 && (id = c.exchange(Cmd::Identify, 10)) == QByteArray("ZuviRizad!"); ++k)
        QThread::msleep(20);
    EXPECT_EQ(id.size(), 10);
    EXPECT_NE(id, QByteArray("ZuviRizad!"));
}

TEST_F(KxuSim, RepliesArePacedAtTheLineSpeed)
{
    ASSERT_FALSE(start({QStringLiteral("--baud"), QStringLiteral("300")}).isEmpty());   // 33 ms a byte
    PtyClient c;
    ASSERT_TRUE(c.open(link));
    // When the first bytes are there, the rest is still on the wire.
    const QByteArray first = c.exchange(Cmd::Identify, 1);
    ASSERT_GE(first.size(), 1);
    EXPECT_LT(first.size(), 10);
    // The remaining bytes are read to check the whole text still arrived in order.
    EXPECT_EQ(first + c.read(10 - first.size()), QByteArray("ZuviRizad!"));
}

TEST_F(KxuSim, EndsCleanlyOnSignals)
{
    // For each signal a fresh program is started. It must end normally with exit code 0 and remove
    // its link.
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        ASSERT_FALSE(start({QStringLiteral("--instant")}).isEmpty());
        PtyClient c;
        ASSERT_TRUE(c.open(link));
        ASSERT_EQ(c.exchange(Cmd::Identify, 10).size(), 10);
        ::kill(static_cast<pid_t>(proc.processId()), sig);
        ASSERT_TRUE(proc.waitForFinished(5000));
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), 0);
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
}

TEST_F(KxuSim, HelpAndBadCommandLines)
{
    proc.start(QStringLiteral(KXU_SIM_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitCode(), 0);
    // --help exits 0 and its standard output mentions --state-dir.
    EXPECT_TRUE(proc.readAllStandardOutput().contains("--state-dir"));

    // A firmware of 999, an unknown fault and "link-unplug" as a --fault are each refused with
    // exit code 2 and a message on standard error, although "link-unplug" is a valid control line.
    for (const QStringList& bad : {QStringList{QStringLiteral("--firmware"), QStringLiteral("999")},
                                   QStringList{QStringLiteral("--fault"), QStringLiteral("frobnicate")},
                                   QStringList{QStringLiteral("--fault"), QStringLiteral("link-unplug")}}) {
        proc.start(QStringLiteral(KXU_SIM_PATH), bad);
        ASSERT_TRUE(proc.waitForFinished(5000));
        EXPECT_EQ(proc.exitCode(), 2);
        EXPECT_FALSE(proc.readAllStandardError().isEmpty());
    }
}
}
