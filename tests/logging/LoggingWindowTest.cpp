// Logging in the main window: the Data Logging page on tab 2, the
// LoadSavedData button on the connection page, and what opening, closing and
// switching tabs do to them. The box is the in-process simulator.
#include "Finish.h"
#include "WindowFixture.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "logging/LoggingSubsystem.h"
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets one attached simulated port and a freshly built main window. open() and close()
// go through the window's own buttons, so every test takes the path a user would.
class LoggingWindowTest : public WindowFixture {
protected:
    // A reference to the fixture's kxu; the firmware tests set the identity it reports through
    // this name.
    KxuBox& box = kxu;
    // A reference to the fixture's line, used to check that a reconnect really opened it again.
    SimSerialDevice& device = line;

    void SetUp() override
    {
        // open() selects index 0 of cboPortNumber, so the port is attached before makeWindow(true)
        // builds the window.
        line.attach(1);
        makeWindow(true);
    }

    void open()
    {
        // Selecting index 0 before clicking Open makes every test open the single attached port.
        find<QComboBox>("cboPortNumber")->setCurrentIndex(0);
        QTest::mouseClick(find<QPushButton>("cmdOpen"), Qt::LeftButton);
        // With tmrGetMore stopped, points arrive only from explicit GetMoreData calls. Counts such
        // as "Head == 3" and stamps such as "1300 ms apart" then stay exact.
        window->link().tmrGetMore().stop();
    }
    void close()
    {
        // An Ok answer is queued before the click so that a dialog shown by Close is answered at
        // once and does not wait for a user.
        dialogs.answers.push_back(MsgAnswer::Ok);
        QTest::mouseClick(find<QPushButton>("cmdClose"), Qt::LeftButton);
    }
};

// Before any link is opened, LoadSavedData sits on tab 0 and is enabled. Once open() has run, tab
// 2 must be visible and the button disabled. close() must enable it again.
TEST_F(LoggingWindowTest, LoggingPageIsTab2AndLoadSavedDataWorksOnlyWhileClosed)
{
    QTabWidget* tabs = find<QTabWidget>("TabMainWindow");
    EXPECT_NE(tabs->widget(2)->findChild<QPushButton*>(QStringLiteral("Start")), nullptr);
    QPushButton* load = find<QPushButton>("LoadSavedData");
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(load));
    EXPECT_TRUE(load->isEnabled());
    open();
    // The logging page only counts once its tab is visible. The assert keeps the enabled-state
    // check from passing on a window that never opened.
    ASSERT_TRUE(tabs->isTabVisible(2));
    EXPECT_FALSE(load->isEnabled());
    close();
    EXPECT_TRUE(load->isEnabled());
}

// The values are written into AppState after the link is open. They only have to reach the
// controls once tab 2 is entered.
TEST_F(LoggingWindowTest, EnteringTheLoggingTabShowsTheStoredSettings)
{
    open();
    AppState& st = window->state();
    st.LogWhen = 3;
    st.LogFilePath = dir.filePath(QStringLiteral("stored.csv"));
    // Checkbox Portn follows PortActive[n], so entry 0 is not shown. With {0,1,0,1,0}, Port3 is
    // checked and Port2 and Port4 are not.
    st.PortActive = {0, 1, 0, 1, 0};
    st.DataMode = 0;
    // Entering tab 2 is the step that fills the controls from AppState, so the checks must come
    // after it.
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    EXPECT_EQ(find<QComboBox>("cboxWhen")->currentText(), "30 seconds");
    EXPECT_EQ(find<QLineEdit>("txtFilename")->text(), st.LogFilePath);
    EXPECT_TRUE(find<QRadioButton>("btnDataSelect0")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Port2")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("Port3")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Port4")->isChecked());
}

TEST_F(LoggingWindowTest, ClosingTheLinkStopsLoggingAndGivesTheControlsBack)
{
    open();
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    QComboBox* when = find<QComboBox>("cboxWhen");
    // setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only for user
    // choices. The signal is emitted by hand so the window's handler sees the choice.
    when->setCurrentIndex(1);
    emit when->activated(1);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_TRUE(window->state().LoggingActive);
    // A running log is shown both by the flag and by the logger's tmrLogData. Closing has to stop
    // both.
    EXPECT_TRUE(window->pages().logging->logger().tmrLogData().isActive());
    // The timing choices are locked while a log runs; after the close they must be usable again.
    EXPECT_FALSE(find<QGroupBox>("LoggingWhen")->isEnabled());
    close();
    EXPECT_FALSE(window->state().LoggingActive);
    EXPECT_FALSE(window->pages().logging->logger().tmrLogData().isActive());
    EXPECT_EQ(find<QPushButton>("Start")->text(), "Start Logging");
    EXPECT_TRUE(find<QGroupBox>("LoggingWhen")->isEnabled());
}

