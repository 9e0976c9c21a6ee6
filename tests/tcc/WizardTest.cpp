/*
 * These tests drive the temperature-compensation wizard through its handlers, with no window, and
 * check three things: the coefficient box texts, the shown control state and the NewTCC array it
 * hands back. Each test first fills setup and record, then calls open(), because Form_Load reads
 * both when it runs. After that, handlers such as coefficientChanged, scrollChanged and the
 * search, fit, zoom and Undo clicks change the wizard's state, which the tests read back through
 * controls() and state(). Dialog answers are scripted ahead of time. Error reports are counted by
 * their routine name.
 */
#include "link/Codecs.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include "tcc/TCCTexts.h"
#include "tcc/TCCWizard.h"
#include "tcc/TCCoefficientText.h"
#include "tcc/TCMeasures.h"
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "TCCTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Turns a box enum into its index in controls().text, so a test can read or build that array by
// box.
size_t at(TCCBox b) { return static_cast<size_t>(b); }

// Members are initialised in the order they are declared. The clock must come before errors, and
// errors, dialogs and messages must all come before wizard, which is built from them.
struct WizardTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ScriptedDialogs dialogs;
    ScriptedMessageDialog messages;
    // The wizard keeps errors and dialogs, and is given the address of messages. This fixture owns
    // all three for as long as the wizard exists.
    TCCWizard wizard{errors, dialogs, &messages};
    IDChip record;
    TCCWizardSetup setup;
    // Counts calls to the redraw callback. A test can then tell whether a handler redrew, such as
    // a zoom box that held no points.
    int redraws = 0;

    WizardTest()
    {
        // Port 2 is what puts "P2" into the Update Sensor caption that OpenAtLevel checks.
        setup.port = 2;
        wizard.setRedraw([this] { ++redraws; });
    }
    // True when Form_Load, passed through finish, accepted the series. Set setup and record before
    // calling it, because they are read at load time.
    bool open(const TCSeries& s) { return finish(wizard.Form_Load(record, s, setup)); }
    const QString& text(TCCBox b) const { return wizard.controls().text[at(b)]; }
    // A box that does not parse gives NaN, so any comparison against it fails instead of quietly
    // reading 0.
    double value(TCCBox b) const { return TCCoefficientText::parse(text(b)).value_or(NAN); }
    const TCCWizardControls& shown() const { return wizard.controls(); }

    // Three points an hour apart in half-hour steps: IoR 1.0, 1.5, 2.0.
    static TCSeries threePoints()
    {
        // Samples are indexed from 1 in state().Points, so Points[3] is the 30 °C sample at 3600
        // s.
        TCSeries s;
        s.TimeSec = {0, 1800, 3600};
        s.FTemp = {20, 25, 30};
        s.STemp = {20, 20, 20};
        s.IoR = {1.0, 1.5, 2.0};
        // The chained assignment sets IoR20C, Conc and PP each to three zeros.
        s.IoR20C = s.Conc = s.PP = {0, 0, 0};
        return s;
    }
    // The sensor's only temperature error is FTCC1 = -0.000123.
    static TCSeries linearRamp()
    {
        // Only FTCC1 is set in the truth, so one correct FTCC1 compensates this ramp completely.
        // The searches below are expected to find exactly -0.000123.
        RampTruth t;
        t.c.FTCC1 = -0.000123;
        t.points = 600;
        t.period = 400;
        return rampSeries(t);
    }
};

// ---- opening ----

class OpenAtLevel : public WizardTest, public ::testing::WithParamInterface<int> {};

// Each box shows the record's coefficient in short exponent form. Until Update Sensor is pressed,
// NewTCC holds 0 in slots 0 and 1, and the record's STCC1, FTCC2 and FTCC3 in slots 2 to 4.
TEST_P(OpenAtLevel, BoxesAndHandBackStartFromTheLoadedRecord)
{
    setup.expertLevel = GetParam();
    record.FTCC1 = -1.234567e-4;
    record.STCC1 = 2e-5;
    record.FTCC2 = -3e-7;
    record.FTCC3 = 4e-3;
    ASSERT_TRUE(open(threePoints()));
    EXPECT_EQ(text(TCCBox::TCCValue), QStringLiteral("-1.234567e-4"));
    EXPECT_EQ(text(TCCBox::STCC1), QStringLiteral("2e-5"));
    EXPECT_EQ(text(TCCBox::FTCC2), QStringLiteral("-3e-7"));
    EXPECT_EQ(text(TCCBox::FTCC3), QStringLiteral("4e-3"));
    // Nothing changes unless "Update Sensor" is pressed; the other three are the record's.
    EXPECT_EQ(wizard.NewTCC(), (NewTCCArray{0, 0, 2e-5, -3e-7, 4e-3}));
    // Expert controls are shown only at level 2 and above, so levels 0 and 1 expect them hidden
    // and levels 2 and 4 expect them shown.
    EXPECT_EQ(shown().expertControls, GetParam() >= 2);
    EXPECT_EQ(shown().TCChangeCaption, QStringLiteral("Update Sensor on P2 to New TCC"));
    EXPECT_TRUE(shown().TCChangeEnabled);
    EXPECT_FALSE(shown().lblWarning);
    EXPECT_EQ(messages.barSteps, 4);
    EXPECT_GE(redraws, 1);
}

// The levels are chosen to fall on both sides of the expert threshold at 2.
INSTANTIATE_TEST_SUITE_P(Levels, OpenAtLevel, ::testing::Values(0, 1, 2, 4));

