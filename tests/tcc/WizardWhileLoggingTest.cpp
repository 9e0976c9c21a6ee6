// The wizard open while the box keeps answering and logging writes every
// point: the wizard waits for the user without holding the window's event
// loop, so polling and logging go on under it. The box is the in-process
// simulator at 9600 baud, so every reply takes its time on the line (in the
// settable clock's time).
#include "LogCheck.h"
#include "TCCWindowRig.h"
#include "logging/DataLogger.h"
#include "logging/LoggingSubsystem.h"
#include "tcc/TCCTexts.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int Baud = 9600;
constexpr qint64 TenMinutes = 600000;

class WizardWhileLogging : public TCCWindowFixture {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        line.attach(1);
        line.setBaud(Baud);
        makeWindow(true);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        settle();
        ASSERT_TRUE(window->link().talking());   // polling runs by its own timer
        setLevel(1);
        showPort(2);
    }

    int points() const { return state().Live.Data.count(); }
    bool pointsMore(int more)
    {
        const int target = points() + more;
        return FinishDetail::runUntil([&] { return points() >= target; }, 60000);
    }

    void startLogging()
    {
        DataLogger& logger = window->pages().logging->logger();
        logger.txtFilename_Change(QDir(dataDir()).filePath(QStringLiteral("wizard.csv")));
        logger.cboxWhen_Click(0);   // every data point
        logger.Start_Click();
        settle();
        ASSERT_TRUE(state().LoggingActive);
    }

    // The TimeStamp of every data line of the log, in seconds.
    std::vector<double> loggedStamps() const
    {
        const QStringList logs = QDir(dataDir()).entryList({QStringLiteral("wizard_*.csv")}, QDir::Files);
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

// The wizard is held open for longer than the log's gap rule (ten minutes):
// every point the box delivered meanwhile is stored and logged, and the
// log's time stamps go on with the clock.
TEST_F(WizardWhileLogging, EveryPointIsLoggedWhileTheWizardIsOpenAndTheStampsFollowTheClock)
{
    startLogging();
    ASSERT_TRUE(pointsMore(1));
    const qint64 firstLoggedTick = state().Live.LastTick;
    ASSERT_TRUE(pointsMore(10));
    const int before = points();

    int pointsWhileOpen = 0;
    qint64 openFor = 0;
    ModalDriver driver;
    driver.onNextModal([&](QWidget* modal) {
        auto* wizard = qobject_cast<TCCWizardWindow*>(modal);
        ASSERT_NE(wizard, nullptr);
        const int atOpen = points();
        const qint64 openedAt = clock.tick;
        // The person studies the plots for eleven minutes; the box keeps
        // answering (the clock moves on a second at a time, faster than the
        // replies come).
        while (clock.tick - openedAt < TenMinutes + 60000) {
            clock.advance(1000);
            QTest::qWait(1);
        }
        pointsWhileOpen = points() - atOpen;
        openFor = clock.tick - openedAt;
        clickIn(*wizard, "TCCancel");
    });
    find<QPushButton>("FindTempComp")->click();
    settle();
    EXPECT_FALSE(driver.pending());
    ASSERT_FALSE(launcher()->running());

    EXPECT_GE(openFor, TenMinutes + 60000);
    EXPECT_GT(pointsWhileOpen, 100);
    ASSERT_TRUE(pointsMore(2));
    window->pages().logging->logger().Start_Click();   // stop
    settle();
    ASSERT_FALSE(state().LoggingActive);

    const std::vector<double> stamps = loggedStamps();
    const int stored = points() - before;
    // Every stored point is in the log once (plus those before the wizard).
    EXPECT_GE(static_cast<int>(stamps.size()), stored);
    ASSERT_GE(stamps.size(), 2u);
    for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_GT(stamps[i], stamps[i - 1]) << i;
        EXPECT_LT(stamps[i] - stamps[i - 1], 60.0) << i;
    }
    // From the first logged point to the last the stamps span exactly the
    // clock's time between them, the eleven minutes in it.
    const LiveData& live = state().Live;
    EXPECT_NEAR(stamps.back(), double(live.Data.Time.at(size_t(live.Data.Head))) / 1000.0, 0.001);
    EXPECT_NEAR(stamps.back() - stamps.front(), double(live.LastTick - firstLoggedTick) / 1000.0, 0.001);
    EXPECT_GE(stamps.back() - stamps.front(), double(TenMinutes + 60000) / 1000.0);
    const LogCheck::Report report = LogCheck::checkFolder(dataDir());
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
    // The wizard was left without saving: nothing was written.
    EXPECT_FALSE(memoryLog().contains(TCCText::AutoChanging));
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

}
