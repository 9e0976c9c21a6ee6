/*
 * Drives the main window end to end through WindowFixture, over a scripted serial line, scripted
 * dialogs and a temporary settings and data folder. Tests click buttons, trigger menu actions and
 * call the window's parts directly. They then check widgets by object name, accessible text, the
 * error log, the trace file and the dialogs that were asked. openBox attaches a scripted box and
 * presses Open, which most tests need before the data tabs appear. RecordingPages and
 * LookupCountingLine replace the record keeper and the serial line, so they can record the order
 * of saves and tab entries and the number of port lookups.
 */
#include "Finish.h"
#include "ModalDriver.h"
#include "ScriptedSerialDevice.h"
#include <QSettings>
#include <QTemporaryDir>
#include "ScriptedMessageDialog.h"
#include "WindowFixture.h"
#include "WindowSeams.h"
#include "app/ErrorPanel.h"
#include "core/RecordKeeper.h"
#include <QAccessible>
#include <QMap>
#include <QTableWidget>
#include <QMenuBar>
#include <QGroupBox>
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class MainWindowTest : public WindowFixture {
protected:
    void SetUp() override { makeWindow(); }

    // Returns one flag per main tab, in tab order, so a test can compare every tab's visibility at
    // once; only the Connection tab showing reads as {true, false, false, false, false}.
    std::vector<bool> visibleTabs() const
    {
        std::vector<bool> v;
        for (int i = 0; i < window->mainTabs()->count(); ++i)
            v.push_back(window->mainTabs()->isTabVisible(i));
        return v;
    }
    // com is the 1-based port number as shown, so the list index is com - 1: openBox(1) selects
    // index 0, "COM1". The box is attached before Open is pressed so that the scripted line
    // answers the open.
    void openBox(int com)
    {
        line.attach(com);
        find<QComboBox>("cboPortNumber")->setCurrentIndex(com - 1);
        QTest::mouseClick(find<QPushButton>("cmdOpen"), Qt::LeftButton);
    }
    // The error panel's text box, which shows the error log.
    QString panelText() const { return find<QPlainTextEdit>("txt_Error")->toPlainText(); }
};

// The sensor-memory page as the tab switch asks it, and the pages' view of
// the tab switch, recorded.
struct RecordingPages : RecordKeeper {
    // Saves and tab entries land in this one list, so a test can check that a save happens before
    // the new tab is entered.
    QStringList calls;
    bool saveWorks = true;
    Task<bool> SaveInfoSub() override
    {
        calls << QStringLiteral("SaveInfoSub");
        co_return saveWorks;
    }
    bool loadPending() const override { return false; }
    void watch(ShellEvents& events)
    {
        // tabEntered carries the tab entered and then the tab left, which is recorded as, for
        // example, "enter 3 from 0".
        QObject::connect(&events, &ShellEvents::tabEntered, [this](int tab, int left) {
            calls << QStringLiteral("enter %1 from %2").arg(tab).arg(left);
        });
    }
};