// With a file on show whose changes are unsaved, Update is disabled and the warning label is
// shown. Clicking Update anyway fails and leaves the wizard open.
TEST_F(WizardTest, ASavedFileOnShowCannotUpdateTheSensorAndUnsavedChangesAreWarnedOf)
{
    setup.loadedData = true;
    setup.dataChanged = true;
    ASSERT_TRUE(open(threePoints()));
    EXPECT_FALSE(shown().TCChangeEnabled);
    EXPECT_TRUE(shown().lblWarning);
    EXPECT_FALSE(finish(wizard.TCChange_Click()));
    EXPECT_FALSE(wizard.closed());
}

// One table row: the setup inputs that decide the rate term, plus the DerivOn value expected from
// them.
struct DerivCase {
    const char* name;
    int level;
    bool wrapped, loaded;
    int graphEvery;
    bool derivOn;
};
// Prints only the case name, so gtest messages name the row instead of dumping its bytes.
void PrintTo(const DerivCase& c, std::ostream* os) { *os << c.name; }

class RateTermChoice : public WizardTest, public ::testing::WithParamInterface<DerivCase> {};

// In this table the rate term is off only at level 2 or above, with a wrapped buffer or a loaded
// file shown one point in several. A live thinned buffer keeps the term on, and so does level 1
// even when wrapped.
TEST_P(RateTermChoice, ThinnedDataTurnTheRateTermOffAtExpertLevels)
{
    const DerivCase& c = GetParam();
    setup.expertLevel = c.level;
    setup.dataWrapped = c.wrapped;
    setup.loadedData = c.loaded;
    setup.graphEvery = c.graphEvery;
    record.FTCC3 = 4e-3;
    ASSERT_TRUE(open(linearRamp()));
    EXPECT_EQ(wizard.state().DerivOn, c.derivOn);
    EXPECT_EQ(shown().ftcc3Enabled, c.derivOn);
    // Point 100 lies well inside the 600-point ramp. Its RateTerm must be non-zero exactly when
    // the term is on.
    EXPECT_EQ(wizard.state().Points[100].RateTerm != 0, c.derivOn);
    if (c.derivOn) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(text(TCCBox::FTCC3), QStringLiteral("4e-3"));
    } else {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("TCC Wizard Loaded"));
        EXPECT_EQ(messages.shown[0].message,
                  QStringLiteral("Data set exceeds 10000 data points. Derivative term STCC3 has been temporarily disabled."));
        // With the term off, the FTCC3 box shows "0.000" instead of the record's 4e-3, and one
        // message explains why.
        EXPECT_EQ(text(TCCBox::FTCC3), QStringLiteral("0.000"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RateTermChoice,
    ::testing::Values(DerivCase{"WrappedBufferExpert", 3, true, false, 1, false},
                      DerivCase{"ThinnedFileExpert", 2, false, true, 2, false},
                      DerivCase{"FilePointForPoint", 2, false, true, 1, true},
                      DerivCase{"LiveThinnedNotWrapped", 4, false, false, 5, true},
                      DerivCase{"WrappedBufferLevelOne", 1, true, false, 1, true}),
    [](const ::testing::TestParamInfo<DerivCase>& i) { return std::string(i.param.name); });

// The same wizard is opened twice. The second load must decide DerivOn before it computes the
// terms, or point 100 keeps a rate term of 0.
TEST_F(WizardTest, TheRateTermIsComputedAfterItIsDecided)
{
    // A first opening turns the rate term off; the next one, on data that
    // allow it, must have its terms computed with the rate term on.
    setup.expertLevel = 3;
    setup.dataWrapped = true;
    ASSERT_TRUE(open(linearRamp()));
    ASSERT_FALSE(wizard.state().DerivOn);
    setup.dataWrapped = false;
    ASSERT_TRUE(open(linearRamp()));
    ASSERT_TRUE(wizard.state().DerivOn);
    const auto& p = wizard.state().Points;
    // The expected rate uses the fluid temperatures of point 100 and the four points before it.
    const double r = fluidRate(p[96].FTemp, p[97].FTemp, p[98].FTemp, p[99].FTemp, p[100].FTemp);
    EXPECT_DOUBLE_EQ(p[100].RateTerm, rateTermOf(r));
}

// An IoR column one sample short makes the columns disagree. The load then fails, and CollectData
// is reported exactly once.
TEST_F(WizardTest, WithoutPointsTheWizardOpensAndItsButtonsSayWhy)
{
    TCSeries broken = threePoints();
    broken.IoR.pop_back();
    EXPECT_FALSE(open(broken));
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CollectData")), 1);
    // An empty series still opens, with no points, no plot data and a Max - Min of 0.
    EXPECT_TRUE(open(TCSeries{}));
    EXPECT_EQ(wizard.state().PointCount, 0);
    EXPECT_TRUE(shown().left.x.empty());
    EXPECT_EQ(shown().maxMin, 0);
    const TCCOutcome o = wizard.MinMaxMin_Click();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.text, TCCText::NoPoints);
    EXPECT_EQ(wizard.ReCalc_Click().text, TCCText::NoPoints);
    EXPECT_FALSE(wizard.TCCRegress_Click().ok);
    wizard.ZoomExtents_Click();
    // A zoom box on an empty plot cannot hold a point, so it sets the zoom error.
    wizard.picTempComp_MouseUp(0, 0, 1, 1);
    EXPECT_TRUE(shown().lblZoomError);
    // With no points, Update still succeeds and hands back the record's own FTCC1 unchanged.
    EXPECT_TRUE(finish(wizard.TCChange_Click()));   // the record's FTCC1 goes back unchanged
    EXPECT_EQ(wizard.NewTCC()[1], record.FTCC1);
}

