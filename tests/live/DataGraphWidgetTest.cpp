/*
 * Tests the live graph page as a whole widget: PageRig builds a controller and its tab, shows the
 * tab, and feeds it 60 points on P1. The tests then drive the real canvas, fields, labels and tab
 * bars with QTest mouse and key events or direct controller calls. They check the GraphView,
 * LiveControls and accessibility texts that result. The view is held by const reference, so each
 * check sees the state left by the action before it. InitGraphTab must come before the first
 * GetMoreData. The poll timer is stopped so that only the explicit polls add points.
 */
#include "Finish.h"
#include "LiveTestSupport.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "live/LcdPanelView.h"
#include "live/LoadedDataLayout.h"
#include "live/GraphTimeText.h"
#include "live/LiveTexts.h"
#include "plot/PlotCanvas.h"
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The graph page with 60 points on P1 rising 0.5 % per point.
struct PageRig : LiveFixture {
    // ctl is declared before page because page takes it at construction, and members are built in
    // declaration order.
    LiveDataController ctl{context, state};
    LiveDataTab page{ctl};

    PageRig()
    {
        // Sizing and showing the page gives the canvas a real plot area, which at() and the mouse
        // events depend on to map data to pixels.
        page.resize(1300, 760);
        page.show();
        finish(ctl.InitGraphTab());
        // With the poll timer stopped, only the explicit GetMoreData calls in the loop add points,
        // so the count and times stay exact.
        link.tmrGetMore().stop();
        // Each pass sets P1, moves the fake clock one second and polls once, so point k sits at k
        // seconds with value 10 + 0.5 k: x runs 0..59 and y runs 10..39.5.
        for (int k = 0; k < 60; ++k) {
            ports[0].Conc = 10 + 0.5 * k;
            clock.advance(1000);
            finish(ctl.GetMoreData());
        }
    }
    PlotCanvas& canvas() { return *page.findChild<PlotCanvas*>(QStringLiteral("picDataGraph")); }
    QLineEdit* field(const char* name) { return page.findChild<QLineEdit*>(QLatin1String(name)); }
    // toPoint rounds to whole pixels, so a box drawn through these points can miss the data
    // corners by up to one pixel; the zoom checks allow for that.
    QPoint at(double x, double y) { return canvas().toPixel(x, y).toPoint(); }
    // Only the Return on the max field commits the pair, so both texts are set before the key
    // press and both limits are checked together.
    void enter(const char* minName, const QString& min, const char* maxName, const QString& max)
    {
        field(minName)->setText(min);
        field(maxName)->setText(max);
        QTest::keyClick(field(maxName), Qt::Key_Return);
    }
};

TEST(DataGraphPage, RightButtonBoxZoomsTheGraph)
{
    PageRig rig;
    const GraphView& v = rig.ctl.graph().view();
    EXPECT_DOUBLE_EQ(v.Xmin, 0);
    EXPECT_DOUBLE_EQ(v.Xmax, 59);
    // The box is dragged from the top-left data corner (20, 25) to (40, 15); the zoom takes the
    // lower and upper values whichever corner comes first.
    const QPoint from = rig.at(20, 25);
    const QPoint to = rig.at(40, 15);
    QTest::mousePress(&rig.canvas(), Qt::RightButton, {}, from);
    // The zoom box shows only while the right button is held and the mouse has moved.
    QTest::mouseMove(&rig.canvas(), QPoint((from.x() + to.x()) / 2, from.y()));
    EXPECT_TRUE(rig.canvas().zoomBoxVisible());
    QTest::mouseMove(&rig.canvas(), to);
    QTest::mouseRelease(&rig.canvas(), Qt::RightButton, {}, to);
    EXPECT_FALSE(rig.canvas().zoomBoxVisible());
    // One pixel of the x axis in data units: the 59 seconds shown before the zoom spread over the
    // plot width.
    const double pxX = 59.0 / rig.canvas().plotRect().width();
    EXPECT_NEAR(v.Xmin, 20, pxX);
    EXPECT_NEAR(v.Xmax, 40, pxX);
    EXPECT_NEAR(v.Ymin, 15, 0.1);
    EXPECT_NEAR(v.Ymax, 25, 0.1);
    // The X limit field shows the new minimum as elapsed time text.
    EXPECT_EQ(rig.field("lblXmin")->text(), GraphTimeText::elapsed(v.Xmin));
    // The statistics count the points inside the box: about 20 .. 30.
    int inBox = 0;
    // A point k lies inside when 20 <= k <= 40 and 15 <= 10 + 0.5 k <= 25, that is k = 20..30, 11
    // points; pixel rounding can shift the edges, hence the lower bound of 9.
    for (int k = 0; k < 60; ++k)
        inBox += k >= v.Xmin && k <= v.Xmax && 10 + 0.5 * k >= v.Ymin && 10 + 0.5 * k <= v.Ymax;
    EXPECT_EQ(rig.ctl.graph().stats(1).n, inBox);
    EXPECT_GE(inBox, 9);

    // The statistics box copies its text.
    auto* stat = rig.page.findChild<QLabel*>(QStringLiteral("statAverage"));
    // A left click on the statistics label puts its text on the clipboard.
    QTest::mouseClick(stat, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), stat->text());
    EXPECT_FALSE(stat->text().isEmpty());
    // A screen reader reads its numbers, not only what it is.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(stat)->text(QAccessible::Name), stat->text());

    // Autoscale undoes the zoom and spans the data again, ending at the last point, 59 seconds.
    rig.page.findChild<QWidget*>(QStringLiteral("AutoscaleShown"))->setFocus();
    QTest::mouseClick(rig.page.findChild<QWidget*>(QStringLiteral("AutoscaleShown")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.Xmax, 59);
}

