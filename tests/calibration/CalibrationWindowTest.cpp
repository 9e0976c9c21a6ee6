// The calibration pages in the real main window on the simulated box: what
// the expert level shows, the tables driven through their widgets, the
// curve window and a batch with its progress window.
#include "WindowFixture.h"
#include "calibration/BatchProgressDialog.h"
#include "calibration/CalCurveWindow.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/ChemicalCalPage.h"
#include "calibration/FactoryCalPage.h"
#include "calibration/MultiSensorPage.h"
#include "plot/PlotCanvas.h"
#include "about/AccessCodes.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Writes a QString as its text in double quotes, for gtest's failure messages.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Every test starts from the main window connected to the simulated box, with US English number
// formatting so shown values such as "1.3512" carry a decimal point.
class CalibrationWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        kxu.plug(4);
        makeWindow();
        line.attach(1);
        window->connection().setPortIndex(0);
        // The connection opens on port index 0 and must report firmware 341; a test whose setup
        // fails here does not run.
        window->connection().cmdOpen_Click();
        ASSERT_EQ(window->state().FirmwareVersion, 341);
    }
    void setLevel(const char* code)
    {
        // The code goes through the same handler as a code typed at the expert button, so the
        // level comes from the code as a user would enter it.
        QString typed = QString::fromLatin1(code);
        window->expertMode().ExpertButton_Click(typed);
    }
    void openCalibration(int page)
    {
        // Main tab 3 is opened and LoadInfo clicked before the calibration page is picked, so the
        // page opens on the record just read.
        window->mainTabs()->setCurrentIndex(3);
        click("LoadInfo");
        find<QTabWidget>("TabCalWindow")->setCurrentIndex(page);
    }
    // A click, and the procedure it starts to its end.
    void click(const char* name)
    {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
        // settle runs whatever the click started to its end before the window is inspected.
        settle();
    }
    void type(const char* name, const QString& text)
    {
        QLineEdit* box = find<QLineEdit>(name);
        // Selecting the whole text first makes the typed keys replace what the box held instead of
        // adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QString memoryLog() const { return find<QPlainTextEdit>("MemoryStatusView")->toPlainText(); }
    bool shown(const char* name) const { return find<QWidget>(name)->isVisible(); }
};

