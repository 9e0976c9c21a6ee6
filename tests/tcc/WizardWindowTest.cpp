// The wizard's window on its own: what it shows of the wizard and how it
// forwards typing, arrow clicks, buttons and the zoom box.
#include "plot/PlotCanvas.h"
#include "sensor/IDChip.h"
#include "tcc/TCCPlotPainter.h"
#include "tcc/TCCTexts.h"
#include "tcc/TCCWizardWindow.h"
#include "tcc/TCCoefficientText.h"
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "TCCTestSupport.h"
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

struct WizardWindowTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ScriptedDialogs dialogs;
    ScriptedMessageDialog messages;
    TCCWizard wizard{errors, dialogs, &messages};
    IDChip record;
    TCCWizardSetup setup;
    std::unique_ptr<TCCWizardWindow> window;

    WizardWindowTest()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        IDChipInit(record);
        setup.port = 2;
        setup.expertLevel = 2;
    }
    // 600 points a second apart while the fluid warms from 20 to 60 degrees
    // C; the sensor's only error is FTCC1 = -0.000123.
    void open()
    {
        RampTruth t;
        t.c.FTCC1 = -0.000123;
        t.points = 600;
        t.period = 400;
        ASSERT_TRUE(finish(wizard.Form_Load(record, rampSeries(t), setup)));
        window = std::make_unique<TCCWizardWindow>(wizard, dialogs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    double shownNumber(const char* name) const
    {
        return TCCoefficientText::parse(find<QLineEdit>(name)->text()).value_or(NAN);
    }
    const TCCWizardControls& shown() const { return wizard.controls(); }
    static int pixelsOf(const QImage& image, const QColor& colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
    // Pixel of the left plot for plot coordinates.
    QPoint leftPixel(double x, double y) const
    {
        return find<PlotCanvas>("picTempComp")->toPixel(x, y).toPoint();
    }
};

// ---- what the window shows ----

class WindowAtLevel : public WizardWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowAtLevel, ShowsTheWizardsStateUnderTheControlsGivenNames)
{
    setup.expertLevel = GetParam();
    const bool expert = GetParam() >= 2;
    open();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmTempComp"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("410-link TCC Wizard"));
    EXPECT_EQ(find<QGroupBox>("Frame1")->title(), QStringLiteral("410-link Temperature Compensation Wizard"));
    EXPECT_TRUE(find<QLabel>("lblDesc")->text().startsWith(QStringLiteral("Use this wizard to determine")));
    for (const char* frame : {"FrameFTCC2", "FrameFTCC3", "FrameSTCC1"}) {
        EXPECT_EQ(find<QGroupBox>(frame)->isVisible(), expert) << frame;
        EXPECT_EQ(find<QGroupBox>(frame)->isEnabled(), expert) << frame;
    }
    EXPECT_EQ(find<QCheckBox>("chkDoFTCCMaxMin")->isVisible(), expert);
    EXPECT_EQ(find<QPushButton>("OptimizeAll")->isEnabled(), expert);
    EXPECT_EQ(find<QPushButton>("TCChange")->text(), QStringLiteral("Update Sensor on P2 to New TCC"));
    EXPECT_EQ(find<QPushButton>("ReCalc")->text(), QStringLiteral("Minimize Slope"));
    EXPECT_EQ(find<QPushButton>("FTCC3_MaxMin")->text(), QStringLiteral("Minimize Max Min"));
    EXPECT_EQ(find<QPushButton>("FTCC2Regress")->text(), QStringLiteral("2nd Order Regression Fit"));
    EXPECT_EQ(find<QLineEdit>("TCCValue")->text(), QStringLiteral("-4e-5"));   // the record's FTCC1
    // Measures and axis labels are the wizard's texts.
    EXPECT_EQ(find<QLineEdit>("CIoRSlope")->text(), shown().CIoRSlope);
    EXPECT_EQ(find<QLineEdit>("CIoRMaxMin")->text(), shown().CIoRMaxMin);
    EXPECT_EQ(find<QLineEdit>("IoRRange")->text(), shown().IoRRange);
    EXPECT_EQ(find<QLabel>("lblYmax")->text(), shown().left.lblYmax);
    EXPECT_EQ(find<QLabel>("lblTmax2")->text(), shown().right.lblTmax);
    EXPECT_EQ(find<QLabel>("lblTmin")->text(), QStringLiteral("0"));
    EXPECT_EQ(find<QLabel>("lblTmax")->text(), QStringLiteral("599"));
    // The points are drawn, in blue.
    EXPECT_GT(pixelsOf(find<PlotCanvas>("picTempComp")->picture(), TCCPlotPainter::DataColour), 300);
    EXPECT_GT(pixelsOf(find<PlotCanvas>("picTempComp2")->picture(), TCCPlotPainter::DataColour), 300);
}

INSTANTIATE_TEST_SUITE_P(Levels, WindowAtLevel, ::testing::Values(1, 2));

TEST_F(WizardWindowTest, TheFitLineIsDrawnOnlyWhileAskedFor)
{
    open();
    PlotCanvas* right = find<PlotCanvas>("picTempComp2");
    EXPECT_EQ(pixelsOf(right->picture(), TCCPlotPainter::FitColour), 0);
    QTest::mouseClick(find<QCheckBox>("LinearFit"), Qt::LeftButton);
    EXPECT_TRUE(shown().LinearFit);
    EXPECT_GT(pixelsOf(right->picture(), TCCPlotPainter::FitColour), 100);
    QTest::mouseClick(find<QCheckBox>("TempCIoR"), Qt::LeftButton);   // against temperature
    EXPECT_TRUE(shown().TempCIoR);
    EXPECT_EQ(find<QLabel>("lblTmax2")->text(), shown().right.lblTmax);
    EXPECT_NE(find<QLabel>("lblTmax2")->text(), QStringLiteral("599"));
}

// The wizard's plots have ticks with their values, axis titles with units,
// and the series' highest and lowest points inside the frame, not on it.
TEST_F(WizardWindowTest, ThePlotsHaveTicksAxisTitlesAndTheirPointsInsideTheFrame)
{
    open();
    auto check = [&](const char* name, const TCCPlot& plot, const QString& xTitle, const QString& yTitle) {
        PlotCanvas* c = find<PlotCanvas>(name);
        const PlotCanvas::AxisTexts& t = c->axisTexts();
        EXPECT_EQ(t.xTitle, xTitle) << name;
        EXPECT_EQ(t.yTitle, yTitle) << name;
        EXPECT_GE(t.xTicks.size(), 3) << name;
        EXPECT_GE(t.yTicks.size(), 3) << name;
        const QRect area = c->plotRect();
        EXPECT_GT(c->toPixel(plot.xmin, plot.ymax).y(), area.top() + 3) << name;
        EXPECT_LT(c->toPixel(plot.xmin, plot.ymin).y(), area.bottom() - 3) << name;
    };
    check("picTempComp", shown().left, TCCText::TimeAxisTitle, TCCText::IoRAxisTitle);
    check("picTempComp2", shown().right, TCCText::TimeAxisTitle, TCCText::CIoRAxisTitle);
    EXPECT_EQ(TCCText::IoRAxisTitle, QStringLiteral("IoR (RIU)"));
    // Seconds at a round step of time.
    const QStringList seconds = find<PlotCanvas>("picTempComp")->axisTexts().xTicks;
    ASSERT_GE(seconds.size(), 2);
    const int step = seconds[1].toInt() - seconds[0].toInt();
    EXPECT_TRUE(step == 30 || step == 60 || step == 120 || step == 300) << seconds.join(QLatin1Char(' ')).toStdString();
    QTest::mouseClick(find<QCheckBox>("TempIoR"), Qt::LeftButton);   // against temperature
    check("picTempComp", shown().left, TCCText::TemperatureAxisTitle, TCCText::IoRAxisTitle);
    EXPECT_EQ(TCCText::TemperatureAxisTitle, QStringLiteral("Fluid Temperature (") + QChar(0x00B0) + QStringLiteral("C)"));
}

// A reading far off the others (a garbled point) makes long axis and
// measure texts: they are cut short, whole in their tool tips, and the
// window keeps its size.
TEST_F(WizardWindowTest, AFarOffPointNeitherWidensTheWindowNorHidesItsValues)
{
    RampTruth t;
    t.points = 50;
    TCSeries s = rampSeries(t);
    s.IoR[3] = 1.4e45;
    ASSERT_TRUE(finish(wizard.Form_Load(record, s, setup)));
    window = std::make_unique<TCCWizardWindow>(wizard, dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_LT(window->minimumSizeHint().width(), 1200);
    QLabel* ymax = find<QLabel>("lblYmax");
    EXPECT_EQ(ymax->toolTip(), shown().left.lblYmax);
    EXPECT_GT(shown().left.lblYmax.size(), 40);
    EXPECT_TRUE(ymax->text().endsWith(QChar(0x2026))) << ymax->text().toStdString();
    EXPECT_EQ(find<QLineEdit>("IoRRange")->text(), shown().IoRRange);
    EXPECT_EQ(find<QLineEdit>("IoRRange")->cursorPosition(), 0);   // its first digits in view
}

// The wizard opens within its screen, whatever the screen's size (the
// offscreen screen of the tests is smaller than the wizard's roomy size),
// and no smaller than it needs; its minimum fits a 1280x800 laptop.
TEST_F(WizardWindowTest, TheWizardOpensWithinItsScreen)
{
    open();
    const QSize room = window->screen()->availableGeometry().size();
    const QSize least = window->minimumSizeHint();
    EXPECT_LE(window->width(), std::max(room.width(), least.width()));
    EXPECT_LE(window->height(), std::max(room.height(), least.height()));
    EXPECT_LE(least.width(), 1280);
    EXPECT_LE(least.height(), 800 - 60);
}

// ---- typing and the arrow bars ----

TEST_F(WizardWindowTest, TypingRecomputesAndANonNumberShowsTheNumericError)
{
    open();
    QLineEdit* box = find<QLineEdit>("TCCValue");
    QLabel* error = find<QLabel>("lbl_NumericError");
    const QString maxMinBefore = find<QLineEdit>("CIoRMaxMin")->text();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-"));
    EXPECT_FALSE(error->isVisible());   // a number being typed
    QTest::keyClicks(box, QStringLiteral("0.000123"));
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("-0.000123"));
    EXPECT_LT(shown().maxMin, 1e-9);   // the exact coefficient
    EXPECT_NE(find<QLineEdit>("CIoRMaxMin")->text(), maxMinBefore);
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Numeric Error: please enter only numeric TCC values"));
}

// Enter in a coefficient box must not press a button: one of them writes the sensor.
TEST_F(WizardWindowTest, EnterInACoefficientBoxPressesNoButton)
{
    open();
    wizard.picTempComp_MouseUp(100, 10, 200, 0);   // zoomed: "UnZoom" would undo it
    window->refresh();
    QLineEdit* box = find<QLineEdit>("TCCValue");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-0.0001"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(wizard.state().RangeCount, 101);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(wizard.closed());
    EXPECT_EQ(wizard.NewTCC()[NewTCCIndex::FTCC1], 0);
    EXPECT_TRUE(dialogs.asked.empty());
}

struct BarCase {
    const char* bar;
    const char* box;
    double step;
};

class ArrowBars : public WizardWindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ArrowBars, TheUpperArrowAddsAStepTheLowerTakesOneAndTheBarRests)
{
    open();
    const BarCase& c = GetParam();
    QScrollBar* bar = find<QScrollBar>(c.bar);
    const double before = shownNumber(c.box);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);   // the upper arrow: 9999
    EXPECT_EQ(bar->value(), 10000);
    EXPECT_NEAR(shownNumber(c.box) - before, c.step, c.step * 1e-9);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);   // the lower arrow
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 10000);
    EXPECT_NEAR(shownNumber(c.box) - before, -c.step, c.step * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, ArrowBars,
                         ::testing::Values(BarCase{"TCCScroll", "TCCValue", 1e-6}, BarCase{"STCC1Scroll", "STCC1", 1e-6},
                                           BarCase{"FTCC2Scroll", "FTCC2", 1e-7},
                                           BarCase{"FTCC3Scroll", "FTCC3", 0.001}),
                         [](const auto& info) { return std::string(info.param.bar); });