// ---- coefficient boxes ----

struct TypingCase {
    const char* name;
    const char* text;
    bool error;
    bool recomputed;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class Typing : public WizardTest, public ::testing::WithParamInterface<TypingCase> {};

// With FTCC1 0, point 3's CIoR is its raw IoR of 2.0. Partial numbers ("-", ".", "-.") neither
// show the error nor recompute. Letters and empty text show the error and also leave CIoR alone.
TEST_P(Typing, IncompleteNumbersAreIgnoredAndOtherTextShowsTheNumericError)
{
    const TypingCase& c = GetParam();
    record.FTCC1 = 0;
    ASSERT_TRUE(open(threePoints()));
    ASSERT_EQ(wizard.state().Points[3].CIoR, 2.0);
    wizard.coefficientChanged(TCCBox::TCCValue, QString::fromLatin1(c.text));
    EXPECT_EQ(shown().lbl_NumericError, c.error);
    // 2.0 - (30 - 20) * 1e-2
    EXPECT_EQ(wizard.state().Points[3].CIoR != 2.0, c.recomputed);
    if (c.recomputed) {
        // With 1e-2 typed: 2.0 - (30 - 20) * 0.01 = 1.9.
        EXPECT_DOUBLE_EQ(wizard.state().Points[3].CIoR, 1.9);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Typing,
                         ::testing::Values(TypingCase{"Minus", "-", false, false},
                                           TypingCase{"Point", ".", false, false},
                                           TypingCase{"MinusPoint", "-.", false, false},
                                           TypingCase{"Letters", "abc", true, false},
                                           TypingCase{"Empty", "", true, false},
                                           TypingCase{"Number", "1e-2", false, true},
                                           TypingCase{"Fixed", "0.01", false, true}),
                         [](const ::testing::TestParamInfo<TypingCase>& i) { return std::string(i.param.name); });

// The numeric error goes away only when every box holds a number or an incomplete number. A valid
// FTCC1 typed while FTCC2 holds "x" leaves the error up.
TEST_F(WizardTest, AValidTextHidesTheErrorOnlyWhenEveryBoxIsANumber)
{
    setup.expertLevel = 3;
    ASSERT_TRUE(open(threePoints()));
    wizard.coefficientChanged(TCCBox::FTCC2, QStringLiteral("x"));
    EXPECT_TRUE(shown().lbl_NumericError);
    wizard.coefficientChanged(TCCBox::TCCValue, QStringLiteral("1e-4"));
    EXPECT_TRUE(shown().lbl_NumericError);   // FTCC2 still holds no number
    wizard.coefficientChanged(TCCBox::FTCC2, QStringLiteral("-"));
    EXPECT_FALSE(shown().lbl_NumericError);
    wizard.coefficientChanged(TCCBox::FTCC2, QStringLiteral("-1e-7"));
    EXPECT_FALSE(shown().lbl_NumericError);
    // FTCC2 acts on the squared temperature difference: 2.0 - 10 * 1e-4 - 100 * (-1e-7) = 1.99901.
    // STemp is 20, so STCC1 adds nothing here.
    EXPECT_DOUBLE_EQ(wizard.state().Points[3].CIoR, 2.0 - 10 * 1e-4 + 100 * 1e-7);
}

// A scroll bar, the text typed into its box first, and the fixed amount one click should move that
// coefficient.
struct BarCase {
    const char* name;
    TCCBar bar;
    const char* start;
    double step;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class ArrowBar : public WizardTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ArrowBar, EachClickMovesItsCoefficientByExactlyOneStep)
{
    const BarCase& c = GetParam();
    // The bar enum is cast straight to the box enum, so the test relies on each bar sharing its
    // box's value.
    const auto box = static_cast<TCCBox>(c.bar);
    setup.expertLevel = 3;
    ASSERT_TRUE(open(threePoints()));
    wizard.coefficientChanged(box, QString::fromLatin1(c.start));
    const double v0 = value(box);
    // Above the rest value: one step down; below: one step up; the bar returns to rest.
    EXPECT_EQ(wizard.scrollChanged(c.bar, 10001), 10000);
    // The tolerance allows only rounding: 1e-15 of the starting value, plus 1e-18 for values near
    // 0.
    EXPECT_NEAR(value(box) - v0, -c.step, std::fabs(v0) * 1e-15 + 1e-18);
    EXPECT_EQ(wizard.scrollChanged(c.bar, 9999), 10000);
    // One step down followed by two steps up leaves the value one step above where it started.
    EXPECT_EQ(wizard.scrollChanged(c.bar, 9999), 10000);
    EXPECT_NEAR(value(box) - v0, c.step, std::fabs(v0) * 1e-15 + 1e-18);
    const QString before = text(box);
    // A report at the rest value itself must leave the box text exactly as it was.
    EXPECT_EQ(wizard.scrollChanged(c.bar, 10000), 10000);
    EXPECT_EQ(text(box), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrowBar,
    ::testing::Values(BarCase{"FTCC1", TCCBar::TCCScroll, "-4e-5", 1e-6},
                      BarCase{"FTCC1Fitted", TCCBar::TCCScroll, "-0.0001234567", 1e-6},
                      BarCase{"STCC1", TCCBar::STCC1Scroll, "2.5e-5", 1e-6},
                      BarCase{"FTCC2", TCCBar::FTCC2Scroll, "-3.21e-7", 1e-7},
                      BarCase{"FTCC2Large", TCCBar::FTCC2Scroll, "0.15", 1e-7},
                      BarCase{"FTCC3", TCCBar::FTCC3Scroll, "0.004", 0.001}),
    [](const ::testing::TestParamInfo<BarCase>& i) { return std::string(i.param.name); });

// At level 0 a step up writes FTCC1 as six-decimal fixed text. The FTCC2 bar, whose box is hidden
// at this level, changes nothing.
TEST_F(WizardTest, ArrowTextsAndTheBarsOfHiddenCoefficients)
{
    ASSERT_TRUE(open(threePoints()));   // level 0: only FTCC1 is tuned
    wizard.scrollChanged(TCCBar::TCCScroll, 9999);
    EXPECT_EQ(text(TCCBox::TCCValue), QStringLiteral("-0.000039"));
    const QString ftcc2 = text(TCCBox::FTCC2);
    wizard.scrollChanged(TCCBar::FTCC2Scroll, 9999);
    EXPECT_EQ(text(TCCBox::FTCC2), ftcc2);
}

// With the automatic fit checked, changing FTCC2 refits FTCC1 to the ramp's true -0.000123. Once
// unchecked, a later FTCC2 change leaves FTCC1 where the refit put it.
TEST_F(WizardTest, AutomaticFitRefitsFTCC1WhenAnotherCoefficientChanges)
{
    setup.expertLevel = 3;
    ASSERT_TRUE(open(linearRamp()));
    wizard.chkDoFTCCMaxMin_Click(true);
    wizard.coefficientChanged(TCCBox::FTCC2, QStringLiteral("0"));
    EXPECT_NEAR(value(TCCBox::TCCValue), -0.000123, 1e-10);
    wizard.chkDoFTCCMaxMin_Click(false);
    wizard.coefficientChanged(TCCBox::FTCC2, QStringLiteral("1e-7"));
    EXPECT_NEAR(value(TCCBox::TCCValue), -0.000123, 1e-10);
}

// ---- searches and fits on a temperature swing ----

TEST_F(WizardTest, BothSearchesFlattenTheCompensatedIoR)
{
    // The starting spread must be clearly non-zero, so that the million-fold drop checked below
    // means something.
    ASSERT_TRUE(open(linearRamp()));
    const double slopeBefore = std::fabs(shown().slopePerHour), spreadBefore = shown().maxMin;
    ASSERT_GT(spreadBefore, 1e-3);

    ASSERT_TRUE(wizard.MinMaxMin_Click().ok);
    EXPECT_EQ(text(TCCBox::TCCValue), QStringLiteral("-0.000123"));
    EXPECT_LT(shown().maxMin, spreadBefore * 1e-6);
    EXPECT_LT(std::fabs(shown().slopePerHour), slopeBefore * 1e-6);

    // A wrong FTCC1 is typed in first, so the slope search has to find -0.000123 again on its own.
    wizard.coefficientChanged(TCCBox::TCCValue, QStringLiteral("0.0005"));
    ASSERT_TRUE(wizard.ReCalc_Click().ok);
    EXPECT_EQ(text(TCCBox::TCCValue), QStringLiteral("-0.000123"));
    EXPECT_FALSE(wizard.state().Busy);
    EXPECT_TRUE(errors.logText().isEmpty());
}

// The truth has every fluid-temperature term, in the order FTCC1, STCC1, FTCC2, FTCC3. Optimize
// All must cut spread and slope to under 2 % and land FTCC2 and FTCC3 within 10 %.
TEST_F(WizardTest, OptimizeAllFlattensARecordWithEveryFluidTemperatureError)
{
    RampTruth t;
    t.c = TCCoefficients{-1.1e-4, 0, -3e-7, 2e-3};
    setup.expertLevel = 3;
    ASSERT_TRUE(open(rampSeries(t)));
    const double slopeBefore = std::fabs(shown().slopePerHour), spreadBefore = shown().maxMin;
    wizard.chkDoFTCCMaxMin_Click(true);

    ASSERT_TRUE(finish(wizard.OptimizeAll_Click()).ok);
    EXPECT_TRUE(shown().chkDoFTCCMaxMin);
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("Optimization Complete!"));
    EXPECT_LT(shown().maxMin, spreadBefore * 0.02);
    EXPECT_LT(std::fabs(shown().slopePerHour), slopeBefore * 0.02);
    EXPECT_NEAR(value(TCCBox::FTCC2), -3e-7, 3e-8);
    EXPECT_NEAR(value(TCCBox::FTCC3), 2e-3, 2e-4);
    EXPECT_TRUE(errors.logText().isEmpty());
}

// The truth carries both fluid and sensor terms. STCC1 is first fitted with FTCC1 at 0, so it
// soaks up all of the error. Typing the true STCC1 then refits FTCC1 to its truth and leaves a
// spread under 1e-9.
TEST_F(WizardTest, RegressionButtonsWriteTheirCoefficients)
{
    RampTruth t;
    t.c = TCCoefficients{-1.1e-4, 6e-5, 0, 0};
    setup.expertLevel = 3;
    record.FTCC1 = 0;
    ASSERT_TRUE(open(rampSeries(t)));
    // All of the error on the sensor temperature first, then FTCC1 on the rest.
    wizard.coefficientChanged(TCCBox::TCCValue, QStringLiteral("0"));
    ASSERT_TRUE(wizard.STCC1Regress_Click().ok);
    wizard.chkDoFTCCMaxMin_Click(true);
    ASSERT_TRUE(wizard.TCCRegress_Click().ok);
    wizard.coefficientChanged(TCCBox::STCC1, QStringLiteral("6e-5"));   // refits FTCC1
    EXPECT_NEAR(value(TCCBox::TCCValue), -1.1e-4, 1e-10);
    EXPECT_LT(shown().maxMin, 1e-9);
}

// Each fit writes its coefficient as the sensor's 4-byte float will hold
// it (seven significant digits), not rounded to a number of decimals that
// leaves one or two digits of a small coefficient.
struct FitDigitsCase {
    const char* name;
    TCCoefficients truth;        // of the recorded data; the boxes start from the same record
    TCCBox box;                  // the coefficient the button fits
    // Pointer to the wizard's fit handler for this box, called through the test's wizard below.
    TCCOutcome (TCCWizard::*click)();
};

void PrintTo(const FitDigitsCase& c, std::ostream* os) { *os << c.name; }

class FitDigits : public WizardTest, public ::testing::WithParamInterface<FitDigitsCase> {};

// The record starts at the truth, only the fitted box is zeroed, and the button must fit that
// coefficient back. The shown value must survive conversion to a float unchanged and lie within
// 2e-6 relative of the truth.
TEST_P(FitDigits, AFitWritesSevenSignificantDigitsAsTheImageHoldsThem)
{
    const FitDigitsCase& c = GetParam();
    RampTruth t;
    t.c = c.truth;
    t.points = 800;
    setup.expertLevel = 3;
    record.FTCC1 = c.truth.FTCC1;
    record.FTCC2 = c.truth.FTCC2;
    record.STCC1 = c.truth.STCC1;
    record.FTCC3 = c.truth.FTCC3;
    ASSERT_TRUE(open(rampSeries(t)));
    wizard.coefficientChanged(c.box, QStringLiteral("0"));
    ASSERT_TRUE((wizard.*c.click)().ok);
    // Picks the true value of the coefficient the case's box holds.
    const double truth = c.box == TCCBox::TCCValue ? c.truth.FTCC1
        : c.box == TCCBox::FTCC2                   ? c.truth.FTCC2
        : c.box == TCCBox::STCC1                   ? c.truth.STCC1
                                                   : c.truth.FTCC3;
    const double shownValue = value(c.box);
    EXPECT_EQ(shownValue, FloatAsStored(shownValue)) << text(c.box).toStdString();
    EXPECT_NEAR(shownValue, truth, std::fabs(truth) * 2e-6) << text(c.box).toStdString();
    // The STCC1 case has an FTCC1 of 0. Update would write nothing there, so the slot check is
    // skipped.
    if (c.truth.FTCC1 == 0)
        return;   // an FTCC1 of 0 writes nothing
    ASSERT_TRUE(finish(wizard.TCChange_Click()));
    // Maps the box to its NewTCC slot. Update must hand back exactly the value the box shows.
    const size_t slot = c.box == TCCBox::TCCValue ? NewTCCIndex::FTCC1
        : c.box == TCCBox::FTCC2                  ? NewTCCIndex::FTCC2
        : c.box == TCCBox::STCC1                  ? NewTCCIndex::STCC1
                                                  : NewTCCIndex::FTCC3;
    EXPECT_EQ(wizard.NewTCC()[slot], shownValue);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FitDigits,
    ::testing::Values(
        FitDigitsCase{"FTCC1", {-1.234567e-4, 0, 0, 0}, TCCBox::TCCValue, &TCCWizard::TCCRegress_Click},
        FitDigitsCase{"FTCC2", {-8.765432e-5, 0, -1.36995e-6, 0}, TCCBox::FTCC2, &TCCWizard::FTCC2Regress_Click},
        FitDigitsCase{"FTCC3", {-1.1e-4, 0, 0, 2.345678e-3}, TCCBox::FTCC3, &TCCWizard::FTCC3Regress_Click},
        FitDigitsCase{"STCC1", {0, 6.123457e-5, 0, 0}, TCCBox::STCC1, &TCCWizard::STCC1Regress_Click}),
    [](const ::testing::TestParamInfo<FitDigitsCase>& i) { return std::string(i.param.name); });

// "Regression Fit" of STCC1 fits the sensor-temperature term of what the
// other coefficients, as the boxes hold them, leave: with a good FTCC1 in
// its box it finds the sensor's STCC1 and keeps the compensation flat,
// instead of loading the fluid-temperature error onto STCC1.
struct STCC1FitCase {
    const char* name;
    TCCoefficients truth;
};

void PrintTo(const STCC1FitCase& c, std::ostream* os) { *os << c.name; }

class STCC1Fit : public WizardTest, public ::testing::WithParamInterface<STCC1FitCase> {};

// The record holds the true fluid terms and an STCC1 of 0. The fit must find STCC1 within 1e-9,
// leave FTCC1 exactly as it was, and cut Max - Min by 100.
TEST_P(STCC1Fit, KeepsTheFTCC1InItsBox)
{
    const TCCoefficients& truth = GetParam().truth;
    RampTruth t;
    t.c = truth;
    t.points = 800;
    setup.expertLevel = 3;
    record.FTCC1 = truth.FTCC1;
    record.FTCC2 = truth.FTCC2;
    record.FTCC3 = truth.FTCC3;
    record.STCC1 = 0;
    ASSERT_TRUE(open(rampSeries(t)));
    const double before = shown().maxMin;
    ASSERT_TRUE(wizard.STCC1Regress_Click().ok);
    EXPECT_NEAR(value(TCCBox::STCC1), truth.STCC1, 1e-9);
    EXPECT_EQ(value(TCCBox::TCCValue), truth.FTCC1);   // left as it was
    EXPECT_LT(shown().maxMin, before / 100);
}

INSTANTIATE_TEST_SUITE_P(Sensors, STCC1Fit,
                         ::testing::Values(STCC1FitCase{"FluidAndSensor", {-1.1e-4, 6e-5, 0, 0}},
                                           STCC1FitCase{"EveryTerm", {-8.5e-5, 2.5e-5, -1e-6, 2e-3}},
                                           STCC1FitCase{"NegativeSensorTerm", {-1.2e-4, -3e-5, 0, 0}}),
                         [](const ::testing::TestParamInfo<STCC1FitCase>& i) { return std::string(i.param.name); });

// Every search and fit says what it did to Max - Min, and Undo takes the
// coefficients back to where they were before it, one step at a time. A
// slope search on a temperature cycle flattens the slope at the cost of
// Max - Min: the report shows it and Undo brings the old coefficients back.
TEST_F(WizardTest, SearchesShowMaxMinBeforeAndAfterAndUndoTakesTheLastStepBack)
{
    RampTruth t;
    t.c = TCCoefficients{-1.1e-4, 0, 0, 0};
    setup.expertLevel = 3;
    record.FTCC1 = -1.2e-4;
    ASSERT_TRUE(open(rampSeries(t)));
    EXPECT_FALSE(shown().undoEnabled);
    EXPECT_TRUE(shown().maxMinReport.isEmpty());
    const std::array<QString, 4> opened = shown().text;
    const double spreadOpened = shown().maxMin;

    ASSERT_TRUE(wizard.MinMaxMin_Click().ok);
    const std::array<QString, 4> searched = shown().text;
    const double spreadSearched = shown().maxMin;
    ASSERT_LT(spreadSearched, spreadOpened);
    // The report pairs the spread before the search, formatted by PrettyFormat, with the
    // CIoRMaxMin text shown after it.
    EXPECT_EQ(shown().maxMinReport, TCCText::maxMinChange(PrettyFormat(spreadOpened, 4, 0.01), shown().CIoRMaxMin));
    EXPECT_TRUE(shown().undoEnabled);

    // A typed value is not an undo step. It is carried along in the texts that later undo steps
    // restore.
    wizard.coefficientChanged(TCCBox::FTCC2, QStringLiteral("2e-6"));   // typed: not a step
    ASSERT_TRUE(wizard.TCCRegress_Click().ok);
    ASSERT_TRUE(finish(wizard.OptimizeAll_Click()).ok);

    ASSERT_TRUE(wizard.Undo_Click().ok);   // Optimize All, as one step
    EXPECT_EQ(text(TCCBox::FTCC2), QStringLiteral("2e-6"));
    // The second undo restores the texts from after the search, including the FTCC2 typed after
    // it, because typing pushed no step.
    ASSERT_TRUE(wizard.Undo_Click().ok);   // the FTCC1 fit
    std::array<QString, 4> typed = searched;
    typed[at(TCCBox::FTCC2)] = QStringLiteral("2e-6");
    EXPECT_EQ(shown().text, typed);
    // Putting the searched FTCC2 back makes the coefficients those of just after the search, so
    // the spread must match that exactly.
    wizard.coefficientChanged(TCCBox::FTCC2, searched[at(TCCBox::FTCC2)]);
    EXPECT_EQ(shown().maxMin, spreadSearched);
    ASSERT_TRUE(wizard.Undo_Click().ok);   // the Max-Min search
    EXPECT_EQ(shown().text[at(TCCBox::TCCValue)], opened[at(TCCBox::TCCValue)]);
    EXPECT_FALSE(shown().undoEnabled);
    // Three steps were taken, so once all three are undone Undo is disabled and a fourth call
    // fails.
    EXPECT_FALSE(wizard.Undo_Click().ok);
}

TEST_F(WizardTest, SearchesAndFitsThatCannotGiveACoefficientLeaveTheBoxes)
{
    setup.expertLevel = 3;
    ASSERT_TRUE(open(linearRamp()));
    // A zoom box of zero width at time 10 selects a single point. No slope or fit can come from
    // one point.
    wizard.picTempComp_MouseUp(10, 0, 10, 2);   // one point
    ASSERT_EQ(wizard.state().RangeCount, 1);
    const QString before = text(TCCBox::TCCValue);

    TCCOutcome o = wizard.ReCalc_Click();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.text, TCCText::SlopeUndefined);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("LinLSF2")), 1);
    o = wizard.TCCRegress_Click();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.text, TCCText::FitUndetermined);
    // Optimize All fails too, but without raising any message dialog, and FTCC1 keeps its text.
    o = finish(wizard.OptimizeAll_Click());
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);
    EXPECT_EQ(text(TCCBox::TCCValue), before);

    // After unzooming, a non-number in FTCC3 makes the Max - Min search fail. It is reported once
    // under CalcTempComp2, with a type mismatch in the log.
    wizard.ZoomExtents_Click();
    wizard.coefficientChanged(TCCBox::FTCC3, QStringLiteral("abc"));
    o = wizard.MinMaxMin_Click();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.text, TCCText::CoefficientNotNumber);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CalcTempComp2")), 1);
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("(Type mismatch)")));
    EXPECT_EQ(text(TCCBox::TCCValue), before);
}

