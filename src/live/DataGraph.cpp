/*
 * DataGraph turns the live ring buffer, or a loaded log, into the plotted view, its labels and
 * statistics. DisplayData picks the axis record for the selected tabs, fills X from the ring's
 * times, builds one Y series per shown port through ReturnDataPoint, then runs computeView,
 * computeStats and computeLabels in that order and calls the redraw callback. Each axis record in
 * state_.Axes holds one graph's hand-set limits and its UserX, UserY, Zoomed and TrackOn flags.
 * The click, typed-limit and mouse handlers edit the record and then call DisplayData; their
 * exceptions are reported through ErrorReporter and not passed on. trackRef_ keeps, for each
 * record, the newest X at which its tracked span was last placed.
 */
#include "live/DataGraph.h"
#include "link/LinkState.h"
#include "live/LiveState.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/Procedures.h"
#include "core/RuntimeErrors.h"
#include "live/GraphQuantities.h"
#include "live/GraphStatistics.h"
#include "live/GraphTimeText.h"
#include "live/LiveControls.h"
#include "live/LiveTexts.h"
#include "plot/PrettyFormat.h"
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A set flag in an AxisRecord field; the code reads flags by testing them against zero.
constexpr int16_t True16 = -1;
constexpr int TrendRgb = 0xFF8C00;   // dark orange, apart from every port colour

// Tries the user's locale first and then the C locale, so "1,5" under a comma locale and "1.5"
// both parse; infinities and NaN are refused.
std::optional<double> readNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Pads to a fixed column; a text already as wide or wider still gets one space, so columns never
// run together. For example, "12.3" at width 8 becomes "12.3" plus four spaces.
QString padded(const QString& s, int width)
{
    return s.size() >= width ? s + QLatin1Char(' ') : s.leftJustified(width);
}
}

DataGraph::DataGraph(LiveState& live, const LinkState& link, LiveControls& controls, Dialogs& dialogs,
                     ErrorReporter& errors, Procedures& procedures)
    : state_(live), link_(link), controls_(controls), dialogs_(dialogs), errors_(errors), procedures_(procedures)
{
    labels_.YaxisName = GraphQuantity::unitText(GraphQuantity::Conc);
    labels_.yTitle = GraphQuantity::tabTitle(GraphQuantity::Conc) + QLatin1Char(' ') + labels_.YaxisName;
    labels_.statTitle = LiveText::StatTitleSingle;
    // NaN means no anchor yet: the first tracked computeView only records the newest X and does
    // not shift the span.
    trackRef_.fill(std::numeric_limits<double>::quiet_NaN());
}

void DataGraph::setPlotSize(int widthPx, int heightPx)
{
    // Kept at 1 or more because picDataGraph_MouseUp divides by this width.
    plotW_ = std::max(1, widthPx);
    const int h = std::max(1, heightPx);
    if (h != plotH_) {
        // Another height takes another number of ticks, and the limit
        // fields follow their decimals.
        plotH_ = h;
        placeYTicks();
        yLimitTexts();
    }
}

// Ticks span the drawn range, which for an autoscaled view is wider than Ymin..Ymax.
void DataGraph::placeYTicks() { view_.yTicks = AxisTicks::uprightTicks(view_.drawYmin, view_.drawYmax, plotH_); }

void DataGraph::yLimitTexts()
{
    // As many decimals as the tick labels show, and never fewer than the quantity's.
    const int d = std::max(view_.digits, view_.yTicks.at.empty() ? 0 : view_.yTicks.decimals);
    labels_.lblYmin = PrettyFormat(view_.Ymin, d, 0);
    labels_.lblYmax = PrettyFormat(view_.Ymax, d, 0);
}

void DataGraph::resetAxes()
{
    for (AxisRecord& r : state_.Axes)
        r = AxisRecord{0, 0, 0, 0, 0, 0, True16, 0};
    // Both indexes are set equal, so no graph change is pending after a reset.
    state_.GraphIndex = selectedGraphIndex();
    state_.PrevGraphIndex = state_.GraphIndex;
    view_.x.clear();
    view_.ringIndex.clear();
    for (auto& s : view_.series)
        s.y.clear();
    view_.seriesCount = 0;
    view_.trend = false;
    view_.Xmin = 0;
    view_.Xmax = 1;
    view_.Ymin = 0;
    view_.Ymax = 1;
    view_.drawYmin = 0;
    view_.drawYmax = 1;
    view_.yTicks = {};
    labels_.crosshair = false;
    labels_.zoomBox = false;
    labels_.AutoscaleEnabled = false;
    labels_.TrackTime = true;
    stats_ = {};
    trackRef_.fill(std::numeric_limits<double>::quiet_NaN());
}

