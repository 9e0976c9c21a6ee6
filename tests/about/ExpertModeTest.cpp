/*
 * Tests how an expert access code gates the main window. Typing a code sets the level in the
 * window state, and that level shows or hides service controls, retitles the factory calibration
 * frame and changes the data-type and calibration tabs. The fixture puts a button or group box
 * named after each service control on tab 3. It then calls applyExpertLevel so those widgets start
 * hidden. Each About-box test registers a ModalDriver callback before triggering the About action.
 * The callback then drives the modal dialog from inside, and its results are checked after settle.
 */
#include "Finish.h"
#include "ModalDriver.h"
#include "WindowFixture.h"
#include "about/ExpertLevels.h"
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QStringList Level1 = {"Expert_FactoryCal", "Frame22", "SuperCalFactory", "FindTempComp"};
const QStringList Level2 = {"DIWaterRef", "GetRef", "Initialize", "frm_SlopeOffset", "RezeroRefTxt"};
// In the table below these show at level 2 with firmware 311 but not with 306, and at level 4 with
// 341.
const QStringList Overrides = {"OverrideAOsHigh", "OverrideAOsLow", "OverrideAOsOff"};
const QStringList Level3 = {"Autorezero19", "Autorezero20", "AutoTitrate19", "AutoTitrate20",
                            "btn_IntensityTest"};
const QStringList Level4 = {"btn_LogTIR", "btn_LogAllTIR"};

// The main window with stand-ins for the service controls of the pages that
// carry them, added after start-up the way a page lands.
class ExpertModeTest : public WindowFixture {
protected:
    ModalDriver modal;
    QTabBar* dataTabs = nullptr;

    void SetUp() override
    {
        makeWindow();
        // Tab 3 is the one whose visibility the tests check as the calibration tab. Its layout
        // must already exist, since the page is added to it.
        QWidget* tab = window->mainTabs()->widget(3);
        auto* page = new QWidget(tab);
        tab->layout()->addWidget(page);
        auto* layout = new QVBoxLayout(page);
        for (const QStringList* names : {&Level1, &Level2, &Overrides, &Level3, &Level4})
            for (const QString& name : *names) {
                // Only Expert_FactoryCal is a group box, because factoryTitle reads its title.
                // Every other name gets a push button.
                QWidget* w = name == QLatin1String("Expert_FactoryCal")
                    ? static_cast<QWidget*>(new QGroupBox(QStringLiteral("Factory Calibration"), page))
                    : new QPushButton(name, page);
                w->setObjectName(name);
                layout->addWidget(w);
            }
        // The bar starts with three tabs; from level 2 on, the window is expected to grow it to
        // six.
        dataTabs = new QTabBar(page);
        dataTabs->setObjectName(QStringLiteral("TabWhichData"));
        for (const char* t : {"Conc", "IoR@20C", "Fluid Temp"})
            dataTabs->addTab(QString::fromLatin1(t));
        layout->addWidget(dataTabs);
        // This must come after the widgets exist; otherwise they would stay visible at level 0,
        // and the first test's empty-at-start check would fail.
        window->applyExpertLevel();
    }

    // Uses isHidden rather than isVisible, so a control still counts while its tab is hidden or
    // the window is not shown. Missing widgets are skipped. Sorting lets the result be compared
    // with sorted() lists regardless of layout order.
    QStringList availableControls() const
    {
        QStringList on;
        for (const ExpertControl& c : ExpertLevels::Controls) {
            auto* w = window->findChild<QWidget*>(QString::fromLatin1(c.name));
            if (w && !w->isHidden())
                on << QString::fromLatin1(c.name);
        }
        on.sort();
        return on;
    }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    // ExpertButton_Click takes the code by non-const reference, so a local copy is passed.
    bool pressWith(const QString& code)
    {
        QString typed = code;
        return window->expertMode().ExpertButton_Click(typed);
    }
    QString factoryTitle() const
    {
        return window->findChild<QGroupBox*>(QStringLiteral("Expert_FactoryCal"))->title();
    }
    void openBox()
    {
        // Attaching port 1 and opening index 0 connects a box, which the calibration tab needs
        // before it can show.
        line.attach(1);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
    }
};