TEST_F(CalibrationWindowTest, ThePagesFollowTheExpertLevel)
{
    struct Case {
        const char* code;
        bool table, slope, reference, rezeroBatch, calBatch;
    };
    // Access code 1 is set with a capital letter and typed below in lower case, so the level-1
    // case also needs the typed code to reach a level despite the difference in case.
    ASSERT_TRUE(window->accessCodes().setCode(1, QStringLiteral("Plant-7")));
    // Level 1 shows the table and both batch frames but neither the slope and offset frame nor the
    // reference controls.
    const Case cases[] = {
        {"plant-7", true, false, false, true, true},   // level 1
        {"superior517", true, true, true, true, true},
        {"field517", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        setLevel(c.code);
        ASSERT_GT(window->state().ExpertLevel, 0);
        openCalibration(CalibrationTabs::Factory);
        EXPECT_EQ(shown("Expert_FactoryCal"), c.table);
        EXPECT_EQ(shown("frm_SlopeOffset"), c.slope);
        EXPECT_EQ(shown("RezeroRefTxt"), c.reference);
        EXPECT_EQ(shown("DIWaterRef"), c.reference);
        EXPECT_EQ(shown("GetRef"), c.reference);
        // The rezero button shows at every level.
        EXPECT_TRUE(shown("RezeroNow"));
        // The group's title depends only on the level: level 3 and above get the longer title.
        EXPECT_EQ(find<QGroupBox>("Expert_FactoryCal")->title(),
                  window->state().ExpertLevel >= 3
                      ? QStringLiteral("Factory Calibration: Pixel Position to Index of Refraction")
                      : QStringLiteral("Factory Calibration Table"));
        // The reference's caption goes with the box.
        bool captionShown = false;
        // The reference caption has no object name, so it is found by its text; its visibility
        // must follow the reference box.
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Set Rezero Reference IOR:"))
                captionShown = l->isVisible();
        EXPECT_EQ(captionShown, c.reference);
        find<QTabWidget>("TabCalWindow")->setCurrentIndex(CalibrationTabs::MultipleSensors);
        EXPECT_EQ(shown("Frame22"), c.rezeroBatch);
        EXPECT_EQ(shown("SuperCalFactory"), c.calBatch);
    }
}

TEST_F(CalibrationWindowTest, AChemicalPairTypedIntoThePage)
{
    setLevel("superior517");
    openCalibration(CalibrationTabs::Chemical);
    QListWidget* iors = find<QListWidget>("lstIR20C");
    QListWidget* concs = find<QListWidget>("lstConc");
    // The chemical page opens on sensor 1's six stored pairs and its name, with nothing marked
    // changed yet.
    ASSERT_EQ(iors->count(), 6);
    EXPECT_EQ(find<QLineEdit>("ChemName")->text(), QStringLiteral("H2O2 in DI water"));
    EXPECT_EQ(find<QLabel>("lblCalRecordChem")->text(), QStringLiteral("Sensor #1: loaded from the sensor"));
    EXPECT_FALSE(find<QLabel>("DataChanged")->isVisible());

    type("newIR20C", QStringLiteral("1.3512"));
    type("newConc", QStringLiteral("27.5"));
    // The new pair becomes row 6 in both lists, selected in both, and the page is marked changed
    // and the addition logged.
    click("AddConcCal");
    EXPECT_EQ(iors->count(), 7);
    EXPECT_EQ(iors->item(6)->text(), QStringLiteral("1.3512"));
    EXPECT_EQ(concs->item(6)->text(), QStringLiteral("27.5"));
    EXPECT_EQ(concs->currentRow(), 6);   // the lists select together
    EXPECT_TRUE(find<QLabel>("DataChanged")->isVisible());
    EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\nAdded ChemCal Point")));

    // A concentration that is not a number is refused with the DataBad label, which the next key
    // typed into the box hides.
    type("newConc", QStringLiteral("abc"));
    click("AddConcCal");
    EXPECT_TRUE(find<QLabel>("DataBad")->isVisible());
    QTest::keyClicks(find<QLineEdit>("newConc"), QStringLiteral("1"));   // a key hides it
    EXPECT_FALSE(find<QLabel>("DataBad")->isVisible());

    concs->setCurrentRow(2);
    EXPECT_EQ(iors->currentRow(), 2);
    // Selecting a row in one list selects it in the other, and deleting row 2 removes the pair
    // from both, moving the new pair from row 6 to row 5.
    click("DelConcCal");
    EXPECT_EQ(iors->count(), 6);

    // The save is written and read back; the new pair, in row 5 after the deletion, sits in slot 6
    // of the sensor's record because slots count from 1.
    click("SaveInfo");
    EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\nVerified Sensor #1: memory reads back as written")));
    EXPECT_NEAR(kxu.sensor(1)->record().ChemIoR20[6], 1.3512, 1e-9);

    // The sensor that shows IoR@20 has no chemical table on show.
    window->pages().sensorMemory->SensorSelect_Click(2);
    click("LoadInfo");
    find<QTabWidget>("TabCalWindow")->setCurrentIndex(CalibrationTabs::Chemical);
    EXPECT_FALSE(shown("frameChemCal"));
    EXPECT_TRUE(shown("frameTitration"));
}

// Four chemical pairs saved: the sensor computes the concentration from its
// seven-digit coefficients. A table whose stored cubic stays within 0.01 %
// of its points is written without a word and the box reports the pairs'
// concentrations; one it misses is named in a question before anything is
// written, and Cancel writes nothing.
struct ChemSaveCase {
    // name labels the instance; ior and conc are the four pairs as typed; asked tells whether a
    // question is expected, answer is queued for it, and written whether the memory must end up
    // written.
    const char* name;
    std::array<const char*, 4> ior, conc;
    bool asked;
    MsgAnswer answer;
    bool written;
};

// Names a case in gtest's output by its name field alone.
void PrintTo(const ChemSaveCase& c, std::ostream* os) { *os << c.name; }

class ChemicalSave : public CalibrationWindowTest, public ::testing::WithParamInterface<ChemSaveCase> {};

TEST_P(ChemicalSave, FourPairsAreWrittenOnlyAsTheSensorWillFollowThemOrAsTheUserChose)
{
    const ChemSaveCase& c = GetParam();
    setLevel("superior517");
    openCalibration(CalibrationTabs::Chemical);
    // The table is cleared first so exactly the case's four pairs are saved.
    click("DelAllConcCal");
    for (size_t k = 0; k < 4; ++k) {
        type("newIR20C", QString::fromLatin1(c.ior[k]));
        type("newConc", QString::fromLatin1(c.conc[k]));
        click("AddConcCal");
    }
    ASSERT_EQ(find<QListWidget>("lstIR20C")->count(), 4);
    // The memory image before the save lets a cancelled save be checked byte for byte.
    const ByteBuffer before = kxu.sensor(1)->image();
    const int questions = dialogs.count(QStringLiteral("message"));
    // The answer is queued before the click so a question asked during the save takes it;
    // comparing the message count before and after tells whether one was asked.
    dialogs.answers.push_back(c.answer);
    click("SaveInfo");
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), questions + (c.asked ? 1 : 0));
    if (c.asked) {
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_TRUE(dialogs.last()->text.contains(QStringLiteral("miss calibration point")))
            << dialogs.last()->text.toStdString();
    }
    EXPECT_EQ(memoryLog().endsWith(QStringLiteral("\nVerified Sensor #1: memory reads back as written")), c.written)
        << memoryLog().toStdString();
    if (!c.written) {
        EXPECT_EQ(kxu.sensor(1)->image(), before);
        return;
    }
    // What the box reports at each pair, from the coefficients its memory holds.
    const IDChip held = kxu.sensor(1)->record();
    double worst = 0;
    for (size_t k = 0; k < 4; ++k) {
        const double x = QString::fromLatin1(c.ior[k]).toDouble(), y = QString::fromLatin1(c.conc[k]).toDouble();
        const auto& a = held.ChemCoeff;
        // The concentration the box reports at x is the cubic a0 + a1·x + a2·x² + a3·x³ of the
        // stored coefficients, here in nested form; worst keeps the largest absolute miss over the
        // four pairs.
        const double reported = a[0] + x * (a[1] + x * (a[2] + x * a[3]));
        worst = std::max(worst, std::fabs(reported - y));
    }
    // Followed within the tolerance, or the miss the question named, accepted.
    EXPECT_EQ(worst > 0.01, c.asked) << worst;
}

