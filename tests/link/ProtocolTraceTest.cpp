// The protocol trace on a scripted line in settable clock time: what one
// exchange writes, rotation at the size limit, and a trace that is off.
#include "Finish.h"
#include "ScriptedSerialDevice.h"
#include "SettableClock.h"
#include "TransportFixture.h"
#include "core/RuntimeErrors.h"
#include "link/Commands.h"
#include "link/ProtocolTrace.h"
#include "link/TraceTexts.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Reads the whole file as UTF-8 and splits it at newlines, dropping empty pieces so the final
// newline adds no line; a missing or unreadable file yields an empty list, which the tests count
// as zero lines.
QStringList traceLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each test gets a fresh temporary folder, a settable clock and a transport over a scripted
// device. The members are declared so that each is built after what it takes: the clock before
// errors and device, and all three before transport.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Opens COM1 on the scripted device so exchanges reach it; the result is not checked.
        device.open(1);
    }
    // Part 0 is the present trace file; parts 1 and up are the older files kept by rotation.
    QString tracePath(int part = 0) const { return QDir(dir.path()).filePath(ProtocolTrace::fileName(part)); }

    QTemporaryDir dir;
    SettableClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    ScriptedSerialDevice device{clock};
    SerialTransport transport{device, clock, errors};
};

// One scripted exchange and the exact trace line it must produce; an empty reply scripts no answer
// at all.
struct ExchangeCase {
    const char* name;
    int command;
    int replyBytes;
    QByteArray reply;
    // Delay after the command write before the scripted reply arrives.
    qint64 afterMs;
    const char* expectedLine;   // after the time stamp
};
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class TracedExchange : public TraceTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(TracedExchange, WritesTimeCommandLengthsDurationAndHex)
{
    const ExchangeCase& c = GetParam();
    ProtocolTrace trace(errors);
    ASSERT_TRUE(trace.start(dir.path()));
    transport.setTrace(&trace);
    if (!c.reply.isEmpty())
        device.reply(c.command, c.reply, c.afterMs);
    // Taken before the call: the trace line's stamp must be the moment the exchange began, and the
    // elapsed ticks are matched against the ms= field.
    const QDateTime began = clock.now();
    const qint64 before = clock.tick;

    (void)finish(transport.GetSerialData(c.command, c.replyBytes, 10));

    // Checks the case's own text against the clock time actually spent, so a wrong expectation
    // cannot pass; the short case takes 95 ms, so its line must contain " ms=95 ".
    EXPECT_TRUE(QString::fromLatin1(c.expectedLine).contains(QStringLiteral(" ms=%1 ").arg(clock.tick - before)));
    const QStringList lines = traceLines(tracePath());
    // The header plus exactly one entry for the one exchange.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], TraceText::Header);
    const QString stamp = began.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    EXPECT_EQ(lines[1], stamp + QLatin1Char(' ') + QLatin1String(c.expectedLine));
    // Failed exchanges are traced but not reported: the short and silent cases also leave the
    // report count at zero.
    EXPECT_EQ(reportCount(errors), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Trace, TracedExchange,
    ::testing::Values(
        // The reply comes after 30 ms; the wait passes until it is whole.
        ExchangeCase{"whole", Cmd::PortStatus, 4, QByteArray("\x01\xAB\x00\xFF", 4), 30,
                     "command=10 expected=4 received=4 ms=30 ok sent=0A reply=01 AB 00 FF"},
        // Two bytes of four: a failure with what did come, after the whole
        // time-out (100 ms, in passes of 5 ms).
        ExchangeCase{"short", Cmd::port(2, Cmd::SubIoR), 4, QByteArray("\x10\x20", 2), 0,
                     "command=163 expected=4 received=2 ms=95 FAILED sent=A3 reply=10 20"},
        // Nothing at all.
        ExchangeCase{"silent", Cmd::Identify, 10, QByteArray(), 0,
                     "command=1 expected=10 received=0 ms=95 FAILED sent=01 reply="}),
    [](const auto& info) { return std::string(info.param.name); });

// A block write is traced as command "block", expecting and receiving nothing, with its bytes as
// upper-case hex separated by spaces.
TEST_F(TraceTest, BlockWriteIsTracedWithItsBytes)
{
    ProtocolTrace trace(errors);
    ASSERT_TRUE(trace.start(dir.path()));
    transport.setTrace(&trace);
    const uint8_t image[3] = {0x00, 0x7F, 0xC4};

    ASSERT_TRUE(transport.writeBlock(image, 3));

    const QStringList lines = traceLines(tracePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" command=block expected=0 received=0 ms=0 ok sent=00 7F C4 reply=")))
        << lines[1].toStdString();
}

