// Expert mode off: the sensor memory frame is on the connection tab, so a
// sensor can be loaded and saved, under the serial-number check of level 0.
#include "WindowFixture.h"
#include "app/MainPages.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

class LevelZeroMemoryTest : public WindowFixture {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        makeWindow();
        line.attach(1);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        ASSERT_TRUE(line.isOpen());
    }
    void setLevel(const char* code)
    {
        QString typed = QString::fromLatin1(code);
        window->expertMode().ExpertButton_Click(typed);
    }
    void click(const char* name)
    {
        QPushButton* b = find<QPushButton>(name);
        ASSERT_TRUE(b->isVisible()) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    QString memoryLog() const { return find<QPlainTextEdit>("MemoryStatusView")->toPlainText(); }
};

// The memory frame follows the level: on the connection tab at level 0, on
// the sensor page from level 1 on; there is always exactly one.
TEST_F(LevelZeroMemoryTest, TheMemoryFrameIsWithinReachAtEveryLevel)
{
    struct Case {
        const char* code;
        int tab;
    };
    for (const Case& c : {Case{"", 0}, Case{"superior517", 3}, Case{"", 0}}) {
        setLevel(c.code);
        window->mainTabs()->setCurrentIndex(c.tab);
        settle();
        ASSERT_EQ(window->mainTabs()->currentIndex(), c.tab) << c.code;
        EXPECT_EQ(window->findChildren<QPushButton*>(QStringLiteral("SaveInfo")).size(), 1);
        for (const char* name : {"SensorSelect", "LoadInfo", "SaveInfo", "LoadSensorFile", "SaveSensorFile"}) {
            QWidget* w = find<QWidget>(name);
            EXPECT_TRUE(w->isVisible()) << name << " at " << c.code;
            EXPECT_TRUE(window->mainTabs()->widget(c.tab)->isAncestorOf(w)) << name << " at " << c.code;
        }
    }
}

// At level 0 a save goes through when the record's serial number is the one
// the box reports for the port, and is refused, with nothing sent, when not.
TEST_F(LevelZeroMemoryTest, ALevelZeroSaveChecksTheSerialNumber)
{
    setLevel("");
    ASSERT_EQ(window->state().ExpertLevel, 0);
    ASSERT_FALSE(window->mainTabs()->isTabVisible(3));
    struct Case {
        const char* what;
        QString serial;   // empty: as loaded
        QString lastLine;
        bool written;
    };
    const Case cases[] = {
        {"the sensor's own serial", QString(), QStringLiteral("Verified Sensor #1: memory reads back as written"), true},
        {"the same serial padded with blanks", QStringLiteral("RX4-2408-0117       "),
         QStringLiteral("Verified Sensor #1: memory reads back as written"), true},
        {"another serial", QStringLiteral("RX4-2408-9999"), QStringLiteral("Unable to Save: Serial Number mismatch"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click("LoadInfo");
        ASSERT_TRUE(memoryLog().endsWith(QStringLiteral("Loaded Sensor #1")));
        SensorMemoryController* memory = window->pages().sensorMemory;
        memory->sensor().Sensor.Comments = QString::fromLatin1(c.what).left(20);
        if (!c.serial.isEmpty())
            memory->sensor().Sensor.SerialNumber = c.serial;
        memory->markChanged();
        const ByteBuffer held = kxu.sensor(1)->image();
        click("SaveInfo");
        EXPECT_TRUE(memoryLog().endsWith(c.lastLine)) << memoryLog().toStdString();
        EXPECT_EQ(!(kxu.sensor(1)->image() == held), c.written);
        EXPECT_EQ(window->state().DataChanged, !c.written);
        if (c.written) {
            EXPECT_EQ(kxu.sensor(1)->record().Comments.trimmed(), QString::fromLatin1(c.what).left(20).trimmed());
        }
    }
}

// The log shows its newest line: as lines come while it is on show, and
// when it comes into view after lines came while another tab was shown, on
// whichever tab it is at each level.
TEST_F(LevelZeroMemoryTest, TheMemoryLogShowsItsNewestLine)
{
    struct Case {
        const char* code;
        int tab;
    };
    int n = 0;
    // Lines as the program's work adds them: loads replace their marker by
    // their result; other lines are appended.
    auto addLines = [this, &n] {
        if (find<QPushButton>("LoadInfo")->isVisible())
            for (int i = 0; i < 12; ++i)
                click("LoadInfo");
        for (int i = 0; i < 40; ++i)
            window->memoryStatus().appendLine(QStringLiteral("Line %1").arg(++n));
        settle();
    };
    auto logsShown = [this] {
        QStringList notAtEnd;
        int shown = 0;
        for (const char* name : {"MemoryStatus", "MemoryStatusView"})
            for (QPlainTextEdit* log : window->findChildren<QPlainTextEdit*>(QString::fromLatin1(name))) {
                if (!log->isVisible())
                    continue;
                ++shown;
                QScrollBar* bar = log->verticalScrollBar();
                if (bar->maximum() == 0 || bar->value() != bar->maximum())
                    notAtEnd << QStringLiteral("%1 at %2 of %3").arg(QString::fromLatin1(name)).arg(bar->value()).arg(bar->maximum());
            }
        return shown == 0 ? QStringLiteral("no log shown") : notAtEnd.join(QStringLiteral(", "));
    };
    for (const Case& c : {Case{"", 0}, Case{"superior517", 3}, Case{"superior517", 0}, Case{"", 0}}) {
        SCOPED_TRACE(std::string(c.code) + " tab " + std::to_string(c.tab));
        setLevel(c.code);
        window->mainTabs()->setCurrentIndex(c.tab);
        settle();
        addLines();
        EXPECT_EQ(logsShown().toStdString(), "");
        window->mainTabs()->setCurrentIndex(1);
        settle();
        addLines();
        window->mainTabs()->setCurrentIndex(c.tab);
        settle();
        EXPECT_EQ(logsShown().toStdString(), "");
    }
}
}
