#pragma once

class QWidget;

// Applies the expert level table to the widgets under `root`, found by
// objectName. Names that are not (yet) there are skipped.
namespace ExpertControlsView {
void apply(QWidget* root, int level, int firmware);
// Shows or hides the three extra data-type tabs of TabWhichData (a QTabBar,
// or a QTabWidget's bar), giving them their titles.
void setExtraDataTabs(QWidget* root, bool shown);
}
