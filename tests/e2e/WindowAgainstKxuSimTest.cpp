// The real main window, driven as a user would, against the kxu-sim program
// on a pseudo-terminal, through QSerialPort, with COM1 named on the command
// line as scripts/run does.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "core/MainTabs.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <cmath>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class WindowAgainstKxuSim : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    QString device;
    std::unique_ptr<QtSerialDevice> line;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;

    // Starts kxu-sim with `args`; it tells the device it serves on its first line.
    void startSim(const QStringList& args)
    {
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE), args)) << sim.problem();
        device = sim.device();
    }
    // A control line to the running simulator (kxu-sim --help lists them).
    void control(const char* text)
    {
        sim.control(text);
    }
    // The window as `410-link --com 1=<device> [more]` builds it.
    void makeWindow(const QStringList& more = {})
    {
        const AppOptions options = AppOptionsParser::parse(
            QStringList{QStringLiteral("410-link"), QStringLiteral("--com"), QStringLiteral("1=") + device} + more);
        ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        line = std::make_unique<QtSerialDevice>(PortMap::fromSystem(options.link.comPaths), options.link.baud);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        const MainWindowSeams seams = testSeams(*line, dialogs, *settings, dir);
        window = std::make_unique<MainWindow>(seams);
        window->show();
    }
    template <class T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void open()
    {
        find<QComboBox>("cboPortNumber")->setCurrentIndex(0);
        QTest::mouseClick(find<QPushButton>("cmdOpen"), Qt::LeftButton);
        settle(window->procedures());
    }
    // Runs the event loop until `done` or `ms` have passed.
    template <class F>
    static bool runUntil(F done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(10);
        return done();
    }

    void TearDown() override
    {
        if (window)
            window->link().tmrGetMore().stop();
        window.reset();
        line.reset();
        sim.stop();
    }
};