TEST_F(ExpertModeTest, ControlsOfEachLevelAreAvailableOnlyFromThatLevelOn)
{
    struct Case {
        const char* code;
        int firmware;
        int level;
        QStringList available;
    };
    // Cases run in order on one window, each starting from the previous level. For example,
    // "Superior517" gives level 2 like "superior517", so codes ignore case. An unknown or empty
    // code drops to level 0 and clears every control.
    const Case cases[] = {
        {"superior517", 306, 2, Level1 + Level2},
        {"Superior517", 311, 2, Level1 + Level2 + Overrides},
        {"field517", 306, 3, Level1 + Level2 + Level3},
        {"architect517", 341, 4, Level1 + Level2 + Overrides + Level3 + Level4},
        {"architect516", 341, 0, {}},
        {"", 341, 0, {}},
    };
    EXPECT_TRUE(availableControls().isEmpty());   // start: expert mode off
    const QString ownTitle = factoryTitle();       // the frame's title below level 3
    EXPECT_NE(ownTitle, QStringLiteral("Factory Calibration: Pixel Position to Index of Refraction"));
    for (const Case& c : cases) {
        window->state().FirmwareVersion = c.firmware;
        // The click reports true only when some level was granted.
        EXPECT_EQ(pressWith(QString::fromLatin1(c.code)), c.level > 0) << c.code;
        EXPECT_EQ(window->state().ExpertLevel, c.level) << c.code;
        EXPECT_EQ(availableControls(), sorted(c.available)) << c.code;
        // The frame carries the long title only at level 3 and up, and returns to its own title
        // below.
        EXPECT_EQ(factoryTitle(), c.level >= 3 ? QStringLiteral("Factory Calibration: Pixel Position to Index of Refraction")
                                               : ownTitle)
            << c.code;
    }
}

TEST_F(ExpertModeTest, LevelOneCodeOpensLevelOneOnlyOnceAnAdministratorSetIt)
{
    // The code opens nothing until setCode stores it. After that, the upper-case form matches the
    // mixed-case one that was set.
    EXPECT_FALSE(pressWith(QStringLiteral("plant-7")));
    ASSERT_TRUE(window->accessCodes().setCode(1, QStringLiteral("Plant-7")));
    EXPECT_TRUE(pressWith(QStringLiteral("PLANT-7")));
    EXPECT_EQ(window->state().ExpertLevel, 1);
    EXPECT_EQ(availableControls(), sorted(Level1));
}