// ---- data the wizard cannot compensate ----

// A log of Basic Data carries no uncompensated IoR: every point reads IoR 0,
// and every search and fit would "find" coefficients of 0 with a perfect
// Max - Min of 0. Such a log is refused with a message; one real IoR is
// enough to go on. Live points of a port without a sensor are shown as
// they are (nothing can be updated there).
struct NoIoRCase {
    // One table row: the IoR column, whether the data are a loaded file, and whether the wizard
    // should refuse them.
    const char* name;
    std::vector<double> ior;
    bool loadedData;
    bool refused;
};

void PrintTo(const NoIoRCase& c, std::ostream* os) { *os << c.name; }

class DataWithoutIoR : public WizardTest, public ::testing::WithParamInterface<NoIoRCase> {};

// IoR20C is given real values, so only the raw IoR column decides. Only a loaded file whose IoR is
// all zero is refused. One non-zero point, or live data, opens normally.
TEST_P(DataWithoutIoR, AreRefusedWithAMessage)
{
    TCSeries s = threePoints();
    s.IoR = GetParam().ior;
    s.IoR20C = {1.33, 1.33, 1.33};
    setup.expertLevel = 3;
    setup.loadedData = GetParam().loadedData;
    const bool opened = open(s);
    EXPECT_EQ(opened, !GetParam().refused);
    EXPECT_EQ(wizard.refusal(), GetParam().refused ? TCCText::NoIoRData : QString());
}

