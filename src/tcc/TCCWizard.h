#pragma once
#include "core/Task.h"
#include "tcc/NewTCC.h"
#include "tcc/TCPoint.h"
#include "tcc/TCPointCollection.h"
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <limits>
#include <optional>
#include <vector>

struct IDChip;
struct LiveData;
class Dialogs;
class ErrorReporter;
class MessageDialog;

// The coefficient text boxes and their arrow bars.
enum class TCCBox { TCCValue = 0, FTCC2 = 1, FTCC3 = 2, STCC1 = 3 };
enum class TCCBar { TCCScroll = 0, FTCC2Scroll = 1, FTCC3Scroll = 2, STCC1Scroll = 3 };

namespace TCCWizardConst {
inline constexpr int BarRest = 10000;   // every arrow bar rests here
// One arrow click, by bar (TCCBar order): FTCC1 1e-6, FTCC2 1e-7, FTCC3 0.001, STCC1 1e-6.
inline constexpr std::array<double, 4> BarStep{1e-6, 1e-7, 0.001, 1e-6};
}

// What the main window hands the wizard when it opens.
struct TCCWizardSetup {
    int expertLevel = 0;
    int port = 1;                   // the graph's port, 1..4
    bool loadedData = false;        // a saved log is on show
    // The loaded record is the port's sensor's (read from it just now), so
    // "Update Sensor" may write it back; without it the button is withdrawn.
    bool recordLoaded = true;
    bool dataChanged = false;       // the DataChanged notice is on show
    bool dataWrapped = false;       // the live data buffer has wrapped
    int graphEvery = 1;
    int bufferSize = 10000;
    // Time window of the main data graph (left edge and width, seconds);
    // by default every point.
    double windowLeft = std::numeric_limits<double>::lowest();
    double windowWidth = std::numeric_limits<double>::infinity();
    int graphQuantity = 1;          // quantity tab of the main graph (IoR@20C)
    bool highPrecision = false;
    // Where the record the boxes start from comes from (shown as is).
    QString seedSource;
    QString modelName = QStringLiteral("RX410");
    QString versionText = QStringLiteral("4.5.1");
    QString fieldSeparator = QStringLiteral(", ");
    QString crlf = QStringLiteral("\r\n");
};

// One of the two plots: the series of the selected range, its extent and
// axis labels, and (right plot) the fitted line.
struct TCCPlot {
    std::vector<double> x, y;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    QString lblYmin, lblYmax, lblTmin, lblTmax;
    QString xTitle, yTitle;   // the axes with their units
    bool byTemperature = false;
    bool fitLine = false;
    double fitX1 = 0, fitY1 = 0, fitX2 = 0, fitY2 = 0;
};

// Everything the window shows.
struct TCCWizardControls {
    std::array<QString, 4> text;    // coefficient boxes, by TCCBox
    bool expertControls = false;    // FrameFTCC2, FrameFTCC3, FrameSTCC1, chkDoFTCCMaxMin, OptimizeAll
    bool ftcc3Enabled = true;       // FTCC3, FTCC3Scroll, FTCC3_MaxMin, FTCC3Regress
    bool TCChangeEnabled = true;
    QString TCChangeCaption;
    bool lblWarning = false;
    bool lbl_NumericError = false;
    bool lblZoomError = false;
    bool chkDoFTCCMaxMin = false;
    bool LinearFit = false;
    bool TempIoR = false;
    bool TempCIoR = false;
    double slopePerHour = 0, maxMin = 0, ioRRange = 0;
    // Max - Min before and after the last search or fit (or its undoing).
    QString maxMinReport;
    QString seedSource;             // where the starting coefficients come from
    bool undoEnabled = false;       // a search or fit can be taken back
    QString CIoRSlope, CIoRMaxMin, IoRRange;
    TCCPlot left;    // picTempComp: IoR
    TCCPlot right;   // picTempComp2: CIoR
};

// The result of a button that may not give a coefficient.
struct TCCOutcome {
    bool ok = true;
    QString text;   // what the window can show when !ok (empty when the user cancelled)
};

// The temperature-compensation wizard without its window: the points, the
// four coefficient texts, the arrow bars, the searches and fits, the
// measures and plots, the data file and the hand-back. A window shows
// controls() and forwards every user action to the method of the same name;
// after each call it shows controls() again (the redraw hook tells when the
// plots changed).
class TCCWizard {
public:
    TCCWizard(ErrorReporter& errors, Dialogs& dialogs, MessageDialog* messageDialog = nullptr);

    // Called after every DisplayCompPlot.
    void setRedraw(std::function<void()> f) { redraw_ = std::move(f); }

    // Form_Load from the graph buffer of setup.port, or from plain arrays.
    // The coefficient boxes and the hand-back are seeded from the loaded
    // sensor record. The points are taken from `live` or `series` at once,
    // before the procedure first waits (for the message that the rate term
    // is off), so they need not outlive the call. False when the points
    // could not be collected.
    Task<bool> Form_Load(const IDChip& record, const LiveData& live, const TCCWizardSetup& setup);
    Task<bool> Form_Load(const IDChip& record, const TCSeries& series, const TCCWizardSetup& setup);