TEST_F(MainWindowTest, StartsWithTheConnectionTabOnlyAndItsLists)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("410-link, Version 4.5.1"));
    QTabWidget* tabs = find<QTabWidget>("TabMainWindow");
    ASSERT_EQ(tabs->count(), 5);
    const char* names[] = {"tabConnection", "tabGraph", "tabLogging", "tabCalibration", "tabTIR"};
    const char* titles[] = {"Connection", "Data Graph", "Data Logging", "Sensor Calibration", "TIR Diagnostics"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(tabs->tabText(i), QLatin1String(titles[i]));
    }
    // At start only the Connection tab is visible and current.
    EXPECT_EQ(visibleTabs(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(tabs->currentIndex(), 0);

    QComboBox* ports = find<QComboBox>("cboPortNumber");
    // The port list is a fixed twelve entries, COM1 to COM12, with the first selected.
    ASSERT_EQ(ports->count(), 12);
    EXPECT_EQ(ports->currentIndex(), 0);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM1"));
    EXPECT_EQ(ports->itemText(11), QStringLiteral("COM12"));
    QComboBox* sensors = find<QComboBox>("SensorSelect");
    ASSERT_EQ(sensors->count(), 4);
    EXPECT_EQ(sensors->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(sensors->itemText(3), QStringLiteral("4"));

    EXPECT_TRUE(QDir(dataDir()).exists());
    EXPECT_EQ(window->state().LogFilePath, QDir(dataDir()).filePath(QStringLiteral("test.csv")));
    EXPECT_FALSE(find<ErrorPanel>("ErrorReport")->isVisible());
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Status: closed"));
    EXPECT_TRUE(find<QPushButton>("cmdOpen")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("AutoOpen")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmdClose")->isEnabled());
}

TEST_F(MainWindowTest, EveryInputControlHasAnAccessibleNameOrAVisibleCaption)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Combo boxes and text boxes carry no caption of their own, so each needs an accessible
        // name; a push button shows its text, which must not be empty.
        const bool input = qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (input) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
        }
    }
}

// Voice control clicks a control by its caption: every captioned control,
// on every page, shown or not, is named by its caption; a longer
// explanation goes to its description or tooltip.
TEST_F(MainWindowTest, EveryCaptionedControlIsNamedByItsCaption)
{
    openBox(1);
    // Turns shown text into the name that is read out. "&&" becomes a literal "&", a single "&"
    // marks a mnemonic and is dropped, so "Save && E&xit" becomes "Save & Exit". The placeholder
    // keeps the literal ampersand from being removed together with the single ones.
    auto caption = [](QString text) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return text;
    };
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString shown;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            shown = g->title();
        // Widgets with no button text or group title are not captioned controls and are neither
        // checked nor counted.
        if (shown.trimmed().isEmpty())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), caption(shown).toStdString())
            << w->objectName().toStdString();
        ++checked;
    }
    // The lower bound keeps the test from passing when the loop finds few captioned widgets to
    // check.
    EXPECT_GT(checked, 100);
}

// The keyboard: the window opens with the focus on Open; no two controls of
// a page (with the menu bar, which is always there) share an Alt key; a
// table is one stop of Tab, not one per cell.
TEST_F(MainWindowTest, KeyboardUsersStartAtOpenAndEveryAltKeyIsOnePlace)
{
    // The window is made active so that focusWidget reports where the focus starts.
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(window->focusWidget(), find<QPushButton>("cmdOpen"));
    openBox(1);
    // Returns the lowercased character after the first single "&", skipping "&&" pairs. "Save &&
    // E&xit" steps past the pair with ++i and yields 'x'. Text with no mark, or ending in a lone
    // "&", yields a null QChar.
    auto mnemonic = [](const QString& text) {
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i;
        }
        return QChar();
    };
    // The menu bar's keys are collected once, and each page starts from a copy of them, so a page
    // key that clashes with a menu key is caught along with clashes between controls of the same
    // page.
    QMap<QChar, QString> always;
    for (QAction* menu : window->menuBar()->actions())
        if (const QChar k = mnemonic(menu->text()); !k.isNull()) {
            EXPECT_FALSE(always.contains(k)) << menu->text().toStdString() << " and " << always[k].toStdString();
            always.insert(k, menu->text());
        }
    QTabWidget* tabs = find<QTabWidget>("TabMainWindow");
    for (int t = 0; t < tabs->count(); ++t) {
        QMap<QChar, QString> keys = always;
        for (QWidget* w : tabs->widget(t)->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                text = l->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                text = g->title();
            const QChar k = mnemonic(text);
            if (k.isNull())
                continue;
            EXPECT_FALSE(keys.contains(k)) << "tab " << t << ": " << text.toStdString() << " and "
                                           << keys[k].toStdString();
            keys.insert(k, text);
        }
        // With tab key navigation off, one Tab press leaves the table rather than moving through
        // its cells.
        for (QTableWidget* table : tabs->widget(t)->findChildren<QTableWidget*>())
            EXPECT_FALSE(table->tabKeyNavigation()) << table->objectName().toStdString();
    }
}

