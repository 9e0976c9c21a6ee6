// The Data Logging page: named controls, edits forwarded to the logger, and
// the status shown while logging.
#include "LoggingFixture.h"
#include "logging/LoggingTab.h"
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Builds the Data Logging page on the fixture's logger, so widget actions reach the same state the
// tests inspect.
class LoggingTabTest : public LoggingFixture {
protected:
    std::unique_ptr<LoggingTab> tab;
    void SetUp() override
    {
        LoggingFixture::SetUp();
        // The tab needs the logger, so it is built only after the base SetUp.
        tab = std::make_unique<LoggingTab>(*logger);
        // The page must be shown, or isVisible would be false for every widget, whatever the
        // logger's state.
        tab->show();
    }
    template <typename W>
    W* find(const char* name)
    {
        // Lookup is by object name. A missing widget records a failure and yields null, which the
        // loop below checks before use.
        W* w = tab->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(LoggingTabTest, EveryInputControlHasItsNameAndAnAccessibleName)
{
    const char* inputs[] = {"txtFilename", "Browse", "txtLogRoll", "Port1", "Port2", "Port3", "Port4",
                            "btnDataSelect0", "btnDataSelect1", "btnDataSelect2", "AlsoSave", "cboxWhen",
                            "txtStopLogTmr", "Start"};
    for (const char* name : inputs) {
        QWidget* w = find<QWidget>(name);
        if (w) {
            // The accessible name must not be empty, whether it comes from the widget's text or is
            // set directly.
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty()) << name;
        }
    }
    for (const char* name : {"LoggingWhere", "LoggingWhat", "LoggingWhen"})
        find<QGroupBox>(name);
    for (const char* name : {"lblLogging", "lblFilesize", "FileSize"})
        find<QLabel>(name);
    EXPECT_EQ(find<QPushButton>("Start")->text(), "Start Logging");
    // Six choices of when to log; the sixth reads "5 minutes".
    EXPECT_EQ(find<QComboBox>("cboxWhen")->count(), 6);
    EXPECT_EQ(find<QComboBox>("cboxWhen")->itemText(5), "5 minutes");
    // Before any run, "All Data" (button 1) is chosen and the status label is hidden.
    EXPECT_TRUE(find<QRadioButton>("btnDataSelect1")->isChecked());
    EXPECT_FALSE(find<QLabel>("lblLogging")->isVisible());
}

TEST_F(LoggingTabTest, ClicksAndEditsReachTheLogger)
{
    QTest::mouseClick(find<QCheckBox>("Port2"), Qt::LeftButton);
    // Port2 starts checked, so one click clears it and PortActive[2] drops to 0.
    EXPECT_EQ(st.PortActive[2], 0);
    QTest::mouseClick(find<QRadioButton>("btnDataSelect0"), Qt::LeftButton);
    EXPECT_EQ(st.DataMode, 0);
    QLineEdit* name = find<QLineEdit>("txtFilename");
    name->clear();
    QTest::keyClicks(name, path(QStringLiteral("typed.csv")));
    // The path is passed on as it is typed, so LogFilePath already holds the full name after the
    // last key.
    EXPECT_EQ(st.LogFilePath, path(QStringLiteral("typed.csv")));
    QLineEdit* roll = find<QLineEdit>("txtLogRoll");
    roll->selectAll();
    // 99 is below the allowed 100 to 65,000. Start shows the message, puts 10000 back in the box
    // and does not start logging.
    QTest::keyClicks(roll, QStringLiteral("99"));
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "Please enter a rollover point b/w 100 and 65,000");
    EXPECT_EQ(roll->text(), "10000");
    EXPECT_FALSE(st.LoggingActive);
}

TEST_F(LoggingTabTest, LoggingShowsItsStatusAndLocksTheSettings)
{
    addPoint(st, 0, 0);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_TRUE(st.LoggingActive);
    logger->LogDataNow();
    EXPECT_EQ(find<QPushButton>("Start")->text(), "Stop Logging");
    EXPECT_TRUE(find<QLabel>("lblLogging")->isVisible());
    // The logger's status uses "\r\n", but the label shows it with "\n": "file #1...\n1 points so
    // far".
    EXPECT_EQ(find<QLabel>("lblLogging")->text(), "Logging data to file #1...\n1 points so far");
    // Green while logging; after the stop below, the same label turns red.
    EXPECT_EQ(find<QLabel>("lblLogging")->palette().color(QPalette::Window), QColor(0, 255, 0));
    // The size label shows the log file's byte count as a plain number.
    EXPECT_EQ(find<QLabel>("FileSize")->text(), QString::number(QFileInfo(st.LogFilePath).size()));
    EXPECT_EQ(find<QLineEdit>("txtFilename")->text(), st.LogFilePath);
    // All three settings groups are locked while a run is active and are unlocked again after the
    // stop.
    EXPECT_FALSE(find<QGroupBox>("LoggingWhere")->isEnabled());
    EXPECT_FALSE(find<QGroupBox>("LoggingWhat")->isEnabled());
    EXPECT_FALSE(find<QGroupBox>("LoggingWhen")->isEnabled());
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    EXPECT_FALSE(st.LoggingActive);
    EXPECT_EQ(find<QLabel>("lblLogging")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_FALSE(find<QLabel>("FileSize")->isVisible());
    EXPECT_TRUE(find<QGroupBox>("LoggingWhen")->isEnabled());
}

// A screen reader hears the logging status and the file size themselves; the
// captions are the value labels' buddies, not fixed names on the values.
TEST_F(LoggingTabTest, ValueLabelsExposeTheirTextAndTheirCaptionsAreBuddies)
{
    addPoint(st, 0, 0);
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
    ASSERT_TRUE(st.LoggingActive);
    logger->LogDataNow();
    for (const char* name : {"lblLogging", "FileSize"}) {
        QLabel* value = find<QLabel>(name);
        ASSERT_NE(value, nullptr);
        // With no accessible name set, a screen reader reads the label's own text, checked against
        // text() below.
        EXPECT_TRUE(value->accessibleName().isEmpty()) << name;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(value);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(value->text().isEmpty()) << name;
        EXPECT_EQ(a->text(QAccessible::Name), value->text()) << name;
        int captions = 0;
        for (QLabel* l : tab->findChildren<QLabel*>())
            if (l->buddy() == value) {
                ++captions;
                EXPECT_FALSE(l->text().isEmpty());
                EXPECT_EQ(l->isVisible(), value->isVisible());
            }
        EXPECT_EQ(captions, 1) << name;
    }
    EXPECT_EQ(find<QLabel>("lblFilesize")->buddy(), find<QLabel>("FileSize"));
    QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
}

TEST_F(LoggingTabTest, ShowingThePageRefreshesTheStoredSettings)
{
    // LogWhen 4 shows as "minute". PortActive is indexed 1 to 4 for Port1 to Port4, and slot 0 is
    // not shown. DataMode 0 selects btnDataSelect0.
    st.LogWhen = 4;
    st.LogFilePath = path(QStringLiteral("stored.csv"));
    st.PortActive = {0, 0, 1, 0, 1};
    st.DataMode = 0;
    tab->showStoredSettings();
    EXPECT_EQ(find<QComboBox>("cboxWhen")->currentText(), "minute");
    EXPECT_EQ(find<QLineEdit>("txtFilename")->text(), st.LogFilePath);
    EXPECT_FALSE(find<QCheckBox>("Port1")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("Port2")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("Port4")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("btnDataSelect0")->isChecked());
}

}