// The first case's pairs are followed within tolerance; the other two share pairs the stored cubic
// misses and differ only in the answer, Cancel writing nothing and Ok writing anyway. Instance
// names come from each case's name.
INSTANTIATE_TEST_SUITE_P(
    Tables, ChemicalSave,
    ::testing::Values(
        ChemSaveCase{"Followed", {"1.325", "1.34", "1.355", "1.37"}, {"0", "10", "21", "33"}, false, MsgAnswer::Ok, true},
        ChemSaveCase{"MissedAndCancelled", {"1.333", "1.34", "1.35", "1.36"}, {"0", "5.3", "12.7", "19.1"}, true,
                     MsgAnswer::Cancel, false},
        ChemSaveCase{"MissedAndAccepted", {"1.333", "1.34", "1.35", "1.36"}, {"0", "5.3", "12.7", "19.1"}, true,
                     MsgAnswer::Ok, true}),
    [](const ::testing::TestParamInfo<ChemSaveCase>& i) { return std::string(i.param.name); });

TEST_F(CalibrationWindowTest, TheCurveWindowShowsTheRecordOfItsPort)
{
    setLevel("superior517");
    openCalibration(CalibrationTabs::Chemical);
    click("ChemCalCurve");
    // The curve window is looked up by its object name as a child of the main window.
    auto* curve = window->findChild<CalCurveWindow*>(QStringLiteral("frmCalCurve"));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->isVisible());
    EXPECT_EQ(curve->windowTitle(), QStringLiteral("Calibration Curve Plot - Sensor #1"));
    EXPECT_EQ(find<QGroupBox>("CalCurve")->title(), QStringLiteral("Chemical Calibration Curve with Calibration Points"));
    EXPECT_EQ(curve->plot().points.size(), size_t(6));
    // The axis minimum is shown with five decimals.
    EXPECT_EQ(find<QLabel>("txt_Xmin")->text(), QStringLiteral("1.33300"));

    // The clipboard is primed with other text so the copy shows as a change; a double click on the
    // coefficients copies the plot's coefficient text, which splits into four parts at CR LF.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QLabel* coeffs = find<QLabel>("lbl_CurveCoeffs");
    QTest::mouseDClick(coeffs, Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, curve->plot().coeffText);
    EXPECT_EQ(copied.split(QStringLiteral("\r\n")).size(), 4);

    find<QTabWidget>("TabCalWindow")->setCurrentIndex(CalibrationTabs::Factory);
    // The factory curve opens in the same window, now with pixel position on the x axis.
    click("LaunchCalCurve");
    EXPECT_EQ(find<QLabel>("lbl_Xaxis")->text(), QStringLiteral("Pixel Position"));
    EXPECT_EQ(curve->plot().points.size(), size_t(6));

    // Another port: the window shows that port's (absent) record, not the old one.
    window->pages().sensorMemory->SensorSelect_Click(1);
    EXPECT_EQ(curve->windowTitle(), QStringLiteral("Calibration Curve Plot - Sensor #2"));
    EXPECT_TRUE(curve->plot().points.empty());
    EXPECT_EQ(find<QLabel>("lblCurveStatus")->text(), QStringLiteral("no sensor record loaded"));
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