// A 1280x800 laptop: the window fits on every page at every level.
TEST_F(MainWindowTest, TheWindowFitsA1280x800Screen)
{
    openBox(1);
    // For levels 0 and 4, the new level is signalled and every tab that is then visible is made
    // current in turn, and the window's minimum size hint is measured on each.
    for (int level : {0, 4}) {
        window->state().ExpertLevel = level;
        emit window->events().expertLevelChanged(level);
        QTabWidget* tabs = find<QTabWidget>("TabMainWindow");
        for (int t = 0; t < tabs->count(); ++t) {
            if (!tabs->isTabVisible(t))
                continue;
            tabs->setCurrentIndex(t);
            const QSize min = window->minimumSizeHint();
            EXPECT_LE(min.width(), 1280) << "level " << level << ", tab " << t;
            EXPECT_LE(min.height(), 800 - 60) << "level " << level << ", tab " << t;   // title bar and panel
        }
    }
}

// A label that shows a value is read out as its value; what the value is
// comes from its caption (a buddy label) or its description.
TEST_F(MainWindowTest, ValueLabelsExposeTheirTextAndCaptionsNameThem)
{
    openBox(1);
    // The status on the connection page and the one in the status bar must both be read out as
    // their shown text.
    for (const char* name : {"lblComPortStatus", "statusLinkState"}) {
        QLabel* value = find<QLabel>(name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(value);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Opened COM1, Talking to D341Ez")) << name;
    }
    QLabel* caption = nullptr;
    // The caption is the label whose buddy is the status label.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == find<QLabel>("lblComPortStatus"))
            caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Link status:"));
    EXPECT_EQ(find<QLabel>("statusLinkState")->accessibleDescription(), QStringLiteral("Link status"));
}

// A line whose system ports take time to find: counts the lookups and
// whether the window was on screen when each ran.
struct LookupCountingLine : ScriptedSerialDevice {
    using ScriptedSerialDevice::ScriptedSerialDevice;
    // The window is set after construction, so the first lookup can record whether it was on
    // screen at that moment.
    QWidget* window = nullptr;
    int lookups = 0;
    bool shownAtFirstLookup = false;
    bool found = false;
    // Once found is set, later calls return false without counting, so lookups counts only the
    // first lookup, which also records the window's visibility.
    bool findSystemPorts() override
    {
        if (found)
            return false;
        if (lookups++ == 0)
            shownAtFirstLookup = window && window->isVisible();
        found = true;
        return true;
    }
    QString devicePath(int com) const override
    {
        // Only COM3 has a device path, and only after the lookup, so its list entry changes from
        // "COM3" to "COM3  (/dev/ttyUSB0)".
        return found && com == 3 ? QStringLiteral("/dev/ttyUSB0") : QString();
    }
};

// The serial ports are enumerated after the window is shown, not before:
// the list shows them once found; opening the list or a port finds them
// first when that has not happened yet.
TEST(MainWindowStartUp, SerialPortsAreEnumeratedAfterTheWindowIsShown)
{
    // Each trigger gets a fresh folder, clock, dialogs, line and window, so the lookup count
    // starts at zero every time.
    for (const char* trigger : {"shown", "list opened", "open pressed"}) {
        QTemporaryDir dir;
        SettableClock clock;
        ScriptedDialogs dialogs;
        LookupCountingLine line{clock};
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MainWindow window(testSeams(line, dialogs, settings, dir, &clock));
        line.window = &window;
        // Building the window performs no lookup, so the entry still shows no device path.
        EXPECT_EQ(line.lookups, 0) << trigger;
        auto* ports = window.findChild<QComboBox*>(QStringLiteral("cboPortNumber"));
        ASSERT_NE(ports, nullptr);
        EXPECT_EQ(ports->itemText(2), QStringLiteral("COM3"));
        if (QLatin1String(trigger) == QLatin1String("shown")) {
            window.show();
            // Waits the lookup delay, then keeps the event loop running for up to 10000 ms until
            // the lookup has run.
            QTest::qWait(MainWindow::PortLookupDelayMs);
            FinishDetail::runUntil([&] { return line.lookups > 0; }, 10000);   // a loaded machine is late
        } else if (QLatin1String(trigger) == QLatin1String("list opened")) {
            // Opening the list alone must do the lookup before it returns, because the count is
            // checked straight after.
            ports->showPopup();
            ports->hidePopup();
        } else {
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
        }
        EXPECT_EQ(line.lookups, 1) << trigger;
        EXPECT_EQ(ports->itemText(2), QStringLiteral("COM3  (/dev/ttyUSB0)")) << trigger;
        EXPECT_EQ(ports->count(), 12);
        // Only the "shown" trigger ever shows the window, so only there must the first lookup have
        // seen it visible.
        if (QLatin1String(trigger) == QLatin1String("shown")) {
            EXPECT_TRUE(line.shownAtFirstLookup);
        }
    }
}

TEST_F(MainWindowTest, OpeningShowsTheDataTabsAndTheLinkStatusEverywhere)
{
    openBox(1);
    const QString talking = QStringLiteral("Opened COM1, Talking to D341Ez");
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), talking);
    EXPECT_EQ(find<QLabel>("statusLinkState")->text(), talking);
    EXPECT_TRUE(find<QLabel>("statusLinkState")->isVisible());
    // An open box reveals Graph and Data Logging; Sensor Calibration and TIR stay hidden.
    EXPECT_EQ(visibleTabs(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_FALSE(find<QPushButton>("cmdOpen")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("AutoOpen")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("cmdClose")->isEnabled());
    // MemoryStatus accumulates lines, so closing appends "Closed COM1" below the open line.
    EXPECT_EQ(find<QPlainTextEdit>("MemoryStatus")->toPlainText(), QStringLiteral("Opened COM1, Talking"));

    dialogs.answers.push_back(MsgAnswer::Ok);
    QTest::mouseClick(find<QPushButton>("cmdClose"), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>("statusLinkState")->text(), QStringLiteral("Status: closed"));
    EXPECT_EQ(visibleTabs(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(find<QPlainTextEdit>("MemoryStatus")->toPlainText(),
              QStringLiteral("Opened COM1, Talking\nClosed COM1"));
}

TEST_F(MainWindowTest, SearchSelectsThePortItFound)
{
    // The box found on COM6 reports a different firmware from the default, so the status proves
    // that the search opened this box and selected index 5.
    kxu.setFirmware({330, false});
    line.attach(6);
    QTest::mouseClick(find<QPushButton>("AutoOpen"), Qt::LeftButton);
    EXPECT_EQ(find<QComboBox>("cboPortNumber")->currentIndex(), 5);
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM6, Talking to D330Ez"));
}

// The status keeps the system's words; beside it the page says what to try
// next, until the next attempt opens the box.
TEST_F(MainWindowTest, APortThatDoesNotOpenAndAFruitlessSearchSayWhatToTryNext)
{
    auto nextStep = [this] { return find<QLabel>("lblNextStep"); };
    // Index 6 is COM7, where no box is attached, so the open fails.
    find<QComboBox>("cboPortNumber")->setCurrentIndex(6);
    QTest::mouseClick(find<QPushButton>("cmdOpen"), Qt::LeftButton);
    // Lets pending events run before the labels are read.
    settle();
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("COM7 is Not Valid"));
    ASSERT_NE(nextStep(), nullptr);
    EXPECT_TRUE(nextStep()->isVisible());
    EXPECT_TRUE(nextStep()->text().startsWith(QStringLiteral("COM7"))) << nextStep()->text().toStdString();
    EXPECT_TRUE(nextStep()->text().contains(QStringLiteral("Find Box"))) << nextStep()->text().toStdString();

    // No box is attached anywhere, so the search finds nothing and the next step names the range
    // it searched.
    QTest::mouseClick(find<QPushButton>("AutoOpen"), Qt::LeftButton);
    settle();
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Auto: NO dEzo Found"));
    EXPECT_TRUE(nextStep()->isVisible());
    EXPECT_TRUE(nextStep()->text().contains(QStringLiteral("COM1 to COM12"))) << nextStep()->text().toStdString();
    EXPECT_TRUE(nextStep()->text().contains(QStringLiteral("Find Box"))) << nextStep()->text().toStdString();

    // A successful open hides the next-step label.
    openBox(2);
    settle();
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM2, Talking to D341Ez"));
    EXPECT_FALSE(nextStep()->isVisible());
}

TEST_F(MainWindowTest, ExitWithThePortClosedEndsCleanly)
{
    find<QAction>("Exit")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(line.commandsWritten(), 0);   // the farewell fails quietly on a closed port
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);
    EXPECT_TRUE(window->errors().logText().isEmpty());
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Status: closed"));
}

TEST_F(MainWindowTest, ClosingTheWindowSaysFarewellWithoutAsking)
{
    openBox(2);
    // Unsaved changes are set, yet closing the window asks nothing: it writes exactly one farewell
    // command, closes the port and stops the tmrGetMore timer.
    window->state().DataChanged = true;
    const int before = line.commandsWritten();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(line.commandsWritten(), before + 1);   // the farewell
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);
    EXPECT_FALSE(window->link().tmrGetMore().isActive());
}