void DataGraph::anchorTrack()
{
    const size_t idx = static_cast<size_t>(selectedGraphIndex());
    // An empty view stores NaN, so the next tracked redraw anchors without shifting.
    trackRef_.at(idx) = view_.x.empty() ? std::numeric_limits<double>::quiet_NaN() : view_.x.back();
}

int DataGraph::selectedGraphIndex() const
{
    // One record per port tab and quantity: P1..P4 take 1..24, all ports 25..30.
    const int tab = controls_.TabSensorNum;
    const int q = controls_.TabWhichData;
    // Tabs are zero-based and index 0 is unused; with six quantities, tab 1 (P2) and quantity 2
    // give 1 * 6 + 2 + 1 = 9.
    return tab == GraphPorts::AllPortsTab ? GraphPorts::AllPortsTab * GraphQuantity::Count + q + 1
                                          : tab * GraphQuantity::Count + q + 1;
}

QString DataGraph::pictureTitle() const
{
    const int tab = controls_.TabSensorNum;
    // The port tab is zero-based, so tab 1 is named "P2".
    const QString port = tab == GraphPorts::AllPortsTab ? LiveText::AllPortsName : QStringLiteral("P") + QString::number(tab + 1);
    return LiveText::GraphPictureTitle + QLatin1Char(' ') + port + QLatin1Char(' ')
        + GraphQuantity::tabTitle(controls_.TabWhichData);
}

bool DataGraph::singlePort() const { return controls_.TabSensorNum != GraphPorts::AllPortsTab; }

void DataGraph::selectGraph()
{
    const int idx = selectedGraphIndex();
    // The titles follow the quantity even when the record index stays the same.
    labels_.YaxisName = GraphQuantity::unitText(controls_.TabWhichData);
    labels_.yTitle = GraphQuantity::tabTitle(controls_.TabWhichData) + QLatin1Char(' ') + labels_.YaxisName;
    // Only a change of record moves the previous index on, takes the Track Time box from the new
    // record and redraws.
    if (idx != state_.GraphIndex) {
        state_.PrevGraphIndex = state_.GraphIndex;
        state_.GraphIndex = idx;
        labels_.TrackTime = state_.Axes.at(idx).TrackOn != 0;
        // Before the live state is initialised, nothing is drawn.
        if (state_.Live.InitYet)
            DisplayData();
    }
}

void DataGraph::TabSensorNum_Click(int tab)
{
    try {
        // A tab outside 0..AllPortsTab is reported and leaves the controls unchanged.
        if (tab < 0 || tab > GraphPorts::AllPortsTab)
            throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
        controls_.TabSensorNum = tab;
        selectGraph();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("TabSensorNum_Click"), describeFailure(e));
    }
}

void DataGraph::TabWhichData_Click(int quantity)
{
    try {
        if (quantity < 0 || quantity >= GraphQuantity::Count)
            throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
        controls_.TabWhichData = quantity;
        selectGraph();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("TabWhichData_Click"), describeFailure(e));
    }
}

double DataGraph::ReturnDataPoint(int port, int quantity, int index)
{
    try {
        // Port is zero-based here, while Ports is indexed 1..4, hence port + 1.
        if (port < 0 || port > 3)
            throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
        const std::vector<double>* v = state_.Live.Graph.Ports[port + 1].quantity(quantity);
        // A quantity that the port does not hold plots as 0.
        if (!v)
            return 0;
        // Ring indexes start at 1; any other index is reported and plots as 0, so the rest of the
        // series still draws.
        if (index < 1 || index >= static_cast<int>(v->size()))
            throw RuntimeFailure(RuntimeError::SubscriptOutOfRange);
        return (*v)[static_cast<size_t>(index)];
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ReturnDataPoint"), describeFailure(e));
        return 0;
    }
}