// ---- buttons ----

TEST_F(WizardWindowTest, SearchButtonsFlattenTheCompensatedIoRAndAFailureSaysWhy)
{
    open();
    const double opened = shown().maxMin;
    click("MinMaxMin");
    EXPECT_NEAR(shownNumber("TCCValue"), -0.000123, 1.5e-6);
    EXPECT_LT(shown().maxMin, opened / 20);
    click("ReCalc");
    EXPECT_NEAR(shownNumber("TCCValue"), -0.000123, 1.5e-6);
    EXPECT_TRUE(dialogs.asked.empty());

    // A range of one point leaves nothing to search on.
    const TCPoint& p = wizard.state().Points[300];
    wizard.picTempComp_MouseUp(p.TimeSec - 0.4, p.IoR + 1e-6, p.TimeSec + 0.4, p.IoR - 1e-6);
    window->refresh();
    ASSERT_EQ(wizard.state().RangeCount, 1);
    click("ReCalc");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("410-link TCC Wizard"));
    EXPECT_EQ(dialogs.asked[0].text, TCCText::SlopeUndefined);
}

TEST_F(WizardWindowTest, ASearchShowsMaxMinBeforeAndAfterAndUndoTakesItBack)
{
    open();
    const QString opened = find<QLineEdit>("TCCValue")->text();
    QPushButton* undo = find<QPushButton>("cmdUndo");
    QLabel* report = find<QLabel>("lblMaxMinChange");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(report->text().isEmpty());
    click("ReCalc");
    EXPECT_EQ(report->text(), shown().maxMinReport);
    EXPECT_TRUE(report->text().contains(find<QLineEdit>("CIoRMaxMin")->text())) << report->text().toStdString();
    ASSERT_TRUE(undo->isEnabled());
    click("cmdUndo");
    EXPECT_EQ(find<QLineEdit>("TCCValue")->text(), opened);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(report->text().startsWith(QStringLiteral("Undone"))) << report->text().toStdString();
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(WizardWindowTest, OptimizeAllSaysSoWhenDone)
{
    open();
    click("OptimizeAll");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Optimization Complete!"));
    EXPECT_NEAR(shownNumber("TCCValue"), -0.000123, 1e-8);
}

TEST_F(WizardWindowTest, UpdateSensorAndExitWithoutSavingCloseTheWindow)
{
    open();
    click("TCChange");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(wizard.NewTCC()[NewTCCIndex::FTCC1], -0.00004);

    open();
    click("TCCancel");
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(wizard.NewTCC()[NewTCCIndex::FTCC1], 0);

    // Closing the window hands nothing back.
    open();
    window->close();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(wizard.NewTCC()[NewTCCIndex::FTCC1], 0);
}

// A button's question waits with the event loop running: until it is
// answered the window stays and nothing is handed back. The window's
// procedures end with it: an answer that comes after the window went does
// nothing.
TEST_F(WizardWindowTest, AQuestionOfAButtonWaitsAndEndsWithTheWindow)
{
    open();
    QLineEdit* box = find<QLineEdit>("TCCValue");
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0"));
    dialogs.answerLater = true;
    dialogs.answers = {MsgAnswer::Cancel};
    click("TCChange");
    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    EXPECT_EQ(dialogs.last()->text, TCCText::ZeroFTCC1Question);
    EXPECT_EQ(window->procedures().running(), 1);
    EXPECT_TRUE(window->isVisible());
    settle(window->procedures());
    EXPECT_TRUE(window->isVisible());   // Cancel: back to the wizard
    EXPECT_FALSE(wizard.closed());

    click("TCChange");   // would be answered OK: left as without saving
    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 2);
    ASSERT_EQ(window->procedures().running(), 1);
    window.reset();
    QTest::qWait(20);
    EXPECT_FALSE(wizard.closed());
    EXPECT_EQ(wizard.NewTCC()[NewTCCIndex::FTCC1], 0);
}