INSTANTIATE_TEST_SUITE_P(Table, DataWithoutIoR,
                         ::testing::Values(NoIoRCase{"BasicDataLog", {0, 0, 0}, true, true},
                                           NoIoRCase{"OnePointWithIoR", {0, 1.3301, 0}, true, false},
                                           NoIoRCase{"AllDataLog", {1.3301, 1.3302, 1.3303}, true, false},
                                           NoIoRCase{"LivePortWithoutSensor", {0, 0, 0}, false, false}),
                         [](const ::testing::TestParamInfo<NoIoRCase>& i) { return std::string(i.param.name); });

// ---- leaving the wizard ----

TEST_F(WizardTest, UpdateBelowLevelTwoKeepsTheCoefficientsTheUserNeverSaw)
{
    record.STCC1 = 1.5e-5;
    record.FTCC2 = -2.4681357e-7;   // more digits than the box shows
    record.FTCC3 = 3e-3;
    setup.expertLevel = 1;
    ASSERT_TRUE(open(linearRamp()));
    ASSERT_TRUE(wizard.MinMaxMin_Click().ok);
    ASSERT_TRUE(finish(wizard.TCChange_Click()));
    EXPECT_TRUE(wizard.closed());
    const NewTCCArray& n = wizard.NewTCC();
    EXPECT_EQ(n[1], value(TCCBox::TCCValue));   // FTCC1 is the one tuned
    EXPECT_NE(n[1], record.FTCC1);
    EXPECT_EQ(n[2], 1.5e-5);
    EXPECT_EQ(n[3], -2.4681357e-7);
    EXPECT_EQ(n[4], 3e-3);

    // The record is copied, so the written result can be compared field by field against the
    // original.
    IDChip written = record;
    ASSERT_TRUE(applyNewTCC(written, n, setup.expertLevel));
    EXPECT_EQ(written.FTCC1, n[1]);
    EXPECT_EQ(written.STCC1, record.STCC1);
    EXPECT_EQ(written.FTCC2, record.FTCC2);
    EXPECT_EQ(written.FTCC3, record.FTCC3);
}

