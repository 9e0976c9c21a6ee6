#include "tir/TIRSubsystem.h"
#include "about/ExpertLevels.h"
#include "core/MainTabs.h"
#include "core/ShellEvents.h"

#include <cstring>

namespace {
// The expert level from which the table offers a control.
int offeredFrom(const char* control)
{
    for (const ExpertControl& c : ExpertLevels::Controls)
        if (std::strcmp(c.name, control) == 0)
            return c.level;
    return ExpertLevels::Off;
}
}

TIRSubsystem::TIRSubsystem(const PageContext& context, const TIRParts& parts, QObject* parent)
    : QObject(parent),
      diagnostics_(context, parts.sensor, parts.live, state_, this),
      records_(context, parts.sensor),
      files_(diagnostics_, this),
      logger_(diagnostics_, parts.sensor, records_, this),
      intensity_(diagnostics_, records_, this)
{
    diagnostics_.setLoadCurve([this] { files_.LoadTIRCurve(); });

    ShellEvents& events = context.events;
    TabControl& tabs = context.tabs;
    // The TIR tab is there once a box answers, with all its port tabs.
    connect(&events, &ShellEvents::linkOpened, this, [this, &tabs] {
        diagnostics_.setPortTabsEnabled(true);
        tabs.setTabVisible(MainTab::TIR, true);
        tabs.setTabEnabled(MainTab::TIR, true);
    });
    connect(&events, &ShellEvents::linkClosed, this, [this] { logger_.stopLogging(); });
    connect(&events, &ShellEvents::expertLevelChanged, this, [this](int level) {
        if (level < offeredFrom("btn_LogTIR") && logger_.logging())
            logger_.stopLogging();
    });
    connect(&events, &ShellEvents::tabEntered, this, [this](int newTab, int leftTab) {
        if (newTab == MainTab::TIR)
            diagnostics_.enteringTIRTab(leftTab);
    });
}