TEST_F(MainWindowTest, ExitWithUnsavedChangesAsksFirst)
{
    openBox(1);
    window->state().DataChanged = true;
    // The answers are used in order: Cancel for the first Exit, which keeps the window and port
    // open and writes nothing, then Ok for the second.
    dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    const int before = line.commandsWritten();

    find<QAction>("Exit")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.commandsWritten(), before);
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("You have unsaved sensor calibration changes, are you "
                                                   "sure you wish to exit 410-link?"));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::OkCancel);

    find<QAction>("Exit")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(line.commandsWritten(), before + 1);   // the farewell, not again from the close event
    EXPECT_FALSE(line.isOpen());
}

TEST_F(MainWindowTest, LeavingTheCalibrationTabWithUnsavedChangesAsks)
{
    // hooks replaces the record keeper and records tab entries. It is removed at the end because
    // the window outlives this local object.
    RecordingPages hooks;
    hooks.watch(window->events());
    window->tabSwitch().setRecordKeeper(&hooks);
    QTabWidget* tabs = window->mainTabs();
    // Hidden tabs are made visible so setCurrentIndex can reach them. Calibration is entered
    // before DataChanged is set, so entering it records an entry without asking.
    for (int i = 1; i < 5; ++i)
        tabs->setTabVisible(i, true);
    tabs->setCurrentIndex(3);
    EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("enter 3 from 0")});
    window->state().DataChanged = true;

    struct Case {
        MsgAnswer answer;
        int target;
        int after;
        QStringList calls;
        bool saveWorks = true;
    };
    // Each case gives the answer, the target tab, the tab current afterwards, the calls expected
    // and the save result. Cancel stays on 3. No moves without saving. Yes saves and then enters
    // the target. Yes with a failed save saves but stays on 3.
    const Case cases[] = {
        {MsgAnswer::Cancel, 1, 3, {}},
        {MsgAnswer::No, 2, 2, {QStringLiteral("enter 2 from 3")}},
        {MsgAnswer::Yes, 4, 4, {QStringLiteral("SaveInfoSub"), QStringLiteral("enter 4 from 3")}},
        {MsgAnswer::Yes, 1, 3, {QStringLiteral("SaveInfoSub")}, false},
    };
    for (const Case& c : cases) {
        // Each case first returns to Calibration, which records an entry, so the calls are cleared
        // afterwards and only the departure is compared.
        tabs->setCurrentIndex(3);
        hooks.calls.clear();
        hooks.saveWorks = c.saveWorks;
        const size_t asked = dialogs.asked.size();
        dialogs.answers.push_back(c.answer);
        tabs->setCurrentIndex(c.target);
        EXPECT_EQ(tabs->currentIndex(), c.after);
        EXPECT_EQ(hooks.calls, c.calls);
        // Exactly one new question is asked per departure, whatever the answer.
        ASSERT_EQ(dialogs.asked.size(), asked + 1);
        EXPECT_EQ(dialogs.last()->title, QStringLiteral("Warning: unsaved changes"));
        EXPECT_EQ(dialogs.last()->text, QStringLiteral("You are leaving the calibration tab without\r\nsaving "
                                                       "the changes you have made!\r\n\r\nDo you want to "
                                                       "save changes now?"));
        EXPECT_EQ(dialogs.last()->buttons, MsgButtons::YesNoCancel);
        EXPECT_TRUE(window->state().DataChanged);   // only a real save clears it
    }
    window->tabSwitch().setRecordKeeper(nullptr);
}