// The FTCC1 box shows the record rounded to seven digits. Because it was never edited, Update
// hands back the record's full value, as it does for FTCC2. Only the typed STCC1 changes.
TEST_F(WizardTest, UntouchedBoxesHandBackTheRecordsExactValues)
{
    record.FTCC1 = -1.23456789e-4;
    record.FTCC2 = 1.234567891e-7;
    setup.expertLevel = 3;
    ASSERT_TRUE(open(threePoints()));
    wizard.coefficientChanged(TCCBox::STCC1, QStringLiteral("2e-5"));
    ASSERT_TRUE(finish(wizard.TCChange_Click()));
    EXPECT_EQ(text(TCCBox::TCCValue), QStringLiteral("-1.234568e-4"));
    EXPECT_EQ(wizard.NewTCC(), (NewTCCArray{0, -1.23456789e-4, 2e-5, 1.234567891e-7, 0}));
}

// With the rate term off at load, the FTCC3 box shows "0.000", yet Update hands back the record's
// 3e-3 instead of that 0.
TEST_F(WizardTest, WithTheRateTermOffTheRecordsFTCC3GoesBack)
{
    record.FTCC3 = 3e-3;
    setup.expertLevel = 3;
    setup.dataWrapped = true;
    ASSERT_TRUE(open(linearRamp()));
    ASSERT_EQ(text(TCCBox::FTCC3), QStringLiteral("0.000"));
    ASSERT_TRUE(finish(wizard.TCChange_Click()));
    EXPECT_EQ(wizard.NewTCC()[4], 3e-3);
}

