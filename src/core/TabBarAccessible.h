#pragma once

// What assistive tools are told of a tab bar's tabs. Qt's own account gives
// each tab the state of the whole bar, so a tab that is withdrawn
// (setTabEnabled(false)) or hidden (setTabVisible(false)) is read out as one
// that can be chosen. Installed once, this account says of every QTabBar of
// the program, tab by tab, whether it is disabled, hidden and selected.
namespace TabBarAccessible {
void install();
}
