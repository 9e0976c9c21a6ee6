/*
 * Builds the TIR parts around one shared TIRState and wires them to the shell's events. The
 * diagnostics object is made first and then handed to the files, logger and intensity test. The
 * record loader serves the logger and the intensity test. Link, expert-level and tab events switch
 * the TIR controls, stop logging or start a fetch; showTIRTab and showForPort reveal and select
 * the tab.
 */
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
    // A control missing from the table counts as offered from Off.
    return ExpertLevels::Off;
}
}

// Members are built in declaration order, so state_ exists before diagnostics_ takes it, and
// diagnostics_ and records_ exist before the parts that take them.
TIRSubsystem::TIRSubsystem(const PageContext& context, const TIRParts& parts, QObject* parent)
    : QObject(parent),
      context_(context),
      diagnostics_(context, parts.sensor, parts.live, state_, this),
      records_(context, parts.sensor),
      files_(diagnostics_, this),
      logger_(diagnostics_, parts.sensor, records_, this),
      intensity_(diagnostics_, records_, this)
{
    // A callback rather than a pointer, because files_ is built after diagnostics_ yet
    // diagnostics_ must reach its LoadTIRCurve.
    diagnostics_.setLoadCurve([this] { return files_.LoadTIRCurve(); });

    ShellEvents& events = context.events;
    // A box that answers offers the port tabs and the way to the TIR tab.
    connect(&events, &ShellEvents::linkOpened, this, [this] {
        diagnostics_.controls().showTIREnabled = true;
        diagnostics_.setPortTabsEnabled(true);
    });
    connect(&events, &ShellEvents::linkClosed, this, [this] {
        // Logging is stopped before the TIR control is switched off and the change published.
        logger_.stopLogging();
        diagnostics_.controls().showTIREnabled = false;
        diagnostics_.publish();
    });
    connect(&events, &ShellEvents::expertLevelChanged, this, [this](int level) {
        // When the level falls below the one that offers the log button, any logging in progress
        // stops; a level change with no logging running does nothing.
        if (level < offeredFrom("btn_LogTIR") && logger_.logging())
            logger_.stopLogging();
    });
    connect(&events, &ShellEvents::tabEntered, this, [this](int newTab, int leftTab) {
        if (newTab == MainTab::TIR)
            diagnostics_.enteringTIRTab(leftTab);
    });
}

void TIRSubsystem::showTIRTab()
{
    context_.tabs.setTabVisible(MainTab::TIR, true);
    context_.tabs.setTabEnabled(MainTab::TIR, true);
    context_.tabs.selectTab(MainTab::TIR);
}

void TIRSubsystem::showForPort(int port)
{
    // Port tabs are 0-based, so port 2 selects tab 1; a port outside 1..Ports leaves the port tab
    // as it was but still shows the TIR tab.
    if (port >= 1 && port <= TIRLogger::Ports)
        diagnostics_.selectPortTab(port - 1);
    showTIRTab();
}