void DataGraph::fillX()
{
    const RingBuffer& g = state_.Live.Graph;
    view_.x.clear();
    view_.ringIndex.clear();
    view_.x.reserve(static_cast<size_t>(g.count()));
    view_.ringIndex.reserve(static_cast<size_t>(g.count()));
    // Visits ring slots in time order. Time is in milliseconds, so 90500 becomes 90.5 s. ringIndex
    // keeps each point's slot so every series lines up with x.
    g.forEachOrdered([&](int i) {
        view_.x.push_back(static_cast<double>(g.Time.at(static_cast<size_t>(i))) / 1000.0);
        view_.ringIndex.push_back(i);
    });
}

void DataGraph::DisplayDataSub(int port, unsigned rgb)
{
    try {
        // at() throws once four series are filled; the error is reported and no series is added.
        GraphView::Series& s = view_.series.at(static_cast<size_t>(view_.seriesCount));
        s.port = port;
        s.rgb = rgb;
        s.y.clear();
        s.y.reserve(view_.ringIndex.size());
        const int q = controls_.TabWhichData;
        // ReturnDataPoint takes a zero-based port.
        for (int i : view_.ringIndex)
            s.y.push_back(ReturnDataPoint(port - 1, q, i));
        // The series is counted only after it has been filled.
        view_.seriesCount += 1;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("DisplayDataSub"), describeFailure(e));
    }
}

void DataGraph::DisplayData()
{
    try {
        const int q = controls_.TabWhichData;
        // The index is taken from the tabs on every redraw, so the record always matches what is
        // shown.
        state_.GraphIndex = selectedGraphIndex();
        AxisRecord& rec = state_.Axes.at(static_cast<size_t>(state_.GraphIndex));
        labels_.YaxisName = GraphQuantity::unitText(q);
        labels_.yTitle = GraphQuantity::tabTitle(q) + QLatin1Char(' ') + labels_.YaxisName;
        view_.digits = GraphQuantity::digitsNeeded(q);
        view_.seriesCount = 0;
        // Must come before DisplayDataSub, which walks ringIndex.
        fillX();
        if (singlePort()) {
            const int port = controls_.TabSensorNum + 1;
            DisplayDataSub(port, GraphPorts::portRgb(port));
        } else {
            // Live: the ports with a sensor. A log file: the ports it holds
            // (the others would draw as a flat line at zero).
            for (int port = 1; port <= 4; ++port) {
                // Live data draws the ports whose first PortIdent entry is not blank; a loaded log
                // draws the ports flagged by showLoadedData.
                if (state_.Live.LoadedData ? loadedPorts_[size_t(port)]
                                           : !link_.PortIdent[port][0].trimmed().isEmpty())
                    DisplayDataSub(port, GraphPorts::portRgb(port));
            }
        }
        // The view comes first because the statistics count only in-view points and the labels
        // read the view and its ticks.
        computeView(rec);
        computeStats();
        computeLabels();
        if (redraw_)
            redraw_();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("DisplayData"), describeFailure(e));
    }
}