TEST_F(ExpertModeTest, DataTypeTabsAndCalibrationTabFollowTheLevel)
{
    QTabWidget* tabs = window->mainTabs();
    pressWith(QStringLiteral("superior517"));
    // Even at level 2 the calibration tab stays hidden while no box is open.
    EXPECT_FALSE(tabs->isTabVisible(3));   // no box open
    ASSERT_EQ(dataTabs->count(), 6);
    EXPECT_EQ(dataTabs->tabText(3), QStringLiteral("Sensor Temp"));
    EXPECT_EQ(dataTabs->tabText(4), QStringLiteral("PixelPos"));
    EXPECT_EQ(dataTabs->tabText(5), QStringLiteral("IoR"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(dataTabs->isTabVisible(i)) << i;

    openBox();
    EXPECT_TRUE(tabs->isTabVisible(3));   // open while expert: calibration shown
    // A code that matches nothing turns expert mode off. The calibration tab hides, and only the
    // first three data tabs remain visible.
    pressWith(QStringLiteral("nonsense"));
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_TRUE(tabs->isTabVisible(1));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dataTabs->isTabVisible(i), i < 3) << i;

    // While loaded data is on show, level 3 with an open box still keeps the calibration tab
    // hidden.
    window->state().Live.LoadedData = true;   // a saved log on show
    pressWith(QStringLiteral("field517"));
    EXPECT_FALSE(tabs->isTabVisible(3));
    window->state().Live.LoadedData = false;
    pressWith(QStringLiteral("field517"));
    EXPECT_TRUE(tabs->isTabVisible(3));
}

TEST_F(ExpertModeTest, AboutBoxTakesTheCodeWithEnterAndClosesOnAMatch)
{
    struct Seen {
        QString title, label, caption;
        bool focused = false;
    } seen;
    // Runs inside the modal About dialog. It moves focus away, then expects Timer1 to pull focus
    // back to the password box within 2000 ms and stop itself.
    modal.onNextModal([&seen](QWidget* about) {
        auto* password = about->findChild<QLineEdit*>(QStringLiteral("ExpertPassword"));
        ASSERT_NE(password, nullptr);
        // Whatever has the keyboard first, Timer1 hands it to the password box.
        auto* timer1 = about->findChild<QTimer*>(QStringLiteral("Timer1"));
        ASSERT_TRUE(timer1 && timer1->isActive());
        about->findChild<QPushButton*>(QStringLiteral("ExpertButton"))->setFocus();
        seen.focused = QTest::qWaitFor([password] { return password->hasFocus(); }, 2000)
            && !timer1->isActive();
        seen.title = about->findChild<QLabel*>(QStringLiteral("lblProgramName"))->text();
        seen.label = about->findChild<QLabel*>(QStringLiteral("lbl_ExpertMode"))->text();
        seen.caption = about->findChild<QPushButton*>(QStringLiteral("ExpertButton"))->text();
        QTest::keyClicks(password, QStringLiteral("Superior517"));
        // Return submits the code. A matching code closes the dialog, which lets the trigger call
        // return.
        QTest::keyClick(password, Qt::Key_Return);
    });
    window->findChild<QAction*>(QStringLiteral("About"))->trigger();
    settle();

    EXPECT_FALSE(modal.pending());
    EXPECT_TRUE(seen.focused);   // Timer1 put the keyboard there
    EXPECT_EQ(seen.title, QStringLiteral("410-link\u00AE Version 4.5.1"));
    EXPECT_EQ(seen.label, QStringLiteral("Expert Mode is currently OFF"));
    EXPECT_EQ(seen.caption, QStringLiteral("Enable Expert Mode"));
    EXPECT_EQ(window->state().ExpertLevel, 2);
    EXPECT_EQ(availableControls(), sorted(Level1 + Level2));
}

TEST_F(ExpertModeTest, WrongCodeInTheAboutBoxTurnsExpertModeOffAndKeepsTheBoxOpen)
{
    pressWith(QStringLiteral("architect517"));
    ASSERT_EQ(window->state().ExpertLevel, 4);
    struct Seen {
        QString labelBefore, captionBefore, labelAfter, captionAfter, typed;
        bool stillOpen = false;
    } seen;
    modal.onNextModal([&seen](QWidget* about) {
        auto* password = about->findChild<QLineEdit*>(QStringLiteral("ExpertPassword"));
        auto* label = about->findChild<QLabel*>(QStringLiteral("lbl_ExpertMode"));
        auto* button = about->findChild<QPushButton*>(QStringLiteral("ExpertButton"));
        seen.labelBefore = label->text();
        seen.captionBefore = button->text();
        password->setText(QStringLiteral("WRONG"));
        QTest::mouseClick(button, Qt::LeftButton);
        // After a wrong code the dialog is still open. The label and caption flip to the off
        // texts, and the typed text is left lower-cased.
        seen.stillOpen = about->isVisible();
        seen.labelAfter = label->text();
        seen.captionAfter = button->text();
        seen.typed = password->text();
        // The dialog does not close itself on a wrong code, so the callback closes it to end the
        // modal loop.
        about->close();
    });
    window->findChild<QAction*>(QStringLiteral("About"))->trigger();
    settle();

    EXPECT_EQ(seen.labelBefore, QStringLiteral("Expert Mode is currently ON"));
    EXPECT_EQ(seen.captionBefore, QStringLiteral("Turn Off Expert Mode"));
    EXPECT_TRUE(seen.stillOpen);
    EXPECT_EQ(seen.labelAfter, QStringLiteral("Expert Mode is currently OFF"));
    EXPECT_EQ(seen.captionAfter, QStringLiteral("Enable Expert Mode"));
    EXPECT_EQ(seen.typed, QStringLiteral("wrong"));
    EXPECT_EQ(window->state().ExpertLevel, 0);
    EXPECT_TRUE(availableControls().isEmpty());
}
}

