// What assistive tools are told of each tab of a tab bar.
#include "core/TabBarAccessible.h"
#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

TEST(TabBarAccessible, EachTabIsReadWithItsOwnStateAndName)
{
    // Called before the bar's accessible interface is queried below.
    TabBarAccessible::install();
    QTabBar bar;
    // "&1" marks a mnemonic, so the tab's name drops the ampersand, and "&&" reads as one literal
    // "&".
    for (const char* t : {"Port &1", "Port 2", "Fish && Chips", "Load"})
        bar.addTab(QString::fromLatin1(t));
    bar.setTabEnabled(1, false);
    bar.setTabVisible(2, false);
    bar.setTabToolTip(3, QStringLiteral("A saved curve"));
    bar.setCurrentIndex(3);
    bar.show();

    // Tab 1 is disabled, tab 2 hidden, tab 3 has a tooltip and is current; the table below expects
    // these states.
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    // The bar's own name is the current tab's text, here tab 3.
    EXPECT_EQ(tabs->text(QAccessible::Name), QStringLiteral("Load"));   // the chosen tab
    // At least four children are required because the loop reads children 0 to 3.
    ASSERT_GE(tabs->childCount(), 4);
    struct Case {
        QString name;
        bool disabled, invisible, selected;
    };
    const Case cases[] = {
        {QStringLiteral("Port 1"), false, false, false},
        {QStringLiteral("Port 2"), true, false, false},
        {QStringLiteral("Fish & Chips"), false, true, false},
        {QStringLiteral("Load"), false, false, true},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        QAccessibleInterface* tab = tabs->child(k);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), cases[k].name);
        EXPECT_EQ(bool(tab->state().disabled), cases[k].disabled);
        EXPECT_EQ(bool(tab->state().invisible), cases[k].invisible);
        EXPECT_EQ(bool(tab->state().selected), cases[k].selected);
        EXPECT_EQ(tab->parent(), tabs);
        EXPECT_EQ(tabs->indexOfChild(tab), k);
        // A second query for the same index returns the same pointer, so each tab has one
        // interface.
        EXPECT_EQ(tabs->child(k), tab);   // one account per tab
    }
    EXPECT_EQ(tabs->child(3)->text(QAccessible::Description), QStringLiteral("A saved curve"));
    // The "&1" mnemonic shows up as Alt+1, compared in the platform's native notation.
    EXPECT_EQ(tabs->child(0)->text(QAccessible::Accelerator), QKeySequence(QStringLiteral("Alt+1")).toString(QKeySequence::NativeText));

    // Pressing a tab chooses it, unless it is withdrawn or hidden.
    for (int k : {1, 2, 0}) {
        tabs->child(k)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Pressing the disabled tab 1 or the hidden tab 2 leaves tab 3 current; only pressing tab
        // 0 moves the bar there.
        EXPECT_EQ(bar.currentIndex(), k == 0 ? 0 : 3) << k;
    }
    // The state follows the bar as it changes.
    bar.setTabEnabled(1, true);
    // The state is read from the bar at each query, so re-enabling tab 1 clears its disabled flag.
    EXPECT_FALSE(tabs->child(1)->state().disabled);
    bar.setEnabled(false);
    // Disabling the whole bar marks tab 0 as disabled even though that tab itself was never
    // disabled.
    EXPECT_TRUE(tabs->child(0)->state().disabled);
}

// The tab strip of a tab widget is told the same way.
TEST(TabBarAccessible, ATabWidgetsHiddenPagesAreReadAsHidden)
{
    TabBarAccessible::install();
    QTabWidget pages;
    for (const char* t : {"Connection", "Data Graph", "Calibration"})
        pages.addTab(new QWidget, QString::fromLatin1(t));
    pages.setTabVisible(2, false);
    pages.show();
    // The strip is the tab widget's own QTabBar, queried the same way as a bare bar.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(pages.tabBar());
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->child(1)->state().invisible);
    EXPECT_TRUE(strip->child(2)->state().invisible);
    // The hidden tab also reports an empty rectangle, not just the invisible flag.
    EXPECT_TRUE(strip->child(2)->rect().isEmpty());
}
}