TEST(DataGraphPage, TypedAxisLimitsAndTheirMessages)
{
    PageRig rig;
    const GraphView& v = rig.ctl.graph().view();
    // A valid pair is taken without a dialog, and the fields are rewritten with two decimals.
    rig.enter("lblYmin", QStringLiteral("12"), "lblYmax", QStringLiteral("30.5"));
    EXPECT_DOUBLE_EQ(v.Ymin, 12);
    EXPECT_DOUBLE_EQ(v.Ymax, 30.5);
    EXPECT_EQ(rig.field("lblYmax")->text(), QStringLiteral("30.50"));
    EXPECT_TRUE(rig.dialogs.asked.empty());

    struct Row {
        QString min, max, message;
    };
    // Equal or reversed limits are out of bounds; a non-numeric or empty entry is not a number.
    // Each row must leave the 12 .. 30.5 range in place.
    for (const Row& r : {Row{QStringLiteral("20"), QStringLiteral("20"), LiveText::AxisOutOfBounds},
                         Row{QStringLiteral("25"), QStringLiteral("5"), LiveText::AxisOutOfBounds},
                         Row{QStringLiteral("abc"), QStringLiteral("5"), LiveText::AxisNotNumber},
                         Row{QStringLiteral("1"), QString(), LiveText::AxisNotNumber}}) {
        rig.enter("lblYmin", r.min, "lblYmax", r.max);
        ASSERT_NE(rig.dialogs.last(), nullptr);
        EXPECT_EQ(rig.dialogs.last()->text, r.message) << r.min.toStdString() << " " << r.max.toStdString();
        EXPECT_EQ(rig.dialogs.last()->title, LiveText::AxisInputError);
        EXPECT_DOUBLE_EQ(v.Ymin, 12);   // the previous range stays, and shows again
        EXPECT_EQ(rig.field("lblYmin")->text(), QStringLiteral("12.00"));
    }

    // X limits are typed as elapsed time; 0:00:10 reads as 10 seconds. Setting X leaves the typed
    // Y range alone.
    rig.enter("lblXmin", QStringLiteral("0:00:10"), "lblXmax", QStringLiteral("0:00:30"));
    EXPECT_DOUBLE_EQ(v.Xmin, 10);
    EXPECT_DOUBLE_EQ(v.Xmax, 30);
    EXPECT_DOUBLE_EQ(v.Ymin, 12);
    // A minimum after the maximum is rejected and the previous X range stays.
    rig.enter("lblXmin", QStringLiteral("0:00:40"), "lblXmax", QStringLiteral("0:00:30"));
    EXPECT_EQ(rig.dialogs.last()->text, LiveText::AxisOutOfBounds);
    EXPECT_DOUBLE_EQ(v.Xmin, 10);
}