TEST_F(MainWindowTest, ErrorPanelShowsEachFailureOnItsOwnLineAndSwitchesToTheFirstTab)
{
    QTabWidget* tabs = window->mainTabs();
    tabs->setTabVisible(1, true);
    tabs->setCurrentIndex(1);
    ErrorPanel* panel = find<ErrorPanel>("ErrorReport");

    // Two failures are reported while tab 1 is current.
    window->errors().report(QStringLiteral("GetSerialData"), QStringLiteral("Overflow"),
                            QStringLiteral("command:4 bytes:96"));
    window->errors().report(QStringLiteral("cmdOpen_Click"), QStringLiteral("Device I/O error"));

    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The log begins with a line break, so the first split piece is empty and each entry follows
    // on its own line: three pieces for two reports.
    const QStringList lines = panelText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].isEmpty());
    // The time suffix is taken from a freshly formatted entry, the text after " at ", rather than
    // written out.
    EXPECT_EQ(lines[1], QStringLiteral("V4.5.1 Function: GetSerialData(), command:4 bytes:96  (Overflow) at ")
                            + window->errors().formatEntry({}, {}, {}).section(QStringLiteral(" at "), 1));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("V4.5.1 Function: cmdOpen_Click(),   (Device I/O error) at ")));

    QTest::mouseClick(find<QPushButton>("HideError"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    // Hiding the panel keeps the log, and a new report shows the panel again and adds a fourth
    // piece.
    window->errors().report(QStringLiteral("Help_Click"), QStringLiteral("Overflow"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panelText().split(QLatin1Char('\n')).size(), 4);

    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    QTest::mouseClick(find<QPushButton>("ErrorClipboard"), Qt::LeftButton);
    // Copy replaces whatever the clipboard held with the whole log, which begins with "\r\n"
    // before the first entry.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window->errors().logText());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\r\nV4.5.1 Function: GetSerialData()")));
}

TEST_F(MainWindowTest, ErrorLogLongerThanTenThousandCharactersIsCutToItsLastThousand)
{
    struct Case {
        int length;
        bool cut;
    };
    // A log of exactly 10000 characters is kept whole, while one of 10001 is cut.
    for (const Case c : {Case{10000, false}, Case{10001, true}}) {
        QString log(c.length, QLatin1Char('a'));
        // The last 1000 characters become 'z', so a cut log must start with exactly those 1000
        // characters followed by the new entry. That keeps the shown text under 2000 characters,
        // while a whole log stays above 10000.
        log.replace(c.length - 1000, 1000, QString(1000, QLatin1Char('z')));
        find<QPlainTextEdit>("txt_Error")->setPlainText(log);   // the box is editable
        window->errors().report(QStringLiteral("ParseNumber"), QStringLiteral("Overflow"));
        const QString shown = panelText();
        const QString entry = QStringLiteral("\nV4.5.1 Function: ParseNumber(),   (Overflow) at ");
        EXPECT_EQ(shown.startsWith(QString(1000, QLatin1Char('z')) + entry), c.cut) << c.length;
        EXPECT_EQ(shown.size() < 2000, c.cut) << c.length;
        EXPECT_TRUE(shown.contains(entry));
    }
}

TEST_F(MainWindowTest, HelpShowsTheSupportText)
{
    find<QAction>("Help")->trigger();
    // Help asks exactly one message, with only an Ok button.
    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("410-link Help"));
    EXPECT_TRUE(dialogs.last()->text.startsWith(QStringLiteral("410-link Version 4.5.1\r\n")));
    EXPECT_TRUE(dialogs.last()->text.contains(QStringLiteral("service department")));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::Ok);
}

