// The Digital I/O page in the real main window on the simulated box: where
// it sits, what each expert level offers, the controls driven with the
// mouse, a clearing, and the override note.
#include "WindowFixture.h"
#include "app/AppState.h"
#include "app/MainPages.h"
#include "core/ErrorReporter.h"
#include "core/MainTabs.h"
#include "io/CaptionRow.h"
#include "io/IOTexts.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorTexts.h"
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the real main window against the fixture's simulated box (kxu), its line, its clock and
// its scripted dialogs to check the Digital I/O page of the calibration strip. Each test first
// calls open() to connect at a chosen firmware version, then setLevel() with an expert code, then
// toPage() so the page's widgets can be seen. LoadInfo pulls the selected sensor's record into
// window->state().Sensor, the page's controls edit that copy, and SaveInfo writes it back to the
// box. setTerminals() edits a sensor's stored image directly on the box before a load, and
// dialogs.answers scripts the replies to the questions the window asks, which are recorded in
// dialogs.asked.
class DigitalIOWindowTest : public WindowFixture {
protected:
    void open(int firmware = 341)
    {
        // The locale is fixed before the window is built so numbers and texts format the same on
        // every machine, since the checks compare exact strings such as "27.00".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FirmwareIdentity f;
        f.version = firmware;
        kxu.setFirmware(f);
        makeWindow();
        line.attach(1);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        // The window must have read the firmware version back from the box; a fatal failure here
        // returns from open only, not from the calling test.
        ASSERT_EQ(window->state().FirmwareVersion, firmware);
    }
    void setLevel(const char* code)
    {
        QString typed = QString::fromLatin1(code);
        // The code goes through the same handler as a typed entry; an empty code turns expert mode
        // off, as the override test relies on.
        window->expertMode().ExpertButton_Click(typed);
    }
    QTabWidget* strip() const { return find<QTabWidget>("TabCalWindow"); }
    void toPage()
    {
        // isVisible is true only when every ancestor is shown, so both the main tab and the strip
        // page are chosen before shown() is asked; tests call toPage again after steps such as
        // LoadInfo that may change the page.
        window->mainTabs()->setCurrentIndex(3);
        strip()->setCurrentIndex(CalibrationTabs::DigitalIO);
    }
    // A button clicked, and the procedure it starts run to its end.
    // A click near the button's left end, where a check box has its box and
    // its text (a wide check box is not hit at its centre).
    void click(const char* name)
    {
        QAbstractButton* b = find<QAbstractButton>(name);
        // The x offset is 8 pixels, or half the width for a button under 16 pixels wide: a
        // 200-pixel box is hit at x = 8, a 10-pixel one at x = 5.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, b->width() / 2), b->height() / 2));
        settle();
    }
    bool shown(const char* name) const { return find<QWidget>(name)->isVisible(); }
    bool enabled(const char* name) const { return find<QWidget>(name)->isEnabled(); }
    void setTerminals(int port, int mode19, int mode20)
    {
        IDChip chip;
        ByteBuffer scratch, image;
        // The sensor's current image is decoded into an IDChip, the two terminal modes are
        // changed, and the record is encoded again with the fixture clock's time and stored back,
        // so the window sees it at the next LoadInfo; a failed assertion returns from setTerminals
        // only.
        ASSERT_TRUE(IDChipDecode(chip, kxu.sensor(port)->image(), scratch, 102, window->errors()));
        chip.DIOMode19 = int16_t(mode19);
        chip.DIOMode20 = int16_t(mode20);
        ASSERT_TRUE(IDChipEncode(chip, image, window->errors(), clock.now()));
        ASSERT_TRUE(kxu.storeImage(port, image));
    }
};

