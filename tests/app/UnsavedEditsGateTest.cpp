// Unsaved edits on the sensor page and what may pull the user away from
// them: a failure reported, a lost line, a write running. In the real window
// on the simulated box.
#include "WindowFixture.h"
#include "app/MainPages.h"
#include "app/ErrorPanel.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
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
    int unsavedQuestions() const
    {
        int n = 0;
        for (const auto& a : dialogs.asked)
            n += a.title == UnsavedTitle;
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
}
