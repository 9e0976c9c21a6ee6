// Which main tabs the user can reach, by every route, at each state of the
// link and each expert level, in the real window.
#include "WindowFixture.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

namespace {

class TabGateTest : public WindowFixture {
protected:
    void SetUp() override
    {
        makeWindow();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }
    void open()
    {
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
    QTabWidget* tabs() const { return window->mainTabs(); }
    std::vector<int> visibleTabs() const
    {
        std::vector<int> v;
        for (int i = 0; i < tabs()->count(); ++i)
            if (tabs()->isTabVisible(i))
                v.push_back(i);
        return v;
    }
    // Presses `key` with `modifiers` `count` times on the tab strip's page,
    // as the keyboard does, and gives the tabs shown after each press.
    std::vector<int> walk(Qt::Key key, Qt::KeyboardModifiers modifiers, int count)
    {
        std::vector<int> shown;
        for (int k = 0; k < count; ++k) {
            QTest::keyClick(tabs()->currentWidget(), key, modifiers);
            settle();
            shown.push_back(tabs()->currentIndex());
        }
        return shown;
    }
};

// Ctrl+Tab and Ctrl+Shift+Tab go round the visible tabs, in order, and
// never onto a hidden one.
TEST_F(TabGateTest, TheKeyboardWalkReachesEveryVisibleTabAndNoHiddenOne)
{
    struct Case {
        const char* what;
        bool open;
        const char* code;
        std::vector<int> visible;
    };
    const Case cases[] = {
        {"link closed", false, "", {0}},
        {"level 0", true, "", {0, 1, 2}},
        {"level 2", true, "superior517", {0, 1, 2, 3}},
        {"back to level 0", true, "", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.open && !line.isOpen())
            open();
        setLevel(c.code);
        ASSERT_EQ(visibleTabs(), c.visible);
        const int n = int(c.visible.size());
        for (int start = 0; start < n; ++start) {
            tabs()->setCurrentIndex(c.visible[size_t(start)]);
            settle();
            ASSERT_EQ(tabs()->currentIndex(), c.visible[size_t(start)]);
            std::vector<int> forward, backward;
            for (int k = 1; k <= n + 1; ++k) {
                forward.push_back(c.visible[size_t((start + k) % n)]);
                backward.push_back(c.visible[size_t(((start - k) % n + n) % n)]);
            }
            EXPECT_EQ(walk(Qt::Key_Tab, Qt::ControlModifier, n + 1), forward) << "from " << start;
            tabs()->setCurrentIndex(c.visible[size_t(start)]);
            settle();
            EXPECT_EQ(walk(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, n + 1), backward)
                << "from " << start;
        }
    }
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

// A page link (a page selecting a tab for the user) does not open a hidden tab.
TEST_F(TabGateTest, ATabThatIsHiddenCannotBeSelected)
{
    open();
    setLevel("");
    for (int hidden : {3, 4}) {
        ASSERT_FALSE(tabs()->isTabVisible(hidden));
        tabs()->setCurrentIndex(2);
        settle();
        tabs()->setCurrentIndex(hidden);
        settle();
        EXPECT_EQ(tabs()->currentIndex(), 2) << hidden;
        EXPECT_FALSE(tabs()->widget(hidden)->isVisible()) << hidden;
    }
}

// The mnemonic of a control on a hidden page does nothing: no button of the
// page is pressed, the tab stays and the focus does not move into it.
TEST_F(TabGateTest, MnemonicsOfHiddenPagesDoNothing)
{
    open();
    setLevel("");
    const QSet<int> hidden{3, 4};
    QSet<QChar> hiddenLetters;
    QSet<QChar> shownLetters;
    int pressed = 0;
    auto mnemonic = [](const QString& text) -> QChar {
        const int at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    auto onHiddenPage = [&](QWidget* w) {
        for (int i : hidden)
            if (tabs()->widget(i)->isAncestorOf(w))
                return true;
        return false;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QChar m;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            m = mnemonic(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            m = mnemonic(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            m = mnemonic(g->title());
        if (m.isNull())
            continue;
        if (onHiddenPage(w)) {
            hiddenLetters.insert(m);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                QObject::connect(b, &QAbstractButton::pressed, [&pressed] { ++pressed; });
        } else {
            shownLetters.insert(m);
        }
    }
    for (QChar c : shownLetters)
        hiddenLetters.remove(c);
    ASSERT_FALSE(hiddenLetters.isEmpty());
    for (int tab : visibleTabs()) {
        tabs()->setCurrentIndex(tab);
        settle();
        for (QChar c : hiddenLetters) {
            QTest::keyClick(tabs()->currentWidget(), c.toLatin1(), Qt::AltModifier);
            settle();
            EXPECT_EQ(tabs()->currentIndex(), tab) << "Alt+" << c.toLatin1();
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(!focus || !onHiddenPage(focus)) << "Alt+" << c.toLatin1();
        }
    }
    EXPECT_EQ(pressed, 0);
}
}