void DataGraph::computeView(AxisRecord& rec)
{
    // Without points or series the view stays 0..1 on both axes.
    const bool any = !view_.x.empty() && view_.seriesCount > 0;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    if (any) {
        xmin = view_.x.front();
        xmax = view_.x.back();
        ymin = std::numeric_limits<double>::infinity();
        ymax = -ymin;
        for (int k = 0; k < view_.seriesCount; ++k) {
            const auto [lo, hi] = std::minmax_element(view_.series[k].y.begin(), view_.series[k].y.end());
            ymin = std::min(ymin, *lo);
            ymax = std::max(ymax, *hi);
        }
        // The lower end uses the already widened span: 10..20 with a margin of 0.002 gives ymax
        // 20.02 and ymin 10 − 10.02 × 0.002 = 9.97996.
        ymax += (ymax - ymin) * AutoscaleMargin;
        ymin -= (ymax - ymin) * AutoscaleMargin;
        // With 2 digits the pad is 5 × 10⁻² = 0.05, so a constant 7.3 is shown over 7.25..7.35.
        if (!(ymax > ymin)) {
            // A flat series: half a unit of its last shown digit either side.
            const double pad = 5 * std::pow(10.0, -view_.digits);
            ymin -= pad;
            ymax += pad;
        }
        // A single point gets a one-second span.
        if (!(xmax > xmin))
            xmax = xmin + 1;
    }
    // Hand-set X limits are used only with a positive span; otherwise autoscale stays.
    if (rec.UserX != 0 && rec.Xmax > rec.Xmin) {
        // Track Time: the hand-set span moves on as far as the newest point did.
        if (rec.TrackOn != 0 && any && !state_.Live.LoadedData) {
            double& ref = trackRef_.at(static_cast<size_t>(state_.GraphIndex));
            const double newest = view_.x.back();
            if (!std::isnan(ref) && newest != ref) {
                rec.Xmin += newest - ref;
                rec.Xmax += newest - ref;
            }
            // Updated on every tracked pass, including the first, so each shift counts only the
            // time since the last redraw.
            ref = newest;
        }
        xmin = rec.Xmin;
        xmax = rec.Xmax;
    }
    const bool userY = rec.UserY != 0 && rec.Ymax > rec.Ymin;
    if (userY) {
        ymin = rec.Ymin;
        ymax = rec.Ymax;
    }
    view_.Xmin = xmin;
    view_.Xmax = xmax;
    view_.Ymin = ymin;
    view_.Ymax = ymax;
    // Only an autoscaled Y range is widened for drawing; hand-set or zoomed Y limits are drawn
    // exactly.
    if (any && !userY) {
        const AxisTicks::Range drawn = AxisTicks::withMargin(ymin, ymax);
        view_.drawYmin = drawn.min;
        view_.drawYmax = drawn.max;
    } else {
        view_.drawYmin = ymin;
        view_.drawYmax = ymax;
    }
    placeYTicks();
    labels_.AutoscaleEnabled = rec.UserX != 0 || rec.UserY != 0;
    labels_.TrackTime = rec.TrackOn != 0;
}

void DataGraph::computeStats()
{
    stats_ = {};
    view_.trend = false;
    QStringList lines;
    // Statistics show one digit more than the quantity's own values.
    const int digits = view_.digits + 1;
    for (int k = 0; k < view_.seriesCount; ++k) {
        const GraphView::Series& s = view_.series[k];
        // In-view points, 1-based as the statistics helpers take them.
        inX_.assign(1, 0.0);
        inY_.assign(1, 0.0);
        for (size_t i = 0; i < view_.x.size(); ++i) {
            const double x = view_.x[i];
            const double y = s.y[i];
            // A point counts only when it lies inside both the X and Y limits of the view, not the
            // wider drawn range.
            if (x >= view_.Xmin && x <= view_.Xmax && y >= view_.Ymin && y <= view_.Ymax) {
                inX_.push_back(x);
                inY_.push_back(y);
            }
        }
        const int n = static_cast<int>(inX_.size()) - 1;
        GraphStats st = inViewStats(inX_, inY_, n);
        // stats_ is indexed by the 1-based port; ports not plotted keep n = 0.
        stats_.at(static_cast<size_t>(s.port)) = st;
        const QString none = QStringLiteral("---");
        // A mean needs one point, while the standard deviation and slope need two; otherwise "---"
        // is shown.
        const QString mean = n > 0 ? PrettyFormat(st.mean, digits, 0) : none;
        if (singlePort()) {
            const QString sd = n > 1 ? PrettyFormat(st.stdDev, digits, 0) : none;
            const QString slope = n > 1 ? PrettyFormat(st.slopePerHour, digits, 0) : none;
            // The column width is at least 8 and one more than the longer of mean and SD, so the
            // slope column lines up.
            const int w = std::max<int>({8, int(mean.size()) + 1, int(sd.size()) + 1});
            lines << padded(mean, w) + padded(sd, w) + slope;
            double slopeS = 0, intercept = 0;
            // A trendline is drawn only for a single port with Linear Fit on and when inViewLine
            // succeeds; it spans the whole X view.
            if (labels_.LinearFit && inViewLine(inX_, inY_, n, slopeS, intercept)) {
                view_.trend = true;
                view_.trendRgb = TrendRgb;
                view_.trendX1 = view_.Xmin;
                view_.trendX2 = view_.Xmax;
                view_.trendY1 = intercept + slopeS * view_.Xmin;
                view_.trendY2 = intercept + slopeS * view_.Xmax;
            }
        } else {
            lines << QStringLiteral("P") + QString::number(s.port) + QStringLiteral(":  ") + mean;
        }
    }
    labels_.statTitle = singlePort() ? LiveText::StatTitleSingle : LiveText::StatTitleAll;
    labels_.statAverage = lines.join(QLatin1Char('\n'));
}