TEST_F(MainWindowTest, GettingStartedTellsTheKeyTasksAndWhatEachExpertLevelUnlocks)
{
    find<QAction>("GettingStarted")->trigger();
    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("410-link: Getting Started"));
    const QString text = dialogs.last()->text;
    for (const char* needle : {"Open", "Find Box", "Data Graph", "Data Logging", "Help > About 410-link",
                               "Enable Expert Mode", "Level 1:", "Level 2:", "Level 3:", "Level 4:",
                               "Sensor Calibration", "Digital I/O", "TIR"})
        EXPECT_TRUE(text.contains(QLatin1String(needle))) << needle;
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::Ok);
}

TEST_F(MainWindowTest, TheProgramShowsItsIconOnEveryWindow)
{
    // Set on the application, so the window and every dialog carry it.
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // The icon must offer at least a 32x32 and a 256x256 size.
    EXPECT_TRUE(sizes.contains(QSize(32, 32))) << sizes.size();
    EXPECT_TRUE(sizes.contains(QSize(256, 256))) << sizes.size();
    EXPECT_FALSE(window->windowIcon().pixmap(QSize(32, 32)).isNull());
}

TEST_F(MainWindowTest, CustomDialogIsOneInstanceForTheWholeRun)
{
    // Every call returns the same object, and the window owns exactly one child dialog named
    // CustomDialog.
    MessageDialog& first = window->customDialog();
    EXPECT_EQ(&first, &window->customDialog());
    EXPECT_EQ(window->findChildren<QDialog*>(QStringLiteral("CustomDialog")).size(), 1);

    // Tests of the pages that ask through it put a scripted one in its place.
    ScriptedMessageDialog scripted;
    scripted.answers = {false};
    // A set dialog replaces the built-in one; passing nullptr brings back the same built-in
    // object.
    window->setMessageDialog(&scripted);
    MessageDialog& asked = window->customDialog();
    // Display is a task, so finish runs it; the scripted answer false becomes DialogAnswer, and
    // the mode passed is recorded.
    finish(asked.Display(QStringLiteral("Clear All Graphs"), QStringLiteral("Sure?"), 1));
    EXPECT_FALSE(asked.DialogAnswer());
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].mode, 1);
    window->setMessageDialog(nullptr);
    EXPECT_EQ(&window->customDialog(), &first);
}
// A damaged access code record is shown once in the error panel, at
// start-up, and its level stays locked: the built-in code does not open it.
TEST_F(WindowFixture, ADamagedAccessCodeRecordIsReportedAtStartAndLocksItsLevel)
{
    {
        // The record is written in an inner scope, so QSettings is destroyed and writes the value
        // out before the window reads the same file.
        QSettings before(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        before.setValue(AccessCodes::settingsKey(4), QStringLiteral("pbkdf2-sha256$10000000$c2FsdA==$AAAA"));
    }
    makeWindow();
    EXPECT_EQ(window->errors().logText().count(QStringLiteral("(Damaged access code record)")), 1);
    EXPECT_TRUE(window->errors().logText().contains(QStringLiteral("ExpertAccess/Level4 ignored")));
    // Even the built-in code gives level 0. The code is asked twice, yet the damage is still
    // logged once, so it is reported at start-up and not on each lookup.
    EXPECT_EQ(window->accessCodes().levelFor(QStringLiteral("architect517")), 0);
    EXPECT_EQ(window->accessCodes().levelFor(QStringLiteral("architect517")), 0);
    EXPECT_EQ(window->errors().logText().count(QStringLiteral("(Damaged access code record)")), 1);
}
}