TEST_F(TraceTest, RotatesAtItsSizeLimitAndKeepsTheNewestParts)
{
    // Room for the header and about two lines per file.
    const qint64 headerBytes = TraceText::Header.toUtf8().size() + 1;
    TraceEntry entry;
    entry.when = clock.now();
    entry.command = Cmd::Identify;
    entry.expected = 10;
    // Measured from a real line, so the limit fits exactly two lines of this width after the
    // header.
    const qint64 lineBytes = ProtocolTrace::line(entry).toUtf8().size() + 1;
    ProtocolTrace trace(errors, headerBytes + 2 * lineBytes);
    ASSERT_TRUE(trace.start(dir.path()));

    // The old parts and the present file together hold 2 * (KeptOldFiles + 1) lines, so this many
    // entries is three more than they can keep and the oldest must be dropped.
    const int entries = 2 * (ProtocolTrace::KeptOldFiles + 2) + 1;   // more than all parts hold
    for (int i = 0; i < entries; ++i) {
        // Keeps every line the same byte count as the measured one, which is what makes exactly
        // two fit per file; expected stays two digits below 900 entries.
        entry.received = i % 10;   // same width, tells the lines apart
        entry.expected = 10 + i / 10;
        trace.record(entry);
    }

    EXPECT_EQ(reportCount(errors), 0);
    // The present file holds the last line; each older part is full.
    const QStringList present = traceLines(tracePath());
    // 2 * (KeptOldFiles + 2) entries fill whole files in pairs, so the odd last entry sits alone
    // in a freshly rotated file.
    ASSERT_EQ(present.size(), 2);
    EXPECT_EQ(present[0], TraceText::Header);
    // Rebuilds the fields of the last entry to compare the whole line.
    entry.received = (entries - 1) % 10;
    entry.expected = 10 + (entries - 1) / 10;
    EXPECT_EQ(present[1], ProtocolTrace::line(entry));
    for (int part = 1; part <= ProtocolTrace::KeptOldFiles; ++part) {
        const QStringList old = traceLines(tracePath(part));
        // A full older part is its header plus two lines.
        EXPECT_EQ(old.size(), 3) << "part " << part;
        EXPECT_LE(QFileInfo(tracePath(part)).size(), headerBytes + 2 * lineBytes) << "part " << part;
    }
    // Nothing is kept past the oldest part.
    EXPECT_FALSE(QFile::exists(tracePath(ProtocolTrace::KeptOldFiles + 1)));
}

// A trace that is constructed but never started: the transport has no trace by default, and
// nothing reaches the folder.
TEST_F(TraceTest, OffByDefaultHoldsNoFileAndAddsNothing)
{
    ProtocolTrace trace(errors);
    EXPECT_FALSE(trace.isOn());
    EXPECT_EQ(transport.trace(), nullptr);
    device.reply(Cmd::PortStatus, QByteArray(8, '\x01'));

    EXPECT_TRUE(finish(transport.GetSerialData(Cmd::PortStatus, 8, 10)).ok());
    trace.record(TraceEntry{});   // a stopped trace ignores entries

    // An empty folder shows that neither construction nor record created a file.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(trace.filePath().isEmpty());
}

// After stop, the file is still there with only its header: the entry recorded later was not
// written.
TEST_F(TraceTest, StopClosesTheFileAndEntriesAfterItAreDropped)
{
    ProtocolTrace trace(errors);
    ASSERT_TRUE(trace.start(dir.path()));
    trace.stop();
    trace.record(TraceEntry{});

    EXPECT_FALSE(trace.isOn());
    EXPECT_EQ(traceLines(tracePath()).size(), 1);
}