// Exit Without Saving closes the wizard with slot 1 at 0. applyNewTCC then writes nothing and
// leaves FTCC1 unchanged.
TEST_F(WizardTest, ExitWithoutSavingAndAnFTCC1OfZeroWriteNothing)
{
    ASSERT_TRUE(open(threePoints()));
    wizard.TCCancel_Click();
    EXPECT_TRUE(wizard.closed());
    EXPECT_EQ(wizard.NewTCC()[1], 0);
    IDChip after = record;
    EXPECT_FALSE(applyNewTCC(after, wizard.NewTCC(), 4));
    EXPECT_EQ(after.FTCC1, record.FTCC1);

    // Update with FTCC1 0 says that nothing would be written: Cancel goes
    // back to the wizard, OK leaves it as Exit Without Saving does.
    setup.expertLevel = 3;
    ASSERT_TRUE(open(threePoints()));
    EXPECT_FALSE(wizard.closed());
    wizard.coefficientChanged(TCCBox::TCCValue, QStringLiteral("0.000000"));
    wizard.coefficientChanged(TCCBox::STCC1, QStringLiteral("0.00002"));
    // Each Update click uses up the next scripted answer: Cancel for the first, OK for the second.
    dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    // Cancel on the zero-FTCC1 question keeps the wizard open. OK closes it, still writing
    // nothing, so the typed STCC1 never reaches the record.
    EXPECT_FALSE(finish(wizard.TCChange_Click()));
    EXPECT_FALSE(wizard.closed());
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, TCCText::ZeroFTCC1Question);
    ASSERT_TRUE(finish(wizard.TCChange_Click()));
    EXPECT_TRUE(wizard.closed());
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 2);
    EXPECT_FALSE(applyNewTCC(after, wizard.NewTCC(), 4));
    EXPECT_EQ(after.STCC1, record.STCC1);
}