    // A coefficient box's text changed (typing, or a value written by the wizard).
    void coefficientChanged(TCCBox box, const QString& text);
    // An arrow bar moved to `value`; the bar goes back to the returned rest value.
    int scrollChanged(TCCBar bar, int value);

    TCCOutcome ReCalc_Click();      // "Minimize Slope"
    TCCOutcome MinMaxMin_Click();   // "Minimize Max-Min" (FTCC2_MaxMin, FTCC3_MaxMin, STCC1_MaxMin alike)
    TCCOutcome TCCRegress_Click();
    TCCOutcome FTCC2Regress_Click();
    TCCOutcome FTCC3Regress_Click();
    TCCOutcome STCC1Regress_Click();
    // Ends when "Optimization Complete!" has been answered.
    Task<TCCOutcome> OptimizeAll_Click();
    // Puts the four boxes back as they were before the last search or fit
    // (Optimize All is one step); false when there is none to take back.
    TCCOutcome Undo_Click();
    // "Update Sensor to New TCCs": the hand-back is set and the wizard closes;
    // false (nothing set) while a box holds no number or the button is off,
    // or when the question about an FTCC1 of 0 is cancelled.
    Task<bool> TCChange_Click();
    // "Exit Without Saving".
    void TCCancel_Click();
    void ZoomExtents_Click();
    // Zoom box released on picTempComp, in plot coordinates.
    void picTempComp_MouseUp(double x1, double y1, double x2, double y2);
    // "X=" value " " "Y=" value of a cursor position on picTempComp.
    QString cursorText(double x, double y) const;
    // "Save Newly Compensated Data"; startFolder: where the dialog starts.
    Task<TCCOutcome> SaveCompData_Click(QString startFolder);

    void chkDoFTCCMaxMin_Click(bool checked) { controls_.chkDoFTCCMaxMin = checked; }
    void LinearFit_Click(bool checked);
    void TempIoR_Click(bool checked);
    void TempCIoR_Click(bool checked);

    // The coefficients of the four boxes; nullopt while one is not a number.
    std::optional<TCCoefficients> coefficients() const;
    const TCCWizardControls& controls() const { return controls_; }
    const TCState& state() const { return state_; }
    // NewTCC(1..4): FTCC1, STCC1, FTCC2, FTCC3.
    const NewTCCArray& NewTCC() const { return newTCC_; }
    bool closed() const { return closed_; }
    // Why the points on show cannot be compensated (Form_Load then gives
    // false and the wizard is not shown); empty when they can.
    const QString& refusal() const { return refusal_; }
    // Where the wizard reports its failures.
    ErrorReporter& errors() const { return errors_; }
    // The name of a plot's picture: "TCC uncompensated IoR P2".
    QString pictureTitle(bool left) const;

    // Redraws the plots and measures from the current points.
    void DisplayCompPlot();

private:
    Task<bool> load(IDChip record, TCCWizardSetup setup, std::function<bool()> collect);
    std::optional<double> boxValue(TCCBox box) const;
    void setText(TCCBox box, const QString& text);
    TCCOutcome search(bool bySlope);
    // A search or fit as one step: the boxes before it are kept for Undo and
    // Max - Min before and after is reported. Steps inside a step (the fits
    // of Optimize All, the automatic FTCC1 fit) are part of it.
    struct Step {
        std::array<QString, 4> text;
        double maxMin = 0;
    };
    Step beginStep();
    TCCOutcome endStep(const Step& step, TCCOutcome outcome);
    TCCOutcome regressFTCC1();
    TCCOutcome regressFTCC1FTCC2();
    TCCOutcome regressFTCC3();
    TCCOutcome regressSTCC1();
    bool writeFitted(std::initializer_list<std::pair<TCCBox, double>> fitted);
    TCCOutcome failed(const QString& text);
    void recomputeAll();
    std::optional<TCCoefficients> coefficientsFor(const QString& procedure);
    void fillPlot(TCCPlot& plot, bool byTemperature, double TCPoint::*y, bool withFit);
    void step();

    ErrorReporter& errors_;
    Dialogs& dialogs_;
    MessageDialog* messageDialog_;
    std::function<void()> redraw_;
    TCCWizardSetup setup_;
    TCState state_;
    TCCWizardControls controls_;
    // The record's coefficients and the texts first shown for them: a box
    // still showing its first text stands for the record's exact value.
    std::array<double, 4> seedValue_{};
    std::array<QString, 4> seedText_;
    NewTCCArray newTCC_{};
    bool closed_ = false;
    QString refusal_;
    std::vector<std::array<QString, 4>> undo_;
    int stepDepth_ = 0;
};