TEST_F(DigitalIOWindowTest, ThePageIsPageThreeOfTheStripAndFollowsTheExpertLevel)
{
    open();
    QWidget* page = strip()->widget(CalibrationTabs::DigitalIO);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("pageDigitalIO"));
    EXPECT_EQ(strip()->tabText(CalibrationTabs::DigitalIO), QStringLiteral("Digital I/O"));

    struct Case {
        const char* code;
        bool overrides, inputs;
    };
    // Access code slot 1 is set to the first case's code so that typing it raises the expert level
    // above 0, as the assertion in the loop requires.
    ASSERT_TRUE(window->accessCodes().setCode(1, QStringLiteral("plant-service 1")));
    // The override buttons show for the second and third codes, and the terminal input controls
    // only for the third; the terminal 19 range box and the mixing frame show at each level.
    const Case cases[] = {{"plant-service 1", false, false}, {"superior517", true, false}, {"field517", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        setLevel(c.code);
        ASSERT_GT(window->state().ExpertLevel, 0);
        toPage();
        EXPECT_EQ(shown("OverrideAOsHigh"), c.overrides);
        EXPECT_EQ(shown("OverrideAOsLow"), c.overrides);
        EXPECT_EQ(shown("OverrideAOsOff"), c.overrides);
        EXPECT_EQ(shown("frameOverrideAOs"), c.overrides);
        EXPECT_EQ(shown("Autorezero19"), c.inputs);
        EXPECT_EQ(shown("AutoTitrate20"), c.inputs);
        EXPECT_EQ(shown("frameDigitalInput19"), c.inputs);
        EXPECT_TRUE(shown("chkDoutRange19"));
        EXPECT_TRUE(shown("frameMixing"));
    }
}

TEST_F(DigitalIOWindowTest, OverridesNeedFirmware311EvenAtLevelTwo)
{
    // Firmware 306 is below the version in the test name, so level 2, which otherwise shows the
    // override buttons, shows none of them here.
    open(306);
    setLevel("superior517");
    ASSERT_EQ(window->state().ExpertLevel, 2);
    toPage();
    EXPECT_FALSE(shown("OverrideAOsHigh"));
    EXPECT_FALSE(shown("frameOverrideAOs"));
}

TEST_F(DigitalIOWindowTest, TheControlsEditTheRecordAndSaveMemoryWritesIt)
{
    open();
    setLevel("field517");
    toPage();
    // Nothing loaded: the page says what to do and takes nothing.
    EXPECT_TRUE(shown("lblIOHint"));
    EXPECT_FALSE(enabled("chkDoutRange19"));
    click("LoadInfo");
    // LoadInfo may leave another page current, so the page is chosen again.
    toPage();
    EXPECT_FALSE(shown("lblIOHint"));

    // P1: range alarm on 19 with its window.
    auto* range = find<QCheckBox>("chkDoutRange19");
    // The loaded P1 record has mode 2 on terminal 19, which the range box and the mode label both
    // report; terminal 20 and the input-side controls stay disabled for that record.
    EXPECT_TRUE(range->isChecked());
    EXPECT_EQ(range->text(), QStringLiteral("Alarm outside concentration range"));
    EXPECT_EQ(find<CaptionRow>("lblDoutConcs19")->text(), SensorText::DoutConcCaption);
    EXPECT_EQ(find<QLineEdit>("txtClow19")->text(), QStringLiteral("27.00"));
    EXPECT_EQ(find<QLineEdit>("txtClow19")->accessibleName(), QStringLiteral("Terminal 19: Lowest Concentration (%)"));
    EXPECT_TRUE(enabled("txtClow19"));
    EXPECT_FALSE(enabled("Autorezero19"));
    EXPECT_FALSE(enabled("txtClow20"));
    EXPECT_EQ(find<QLabel>("lblDIOMode19")->text(), QStringLiteral("Terminal 19 in this record: mode 2, alarm outside the window"));

    // Ticking the problem alarm on top of the range alarm turns mode 2 into 4, both alarms, at
    // once in the state and in the table, and marks the data as changed.
    click("chkDoutProb19");
    EXPECT_EQ(window->state().Sensor.DIOMode19, 4);
    EXPECT_TRUE(find<QLabel>("DataChanged")->isVisible());
    // Rows of the terminal table are sensors, P1 first, and columns are terminals 19 and 20; row
    // 1, column 1 shows the other sensor's terminal 20 in mode 3.
    auto* table = find<QTableWidget>("tblTerminals");
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("4: both alarms"));
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), QStringLiteral("P1 (selected)"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("3: alarm on sensor problem"));
    // No cell is cut short, whatever mode it may show, at the window's
    // smallest width.
    window->resize(window->minimumSizeHint());
    // Events are run so the layout takes the smaller size before column widths are read.
    QApplication::processEvents();
    for (int mode = 1; mode <= 7; ++mode) {
        // Each column must fit the cell text of each mode from 1 to 7 plus 8 pixels of margin.
        const QString longest = IOText::modeCell(mode);
        for (int c = 0; c < 2; ++c)
            EXPECT_LE(table->fontMetrics().horizontalAdvance(longest) + 8, table->columnWidth(c))
                << longest.toStdString();
    }

    QLineEdit* delay = find<QLineEdit>("txtDoutDelay19");
    // The old text is selected so the typed digit replaces it; the state changes with the
    // keystroke itself, with no settle.
    delay->selectAll();
    QTest::keyClicks(delay, QStringLiteral("4"));
    EXPECT_EQ(window->state().Sensor.DoutDelay19, 4);

    click("chkMixingBack");
    QRadioButton* option2 = nullptr;
    // The mixing spike buttons share one object name and differ only by their option property, so
    // the one with option 2 is picked out that way.
    for (QRadioButton* b : window->findChildren<QRadioButton*>(QStringLiteral("optMixingSpike")))
        if (b->property("option").toInt() == 2)
            option2 = b;
    ASSERT_NE(option2, nullptr);
    QTest::mouseClick(option2, Qt::LeftButton);
    EXPECT_EQ(window->state().Sensor.MixingMode, 2);
    // Choosing option 2 also enables the IOR field.
    EXPECT_TRUE(enabled("txtMixingIOR"));

    click("SaveInfo");
    // The box's record for sensor 1 must hold all three edits, the changed note must go, and no
    // error may have been logged on the way.
    const IDChip saved = kxu.sensor(1)->record();
    EXPECT_EQ(saved.DIOMode19, 4);
    EXPECT_EQ(saved.DoutDelay19, 4);
    EXPECT_EQ(saved.MixingMode, 2);
    EXPECT_FALSE(find<QLabel>("DataChanged")->isVisible());
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