// The point lists of the factory and chemical tables are headed column by
// column: each header names its list and stands over it.
TEST_F(CalibrationWindowTest, EachPointListHasItsHeaderOverIt)
{
    setLevel("superior517");
    struct Row {
        int tab;
        const char* list;
        QString header;
    };
    // Each list's header is the visible label whose buddy is that list. In window coordinates the
    // header must end at or above the list's top and less than 12 pixels above it, and lie within
    // the list's left and right edges give or take one pixel.
    for (const Row& r : {Row{CalibrationTabs::Factory, "lstIRFactory", QStringLiteral("IOR@20C")},
                         Row{CalibrationTabs::Factory, "lstPPtemp", QStringLiteral("PP@Temp")},
                         Row{CalibrationTabs::Factory, "lstTemp", QStringLiteral("Temp")},
                         Row{CalibrationTabs::Chemical, "lstIR20C", QStringLiteral("IoR@20degC")},
                         Row{CalibrationTabs::Chemical, "lstConc", QStringLiteral("Concentration (%)")}}) {
        openCalibration(r.tab);
        auto* list = find<QListWidget>(r.list);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible()) << r.list;
        QLabel* header = nullptr;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->buddy() == list && l->isVisible())
                header = l;
        ASSERT_NE(header, nullptr) << r.list;
        EXPECT_EQ(header->text(), r.header);
        const QRect h(header->mapTo(window.get(), QPoint(0, 0)), header->size());
        const QRect l(list->mapTo(window.get(), QPoint(0, 0)), list->size());
        EXPECT_LE(h.bottom(), l.top()) << r.list;
        EXPECT_GE(h.left(), l.left() - 1) << r.list;
        EXPECT_LE(h.right(), l.right() + 1) << r.list;
        EXPECT_LT(l.top() - h.bottom(), 12) << r.list;
    }
}

