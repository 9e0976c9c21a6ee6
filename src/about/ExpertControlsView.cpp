/*
 * Carries an expert level and firmware version onto a widget tree. apply shows or hides every
 * widget named in ExpertLevels::Controls and retitles the factory calibration frame.
 * setExtraDataTabs shows, hides and titles the tabs that follow the basic data tabs.
 */
#include "about/ExpertControlsView.h"
#include "about/ExpertLevels.h"
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace {
const char* const TitleBelowLevel = "titleBelowExpertLevel";

void setFactoryCalTitle(QWidget* frame, int level)
{
    auto* box = qobject_cast<QGroupBox*>(frame);
    if (!box)
        return;
    // The frame's own title is saved in a dynamic property on first use; level 3 sets
    // FactoryCalTitle, and level 2 puts the saved title back.
    if (!box->property(TitleBelowLevel).isValid())
        box->setProperty(TitleBelowLevel, box->title());
    box->setTitle(level >= ExpertLevels::FactoryCalTitleLevel
                      ? ExpertLevels::FactoryCalTitle
                      : box->property(TitleBelowLevel).toString());
}
}

namespace ExpertControlsView {

void apply(QWidget* root, int level, int firmware)
{
    if (!root)
        return;
    for (const ExpertControl& c : ExpertLevels::Controls) {
        const QString name = QString::fromLatin1(c.name);
        // OverrideAOsHigh, for example, needs level 2 and firmware 311, so level 4 with firmware
        // 310 hides it.
        const bool on = ExpertLevels::available(c, level, firmware);
        for (QWidget* w : root->findChildren<QWidget*>(name))
            w->setVisible(on);
    }
    for (QWidget* frame : root->findChildren<QWidget*>(QString::fromLatin1(ExpertLevels::FactoryCalFrame)))
        setFactoryCalTitle(frame, level);
}

void setExtraDataTabs(QWidget* root, bool shown)
{
    if (!root)
        return;
    QTabBar* bar = root->findChild<QTabBar*>(QStringLiteral("TabWhichData"));
    if (!bar) {
        if (auto* tabs = root->findChild<QTabWidget*>(QStringLiteral("TabWhichData")))
            bar = tabs->tabBar();
    }
    if (!bar)
        return;
    const QStringList titles = ExpertLevels::extraDataTabTitles();
    const bool ownBar = !qobject_cast<QTabWidget*>(bar->parentWidget());
    for (int k = 0; k < titles.size(); ++k) {
        const int index = ExpertLevels::BasicDataTabs + k;
        // On a bare three-tab bar that is being shown, tabs 3 to 5 are missing and are appended in
        // order, so each new tab lands at index.
        if (index >= bar->count()) {
            if (!shown || !ownBar)
                continue;   // a tab widget's pages are its owner's to add
            bar->addTab(titles[k]);
        }
        bar->setTabText(index, titles[k]);
        bar->setTabVisible(index, shown);
    }
}
}