// Three unusable folders: a path that is a file, a path below that file, and an empty string; each
// start must fail with exactly one report.
TEST_F(TraceTest, AnUnusableFolderIsReportedAndTheTraceStaysOff)
{
    // A file where the folder should be.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProtocolTrace trace(errors);

    for (const QString& folder : {blocker.fileName(), blocker.fileName() + QStringLiteral("/below"), QString()}) {
        // Counted per folder, so each failing start shows one report of its own.
        const int before = reportCount(errors);
        EXPECT_FALSE(trace.start(folder)) << folder.toStdString();
        EXPECT_FALSE(trace.isOn());
        EXPECT_EQ(reportCount(errors), before + 1) << folder.toStdString();
    }
    // The log names the start procedure and the path-not-found text.
    EXPECT_TRUE(errors.logText().contains(TraceText::StartProcedure));
    EXPECT_TRUE(errors.logText().contains(RuntimeError::PathNotFound));
}
}

namespace {
// Raw bytes of the file, or empty if it cannot be opened.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A symbolic link put in place of the trace file, once to an existing file and once to a path that
// does not exist yet: start must refuse it, report once, and leave the target as it was.
TEST_F(TraceTest, ALinkPlantedAtTheTraceFileIsNotWrittenThrough)
{
    struct Case {
        const char* what;
        bool targetExists;
    };
    const Case cases[] = {{"a link to a file", true}, {"a link to nothing yet", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate folder for the link target, removed at the end of each case.
        QTemporaryDir other;
        const QString target = QDir(other.path()).filePath(QStringLiteral("elsewhere.txt"));
        if (c.targetExists) {
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write("not a trace\n");
        }
        // Removes the link left by the previous case so the new link can be made.
        QFile::remove(tracePath());
        ASSERT_TRUE(QFile::link(target, tracePath()));
        ProtocolTrace trace(errors);
        const int before = reportCount(errors);
        EXPECT_FALSE(trace.start(dir.path()));
        EXPECT_FALSE(trace.isOn());
        // Recording after the refused start must not write through the link.
        trace.record(TraceEntry{});
        EXPECT_EQ(reportCount(errors), before + 1);
        // The link to nothing must not bring its target into being.
        EXPECT_EQ(QFile::exists(target), c.targetExists);
        if (c.targetExists)
            EXPECT_EQ(contentsOf(target), QByteArray("not a trace\n"));
    }
}

TEST_F(TraceTest, ARotationThatCannotProceedIsReportedAndTheFileStopsGrowing)
{
    // A folder where an older part goes: it can be neither dropped nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(ProtocolTrace::fileName(ProtocolTrace::KeptOldFiles)));
    const qint64 headerBytes = TraceText::Header.toUtf8().size() + 1;
    TraceEntry entry;
    entry.when = clock.now();
    entry.command = Cmd::Identify;
    entry.expected = 10;
    const qint64 lineBytes = ProtocolTrace::line(entry).toUtf8().size() + 1;
    const qint64 limit = headerBytes + 2 * lineBytes;
    ProtocolTrace trace(errors, limit);
    ASSERT_TRUE(trace.start(dir.path()));
    // Far more entries than the parts hold, so rotation is attempted many times and meets the
    // blocking folder each time.
    for (int i = 0; i < 8 * (ProtocolTrace::KeptOldFiles + 2); ++i)
        trace.record(entry);

    // At least one report, since each failed rotation attempt may report.
    EXPECT_GE(reportCount(errors), 1);
    EXPECT_TRUE(errors.logText().contains(TraceText::WriteProcedure));
    // Every file below the blocked part stays within the limit: when rotation fails, the file
    // stops growing instead of passing it.
    for (int part = 0; part < ProtocolTrace::KeptOldFiles; ++part)
        EXPECT_LE(QFileInfo(tracePath(part)).size(), limit) << "part " << part;
    // The blocking folder is neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(tracePath(ProtocolTrace::KeptOldFiles)).isDir());
}
}