TEST_F(WizardWindowTest, ASavedLogOnShowOffersNoUpdateAndUnsavedChangesAreWarnedOf)
{
    setup.loadedData = true;
    setup.dataChanged = true;
    open();
    EXPECT_FALSE(find<QPushButton>("TCChange")->isEnabled());
    EXPECT_TRUE(find<QLabel>("lblWarning")->isVisible());
    EXPECT_EQ(find<QLabel>("lblWarning")->text(), QStringLiteral("Warning: existing unsaved changes will be discarded"));
}

// ---- zoom ----

TEST_F(WizardWindowTest, DraggingABoxSelectsItsTimesAndUnZoomReturnsToAllPoints)
{
    open();
    QWidget* canvas = find<PlotCanvas>("picTempComp");
    const TCCPlot& left = shown().left;
    // Times 100 to 200, every IoR.
    const QPoint a = leftPixel(100, left.ymax), b = leftPixel(200, left.ymin);
    QTest::mousePress(canvas, Qt::LeftButton, {}, a);
    QTest::mouseMove(canvas, b);
    EXPECT_TRUE(find<QLabel>("lblCursor")->text().startsWith(QStringLiteral("X=")));
    EXPECT_TRUE(find<PlotCanvas>("picTempComp")->zoomBoxVisible());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);
    EXPECT_FALSE(find<PlotCanvas>("picTempComp")->zoomBoxVisible());
    EXPECT_NEAR(wizard.state().RangeCount, 101, 2);
    EXPECT_NEAR(wizard.state().RangeFirstTime, 100, 1);
    EXPECT_EQ(find<QLabel>("lblTmin")->text(), shown().left.lblTmin);

    // A box with no point in it: the error, and the range stays.
    const int kept = wizard.state().RangeCount;
    // Late in the window the fluid is warmest and the IoR lowest: the upper
    // right corner holds no point.
    const TCCPlot& zoomed = shown().left;
    const double w = zoomed.xmax - zoomed.xmin, h = zoomed.ymax - zoomed.ymin;
    const QPoint c1 = leftPixel(zoomed.xmax - 0.3 * w, zoomed.ymax - 0.02 * h);
    const QPoint c2 = leftPixel(zoomed.xmax - 0.05 * w, zoomed.ymax - 0.15 * h);
    QTest::mousePress(canvas, Qt::LeftButton, {}, c1);
    QTest::mouseMove(canvas, c2);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, c2);
    EXPECT_TRUE(find<QLabel>("lblZoomError")->isVisible());
    EXPECT_EQ(wizard.state().RangeCount, kept);

    click("ZoomExtents");
    EXPECT_EQ(wizard.state().RangeCount, 600);
    EXPECT_FALSE(find<QLabel>("lblZoomError")->isVisible());
}