TEST_F(DigitalIOWindowTest, AClearingInTheWindowWritesTheOtherSensorAndReportsIt)
{
    open();
    // P1 starts with both terminals unused and P2 with mode 5 on 19 and 3 on 20, so ticking a
    // terminal 19 box for P1 meets P2's claim on that pin.
    setTerminals(1, 0, 0);
    setTerminals(2, 5, 3);
    setLevel("field517");
    toPage();
    click("LoadInfo");
    toPage();
    ASSERT_EQ(window->state().Sensor.DIOMode19, 0);

    // P2 takes remote rezero on 19: clear it.
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    click("chkDoutRange19");
    EXPECT_EQ(dialogs.asked.size(), 2u);

    // Only P2's terminal 19 is cleared; its terminal 20 keeps mode 3.
    EXPECT_EQ(kxu.sensor(2)->record().DIOMode19, 0);
    EXPECT_EQ(kxu.sensor(2)->record().DIOMode20, 3);
    EXPECT_TRUE(shown("frameClearing"));
    const QString report = find<QLabel>("lblClearingReport")->text();
    EXPECT_TRUE(report.contains(QStringLiteral("Sensor #2: cleared and verified; backup "))) << report.toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("1 Sensor IO Config(s) Cleared\nPin 19 is now used by no other sensor: "
                                               "tick its box again to use it for Sensor #1.")))
        << report.toStdString();
    // After the clearing, the progress bar is hidden, the strip and every main tab are enabled
    // again, the first sensor is selected again, and no override cursor is left.
    EXPECT_FALSE(shown("clearingProgress"));
    EXPECT_EQ(strip()->currentIndex(), CalibrationTabs::DigitalIO);
    EXPECT_TRUE(strip()->tabBar()->isEnabled());
    for (int t = 0; t < window->mainTabs()->count(); ++t)
        EXPECT_TRUE(window->mainTabs()->isTabEnabled(t)) << t;
    EXPECT_EQ(find<QComboBox>("SensorSelect")->currentIndex(), 0);
    EXPECT_EQ(find<QTableWidget>("tblTerminals")->item(1, 0)->text(), QStringLiteral("-"));
    // The clearing does not tick the box for P1; the next click does, giving mode 2.
    EXPECT_FALSE(find<QCheckBox>("chkDoutRange19")->isChecked());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    click("chkDoutRange19");   // now free
    EXPECT_EQ(window->state().Sensor.DIOMode19, 2);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