TEST_F(WindowAgainstKxuSim, OpenFindsTheBoxOnCom1AndCloseEndsTheLink)
{
    startSim({QStringLiteral("--instant")});
    makeWindow();
    auto* ports = find<QComboBox>("cboPortNumber");
    auto* status = find<QLabel>("lblComPortStatus");
    ASSERT_TRUE(ports && status);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM1  (") + device + QLatin1Char(')'));

    open();

    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Opened COM1, Talking to "))) << status->text().toStdString();
    EXPECT_EQ(status->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    EXPECT_EQ(window->state().FirmwareVersion, 341);
    EXPECT_TRUE(window->state().HighPrecision);
    EXPECT_TRUE(window->mainTabs()->isTabVisible(1));
    EXPECT_TRUE(line->isOpen());
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();

    window->close();   // the farewell (a procedure), then the port closes and the window goes
    EXPECT_TRUE(FinishDetail::runUntil([&] { return !window->isVisible(); }, 10000));
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(status->text(), QStringLiteral("Status: closed"));
    EXPECT_EQ(sim.state(), QProcess::Running);   // the box outlives the program
}

// Whether every value of the newest stored point is one the simulated
// sensors give (P1..P3 fitted in a liquid near room temperature, P4 empty).
QString implausibleValue(const AppState& s)
{
    const int i = s.Live.Data.Head;
    for (int p = 1; p <= 4; ++p) {
        const PortSeries& v = s.Live.Data.Ports[p];
        const struct {
            const char* name;
            double value, lo, hi;
        } checks[] = {{"PP", v.PP.at(i), 0, 129},        {"IoR", v.IoR.at(i), 0, 2},
                      {"FTemp", v.FTemp.at(i), -20, 120}, {"STemp", v.STemp.at(i), -20, 120},
                      {"IoR20C", v.IoR20C.at(i), 0, 2},   {"Conc", v.Conc.at(i), -200, 200},
                      {"PPU", v.PPU.at(i), 0, 129},       {"IoRU", v.IoRU.at(i), 0, 2},
                      {"FTempU", v.FTempU.at(i), -20, 120}, {"IoR20CU", v.IoR20CU.at(i), 0, 2},
                      {"ConcU", v.ConcU.at(i), -200, 200}};
        for (const auto& c : checks)
            if (!(c.value >= c.lo && c.value <= c.hi))
                return QStringLiteral("P%1 %2 = %3 at point %4").arg(p).arg(QLatin1String(c.name)).arg(c.value).arg(i);
    }
    return QString();
}

// The box answers one live command 3.5 s late, beyond its 3 s time-out, at
// 9600 baud: the late reply and the ones queued behind it must never be
// taken for later exchanges' replies, and polling gets back in step.
TEST_F(WindowAgainstKxuSim, LateReplyAt9600BaudIsNeverReadAsAnotherReply)
{
    startSim({QStringLiteral("--baud"), QStringLiteral("9600")});
    makeWindow({QStringLiteral("--baud"), QStringLiteral("9600")});
    open();
    AppState& s = window->state();
    ASSERT_EQ(s.FirmwareVersion, 341);
    LiveDataController& live = window->findChild<LiveDataTab*>()->controller();
    QStringList wrong;
    QObject::connect(&live, &LiveDataController::lcdChanged, window.get(), [&] {
        const QString w = implausibleValue(s);
        if (!w.isEmpty())
            wrong << w;
    });
    ASSERT_TRUE(runUntil([&] { return s.Live.Data.Head >= 3; }, 8000));

    control("late 3500 1 cmd=20");
    const int before = s.Live.Data.Head;
    // The late exchange times out after 3 s; give the line time to settle
    // and store a good run of points after it.
    const bool inStep = runUntil([&] { return s.Live.Data.Head >= before + 12; }, 12000);

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(inStep) << "points after the late reply: " << s.Live.Data.Head - before;
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
    EXPECT_FALSE(find<QLabel>("lblError")->isVisible());
}

// The USB adapter is pulled while the box is polled: the loss comes through
// the device's own signal. Polling stops, one plain error is logged with the
// device's words as its detail, the controls are as after a Close with the
// graph data kept, and plugging the box in again and pressing Open works as
// after a Close: no question, polling again.
TEST_F(WindowAgainstKxuSim, LostLineStopsPollingAndOpensAgainAsAfterAClose)
{
    const QString link = dir.filePath(QStringLiteral("kxu"));
    startSim({QStringLiteral("--instant"), QStringLiteral("--link"), link});
    device = link;   // COM1 is the link path, which survives the re-plug
    // This is the loss without reconnecting.
    QSettings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Link/ReconnectAutomatically"), false);
    makeWindow();
    open();
    AppState& s = window->state();
    ASSERT_TRUE(runUntil([&] { return s.Live.Data.Head >= 5; }, 5000));
    ASSERT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();

    control("link-unplug");
    ASSERT_TRUE(runUntil([&] { return !line->isOpen(); }, 5000));
    const int kept = s.Live.Data.Head;
    QTest::qWait(200);

    EXPECT_FALSE(window->link().tmrGetMore().isActive());
    EXPECT_EQ(s.Live.Data.Head, kept);
    EXPECT_EQ(window->errors().logText().count(QStringLiteral(" Function: ")), 1) << window->errors().logText().toStdString();
    EXPECT_TRUE(window->errors().logText().contains(
        QStringLiteral("Function: LineLost(), The link to the box was lost  (Device I/O error)")))
        << window->errors().logText().toStdString();
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Status: closed"));
    EXPECT_TRUE(find<QPushButton>("cmdOpen")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("AutoOpen")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmdClose")->isEnabled());
    for (int tab = MainTab::Graph; tab < MainTab::Count; ++tab)
        EXPECT_FALSE(window->mainTabs()->isTabVisible(tab)) << tab;
    EXPECT_TRUE(find<QLabel>("lblLinkLost")->isVisibleTo(window.get()));
    EXPECT_EQ(find<QLabel>("lblLinkLost")->text(), QStringLiteral("The link to the box was lost"));
    EXPECT_EQ(find<QLabel>("lblLinkLostDetail")->text(), QStringLiteral("Device I/O error"));

    control("link-plug");
    ASSERT_TRUE(runUntil([&] { return QFileInfo(link).isSymLink(); }, 5000));
    const size_t asked = dialogs.asked.size();
    open();
    EXPECT_EQ(dialogs.asked.size(), asked);   // no discard question
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    EXPECT_FALSE(find<QLabel>("lblLinkLost")->isVisibleTo(window.get()));
    EXPECT_TRUE(runUntil([&] { return s.Live.Data.Head >= 3; }, 5000));
    EXPECT_TRUE(window->link().tmrGetMore().isActive());
    EXPECT_EQ(window->errors().logText().count(QStringLiteral(" Function: ")), 1);
}

// The adapter is pulled while every point is logged, and plugged in again
// 1.5 s later: the loss shows at once with the graph and its tabs kept, the
// program opens the link again by itself, and polling and logging go on in
// the same file. Every stored point is in the file once, in order, and the
// stamps jump by at least the time the link was away.
TEST_F(WindowAgainstKxuSim, PulledAdapterReconnectsByItselfAndTheLogGoesOnWithEveryPointOnce)
{
    const QString link = dir.filePath(QStringLiteral("kxu"));
    startSim({QStringLiteral("--instant"), QStringLiteral("--link"), link});
    device = link;
    makeWindow();
    ASSERT_TRUE(find<QAction>("ReconnectAutomatically")->isChecked());
    open();
    AppState& s = window->state();
    ASSERT_TRUE(runUntil([&] { return s.Live.Data.Head >= 3; }, 5000));
    window->mainTabs()->setCurrentIndex(MainTab::Logging);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_TRUE(s.LoggingActive);
    const QString file = s.LogFilePath;
    const int firstLogged = s.Live.Data.Head + 1;
    window->mainTabs()->setCurrentIndex(MainTab::Graph);
    ASSERT_TRUE(runUntil([&] { return s.Live.Data.Head >= firstLogged + 5; }, 5000));

    control("link-unplug");
    ASSERT_TRUE(runUntil([&] { return !line->isOpen(); }, 5000));
    const int kept = s.Live.Data.Head;
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Link lost: waiting for COM1 to come back..."));
    EXPECT_EQ(find<QLabel>("statusLinkState")->text(), QStringLiteral("Link lost: waiting for COM1 to come back..."));
    // The error panel shows the connection page with the notice; the graph
    // and logging pages stay.
    EXPECT_TRUE(window->mainTabs()->isTabVisible(MainTab::Graph));
    EXPECT_TRUE(window->mainTabs()->isTabVisible(MainTab::Logging));
    EXPECT_TRUE(find<QLabel>("lblLinkLost")->isVisibleTo(window.get()));
    EXPECT_TRUE(find<QLabel>("lblLogging")->text().endsWith(QStringLiteral("Waiting for the link to the box...")));
    QTest::qWait(1500);
    EXPECT_EQ(s.Live.Data.Head, kept);

    control("link-plug");
    ASSERT_TRUE(runUntil([&] { return s.Live.Data.Head >= kept + 5; }, 10000)) << s.Live.Data.Head - kept;
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    EXPECT_FALSE(find<QLabel>("lblLinkLost")->isVisibleTo(window.get()));
    EXPECT_FALSE(find<QLabel>("lblLogging")->text().contains(QStringLiteral("Waiting")));
    EXPECT_EQ(s.LogFilePath, file);
    window->mainTabs()->setCurrentIndex(MainTab::Logging);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);   // stop
    ASSERT_FALSE(s.LoggingActive);
    const int lastLogged = s.Live.Data.Head;
    EXPECT_EQ(window->errors().logText().count(QStringLiteral(" Function: ")), 1)
        << window->errors().logText().toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    ASSERT_GT(lines.size(), 8);
    lines = lines.mid(8);
    ASSERT_EQ(lines.size(), lastLogged - firstLogged + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const long long stamp = std::llround(lines[i].split(',')[0].toDouble() * 1000);
        EXPECT_EQ(stamp, s.Live.Data.Time.at(size_t(firstLogged + i))) << "line " << i;
    }
    const long long gap = s.Live.Data.Time.at(size_t(kept + 1)) - s.Live.Data.Time.at(size_t(kept));
    EXPECT_GE(gap, 1500);
}
}
