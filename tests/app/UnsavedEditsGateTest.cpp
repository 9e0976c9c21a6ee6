// Unsaved edits on the sensor page and what may pull the user away from
// them: a failure reported, a lost line, a write running. In the real window
// on the simulated box.
#include "ModalDriver.h"
#include "WindowFixture.h"
#include "app/MainPages.h"
#include "app/ErrorPanel.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

const QString UnsavedTitle = QStringLiteral("Warning: unsaved changes");

class UnsavedEditsGateTest : public WindowFixture {
protected:
    void openAtLevel(const char* code)
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        closeWindow();
        makeWindow();
        line.attach(1);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        ASSERT_TRUE(line.isOpen());
        QString typed = QString::fromLatin1(code);
        window->expertMode().ExpertButton_Click(typed);
    }
    void click(const char* name)
    {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
        settle();
    }
    // The sensor page with P1 loaded and an edit not yet saved.
    void editOnTheSensorPage()
    {
        window->mainTabs()->setCurrentIndex(3);
        click("LoadInfo");
        window->pages().sensorMemory->sensor().Sensor.Comments = QStringLiteral("edited");
        window->pages().sensorMemory->markChanged();
        ASSERT_TRUE(window->state().DataChanged);
        ASSERT_FALSE(window->errorPanel()->isVisible());
    }
    // The questions about unsaved changes asked since question `from`.
    int unsavedQuestions(size_t from = 0) const
    {
        int n = 0;
        for (size_t i = from; i < dialogs.asked.size(); ++i)
            n += dialogs.asked[i].title == UnsavedTitle;
        return n;
    }
    QString memoryLog() const { return find<QPlainTextEdit>("MemoryStatusView")->toPlainText(); }
};