TEST(DataGraphPage, LoadedLogFileIsShownAndTheNextOpenReturnsToLive)
{
    PageRig rig;
    LoadedDataLayout layout;
    // The flags are indexed by port number, so ports 2 and 3 hold columns here. The expectations
    // read tab = port − 1: tab 1 (P2) is selected and enabled, tab 0 (P1) is not.
    layout.PortHasColumns = {false, false, true, true, false};
    layout.AnySTemp = false;
    layout.FirstPort = 2;
    // Only the file name, without its folder, appears in lblSNC.
    layout.FileName = QStringLiteral("/home/op/RX410Data/run_05Dec2026_1342.csv");
    // Showing a log pauses the graph and disables the controls that act on live data: pause,
    // clear, scale and sensor update.
    rig.ctl.showLoadedData(layout);
    const LiveControls& c = rig.ctl.controls();
    EXPECT_TRUE(rig.state.Live.LoadedData);
    EXPECT_TRUE(c.PauseGraph);
    EXPECT_FALSE(c.PauseGraphEnabled);
    EXPECT_FALSE(c.ClearScreenEnabled);
    EXPECT_FALSE(c.graphScaleEnabled);
    EXPECT_FALSE(c.UpdateSensorInfoEnabled);
    EXPECT_EQ(c.TabSensorNum, 1);
    EXPECT_FALSE(c.portTabEnabled[0]);
    EXPECT_TRUE(c.portTabEnabled[1]);
    EXPECT_FALSE(c.quantityTabEnabled[3]);
    EXPECT_TRUE(c.quantityTabEnabled[2]);
    EXPECT_EQ(c.lblSNC, LiveText::LoadedFrom + QStringLiteral("run_05Dec2026_1342.csv") + LiveText::LoadedNoContact);
    EXPECT_TRUE(c.lblSNCAlert);
    EXPECT_EQ(rig.page.findChild<QLabel*>(QStringLiteral("lblCurrent"))->text(), LiveText::LoadedDataCurrent);
    EXPECT_FALSE(rig.page.findChild<QWidget*>(QStringLiteral("PauseGraph"))->isEnabled());
    EXPECT_FALSE(rig.page.findChild<QWidget*>(QStringLiteral("TrackTime"))->isEnabled());

    // A box answering and a fresh InitGraphTab bring the page back to live: the log flag is
    // cleared, every tab is enabled again and the data buffer is emptied (Head 0).
    rig.ctl.linkOpenedTalking();
    finish(rig.ctl.InitGraphTab());
    rig.link.tmrGetMore().stop();
    EXPECT_FALSE(rig.state.Live.LoadedData);
    EXPECT_FALSE(c.PauseGraph);
    EXPECT_TRUE(c.PauseGraphEnabled);
    EXPECT_TRUE(c.portTabEnabled[0]);
    EXPECT_TRUE(c.quantityTabEnabled[5]);
    EXPECT_FALSE(c.lblSNCAlert);
    EXPECT_TRUE(rig.page.findChild<QWidget*>(QStringLiteral("TrackTime"))->isEnabled());
    EXPECT_EQ(rig.state.Live.Data.Head, 0);
}

// Labels that show values are read out as their values; what they are is
// told by a caption (buddy label) or a description.
// The graph draws its ticks and axis titles, and its spans say what they are.
TEST(DataGraphPage, AxesAreTitledAndSpansCaptioned)
{
    PageRig rig;
    const PlotCanvas::AxisTexts& t = rig.canvas().axisTexts();
    EXPECT_EQ(t.xTitle, LiveText::XAxisTitle);
    EXPECT_EQ(t.yTitle, QStringLiteral("Concentration (%)"));
    EXPECT_GE(t.xTicks.size(), 3);
    EXPECT_GE(t.yTicks.size(), 3);
    // Each value label is paired with the caption text expected on the label that names it.
    for (auto [value, caption] : {std::pair{"lblXsize", LiveText::XSpanCaption}, std::pair{"lblYsize", LiveText::YSpanCaption}}) {
        auto* shown = rig.page.findChild<QLabel*>(QLatin1String(value));
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->text().isEmpty());
        QLabel* captionLabel = nullptr;
        // The caption is found by scanning every label on the page for one whose buddy is the
        // value label.
        for (QLabel* l : rig.page.findChildren<QLabel*>())
            if (l->buddy() == shown)
                captionLabel = l;
        ASSERT_NE(captionLabel, nullptr) << value;
        EXPECT_EQ(captionLabel->text(), caption);
        EXPECT_TRUE(captionLabel->isVisible());
    }
}