TEST_F(WizardWindowTest, AClickOnThePlotIsNoZoom)
{
    open();
    QWidget* canvas = find<PlotCanvas>("picTempComp");
    QTest::mouseClick(canvas, Qt::LeftButton, {}, leftPixel(300, shown().left.ymax));
    EXPECT_EQ(wizard.state().RangeCount, 600);
    EXPECT_FALSE(find<QLabel>("lblZoomError")->isVisible());
}

// ---- what assistive tools read ----

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Every control a user works is read by a name made for people (not its
// object name; a captioned control by its caption), and no two controls
// read alike, name and description, in one frame; a label that
// shows a value is read as the whole value, even when it is cut short.
TEST_F(WizardWindowTest, ControlsAreReadByHumanNamesAndValueLabelsByTheirWholeValue)
{
    open();
    QHash<QString, QString> seen;   // frame + name -> object
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSlider*>(w)
            && !qobject_cast<PlotCanvas*>(w))
            continue;
        const QString name = accessibleName(w);
        EXPECT_FALSE(name.trimmed().isEmpty()) << w->objectName().toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            EXPECT_EQ(name, QString(b->text()).remove(QLatin1Char('&'))) << w->objectName().toStdString();
        EXPECT_NE(name, w->objectName()) << w->objectName().toStdString();
        QWidget* frame = w->parentWidget();
        while (frame && !qobject_cast<QGroupBox*>(frame))
            frame = frame->parentWidget();
        const QString key = (frame ? frame->objectName() : QString()) + QLatin1Char('/') + name + QLatin1Char('/')
            + w->accessibleDescription();
        EXPECT_FALSE(seen.contains(key)) << name.toStdString() << ": " << w->objectName().toStdString() << " and "
                                         << seen.value(key).toStdString();
        seen.insert(key, w->objectName());
    }
    EXPECT_EQ(accessibleName(find<QScrollBar>("FTCC2Scroll")), QStringLiteral("FTCC2 arrows"));

    for (const char* name : {"lblYmin", "lblYmax", "lblTmin", "lblTmax", "lblYmin2", "lblYmax2", "lblTmin2", "lblTmax2"}) {
        QLabel* l = find<QLabel>(name);
        EXPECT_EQ(accessibleName(l), l->toolTip()) << name;
        EXPECT_FALSE(l->accessibleDescription().isEmpty()) << name;
    }

    // A far-off reading: the label is cut short on screen and read whole.
    RampTruth t;
    t.points = 50;
    TCSeries s = rampSeries(t);
    s.IoR[3] = 1.4e45;
    ASSERT_TRUE(finish(wizard.Form_Load(record, s, setup)));
    window = std::make_unique<TCCWizardWindow>(wizard, dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QLabel* ymax = find<QLabel>("lblYmax");
    ASSERT_NE(ymax->text(), shown().left.lblYmax);
    EXPECT_EQ(accessibleName(ymax), shown().left.lblYmax);
}

}
