// The window keeps measuring while a person works: polling and logging go
// on under any dialog, whatever the user does meanwhile runs beside the
// exchange under way and never inside it, and the trace can be switched at
// any moment. The box is the in-process simulator at 9600 baud, so every
// reply takes its time on the line (in the settable clock's time).
#include "Finish.h"
#include "LogCheck.h"
#include "ModalDriver.h"
#include "WindowFixture.h"
#include "link/ProtocolTrace.h"
#include "link/SerialTransport.h"
#include "logging/DataLogger.h"
#include "logging/LoggingSubsystem.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr int Baud = 9600;
constexpr qint64 TenMinutes = 600000;

class PollingUnderDialogs : public WindowFixture {
protected:
    void SetUp() override
    {
        line.attach(1);
        line.setBaud(Baud);
        qtDialogs = true;
        makeWindow();
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        settle();
        ASSERT_TRUE(window->link().talking());
    }

    int points() const { return window->state().Live.Data.count(); }

    // Lets the polling run until `more` further points are stored.
    bool pointsMore(int more)
    {
        const int target = points() + more;
        return FinishDetail::runUntil([&] { return points() >= target; }, 60000);
    }

    // Runs the event loop until an exchange is under way and `bytes` of its
    // reply have come.
    bool replyArriving(int bytes)
    {
        return FinishDetail::runUntil(
            [&] { return window->transport().busy() && line.bytesWaiting() >= bytes; }, 60000);
    }

    QString logPath() const { return QDir(dataDir()).filePath(QStringLiteral("dialogs.csv")); }

    void startLogging()
    {
        DataLogger& logger = window->pages().logging->logger();
        logger.txtFilename_Change(logPath());
        logger.cboxWhen_Click(0);   // every data point
        logger.Start_Click();
        settle();
        ASSERT_TRUE(window->state().LoggingActive);
    }