QString DataGraph::currentText() const
{
    // A loaded file has no current reading, so a fixed text is shown.
    if (state_.Live.LoadedData)
        return LiveText::LoadedDataCurrent;
    const RingBuffer& g = state_.Live.Graph;
    // Head 0 means no point is stored yet.
    if (g.Head == 0)
        return QString();
    const int q = controls_.TabWhichData;
    const int digits = GraphQuantity::digitsNeeded(q);
    const QString unit = GraphQuantity::bareUnit(q);
    auto value = [&](int port) {
        const std::vector<double>* v = g.Ports[port].quantity(q);
        // Reads the newest slot, Head; a missing quantity or a short vector gives 0.
        return v && g.Head < static_cast<int>(v->size()) ? (*v)[static_cast<size_t>(g.Head)] : 0.0;
    };
    if (singlePort())
        return PrettyFormat(value(controls_.TabSensorNum + 1), digits, 0) + unit;
    QString t;
    for (int port = 1; port <= 4; ++port)
        t += PrettyFormat(value(port), digits, 0) + (port < 4 ? unit + QStringLiteral("  ") : unit);
    return t;
}

bool DataGraph::wallZero(qint64& ms) const
{
    const RingBuffer& g = state_.Live.Graph;
    if (g.Head == 0)
        return false;
    const int oldest = g.Tail;   // 1 until the ring has wrapped
    const auto t = GraphTimeText::pointWallClock(g.DateStr.at(static_cast<size_t>(oldest)),
                                                 g.TimeStr.at(static_cast<size_t>(oldest)));
    // An unreadable date or time for the oldest point gives no date labels.
    if (!t)
        return false;
    // Wall time of X = 0 is the oldest point's wall time minus its elapsed ms: 12:00:10 with Time
    // 10000 gives 12:00:00.
    ms = t->toMSecsSinceEpoch() - g.Time.at(static_cast<size_t>(oldest));
    return true;
}

void DataGraph::computeLabels()
{
    const int d = view_.digits;
    labels_.lblXmin = GraphTimeText::elapsed(view_.Xmin);
    labels_.lblXmax = GraphTimeText::elapsed(view_.Xmax);
    yLimitTexts();
    labels_.lblXsize = GraphTimeText::elapsed(view_.Xmax - view_.Xmin);
    labels_.lblYsize = PrettyFormat(view_.Ymax - view_.Ymin, d, 0);
    qint64 zero = 0;
    if (wallZero(zero)) {
        auto at = [&](double s) {
            // X seconds are rounded to whole ms before being added to the zero time.
            return GraphTimeText::dateLabel(QDateTime::fromMSecsSinceEpoch(zero + std::llround(s * 1000)));
        };
        labels_.lblDateMin = at(view_.Xmin);
        labels_.lblDateMax = at(view_.Xmax);
    } else {
        labels_.lblDateMin.clear();
        labels_.lblDateMax.clear();
    }
    labels_.lblCurrent = currentText();
}

void DataGraph::AutoscaleShown_Click()
{
    try {
        // Returns the selected graph to autoscale; TrackOn is kept.
        AxisRecord& rec = state_.Axes.at(static_cast<size_t>(selectedGraphIndex()));
        rec.UserX = 0;
        rec.UserY = 0;
        rec.Zoomed = 0;
        DisplayData();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("AutoscaleShown_Click"), describeFailure(e));
    }
}