TEST_F(DigitalIOWindowTest, TheOverrideNoteShowsHereAndOnTheConnectionPage)
{
    open();
    setLevel("superior517");
    toPage();
    EXPECT_FALSE(shown("lblOverrideAOs"));
    click("OverrideAOsHigh");   // confirmed (the scripted answer is OK)
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Force analog and digital outputs"));
    EXPECT_EQ(dialogs.last()->byDefault, MsgDefault::Safe);   // Enter forces nothing
    // The box itself reports the High override, and the note then appears on this page, on main
    // tab 0, in the status area and on the Graph page.
    EXPECT_EQ(kxu.outputOverride(), KxuBox::OutputOverride::High);
    EXPECT_TRUE(shown("lblOverrideAOs"));
    EXPECT_EQ(find<QLabel>("lblOverrideAOs")->text(),
              QStringLiteral("NOTE: Analog Outputs and Digital Outputs are currently in Override Mode"));
    window->mainTabs()->setCurrentIndex(0);
    EXPECT_TRUE(shown("lblOverrideAOsNotice"));
    EXPECT_TRUE(shown("statusOutputsForced"));   // on every page
    window->mainTabs()->setCurrentIndex(MainTab::Graph);
    EXPECT_TRUE(shown("lblOverrideAOsGraph"));
    window->mainTabs()->setCurrentIndex(0);

    // Expert mode turned off: the buttons go, the note stays while the override does.
    setLevel("");
    // The notice follows the box's override, not the expert level, so it stays after expert mode
    // is turned off.
    EXPECT_TRUE(shown("lblOverrideAOsNotice"));
    setLevel("superior517");
    toPage();
    click("OverrideAOsOff");
    EXPECT_EQ(kxu.outputOverride(), KxuBox::OutputOverride::None);
    EXPECT_FALSE(shown("lblOverrideAOs"));
    window->mainTabs()->setCurrentIndex(0);
    EXPECT_FALSE(shown("lblOverrideAOsNotice"));
    EXPECT_FALSE(shown("statusOutputsForced"));
}