    // The TimeStamp of every data line of the log (its name stamped with the
    // time logging started), in seconds.
    std::vector<double> loggedStamps() const
    {
        const QStringList logs = QDir(dataDir()).entryList({QStringLiteral("dialogs_*.csv")}, QDir::Files);
        EXPECT_EQ(logs.size(), 1) << logs.join(QLatin1Char(' ')).toStdString();
        QFile f(QDir(dataDir()).filePath(logs.value(0)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::vector<double> stamps;
        bool data = false;
        for (const QByteArray& l : f.readAll().split('\n')) {
            if (data && !l.trimmed().isEmpty())
                stamps.push_back(l.split(',').first().trimmed().toDouble());
            data = data || l.startsWith("TimeStamp,");
        }
        return stamps;
    }
};

// A dialog opened while a polling reply is on its way is held open for
// longer than the log's gap rule (ten minutes): every point the box
// delivered meanwhile is stored and logged, and the log's time stamps go on
// with the clock, so the time the dialog was open is in the data as time.
struct DialogCase {
    const char* name;
    const char* action;   // the menu action that opens it
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class HeldOpen : public PollingUnderDialogs, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(HeldOpen, EveryPointIsLoggedAndTheStampsFollowTheClock)
{
    startLogging();
    ASSERT_TRUE(pointsMore(1));
    const qint64 firstLoggedTick = window->state().Live.LastTick;
    ASSERT_TRUE(pointsMore(2));
    const int before = points();
    const qint64 startTick = clock.tick;

    ASSERT_TRUE(replyArriving(100));
    int pointsWhileOpen = 0;
    ModalDriver modal;
    modal.onNextModal([&](QWidget* dialog) {
        const int atOpen = points();
        // The person reads for eleven minutes; the box keeps answering (the
        // clock moves on a second at a time, faster than the replies come).
        while (clock.tick - startTick < TenMinutes + 60000) {
            clock.advance(1000);
            QTest::qWait(1);
        }
        pointsWhileOpen = points() - atOpen;
        dialog->close();
    });
    window->findChild<QAction*>(QString::fromLatin1(GetParam().action))->trigger();
    settle();
    EXPECT_FALSE(modal.pending());

    EXPECT_GT(pointsWhileOpen, 100);
    ASSERT_TRUE(pointsMore(2));
    window->pages().logging->logger().Start_Click();   // stop
    settle();

    const std::vector<double> stamps = loggedStamps();
    const int stored = points() - before;
    // Every stored point is in the log once (plus those before the dialog),
    // and the dialog never stopped the points coming.
    EXPECT_GE(static_cast<int>(stamps.size()), stored);
    ASSERT_GE(stamps.size(), 2u);
    for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_GT(stamps[i], stamps[i - 1]) << i;
        EXPECT_LT(stamps[i] - stamps[i - 1], 60.0) << i;
    }
    // The stamps follow the clock: from the first logged point to the last
    // they span exactly the clock's time between them, eleven minutes in it.
    const LiveData& live = window->state().Live;
    EXPECT_NEAR(stamps.back(), double(live.Data.Time.at(size_t(live.Data.Head))) / 1000.0, 0.001);
    EXPECT_NEAR(stamps.back() - stamps.front(), double(live.LastTick - firstLoggedTick) / 1000.0, 0.001);
    EXPECT_GE(stamps.back() - stamps.front(), double(TenMinutes + 60000) / 1000.0);
    const LogCheck::Report report = LogCheck::checkFolder(dataDir());
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HeldOpen,
                         ::testing::Values(DialogCase{"AboutBox", "About"}, DialogCase{"HelpMessage", "Help"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The trace switched off and on again and again while polling, at every
// moment of an exchange: the program goes on, each line of the trace is
// whole, and the polling goes on.
TEST_F(PollingUnderDialogs, TheTraceSwitchedOffAndOnWhilePollingHundredsOfTimes)
{
    QAction* trace = window->findChild<QAction*>(QStringLiteral("mnuProtocolTrace"));
    ASSERT_NE(trace, nullptr);
    const int before = points();
    int toggles = 0;
    std::minstd_rand turns(17);
    int wait = 0;
    QTimer toggler;
    // A switch every few turns of the event loop, at no fixed step, so that
    // it falls at every moment of an exchange.
    QObject::connect(&toggler, &QTimer::timeout, [&] {
        if (wait-- > 0)
            return;
        wait = int(turns() % 7);
        trace->toggle();
        ++toggles;
    });
    toggler.start(0);
    ASSERT_TRUE(FinishDetail::runUntil([&] { return toggles >= 600; }, 120000));
    toggler.stop();
    if (trace->isChecked())
        trace->toggle();

    EXPECT_GT(points() - before, 5);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
    QFile f(QDir(dataDir()).filePath(ProtocolTrace::fileName(0)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.endsWith('\n'));
    int exchanges = 0;
    for (const QByteArray& l : text.split('\n')) {
        if (l.contains(" command=")) {
            ++exchanges;
            EXPECT_TRUE(l.contains(" reply=")) << l.toStdString();
        }
    }
    EXPECT_GT(exchanges, 0);
}

// A click that talks to the box, made while a polling reply is half way
// over the line: the poll's exchange ends with its own reply, then the
// click's goes out and gets its own; neither is read as the other's.
TEST_F(PollingUnderDialogs, AnActionDuringAHalfReceivedReplySeesOnlyItsOwnReply)
{
    struct Exchanges : TraceSink {
        std::vector<TraceEntry> entries;
        void record(const TraceEntry& e) override { entries.push_back(e); }
    } seen;
    window->transport().setTrace(&seen);
    const int before = points();
    ASSERT_TRUE(replyArriving(152));   // half of the 304 bytes of a live reply
    const size_t atClick = seen.entries.size();

    QTest::mouseClick(find<QPushButton>("UpdateSensorInfo"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(pointsMore(1));
    window->transport().setTrace(nullptr);

    ASSERT_GE(seen.entries.size(), atClick + 2);
    const TraceEntry& poll = seen.entries[atClick];
    const TraceEntry& click = seen.entries[atClick + 1];
    EXPECT_EQ(poll.command, 20);
    EXPECT_TRUE(poll.ok);
    EXPECT_EQ(poll.received, 304);
    EXPECT_EQ(click.command, 5);
    EXPECT_TRUE(click.ok);
    EXPECT_EQ(click.received, 160);
    EXPECT_GE(click.when, poll.when.addMSecs(poll.durationMs));   // one after the other
    EXPECT_GT(points(), before);
    EXPECT_TRUE(find<QLabel>("lblSNC")->text().startsWith(QStringLiteral("P1 is ")));
    EXPECT_EQ(window->state().Live.FailCount, 0);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

}