TEST_F(WizardTest, UpdateIsRefusedWhileABoxHoldsNoNumber)
{
    setup.expertLevel = 3;
    ASSERT_TRUE(open(threePoints()));
    // 1e999 overflows a double. The box therefore holds no finite number, and Update is refused
    // with slot 1 left at 0.
    wizard.coefficientChanged(TCCBox::STCC1, QStringLiteral("1e999"));   // not finite
    EXPECT_TRUE(shown().lbl_NumericError);
    EXPECT_FALSE(finish(wizard.TCChange_Click()));
    EXPECT_FALSE(wizard.closed());
    EXPECT_EQ(wizard.NewTCC()[1], 0);
}

// ---- plots, measures and zoom ----

TEST_F(WizardTest, MeasuresAndPlotsOfTheSelectedRange)
{
    record.FTCC1 = 0;
    ASSERT_TRUE(open(threePoints()));
    const TCCWizardControls& c = shown();
    EXPECT_DOUBLE_EQ(c.slopePerHour, 1.0);   // 0.5 RIU per half hour
    EXPECT_EQ(c.CIoRSlope, QStringLiteral("1.0000"));
    EXPECT_EQ(c.CIoRMaxMin, QStringLiteral("1.0000"));
    EXPECT_EQ(c.IoRRange, QStringLiteral("1.0000"));
    EXPECT_EQ(c.left.x, (std::vector<double>{0, 1800, 3600}));
    EXPECT_EQ(c.left.y, (std::vector<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(c.left.lblTmin, QStringLiteral("0"));
    EXPECT_EQ(c.left.lblTmax, QStringLiteral("3600"));
    EXPECT_EQ(c.left.lblYmin, QStringLiteral("1.000000"));
    EXPECT_EQ(c.left.lblYmax, QStringLiteral("2.000000"));
    EXPECT_FALSE(c.right.fitLine);

    // The fit line runs from 1.0 to 2.0, the exact line through the three points.
    wizard.LinearFit_Click(true);
    EXPECT_TRUE(c.right.fitLine);
    EXPECT_DOUBLE_EQ(c.right.fitY1, 1.0);
    EXPECT_DOUBLE_EQ(c.right.fitY2, 2.0);
    // Plotting against fluid temperature changes the x axis to 20..30, labelled with two decimals.
    wizard.TempCIoR_Click(true);
    EXPECT_EQ(c.right.x, (std::vector<double>{20, 25, 30}));
    EXPECT_EQ(c.right.lblTmax, QStringLiteral("30.00"));
    EXPECT_DOUBLE_EQ(c.slopePerHour, 1.0);   // always against time
    // The cursor shows X with one decimal (1234.56 becomes 1234.6) and Y with six.
    EXPECT_EQ(wizard.cursorText(1234.56, 1.5), QStringLiteral("X=1234.6 Y=1.500000"));
}

TEST_F(WizardTest, ZoomBoxWithoutPointsShowsTheErrorAndUnZoomReturnsToAllPoints)
{
    ASSERT_TRUE(open(threePoints()));
    const int before = redraws;
    // A box for IoR 3..4 holds none of the points, which are 1.0 to 2.0. It shows the error, keeps
    // all three points and does not redraw.
    wizard.picTempComp_MouseUp(100, 3, 1000, 4);
    EXPECT_TRUE(shown().lblZoomError);
    EXPECT_EQ(wizard.state().RangeCount, 3);
    EXPECT_EQ(redraws, before);
    // A box over 1000..4000 s and IoR 1.2..2.5 holds points 2 and 3, at 1800 s and 3600 s.
    wizard.picTempComp_MouseUp(1000, 1.2, 4000, 2.5);
    EXPECT_FALSE(shown().lblZoomError);
    EXPECT_EQ(wizard.state().RangeStart, 2);
    EXPECT_EQ(shown().left.x, (std::vector<double>{1800, 3600}));
    wizard.ZoomExtents_Click();
    EXPECT_EQ(wizard.state().RangeStart, 1);
    EXPECT_EQ(wizard.state().RangeEnd, 3);
}

// A window from 1000 s to 4000 s covers points 2 and 3, so the wizard opens zoomed to them.
TEST_F(WizardTest, OpeningTakesTheMainGraphsTimeWindow)
{
    setup.windowLeft = 1000;
    setup.windowWidth = 3000;
    ASSERT_TRUE(open(threePoints()));
    EXPECT_EQ(wizard.state().RangeStart, 2);
    EXPECT_EQ(wizard.state().RangeEnd, 3);
}

}