namespace {
// Path of trace file 0 in the window's data folder.
QString traceFile(const WindowRig& rig) { return QDir(rig.dataDir()).filePath(ProtocolTrace::fileName(0)); }

TEST_F(WindowFixture, TraceFlagRecordsTheExchangesOfOpeningABox)
{
    // Set before makeWindow, so the window starts with tracing on and its menu item checked.
    protocolTrace = true;
    makeWindow();
    EXPECT_TRUE(window->protocolTrace().isOn());
    EXPECT_TRUE(find<QAction>("mnuProtocolTrace")->isChecked());

    line.attach(1);
    find<QComboBox>("cboPortNumber")->setCurrentIndex(0);
    QTest::mouseClick(find<QPushButton>("cmdOpen"), Qt::LeftButton);

    QFile f(traceFile(*this));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(f.readAll());
    // The identification and its reply "ZuviRizad!" in hex.
    EXPECT_TRUE(text.contains(QStringLiteral(" command=1 expected=10 received=10 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("reply=5A 75 76 69 52 69 7A 61 64 21")));
    // Tracing adds nothing to the error log.
    EXPECT_TRUE(window->errors().logText().isEmpty());
}

TEST_F(MainWindowTest, TraceIsOffByDefaultAndTheMenuSwitchesIt)
{
    QAction* menu = find<QAction>("mnuProtocolTrace");
    EXPECT_FALSE(menu->isChecked());
    EXPECT_FALSE(window->protocolTrace().isOn());
    openBox(1);
    // While tracing is off, opening a box creates no trace file; switching it on creates the file
    // at once.
    EXPECT_FALSE(QFile::exists(traceFile(*this)));

    menu->trigger();
    EXPECT_TRUE(window->protocolTrace().isOn());
    EXPECT_TRUE(QFile::exists(traceFile(*this)));
    menu->trigger();
    EXPECT_FALSE(window->protocolTrace().isOn());
}

TEST_F(MainWindowTest, ATraceFolderThatCannotBeUsedIsReportedAndTheProgramGoesOn)
{
    // A plain file sits where a folder is needed, so the data folder under it cannot be created
    // and the trace cannot start.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window->state().DataDir = blocker.fileName() + QStringLiteral("/RX410Data");
    QAction* menu = find<QAction>("mnuProtocolTrace");

    menu->trigger();

    EXPECT_FALSE(window->protocolTrace().isOn());
    EXPECT_FALSE(menu->isChecked());
    // The failure is logged under startProtocolTrace, the menu item stays unchecked, and opening a
    // box still works.
    EXPECT_TRUE(panelText().contains(QStringLiteral("startProtocolTrace")));
    openBox(1);
    EXPECT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
}

// Options > Reconnect Automatically: on at first, and the choice is kept for
// the next run.
TEST_F(MainWindowTest, ReconnectOptionIsOnAtFirstAndKeptForTheNextRun)
{
    auto* action = find<QAction>("ReconnectAutomatically");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window->connection().reconnect());

    action->trigger();
    EXPECT_FALSE(window->connection().reconnect());
    // Destroying the window and building a new one over the same settings file shows that the
    // unchecked choice was stored and read back.
    window.reset();
    makeWindow();
    EXPECT_FALSE(find<QAction>("ReconnectAutomatically")->isChecked());
    EXPECT_FALSE(window->connection().reconnect());
}
}