namespace {
// A code that opens nothing is said so beside the password box, without
// naming any code that would; a press with nothing typed turns expert mode
// off on purpose and says nothing of the kind.
TEST_F(ExpertModeTest, TheAboutBoxSaysWhenACodeIsNotValid)
{
    pressWith(QStringLiteral("architect517"));
    ASSERT_EQ(window->state().ExpertLevel, 4);
    struct Step {
        const char* typed;
        QString said;   // empty: nothing shown
    };
    // All steps run in one dialog session, starting from level 4. The first wrong code says expert
    // mode is now off, the next says it stays off, and an empty press shows nothing.
    const Step steps[] = {
        {"WRONG", QStringLiteral("That code is not valid; expert mode is now off.")},
        {"superior516", QStringLiteral("That code is not valid; expert mode stays off.")},
        {"", QString()},
    };
    QStringList said;
    QList<bool> shown;
    QStringList cut;   // what is not shown whole
    modal.onNextModal([&](QWidget* about) {
        auto* password = about->findChild<QLineEdit*>(QStringLiteral("ExpertPassword"));
        auto* button = about->findChild<QPushButton*>(QStringLiteral("ExpertButton"));
        auto* result = about->findChild<QLabel*>(QStringLiteral("lblCodeResult"));
        for (const Step& s : steps) {
            password->setText(QString::fromLatin1(s.typed));
            QTest::mouseClick(button, Qt::LeftButton);
            // A placeholder text is recorded when the label is missing, so the size checks below
            // still produce a readable failure.
            said << (result ? result->text() : QStringLiteral("(no lblCodeResult)"));
            shown << (result && result->isVisible());
            // The box makes room for what it says: nothing cut, no row over another.
            QApplication::processEvents();
            // boundedTo takes the smaller width and height, so the result equals the hint only
            // when the label is at least as big as its hint. For example, size 200x14 with hint
            // 240x16 gives 200x14, which is not the hint, so the text counts as cut.
            if (result && result->isVisible() && result->size().boundedTo(result->sizeHint()) != result->sizeHint())
                cut << result->text();
            auto* mode = about->findChild<QLabel*>(QStringLiteral("lbl_ExpertMode"));
            // The mode label reaching down to or past the password box's top counts as one row
            // over another.
            if (mode->geometry().bottom() >= password->geometry().top())
                cut << mode->text();
        }
        about->close();
    });
    window->findChild<QAction*>(QStringLiteral("About"))->trigger();
    settle();

    ASSERT_EQ(said.size(), int(std::size(steps)));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].typed);
        EXPECT_EQ(shown[int(i)], !steps[i].said.isEmpty());
        if (!steps[i].said.isEmpty())
            EXPECT_EQ(said[int(i)].toStdString(), steps[i].said.toStdString());
        // No message may contain any working code, in any letter case.
        for (const char* code : {"superior517", "field517", "architect517"})
            EXPECT_FALSE(said[int(i)].contains(QLatin1String(code), Qt::CaseInsensitive));
    }
    EXPECT_EQ(window->state().ExpertLevel, 0);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('|')).toStdString();
}
}