TEST_F(LoggingWindowTest, ShortFirmwareIdentityOffersNoUnaveragedData)
{
    FirmwareIdentity shortForm;
    shortForm.shortForm = true;
    shortForm.version = FirmwareIdentity::ShortVersion;
    // A short-form identity has to disable the unaveraged choice and leave the averaged one
    // enabled.
    box.setFirmware(shortForm);
    open();
    EXPECT_FALSE(find<QRadioButton>("btnDataSelect2")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("btnDataSelect1")->isEnabled());
}

// Only firmware 341 with the long identity sends unaveraged values; the
// choice follows each box opened.
TEST_F(LoggingWindowTest, UnaveragedDataIsOfferedOnlyWhileABoxSendsIt)
{
    FirmwareIdentity old;
    old.version = 340;
    box.setFirmware(old);
    open();
    EXPECT_FALSE(find<QRadioButton>("btnDataSelect2")->isEnabled());
    close();
    // A default FirmwareIdentity enables btnDataSelect2 on the next open. The choice is therefore
    // made again for each box, not kept from the one before.
    box.setFirmware(FirmwareIdentity{});
    open();
    EXPECT_TRUE(find<QRadioButton>("btnDataSelect2")->isEnabled());
}

// "Clear All Graphs" keeps the time zero of the stamps; the log header names
// that time zero, not the clear.
TEST_F(LoggingWindowTest, HeaderTimeZeroAgreesWithTheStampsAfterClearAllGraphs)
{
    open();
    LiveDataTab* graph = window->findChild<LiveDataTab*>();
    ASSERT_NE(graph, nullptr);
    // Three points 1.3 s apart give the live graph a time zero, which is then captured as
    // TimeZeroText.
    for (int k = 0; k < 3; ++k) {
        clock.advance(1300);
        finish(graph->controller().GetMoreData());
    }
    // The text is taken before the clear; the log header must still show this value afterwards.
    const QString zero = window->state().Live.TimeZeroText;
    // Less than a stall of the tick counter: real elapsed time for the stamps.
    clock.advance(9LL * 60 * 1000);
    // Clearing the graphs after 9 minutes is the case under test: the stamps must keep counting
    // from the earlier time zero.
    graph->controller().ClearScreen_Click();
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_TRUE(window->state().LoggingActive);
    clock.advance(1300);
    finish(graph->controller().GetMoreData());
    // The Start button also stops a running log. The file is read only after this second click.
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    QFile f(window->state().LogFilePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Index 1 is the second header line. Index 8 is the first data row, after the eight header and
    // legend lines counted in the test further down.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(QString::fromUtf8(lines[1]).trimmed(), "Time = 0 occured at, " + zero);
    // The first logged stamp must be at least 540 s, the 9 minutes before the clear. A stamp reset
    // by the clear would be close to 0.
    EXPECT_GE(lines[8].split(',')[0].toDouble(), 9 * 60);
}

// A lost line: the logging status says that it waits for the link; the
// re-open goes on in a new file.
TEST_F(LoggingWindowTest, LostLineShowsLoggingWaitingAndTheReopenStartsANewFile)
{
    window->setReconnect(false);   // the loss as it is without reconnecting
    open();
    LiveDataTab* graph = window->findChild<LiveDataTab*>();
    ASSERT_NE(graph, nullptr);
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    clock.advance(1300);
    finish(graph->controller().GetMoreData());
    const QString first = window->state().LogFilePath;
    // The loss is simulated directly on the connection; with reconnecting off, the link stays
    // closed.
    window->connection().LineLost();
    QLabel* status = find<QLabel>("lblLogging");
    EXPECT_TRUE(status->text().endsWith("Waiting for the link to the box..."));
    // A waiting log must not show the green it shows while writing, though LoggingActive stays
    // true.
    EXPECT_NE(status->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(window->state().LoggingActive);
    // With no reconnect pending the link is simply closed, so loading a saved log is allowed
    // again.
    EXPECT_TRUE(find<QPushButton>("LoadSavedData")->isEnabled());
    open();
    clock.advance(1300);
    finish(graph->controller().GetMoreData());
    // The second open writes to another file, and the status counts it as file #2.
    EXPECT_NE(window->state().LogFilePath, first);
    EXPECT_EQ(status->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(status->text().startsWith("Logging data to file #2..."));
}

// With reconnecting on: while the lost line is awaited no saved log can be
// loaded over the graph, and when the same box is back the run goes on in
// the same file.
TEST_F(LoggingWindowTest, AwaitedLinkKeepsLoadSavedDataOffAndTheResumeKeepsTheFile)
{
    open();
    LiveDataTab* graph = window->findChild<LiveDataTab*>();
    ASSERT_NE(graph, nullptr);
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    clock.advance(1300);
    finish(graph->controller().GetMoreData());
    const QString first = window->state().LogFilePath;
    QPushButton* load = find<QPushButton>("LoadSavedData");

    // The line is hung up before LineLost, so the loss is real. The poll that follows then has to
    // open it again.
    line.hangUp();
    window->connection().LineLost();
    // While a reconnect is awaited, the button must stay disabled even though no link is open, and
    // the logging tab stays visible.
    EXPECT_FALSE(load->isEnabled());
    EXPECT_TRUE(find<QTabWidget>("TabMainWindow")->isTabVisible(2));
    EXPECT_TRUE(find<QLabel>("lblLogging")->text().endsWith("Waiting for the link to the box..."));

    // One poll stands in for the reconnect timer. tmrGetMore is stopped again, as open() does, so
    // points still come only from the explicit calls.
    window->reconnect().poll();
    window->link().tmrGetMore().stop();
    ASSERT_TRUE(device.isOpen());
    clock.advance(1300);
    finish(graph->controller().GetMoreData());
    EXPECT_EQ(window->state().LogFilePath, first);
    // The count is 2: one point from before the loss and one after it, both in file #1.
    EXPECT_TRUE(find<QLabel>("lblLogging")->text().startsWith("Logging data to file #1...\n2 points so far"))
        << find<QLabel>("lblLogging")->text().toStdString();
    EXPECT_FALSE(load->isEnabled());
    // Logging is stopped before the close, and only then is loading allowed again.
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    close();
    EXPECT_TRUE(load->isEnabled());
}

TEST_F(LoggingWindowTest, EveryAcquiredPointIsLoggedAndTheLogLoadsBackIntoTheGraph)
{
    open();
    LiveDataTab* graph = window->findChild<LiveDataTab*>();
    ASSERT_NE(graph, nullptr);
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_TRUE(window->state().LoggingActive);
    const QString file = window->state().LogFilePath;
    for (int k = 0; k < 3; ++k) {
        clock.advance(1300);
        finish(graph->controller().GetMoreData());
    }
    const RingBuffer written = window->state().Live.Data;
    // Head is 3 after three acquisitions, one for each GetMoreData call.
    ASSERT_EQ(written.Head, 3);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 8 + 3 + 1);   // header, legend, three lines, the end
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    close();

    // The fake dialog hands this path back when LoadSavedData asks for a file.
    dialogs.files = {file};
    QTest::mouseClick(find<QPushButton>("LoadSavedData"), Qt::LeftButton);
    settle();   // the file is read on a thread of its own
    const AppState& st = window->state();
    EXPECT_TRUE(st.Live.LoadedData);
    ASSERT_EQ(st.Live.Data.Head, 3);
    // Stamps must come back exactly. The values are compared within half a unit of the last
    // decimal the test expects the log to keep.
    EXPECT_EQ(st.Live.Data.Time[3], written.Time[3]);
    EXPECT_NEAR(st.Live.Data.Ports[1].Conc[3], written.Ports[1].Conc[3], 0.5e-7);
    EXPECT_NEAR(st.Live.Data.Ports[2].IoR[2], written.Ports[2].IoR[2], 0.5e-10);
    const LiveControls& c = graph->controller().controls();
    // A loaded log pauses the graph, locks the pause control and shows an alert naming the file.
    // The window also switches to tab 1.
    EXPECT_TRUE(c.PauseGraph);
    EXPECT_FALSE(c.PauseGraphEnabled);
    EXPECT_TRUE(c.lblSNCAlert);
    EXPECT_TRUE(c.lblSNC.startsWith("Data has been loaded from " + QFileInfo(file).fileName() + ".  410-link"));
    EXPECT_EQ(find<QTabWidget>("TabMainWindow")->currentIndex(), 1);
    EXPECT_EQ(find<QLineEdit>("txtFilename")->text(), file);

    // Opening a link again must drop the loaded data for live acquisition.
    open();   // back to live
    EXPECT_FALSE(window->state().Live.LoadedData);
}

}