// Both views of either curve have ticks with their values and axis titles
// with units, as every plot of the program.
TEST_F(CalibrationWindowTest, TheCurvePlotsHaveTicksAndAxisTitlesWithUnits)
{
    setLevel("superior517");
    struct Row {
        int tab;
        const char* button;
        QString xTitle, yTitle;
    };
    // Both curves are opened in turn, and both canvases of each, the main view and the zoom, are
    // checked against their own view rectangle.
    for (const Row& r : {Row{CalibrationTabs::Chemical, "ChemCalCurve",
                             QStringLiteral("Temperature Compensated Index of Refraction (RIU)"),
                             QStringLiteral("Chemical Concentration (%)")},
                         Row{CalibrationTabs::Factory, "LaunchCalCurve", QStringLiteral("Pixel Position (pixels)"),
                             QStringLiteral("Index of Refraction (RIU)")}}) {
        openCalibration(r.tab);
        click(r.button);
        auto* curve = window->findChild<CalCurveWindow*>(QStringLiteral("frmCalCurve"));
        ASSERT_NE(curve, nullptr);
        ASSERT_FALSE(curve->plot().points.empty());
        for (auto [canvas, axis] : {std::pair{&curve->mainCanvas(), &curve->plot().main},
                                    std::pair{&curve->zoomCanvas(), &curve->plot().zoom}}) {
            const PlotCanvas::AxisTexts& t = canvas->axisTexts();
            EXPECT_EQ(t.xTitle, r.xTitle) << canvas->objectName().toStdString();
            EXPECT_EQ(t.yTitle, r.yTitle);
            // Each view needs at least two ticks on x and three on y.
            EXPECT_GE(t.xTicks.size(), 2) << canvas->objectName().toStdString();
            EXPECT_GE(t.yTicks.size(), 3) << canvas->objectName().toStdString();
            // Tick labels are values inside the view, rising.
            for (auto [labels, lo, hi] : {std::tuple{&t.xTicks, axis->rect.Xmin, axis->rect.Xmax},
                                          std::tuple{&t.yTicks, axis->rect.Ymin, axis->rect.Ymax}}) {
                // Each tick label must read as a number in the current locale, lie inside the
                // view's range within 1e-9, and rise strictly from the one before.
                double before = -INFINITY;
                for (const QString& label : *labels) {
                    bool ok = false;
                    const double v = QLocale().toDouble(label, &ok);
                    EXPECT_TRUE(ok) << label.toStdString();
                    EXPECT_GE(v, lo - 1e-9);
                    EXPECT_LE(v, hi + 1e-9);
                    EXPECT_GT(v, before);
                    before = v;
                }
            }
        }
    }
}