void DataGraph::showLoadedData(const std::array<bool, 5>& portHasColumns)
{
    // Only the selected graph's record is reset to autoscale; the other records keep their limits.
    loadedPorts_ = portHasColumns;
    labels_.TrackTimeEnabled = false;
    labels_.crosshair = false;
    labels_.zoomBox = false;
    state_.GraphIndex = selectedGraphIndex();
    AxisRecord& rec = state_.Axes.at(static_cast<size_t>(state_.GraphIndex));
    rec.UserX = 0;
    rec.UserY = 0;
    rec.Zoomed = 0;
    DisplayData();
}

void DataGraph::showLiveData() { labels_.TrackTimeEnabled = true; }

void DataGraph::TrackTime_Click(bool checked)
{
    try {
        labels_.TrackTime = checked;
        // Anchors at the current newest X, so tracking counts time only from this click.
        state_.Axes.at(static_cast<size_t>(selectedGraphIndex())).TrackOn = checked ? True16 : 0;
        anchorTrack();
        // A redraw happens here only for live data when GraphEvery differs from 1; otherwise the
        // flag takes effect at the next DisplayData.
        if (state_.Live.GraphEvery != 1 && !state_.Live.LoadedData)
            DisplayData();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("TrackTime_Click"), describeFailure(e));
    }
}

void DataGraph::LinearFit_Click(bool checked)
{
    labels_.LinearFit = checked;
    if (state_.Live.InitYet)
        DisplayData();
}

void DataGraph::message(const QString& title, const QString& text)
{
    // The message is the handler's last word: the handler ends, and the
    // graph, polling and logging go on while the message is open.
    procedures_.start(QStringLiteral("UpdateUserAxis"), warn(dialogs_, title, text));
}

Task<> DataGraph::warn(Dialogs& dialogs, QString title, QString text)
{
    // Title and text are taken by value so the coroutine keeps its own copies across the await
    // after the handler has returned.
    co_await dialogs.message(title, text, MsgButtons::Ok, MsgIcon::Warning);
}

void DataGraph::axisLimitsEntered(bool xAxis, const QString& minText, const QString& maxText)
{
    try {
        // X limits are read as elapsed-time text and Y limits as plain numbers.
        const auto lo = xAxis ? GraphTimeText::parseElapsed(minText) : readNumber(minText);
        const auto hi = xAxis ? GraphTimeText::parseElapsed(maxText) : readNumber(maxText);
        if (!lo || !hi) {
            message(LiveText::AxisInputError, LiveText::AxisNotNumber);
            return;
        }
        // Equal or reversed limits are refused; NaN cannot arrive because both parsers reject it.
        if (!(*hi > *lo)) {
            message(LiveText::AxisInputError, LiveText::AxisOutOfBounds);
            return;
        }
        AxisRecord& rec = state_.Axes.at(static_cast<size_t>(selectedGraphIndex()));
        if (xAxis) {
            rec.UserX = True16;
            rec.Xmin = *lo;
            rec.Xmax = *hi;
            anchorTrack();
            // The other axis gets the current view while its flag stays clear, so computeView
            // still autoscales it.
            if (rec.UserY == 0) {
                rec.Ymin = view_.Ymin;
                rec.Ymax = view_.Ymax;
            }
        } else {
            rec.UserY = True16;
            rec.Ymin = *lo;
            rec.Ymax = *hi;
            if (rec.UserX == 0) {
                rec.Xmin = view_.Xmin;
                rec.Xmax = view_.Xmax;
            }
        }
        DisplayData();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("UpdateUserAxis"), describeFailure(e));
    }
}

void DataGraph::UpdateUserAxis(const QString& dateMinText, const QString& dateMaxText)
{
    try {
        const auto lo = GraphTimeText::parseDateLabel(dateMinText);
        const auto hi = GraphTimeText::parseDateLabel(dateMaxText);
        qint64 zero = 0;
        // Without a wall-clock zero, dates cannot be turned into elapsed seconds, so the input is
        // refused.
        if (!lo || !hi || !wallZero(zero)) {
            message(LiveText::UserAxisError, LiveText::DateBadFormat);
            errors_.report(QStringLiteral("UpdateUserAxis"), LiveText::AxisNonNumeric);
            return;
        }
        if (!(*hi > *lo)) {
            message(LiveText::AxisInputError, LiveText::DateOutOfBounds);
            return;
        }
        AxisRecord& rec = state_.Axes.at(static_cast<size_t>(selectedGraphIndex()));
        rec.UserX = True16;
        // With zero at 12:00:00, a minimum of 12:05:00 gives Xmin = 300 s.
        rec.Xmin = (lo->toMSecsSinceEpoch() - zero) / 1000.0;
        rec.Xmax = (hi->toMSecsSinceEpoch() - zero) / 1000.0;
        anchorTrack();
        if (rec.UserY == 0) {
            rec.Ymin = view_.Ymin;
            rec.Ymax = view_.Ymax;
        }
        DisplayData();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("UpdateUserAxis"), describeFailure(e));
    }
}