// Outputs left forced are never left so silently: Close, Exit and closing
// the window ask whether to return them to normal operation (Yes sends the
// return), and ask nothing while nothing is forced.
TEST_F(DigitalIOWindowTest, CloseAndExitAskToReturnForcedOutputs)
{
    // Only questions with this title are counted, so other dialogs asked on the way do not count.
    const QString title = QStringLiteral("Analog and digital outputs forced");
    enum class End { Close, Exit, WindowClosed };
    struct Case {
        const char* what;
        End end;
        bool forced;
        MsgAnswer answer;
        KxuBox::OutputOverride after;
    };
    using Out = KxuBox::OutputOverride;
    // Each way of ending is tried forced with Yes, forced with No, and not forced; only No leaves
    // the box at High.
    const Case cases[] = {
        {"Close, Yes", End::Close, true, MsgAnswer::Yes, Out::None},
        {"Close, No", End::Close, true, MsgAnswer::No, Out::High},
        {"Close, not forced", End::Close, false, MsgAnswer::Yes, Out::None},
        {"Exit, Yes", End::Exit, true, MsgAnswer::Yes, Out::None},
        {"Exit, No", End::Exit, true, MsgAnswer::No, Out::High},
        {"Exit, not forced", End::Exit, false, MsgAnswer::Yes, Out::None},
        {"window closed, Yes", End::WindowClosed, true, MsgAnswer::Yes, Out::None},
        {"window closed, No", End::WindowClosed, true, MsgAnswer::No, Out::High},
        {"window closed, not forced", End::WindowClosed, false, MsgAnswer::Yes, Out::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new window against the same box, and closeWindow ends it at the bottom
        // of the loop.
        open();
        setLevel("superior517");
        toPage();
        click("OverrideAOsOff");   // whatever the case before left
        if (c.forced)
            click("OverrideAOsHigh");
        ASSERT_EQ(kxu.outputOverride(), c.forced ? Out::High : Out::None);
        // The record of questions is emptied so only those asked while ending are counted.
        dialogs.asked.clear();
        switch (c.end) {
        case End::Close:
            // Close is given an OK ahead of the case's answer; Exit and closing the window get
            // only the case's answer.
            dialogs.answers = {MsgAnswer::Ok, c.answer};
            window->connection().cmdClose_Click();
            settle();
            EXPECT_FALSE(line.isOpen());
            break;
        case End::Exit:
            dialogs.answers = {c.answer};
            window->Exit_Click();
            settle();
            EXPECT_FALSE(window->isVisible());
            break;
        case End::WindowClosed:
            dialogs.answers = {c.answer};
            window->close();
            settle();
            EXPECT_FALSE(window->isVisible());
            break;
        }
        dialogs.answers.clear();
        int asked = 0;
        for (const auto& q : dialogs.asked)
            if (q.title == title) {
                ++asked;
                EXPECT_EQ(q.buttons, MsgButtons::YesNo);   // Yes, the first, is the default
            }
        // The question is asked once when the outputs are forced and not at all otherwise.
        EXPECT_EQ(asked, c.forced ? 1 : 0);
        EXPECT_EQ(kxu.outputOverride(), c.after);
        closeWindow();
    }
}

// A line lost while the outputs are forced says they may still be forced.
TEST_F(DigitalIOWindowTest, ALineLostWhileOutputsAreForcedSaysTheyMayStillBe)
{
    open();
    setLevel("superior517");
    toPage();
    click("OverrideAOsHigh");
    dialogs.asked.clear();
    // The line is hung up before the loss is reported to the window, as when a device is removed.
    line.hangUp();
    window->connection().LineLost(QStringLiteral("The device was removed"));
    settle();
    // Any question asked after the loss may carry the warning; only its text is checked.
    const bool said = std::any_of(dialogs.asked.begin(), dialogs.asked.end(), [](const auto& q) {
        return q.text.contains(QStringLiteral("may still be forced"));
    });
    EXPECT_TRUE(said);
    window->mainTabs()->setCurrentIndex(0);
    EXPECT_TRUE(shown("lblOverrideAOsNotice"));
    EXPECT_TRUE(find<QLabel>("lblOverrideAOsNotice")->text().contains(QStringLiteral("may still be")))
        << find<QLabel>("lblOverrideAOsNotice")->text().toStdString();
}

TEST_F(DigitalIOWindowTest, EveryControlIsNamedAndEveryValueLabelSaysItsValue)
{
    open();
    setLevel("field517");
    toPage();
    click("LoadInfo");
    toPage();
    // Returns an empty name when a widget has no accessible interface, which then fails the
    // non-empty check below.
    auto name = [](QObject* o) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
        return a ? a->text(QAccessible::Name).trimmed() : QString();
    };
    QWidget* page = strip()->widget(CalibrationTabs::DigitalIO);
    // Every control is told apart from the others: the two terminals' boxes
    // of one kind share their caption (their name) and say whose in their
    // description.
    QSet<QString> names;
    int controls = 0;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Only buttons, line edits, tables and progress bars that have an object name are counted;
        // labels and frames are left out.
        const bool input = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QTableWidget*>(w) || qobject_cast<QProgressBar*>(w);
        if (!input || w->objectName().isEmpty())
            continue;
        ++controls;
        EXPECT_FALSE(name(w).isEmpty()) << w->objectName().toStdString();
        // Name and description are joined with a slash, so two boxes may share a caption as long
        // as their descriptions differ.
        const QString n = name(w) + QLatin1Char('/') + w->accessibleDescription();
        EXPECT_FALSE(names.contains(n)) << w->objectName().toStdString() << ": " << n.toStdString();
        names.insert(n);
    }
    // At least 24 such controls must be present on the page.
    EXPECT_GE(controls, 24);
    EXPECT_EQ(name(find<QCheckBox>("chkDoutRange20")), QStringLiteral("Alarm outside concentration range"));
    EXPECT_EQ(find<QCheckBox>("chkDoutRange20")->accessibleDescription(),
              QStringLiteral("Terminal 20: Alarm outside concentration range"));
    // A label that shows a value exposes it.
    for (const char* label : {"lblDIOMode19", "lblDIOMode20"})
        EXPECT_EQ(name(find<QLabel>(label)), find<QLabel>(label)->text()) << label;
    // For the loaded P1 record, the terminal 19 label's accessible name carries its mode, as the
    // page shows it.
    EXPECT_TRUE(name(find<QLabel>("lblDIOMode19")).contains(QStringLiteral("mode 2")));
}

}