TEST_F(CalibrationWindowTest, ABatchShowsItsProgressAndCanBeCancelled)
{
    setLevel("superior517");
    openCalibration(CalibrationTabs::MultipleSensors);
    // Sensor 3's memory is kept so a cancelled batch can be shown to leave it as it was.
    const ByteBuffer p3 = kxu.sensor(3)->image();
    auto* logic = window->findChild<CalibrationSubsystem*>();
    ASSERT_NE(logic, nullptr);
    CalibrationBatches* batches = &logic->batches();
    QStringList seen;
    bool tabsOff = false;
    // The handler runs on every progress step while the dialog is visible: it records the step
    // text shown, notes whether main tab 1 is disabled, and clicks Cancel on a Sensor #2 step once
    // more than one step was seen, so the batch stops after the second sensor.
    QObject::connect(batches, &CalibrationBatches::progressed, window.get(), [&](const QString& step, int) {
        auto* dialog = window->findChild<BatchProgressDialog*>(QStringLiteral("BatchProgress"));
        if (!dialog || !dialog->isVisible())
            return;
        seen << dialog->findChild<QLabel*>(QStringLiteral("lblBatchStep"))->text();
        tabsOff |= !window->mainTabs()->isTabEnabled(1);
        if (step.contains(QStringLiteral("Sensor #2 of 4")) && seen.size() > 1)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancelBatch")), Qt::LeftButton);
    });
    click("SuperCalAdd");

    EXPECT_TRUE(seen.contains(QStringLiteral("SuperCal: Sensor #1 of 4, loading its memory")));
    EXPECT_TRUE(seen.contains(QStringLiteral("SuperCal: Sensor #2 of 4, writing and verifying its memory")));
    EXPECT_TRUE(tabsOff);
    // Sensors 1 and 2 are written and verified, sensor 3 is left untouched, and the log ends with
    // the count of sensors done.
    EXPECT_TRUE(kxu.sensor(3)->image() == p3);
    EXPECT_TRUE(memoryLog().contains(QStringLiteral("SuperCal cancelled after Sensor #2\nSensor #1: written and verified\n"
                                                    "Sensor #2: written and verified\nSensor #3: untouched (cancelled)")));
    EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\n2 Sensors SuperCaled")));

    // Over: the progress window gone, both tab sets usable, the batch page shown.
    EXPECT_FALSE(window->findChild<BatchProgressDialog*>(QStringLiteral("BatchProgress"))->isVisible());
    // After the batch every main tab is enabled again, the calibration tabs stay on the batch page
    // and the override cursor is cleared.
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(window->mainTabs()->isTabEnabled(t)) << t;
    QTabWidget* cal = find<QTabWidget>("TabCalWindow");
    EXPECT_TRUE(cal->isEnabled());
    EXPECT_EQ(cal->currentIndex(), CalibrationTabs::MultipleSensors);
    EXPECT_TRUE(find<QPushButton>("SuperCalAdd")->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

QString accessibleName(QWidget* w)
{
    // Reads the name that assistive tools get for the widget, or an empty string when the widget
    // has no accessible interface.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

bool insideScrollArea(QWidget* w)
{
    // Walks up the parent chain; sliders found inside a scroll area are left out of the control
    // count below.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Every control of the calibration pages and of the curve window is read
// by a name made for people (its caption, its buddy label or its own name),
// not by its object name; the value labels of the curve window are read as
// their values and named by a description.
TEST_F(CalibrationWindowTest, EveryControlIsReadByAHumanName)
{
    // The level-4 code shows every control, so all of them are checked.
    setLevel("architect517");
    ASSERT_EQ(window->state().ExpertLevel, 4);
    openCalibration(CalibrationTabs::Chemical);
    click("ChemCalCurve");
    auto* curve = window->findChild<CalCurveWindow*>(QStringLiteral("frmCalCurve"));
    ASSERT_NE(curve, nullptr);

    std::vector<QWidget*> roots;
    // The three calibration pages are found by their types; the curve window is added as a fourth
    // root.
    for (QWidget* page : window->findChildren<QWidget*>())
        if (qobject_cast<ChemicalCalPage*>(page) || qobject_cast<FactoryCalPage*>(page)
            || qobject_cast<MultiSensorPage*>(page))
            roots.push_back(page);
    ASSERT_EQ(roots.size(), size_t(3));
    roots.push_back(curve);
    int controls = 0;
    for (QWidget* root : roots) {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            // Line edits, buttons, item views, combo boxes and sliders outside scroll areas count
            // as controls; each needs a non-blank accessible name that differs from its object
            // name.
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)
                || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w)
                || (qobject_cast<QAbstractSlider*>(w) && !insideScrollArea(w));
            if (!input)
                continue;
            ++controls;
            const QString name = accessibleName(w);
            EXPECT_FALSE(name.trimmed().isEmpty()) << w->objectName().toStdString();
            EXPECT_NE(name, w->objectName()) << w->objectName().toStdString();
        }
    }
    // More than 30 controls must be found, so the check cannot pass by finding none.
    EXPECT_GT(controls, 30);

    // The curve window's value labels read as their own text and carry a description of what the
    // value is; the two plot pictures need names.
    for (const char* name : {"txt_Xmin", "txt_Xmax", "txt_Ymin", "txt_Ymax", "txt_Xmin2", "txt_Xmax2", "txt_Ymin2",
                             "txt_Ymax2", "lbl_CurveCoeffs"}) {
        QLabel* l = find<QLabel>(name);
        EXPECT_EQ(accessibleName(l), l->text()) << name;
        EXPECT_FALSE(l->accessibleDescription().isEmpty()) << name;
    }
    for (const char* name : {"picCalCurve", "picCalCurveZoom"})
        EXPECT_FALSE(accessibleName(find<QWidget>(name)).isEmpty()) << name;
}

// At the window's usual size every number box of the pages shows a whole
// number of the pages (a rezero offset of "-0.0001234", say), however long
// the captions beside it.
TEST_F(CalibrationWindowTest, NumberBoxesShowWholeNumbers)
{
    setLevel("architect517");
    // The window is set to its usual size; processEvents below lets the layout settle before
    // widths are read.
    window->resize(1250, 780);
    const int pages[] = {CalibrationTabs::Chemical, CalibrationTabs::Factory, CalibrationTabs::MultipleSensors};
    int boxes = 0;
    for (int page : pages) {
        openCalibration(page);
        QWidget* shownPage = find<QTabWidget>("TabCalWindow")->currentWidget();
        QApplication::processEvents();
        // The chemical name box is left out; every other visible line edit must be at least as
        // wide as "-0.0001234" in its own font.
        for (QLineEdit* box : shownPage->findChildren<QLineEdit*>()) {
            if (!box->isVisible() || box->objectName() == QLatin1String("ChemName"))
                continue;
            ++boxes;
            const int needed = box->fontMetrics().horizontalAdvance(QStringLiteral("-0.0001234"));
            EXPECT_GE(box->width(), needed) << box->objectName().toStdString();
        }
    }
    // At least ten boxes must be checked across the three pages.
    EXPECT_GE(boxes, 10);
}

}