void DataGraph::picDataGraph_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y)
{
    try {
        // With Shift held, every mouse handler ignores the event.
        if (mods & Qt::ShiftModifier)
            return;
        if (button == Qt::LeftButton) {
            // Each left click toggles the crosshair.
            labels_.crosshair = !labels_.crosshair;
            labels_.crossX = x;
            labels_.crossY = y;
        } else if (button == Qt::RightButton) {
            // The view is saved for previousView and copied into the record, but its flags are
            // left alone until the box is released.
            prevView_ = {view_.Xmin, view_.Xmax, view_.Ymin, view_.Ymax};
            AxisRecord& rec = state_.Axes.at(static_cast<size_t>(selectedGraphIndex()));
            rec.Xmin = view_.Xmin;
            rec.Xmax = view_.Xmax;
            rec.Ymin = view_.Ymin;
            rec.Ymax = view_.Ymax;
            labels_.zoomBox = true;
            labels_.boxX1 = labels_.boxX2 = x;
            labels_.boxY1 = labels_.boxY2 = y;
        }
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("picDataGraph_MouseDown"), describeFailure(e));
    }
}

void DataGraph::picDataGraph_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers mods, double x, double y)
{
    try {
        if (mods & Qt::ShiftModifier)
            return;
        labels_.lblPlotX = QStringLiteral("X=") + GraphTimeText::elapsed(x);
        labels_.lblPlotY = QStringLiteral("Y=") + PrettyFormat(y, view_.digits, 0);
        if (labels_.zoomBox) {
            labels_.boxX2 = x;
            labels_.boxY2 = y;
        }
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("picDataGraph_MouseMove"), describeFailure(e));
    }
}

void DataGraph::picDataGraph_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y)
{
    try {
        if ((mods & Qt::ShiftModifier) || button != Qt::RightButton || !labels_.zoomBox)
            return;
        labels_.zoomBox = false;
        labels_.boxX2 = x;
        labels_.boxY2 = y;
        // Converts the box width to pixels: a view of 0..600 s over 600 px is 1 s per pixel, so a
        // box 1.5 s wide is 1.5 px, below the minimum, and counts as a click.
        const double unitsPerPixel = (view_.Xmax - view_.Xmin) / plotW_;
        const double widthPx = std::fabs(labels_.boxX2 - labels_.boxX1) / unitsPerPixel;
        // A box with no height is also refused; the box is cleared and only redrawn.
        if (!(widthPx >= MinZoomPixels) || labels_.boxY1 == labels_.boxY2) {
            if (redraw_)
                redraw_();
            return;
        }
        state_.GraphIndex = selectedGraphIndex();
        AxisRecord& rec = state_.Axes.at(static_cast<size_t>(state_.GraphIndex));
        // Min and max are taken so the box can be dragged in any direction.
        rec.Xmin = std::min(labels_.boxX1, labels_.boxX2);
        rec.Xmax = std::max(labels_.boxX1, labels_.boxX2);
        rec.Ymin = std::min(labels_.boxY1, labels_.boxY2);
        rec.Ymax = std::max(labels_.boxY1, labels_.boxY2);
        rec.UserX = True16;
        rec.UserY = True16;
        rec.Zoomed = True16;
        // Zooming turns tracking off in the record; the Track Time box is changed only for live
        // data.
        rec.TrackOn = 0;
        if (!state_.Live.LoadedData) {
            labels_.TrackTimeEnabled = true;
            labels_.TrackTime = false;
        }
        labels_.AutoscaleEnabled = true;
        DisplayData();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("picDataGraph_MouseUp"), describeFailure(e));
    }
}