TEST(DataGraphPage, ValueLabelsExposeTheirText)
{
    PageRig rig;
    // Each value label must expose its shown text as its accessible name and carry a non-empty
    // description that says what it is.
    for (const char* name : {"lblCurrent", "lblLCDData", "lblLCD_SN", "lblLCD_Conc", "lblLCD_Temp", "lblSNC"}) {
        auto* label = rig.page.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name), label->text()) << name;
        EXPECT_FALSE(label->accessibleDescription().isEmpty()) << name;
    }
    auto* current = rig.page.findChild<QLabel*>(QStringLiteral("lblCurrent"));
    bool captioned = false;
    // lblCurrent must be captioned by at least one buddy label.
    for (QLabel* l : rig.page.findChildren<QLabel*>())
        captioned = captioned || l->buddy() == current;
    EXPECT_TRUE(captioned);
}

// While a log file is on show, the tabs of ports it does not hold are
// disabled and look it (not in their port colour); the LCD shows that its
// readings are not live, after a load as after a Close or a lost line, and
// is live again once a box answers.
TEST(DataGraphPage, LoadedLogShowsWhatIsNotThereAndTheLcdIsNotLive)
{
    PageRig rig;
    auto* tabs = rig.page.findChild<QTabBar*>(QStringLiteral("TabSensorNum"));
    auto* lcd = rig.page.findChild<LcdPanelView*>();
    auto* value = rig.page.findChild<QLabel*>(QStringLiteral("lblLCD_Conc"));
    ASSERT_TRUE(tabs && lcd && value);
    // Once a box answers, the LCD reads as live; its live text colour is kept to compare against
    // later.
    rig.events.linkOpened();
    rig.link.tmrGetMore().stop();
    EXPECT_TRUE(lcd->isLive());
    const QColor liveColour = value->palette().color(QPalette::WindowText);

    LoadedDataLayout layout;
    // P1 and P3 hold columns, so tabs 0 and 2 stay enabled in their port colours (blue, red) while
    // tabs 1 and 3 are disabled.
    layout.PortHasColumns = {false, true, false, true, false};
    layout.FirstPort = 1;
    rig.ctl.showLoadedData(layout);
    const QColor dark = QColor(0, 128, 0);   // P2's colour
    EXPECT_FALSE(tabs->isTabEnabled(1));
    // A disabled port tab does not keep its port colour.
    EXPECT_NE(tabs->tabTextColor(1), dark);
    EXPECT_FALSE(tabs->isTabEnabled(3));
    EXPECT_TRUE(tabs->isTabEnabled(0));
    EXPECT_EQ(tabs->tabTextColor(0), QColor(0, 0, 255));
    EXPECT_TRUE(tabs->isTabEnabled(2));
    EXPECT_EQ(tabs->tabTextColor(2), QColor(255, 0, 0));
    EXPECT_FALSE(rig.ctl.controls().lcdLive);
    EXPECT_FALSE(lcd->isLive());
    // The last live readings are not shown beside a file of other values.
    EXPECT_TRUE(rig.ctl.lcd().texts().value.trimmed().isEmpty());
    EXPECT_TRUE(rig.ctl.lcd().texts().temp.trimmed().isEmpty());
    // The LCD value changes colour and its description marks it as not live.
    EXPECT_NE(value->palette().color(QPalette::WindowText), liveColour);
    EXPECT_TRUE(value->accessibleDescription().contains(QStringLiteral("not live")));

    // A new answering box re-enables P2's tab in its colour and restores the live LCD colour.
    rig.events.linkOpened();
    rig.link.tmrGetMore().stop();
    EXPECT_TRUE(tabs->isTabEnabled(1));
    EXPECT_EQ(tabs->tabTextColor(1), dark);
    EXPECT_TRUE(lcd->isLive());
    EXPECT_EQ(value->palette().color(QPalette::WindowText), liveColour);

    // A Close and a lost line each leave the LCD not live.
    rig.events.linkClosed();
    EXPECT_FALSE(lcd->isLive());
    rig.events.linkOpened();
    rig.link.tmrGetMore().stop();
    rig.events.lineLost();
    EXPECT_FALSE(lcd->isLive());
}

TEST(DataGraphPage, EveryInputControlHasItsNameAndAnAccessibleName)
{
    PageRig rig;
    // Every listed control must exist under this object name and have a non-empty accessible name.
    for (const char* name : {"TabSensorNum", "TabWhichData", "PauseGraph", "cBoxGraphScale", "ClearScreen",
                             "UpdateSensorInfo", "FindTempComp", "AutoscaleShown", "TrackTime", "LinearFit",
                             "LCD_Pause", "lblXmin", "lblXmax", "lblYmin", "lblYmax", "lblDateMin", "lblDateMax",
                             "picDataGraph", "statAverage"}) {
        auto* w = rig.page.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty()) << name;
    }
}

}