// A failure reported while the sensor page holds unsaved edits shows the
// error panel where the user is: no tab switch, no question.
TEST_F(UnsavedEditsGateTest, AFailureReportedWithUnsavedEditsLeavesThePageAndAsksNothing)
{
    struct Case {
        const char* what;
        int calPage;
        std::function<void(UnsavedEditsGateTest&)> fail;
    };
    const Case cases[] = {
        {"a failure reported", CalibrationTabs::Settings,
         [](UnsavedEditsGateTest& t) {
             t.window->errors().report(QStringLiteral("ParseNumber"), QStringLiteral("Overflow"));
         }},
        {"a delay the sensor cannot hold, typed", CalibrationTabs::DigitalIO,
         [](UnsavedEditsGateTest& t) {
             QLineEdit* delay = t.find<QLineEdit>("txtDoutDelay19");
             delay->selectAll();
             QTest::keyClicks(delay, QStringLiteral("300"));
             t.settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openAtLevel("superior517");
        editOnTheSensorPage();
        find<QTabWidget>("TabCalWindow")->setCurrentIndex(c.calPage);
        dialogs.answers.push_back(MsgAnswer::Yes);   // were it asked
        const ByteBuffer held = kxu.sensor(1)->image();
        c.fail(*this);
        EXPECT_TRUE(window->errorPanel()->isVisible());
        EXPECT_FALSE(window->errors().logText().isEmpty());
        EXPECT_EQ(window->mainTabs()->currentIndex(), 3);
        EXPECT_EQ(find<QTabWidget>("TabCalWindow")->currentIndex(), c.calPage);
        EXPECT_EQ(unsavedQuestions(), 0);
        EXPECT_TRUE(kxu.sensor(1)->image() == held);   // nothing written
        EXPECT_TRUE(window->state().DataChanged);
        dialogs.answers.clear();
    }
}

// A delay the sensor cannot hold names the range it can.
TEST_F(UnsavedEditsGateTest, ADelayOutOfRangeSaysTheRange)
{
    openAtLevel("superior517");
    editOnTheSensorPage();
    find<QTabWidget>("TabCalWindow")->setCurrentIndex(CalibrationTabs::DigitalIO);
    struct Case {
        const char* typed;
        QString shown;
    };
    const Case cases[] = {
        {"300", QStringLiteral("Please use a number from 0 to 255")},
        {"-1", QStringLiteral("Please use a number from 0 to 255")},
        {"abc", QStringLiteral("Please use numerical input only")},
    };
    QLineEdit* delay = find<QLineEdit>("txtDoutDelay19");
    for (const Case& c : cases) {
        delay->selectAll();
        QTest::keyClicks(delay, QString::fromLatin1(c.typed));
        settle();
        EXPECT_TRUE(find<QLabel>("DataBad")->isVisible()) << c.typed;
        EXPECT_EQ(find<QLabel>("DataBad")->text(), c.shown) << c.typed;
    }
}

// The line lost in the middle of Save Memory: the write ends as failed,
// nothing is asked while it runs, and its progress mark is replaced by its
// result, whatever was logged meanwhile.
TEST_F(UnsavedEditsGateTest, ALineLostDuringAWriteAsksNothingAndLeavesNoMark)
{
    openAtLevel("superior517");
    editOnTheSensorPage();
    dialogs.answers.push_back(MsgAnswer::Yes);   // were it asked
    line.setBaud(9600);   // the block takes its time on the line
    bool lost = false;
    SensorMemoryController* memory = window->pages().sensorMemory;
    QObject::connect(&memory->progress(), &MemoryProgress::changed, window.get(), [&] {
        if (lost)
            return;
        lost = true;
        QTimer::singleShot(0, window.get(), [&] {
            line.hangUp();
            window->connection().LineLost(QStringLiteral("The device was removed"));
        });
    });
    click("SaveInfo");
    ASSERT_TRUE(lost);
    EXPECT_FALSE(memory->lastWrite().written());
    EXPECT_EQ(unsavedQuestions(), 0);
    EXPECT_EQ(window->mainTabs()->currentIndex(), 3);
    EXPECT_TRUE(window->errorPanel()->isVisible());
    EXPECT_TRUE(window->state().DataChanged);
    const QStringList lines = memoryLog().split(QLatin1Char('\n'));
    EXPECT_FALSE(lines.contains(QStringLiteral("(saving)"))) << memoryLog().toStdString();
    EXPECT_FALSE(memoryLog().contains(QStringLiteral("Unable to Save: a memory load or save is running")));
}

// Expert mode turned off on the sensor page with unsaved edits: the
// question comes once, before the level changes; Cancel keeps the page and
// the level, No and Yes turn the page away without asking again.
TEST_F(UnsavedEditsGateTest, TurningExpertModeOffWithUnsavedEditsAsksOnceFirst)
{
    struct Case {
        MsgAnswer answer;
        int level;
        bool written;
    };
    const Case cases[] = {
        {MsgAnswer::Cancel, 2, false},
        {MsgAnswer::No, 0, false},
        {MsgAnswer::Yes, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        openAtLevel("superior517");
        editOnTheSensorPage();
        const ByteBuffer held = kxu.sensor(1)->image();
        const size_t asked = dialogs.asked.size();
        dialogs.answers = {c.answer};
        ModalDriver modal;
        bool stillOpen = false;
        modal.onNextModal([&](QWidget* about) {
            about->findChild<QLineEdit*>(QStringLiteral("ExpertPassword"))->clear();
            QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("ExpertButton")), Qt::LeftButton);
            stillOpen = about->isVisible();
            about->close();
        });
        find<QAction>("About")->trigger();
        settle();
        EXPECT_FALSE(modal.pending());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(unsavedQuestions(asked), 1);
        EXPECT_EQ(window->state().ExpertLevel, c.level);
        EXPECT_EQ(window->mainTabs()->isTabVisible(3), c.level > 0);
        EXPECT_TRUE(window->mainTabs()->isTabVisible(window->mainTabs()->currentIndex()));
        if (c.level > 0)
            EXPECT_EQ(window->mainTabs()->currentIndex(), 3);
        EXPECT_EQ(!(kxu.sensor(1)->image() == held), c.written);
        EXPECT_EQ(window->state().DataChanged, !c.written);
    }
}

// Initialize with unsaved edits asks about them once, before the
// initialisation starts; the turn to the TIR page afterwards asks nothing.
TEST_F(UnsavedEditsGateTest, InitializeWithUnsavedEditsAsksOnceBeforeItStarts)
{
    openAtLevel("superior517");
    editOnTheSensorPage();
    const QString initTitle = QStringLiteral("RX-410 Initialization Warning");
    struct Case {
        std::vector<MsgAnswer> answers;
        QStringList asked;
        bool initialised;
    };
    const Case cases[] = {
        {{MsgAnswer::Cancel}, {UnsavedTitle}, false},
        {{MsgAnswer::No, MsgAnswer::Ok}, {UnsavedTitle, initTitle}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialised);
        window->mainTabs()->setCurrentIndex(3);
        settle();
        ASSERT_EQ(window->mainTabs()->currentIndex(), 3);
        const size_t before = dialogs.asked.size();
        for (MsgAnswer a : c.answers)
            dialogs.answers.push_back(a);
        click("Initialize");
        QStringList asked;
        for (size_t i = before; i < dialogs.asked.size(); ++i)
            asked << dialogs.asked[i].title;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(memoryLog().endsWith(QStringLiteral("Initialized Sensor")), c.initialised);
        EXPECT_EQ(window->mainTabs()->currentIndex(), c.initialised ? 4 : 3);
        EXPECT_TRUE(window->state().DataChanged);
    }
}

// Another tab clicked while Save Memory writes the edits: nothing is asked
// and the page stays until the write has ended.
TEST_F(UnsavedEditsGateTest, AnotherTabClickedDuringAWriteAsksNothingAndWaits)
{
    openAtLevel("superior517");
    editOnTheSensorPage();
    dialogs.answers = {MsgAnswer::Yes};   // were it asked
    line.setBaud(9600);
    bool clicked = false;
    SensorMemoryController* memory = window->pages().sensorMemory;
    QObject::connect(&memory->progress(), &MemoryProgress::changed, window.get(), [&] {
        if (clicked)
            return;
        clicked = true;
        QTimer::singleShot(0, window.get(), [&] { window->mainTabs()->setCurrentIndex(1); });
    });
    const size_t asked = dialogs.asked.size();
    click("SaveInfo");
    ASSERT_TRUE(clicked);
    EXPECT_EQ(unsavedQuestions(asked), 0);
    EXPECT_TRUE(memory->lastWrite().written());
    EXPECT_EQ(window->mainTabs()->currentIndex(), 3);
    EXPECT_FALSE(window->state().DataChanged);
    EXPECT_FALSE(memoryLog().contains(QStringLiteral("Unable to Save")));
}
}
