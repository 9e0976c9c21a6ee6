/*
 * Builds the rows of the sensor settings grid from the current record, and edits one value when
 * its cell is pressed. Two static tables drive both. Rows gives each row's label, when it shows,
 * the expert level and firmware that allow editing, and how its value is printed. Numeric gives
 * each numeric row's input box, bounds and field accessors. SetUpGrid filters Rows by the gates,
 * and grdGrid_MouseDown repeats those checks before any dialog opens. editText or editNumber then
 * writes the record, logs the change and sets DataChanged, and editNumber returns the cell text
 * PopUpChangeSetting leaves in cellText_.
 */
#include "sensor/SettingsGrid.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/MemoryStatusLog.h"
#include "core/NumericInput.h"
#include "core/RuntimeErrors.h"
#include "link/Codecs.h"
#include "plot/PrettyFormat.h"
#include "sensor/RecordText.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include <cmath>

namespace G = SensorText::Grid;

namespace {

// A record with this format code gets only the initialise prompt and the Level4 head rows in
// SetUpGrid. editableFormat does not accept it, so presses on its cells do nothing.
constexpr int Format35 = 35;
constexpr int Never = 99;   // an expert level no one reaches

QString fixed(double v, int decimals) { return PrettyFormat(v, decimals, 0); }

// The value as plain decimal text, without trailing zeros.
QString plainDecimal(double v)
{
    // Twelve places, then trimming. 0.0125 gives "0.012500000000" and then "0.0125"; 3 gives "3."
    // and then "3"; -0.0 ends as "-0", which is turned into "0".
    QString s = QString::number(v, 'f', 12);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // The point is swapped for the locale's only after trimming, because the trims above look for
    // '.'.
    return s.replace(QLatin1Char('.'), LocaleTexts::decimalPoint());
}

// ConcOnly and IoROnly follow the record's ShowIoR flag; the other classes follow the expert level
// and firmware in GridGates.
enum class Shown { Always, ConcOnly, IoROnly, Level2, TimeDelay, Level4 };

struct RowSpec {
    const QString& label;
    Shown shown;
    int editLevel;      // expert level from which the row may be edited (colour follows it)
    int editFirmware;   // firmware from which the row may be edited (0: any)
    QString (*value)(const IDChip&);
};

// The order here is the order of the grid rows. A row is white once the expert level reaches
// editLevel, but a press also needs the firmware to reach editFirmware, so below SettingsFirmware
// a white row such as ErrorIgnores still opens no dialog. Rows at level Never are shown but never
// editable.
const RowSpec Rows[] = {
    {G::SensorNumber, Shown::Always, 3, 0, [](const IDChip& c) { return shownText(c.SerialNumber); }},
    {G::Comments, Shown::Always, 0, 0, [](const IDChip& c) { return shownText(c.Comments); }},
    {G::AOConcLow, Shown::ConcOnly, 0, 0, [](const IDChip& c) { return fixed(c.AOConcLow, 2); }},
    {G::AOConcHigh, Shown::ConcOnly, 0, 0, [](const IDChip& c) { return fixed(c.AOConcHigh, 2); }},
    {G::AOIoRLow, Shown::IoROnly, 0, 0, [](const IDChip& c) { return fixed(c.AOIoRLow, 5); }},
    {G::AOIoRHigh, Shown::IoROnly, 0, 0, [](const IDChip& c) { return fixed(c.AOIoRHigh, 5); }},
    {G::AOTempLow, Shown::Always, 0, 0, [](const IDChip& c) { return fixed(c.AOTempLow, 2); }},
    {G::AOTempHigh, Shown::Always, 0, 0, [](const IDChip& c) { return fixed(c.AOTempHigh, 2); }},
    {G::RollingAverages, Shown::Always, 0, 0, [](const IDChip& c) { return QString::number(c.RollingAverages); }},
    {G::TempOffset, Shown::Always, 2, SettingsGrid::SettingsFirmware,
     [](const IDChip& c) { return fixed(c.TempOffset, 2); }},
    {G::ErrorIgnores, Shown::Always, 0, SettingsGrid::SettingsFirmware,
     [](const IDChip& c) { return QString::number(c.ErrorIgnores); }},
    {G::LightAdjLeft, Shown::Always, 2, SettingsGrid::SettingsFirmware,
     [](const IDChip& c) { return QString::number(c.LightAdjLeft); }},
    {G::LightAdjRight, Shown::Always, 2, SettingsGrid::SettingsFirmware,
     [](const IDChip& c) { return QString::number(c.LightAdjRight); }},
    {G::AlgoLeft, Shown::Always, 2, SettingsGrid::SettingsFirmware,
     [](const IDChip& c) { return QString::number(c.AlgoLeft); }},
    {G::AlgoRight, Shown::Always, 2, SettingsGrid::SettingsFirmware,
     [](const IDChip& c) { return QString::number(c.AlgoRight); }},
    {G::FTCC1, Shown::Always, 0, 0, [](const IDChip& c) { return fixed(c.FTCC1, 6); }},
    {G::FTCC2, Shown::Level2, 2, SettingsGrid::SettingsFirmware, [](const IDChip& c) { return fixed(c.FTCC2, 7); }},
    {G::FTCC3, Shown::Level2, 2, SettingsGrid::SettingsFirmware, [](const IDChip& c) { return fixed(c.FTCC3, 6); }},
    {G::IoRTimeDelay, Shown::TimeDelay, 0, SettingsGrid::TimeDelayFirmware,
     [](const IDChip& c) { return QString::number(c.IoRTimeDelay); }},
    {G::HeadPartNum, Shown::Level4, Never, 0, [](const IDChip& c) { return shownText(c.HeadPartNum); }},
    {G::HeadLotNum, Shown::Level4, Never, 0, [](const IDChip& c) { return shownText(c.HeadLotNum); }},
    {G::HeadSensorNum, Shown::Level4, Never, 0, [](const IDChip& c) { return shownText(c.HeadSensorNum); }},
    {G::HeadMfgDate, Shown::Level4, Never, 0, [](const IDChip& c) { return shownText(c.HeadMfgDate); }},
    {G::HeadMfgComments, Shown::Level4, Never, 0, [](const IDChip& c) { return shownText(c.HeadMfgComments); }},
};

// TimeDelay needs both level 4 and at least TimeDelayFirmware, so level 4 with firmware 337 hides
// it.
bool shown(const RowSpec& r, const IDChip& c, const GridGates& g)
{
    switch (r.shown) {
    case Shown::Always: return true;
    case Shown::ConcOnly: return c.ShowIoR == 0;
    case Shown::IoROnly: return c.ShowIoR != 0;
    case Shown::Level2: return g.expertLevel >= 2;
    case Shown::TimeDelay: return g.expertLevel == 4 && g.firmware >= SettingsGrid::TimeDelayFirmware;
    case Shown::Level4: return g.expertLevel == 4;
    }
    // Reached only for an enum value outside the listed cases.
    return false;
}

// Compares label text and returns the first match. A label not in Rows gives nullptr, which
// grdGrid_MouseDown treats as not editable.
const RowSpec* rowOf(const QString& label)
{
    for (const RowSpec& r : Rows)
        if (r.label == label)
            return &r;
    return nullptr;
}

// The numeric rows: their input box, bounds and field.
struct NumericSpec {
    const QString& label;
    const G::Edit& edit;
    int digits;   // 0: an integer field
    // The bounds are functions of the record, so the pixel rows can depend on their neighbours'
    // current values.
    double (*minimum)(const IDChip&);
    double (*maximum)(const IDChip&);
    double (*get)(const IDChip&);
    void (*set)(IDChip&, double);
};

// Rounds to nearest with halves away from zero (2.5 gives 3, -2.5 gives -3), then narrows to
// int16_t. The setters receive values already held to the row's bounds by PopUpChangeSetting.
int16_t whole(double v) { return static_cast<int16_t>(std::lround(v)); }

// The pixel rows form a chain, LightAdjLeft < LightAdjRight < AlgoLeft < AlgoRight <= LastPixel,
// with each bound read from the neighbouring field when the box opens. With LightAdjLeft 10 and
// AlgoLeft 40, LightAdjRight may be 11..39. FTCC1 is not listed here; editText handles it.
const NumericSpec Numeric[] = {
    {G::AOConcLow, G::AOConcLowEdit, 2, [](const IDChip&) { return -10.0; }, [](const IDChip&) { return 110.0; },
     [](const IDChip& c) { return c.AOConcLow; }, [](IDChip& c, double v) { c.AOConcLow = v; }},
    {G::AOConcHigh, G::AOConcHighEdit, 2, [](const IDChip&) { return -10.0; }, [](const IDChip&) { return 110.0; },
     [](const IDChip& c) { return c.AOConcHigh; }, [](IDChip& c, double v) { c.AOConcHigh = v; }},
    {G::AOIoRLow, G::AOIoRLowEdit, 5, [](const IDChip&) { return 1.2; }, [](const IDChip&) { return 1.5; },
     [](const IDChip& c) { return c.AOIoRLow; }, [](IDChip& c, double v) { c.AOIoRLow = v; }},
    {G::AOIoRHigh, G::AOIoRHighEdit, 5, [](const IDChip&) { return 1.2; }, [](const IDChip&) { return 1.5; },
     [](const IDChip& c) { return c.AOIoRHigh; }, [](IDChip& c, double v) { c.AOIoRHigh = v; }},
    {G::AOTempLow, G::AOTempLowEdit, 2, [](const IDChip&) { return -10.0; }, [](const IDChip&) { return 110.0; },
     [](const IDChip& c) { return c.AOTempLow; }, [](IDChip& c, double v) { c.AOTempLow = v; }},
    {G::AOTempHigh, G::AOTempHighEdit, 2, [](const IDChip&) { return -10.0; }, [](const IDChip&) { return 110.0; },
     [](const IDChip& c) { return c.AOTempHigh; }, [](IDChip& c, double v) { c.AOTempHigh = v; }},
    {G::RollingAverages, G::RollingAveragesEdit, 0, [](const IDChip&) { return 0.0; },
     [](const IDChip&) { return 100.0; }, [](const IDChip& c) { return double(c.RollingAverages); },
     [](IDChip& c, double v) { c.RollingAverages = whole(v); }},
    {G::TempOffset, G::TempOffsetEdit, 2, [](const IDChip&) { return -100.0; }, [](const IDChip&) { return 100.0; },
     [](const IDChip& c) { return c.TempOffset; }, [](IDChip& c, double v) { c.TempOffset = v; }},
    {G::ErrorIgnores, G::ErrorIgnoresEdit, 0, [](const IDChip&) { return 0.0; }, [](const IDChip&) { return 255.0; },
     [](const IDChip& c) { return double(c.ErrorIgnores); }, [](IDChip& c, double v) { c.ErrorIgnores = whole(v); }},
    {G::LightAdjLeft, G::LightAdjLeftEdit, 0, [](const IDChip&) { return 0.0; },
     [](const IDChip& c) { return c.LightAdjRight - 1.0; }, [](const IDChip& c) { return double(c.LightAdjLeft); },
     [](IDChip& c, double v) { c.LightAdjLeft = whole(v); }},
    {G::LightAdjRight, G::LightAdjRightEdit, 0, [](const IDChip& c) { return c.LightAdjLeft + 1.0; },
     [](const IDChip& c) { return c.AlgoLeft - 1.0; }, [](const IDChip& c) { return double(c.LightAdjRight); },
     [](IDChip& c, double v) { c.LightAdjRight = whole(v); }},
    {G::AlgoLeft, G::AlgoLeftEdit, 0, [](const IDChip& c) { return c.LightAdjRight + 1.0; },
     [](const IDChip& c) { return c.AlgoRight - 1.0; }, [](const IDChip& c) { return double(c.AlgoLeft); },
     [](IDChip& c, double v) { c.AlgoLeft = whole(v); }},
    {G::AlgoRight, G::AlgoRightEdit, 0, [](const IDChip& c) { return c.AlgoLeft + 1.0; },
     [](const IDChip&) { return double(SettingsGrid::LastPixel); }, [](const IDChip& c) { return double(c.AlgoRight); },
     [](IDChip& c, double v) { c.AlgoRight = whole(v); }},
    {G::FTCC2, G::FTCC2Edit, 8, [](const IDChip&) { return -0.1; }, [](const IDChip&) { return 0.1; },
     [](const IDChip& c) { return c.FTCC2; }, [](IDChip& c, double v) { c.FTCC2 = v; }},
    {G::FTCC3, G::FTCC3Edit, 8, [](const IDChip&) { return -0.1; }, [](const IDChip&) { return 0.1; },
     [](const IDChip& c) { return c.FTCC3; }, [](IDChip& c, double v) { c.FTCC3 = v; }},
    {G::IoRTimeDelay, G::IoRTimeDelayEdit, 0, [](const IDChip&) { return 0.0; }, [](const IDChip&) { return 60.0; },
     [](const IDChip& c) { return double(c.IoRTimeDelay); }, [](IDChip& c, double v) { c.IoRTimeDelay = whole(v); }},
};

// Formats whose cells accept presses. Any other code, Format35 included, makes grdGrid_MouseDown
// return nothing.
bool editableFormat(int format) { return format == 101 || format == 102 || format == 201; }

}

// Holds references to the sensor state, dialogs, log and error reporter, so these must outlive the
// grid; the line-break text is copied.
SettingsGrid::SettingsGrid(SensorState& sensor, Dialogs& dialogs, MemoryStatusLog& memoryStatus,
                           ErrorReporter& errors, const QString& crlf)
    : sensor_(sensor), dialogs_(dialogs), log_(memoryStatus), errors_(errors), crlf_(crlf)
{
}

// A Nothing or Unreadable source gives a single unlabelled message row. Format35 gives the
// initialise prompt plus the head rows, all green whatever the gates. Otherwise each shown row is
// listed, white when the expert level reaches its editLevel. On an exception the error is reported
// and the rows built so far are returned.
std::vector<GridRow> SettingsGrid::SetUpGrid(const GridGates& gates) const
{
    std::vector<GridRow> rows;
    try {
        const IDChip& c = sensor_.Sensor;
        if (sensor_.Source == RecordSource::Nothing) {
            rows.push_back({QString(), SensorText::GridNothing, false});
            return rows;
        }
        if (sensor_.Source == RecordSource::Unreadable) {
            rows.push_back({QString(), SensorText::unreadableFormat(sensor_.ImageFormat), false});
            return rows;
        }
        if (c.FormatCode == Format35) {
            rows.push_back({QString(), G::PleaseInitFirst, false});
            for (const RowSpec& r : Rows)
                if (r.shown == Shown::Level4)
                    rows.push_back({r.label, r.value(c), false});
            return rows;
        }
        for (const RowSpec& r : Rows)
            if (shown(r, c, gates))
                rows.push_back({r.label, r.value(c), gates.expertLevel >= r.editLevel});
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("SetUpGrid"), describeFailure(e));
    }
    return rows;
}

// The checks run in order: the value column, an editable format, a readable source, then the row's
// visibility, expert level and firmware. Any failed check returns nothing without a dialog. FTCC1,
// Comments and SensorNumber go to the text editor and every other row to editNumber. An exception
// is reported with the non-numeric hint and also returns nothing.
Task<std::optional<QString>> SettingsGrid::grdGrid_MouseDown(QString label, int column, GridGates gates)
{
    try {
        if (column != ValueColumn || !editableFormat(sensor_.Sensor.FormatCode)
            || sensor_.Source == RecordSource::Unreadable)
            co_return std::nullopt;
        const RowSpec* row = rowOf(label);
        if (!row || !shown(*row, sensor_.Sensor, gates) || gates.expertLevel < row->editLevel
            || gates.firmware < row->editFirmware)
            co_return std::nullopt;
        if (label == G::FTCC1 || label == G::Comments || label == G::SensorNumber)
            co_return co_await editText(label);
        co_return co_await editNumber(label);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("grdGrid_MouseDown"), describeFailure(e), G::NonNumericHint);
    }
    co_return std::nullopt;
}

// Edits FTCC1 or one of the two text fields. Returns the new cell text, or nothing when the record
// is left as it was.
Task<std::optional<QString>> SettingsGrid::editText(QString label)
{
    IDChip& c = sensor_.Sensor;
    const QString twoBreaks = crlf_ + crlf_;
    if (label == G::FTCC1) {
        // Cleared before asking, so a bad mark reflects only this answer.
        sensor_.DataBad = false;
        const QString proposed = fixed(c.FTCC1, 6);
        const QString answer = co_await GetString(dialogs_, label + twoBreaks, G::FTCC1Title, proposed);
        if (answer == proposed.trimmed())
            co_return std::nullopt;   // Cancel, an empty answer or the proposal as it was
        const std::optional<double> typed = parseTypedNumber(answer);
        if (!typed) {
            sensor_.markBad(true);
            co_return std::nullopt;
        }
        // Clamped to ±FTCC1Limit, so 0.25 becomes 0.1 and -0.3 becomes -0.1. A result equal to the
        // stored value changes nothing.
        const double v = std::fmax(-FTCC1Limit, std::fmin(FTCC1Limit, *typed));
        if (v == c.FTCC1)
            co_return std::nullopt;
        c.FTCC1 = v;
        log_.appendLine(G::FTCC1Changed);
        sensor_.DataChanged = true;
        // The cell shows plain decimal form, e.g. 0.0125, rather than the six places the grid row
        // prints.
        co_return plainDecimal(v);
    }

    const bool comment = label == G::Comments;
    // field refers into the record, so assigning it below changes Comments or SerialNumber
    // directly.
    QString& field = comment ? c.Comments : c.SerialNumber;
    const QString current = shownText(field);
    const QString answer = co_await GetString(dialogs_, label + twoBreaks + G::TwentyMax,
                                              comment ? G::CommentTitle : G::SerialTitle, current);
    // The answer is cut to TextMax characters before filtering, so a 25-character answer keeps its
    // first 20. Only comments pass through StringFilter.
    QString value = answer.left(TextMax);
    if (comment)
        value = StringFilter(value);
    // The comparison is with the shown text, so an answer equal to it logs nothing.
    if (value == current)
        co_return std::nullopt;
    // The memory keeps printable text only: the field stays as it was.
    if (holdsControl(value, false)) {
        co_await dialogs_.message(comment ? G::CommentTitle : G::SerialTitle, SensorText::unprintableText(label),
                                  MsgButtons::Ok, MsgIcon::Warning);
        co_return std::nullopt;
    }
    field = value;
    log_.appendLine(comment ? G::CommentChanged : G::SerialChanged);
    sensor_.DataChanged = true;
    co_return value;
}

// Finds the label's numeric spec and asks through PopUpChangeSetting, with bounds computed from
// the record as it is now. A changed value is written through the spec's setter. A label not in
// Numeric returns nothing.
Task<std::optional<QString>> SettingsGrid::editNumber(QString label)
{
    for (const NumericSpec& n : Numeric) {
        if (n.label != label)
            continue;
        IDChip& c = sensor_.Sensor;
        const double current = n.get(c);
        // Cleared so that the returned text can only be the one PopUpChangeSetting sets for this
        // change.
        cellText_.clear();
        const double result = co_await PopUpChangeSetting(label + crlf_ + crlf_, n.edit.title, current,
                                                          n.minimum(c), n.maximum(c), n.edit.changed, n.digits);
        // Equal to current covers Cancel, text that is not a number, crossed bounds, and a value
        // that clamps back to where it was; the record is then untouched.
        if (result == current)
            co_return std::nullopt;
        n.set(c, result);
        co_return cellText_;
    }
    co_return std::nullopt;
}

Task<double> SettingsGrid::PopUpChangeSetting(QString prompt, QString title, double current, double minimum,
                                              double maximum, QString changeMessage, int digits)
{
    sensor_.DataBad = false;
    // Bounds that cross (a record whose pixel windows overlap) leave no
    // value to choose.
    if (minimum > maximum)
        co_return current;
    const QString proposed = fixed(current, digits);
    const std::optional<QString> answer = co_await dialogs_.inputText(prompt, title, proposed);
    // The answer is compared after trimming, so blanks around an unchanged proposal count as no
    // change.
    if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == proposed)
        co_return current;
    const std::optional<double> typed = parseTypedNumber(*answer);
    if (!typed) {
        sensor_.markBad(true);
        co_return current;
    }
    // Integer rows round before clamping, so 2.6 becomes 3. A typed 250 for RollingAverages then
    // clamps to 100.
    double v = digits == 0 ? std::round(*typed) : *typed;
    if (v < minimum)
        v = minimum;
    else if (v > maximum)
        v = maximum;
    // The cell text, the log and DataChanged change only when the clamped value differs. Retyping
    // the current value, or one that clamps back to it, leaves cellText_ as it was.
    if (v != current) {
        cellText_ = fixed(v, digits);
        log_.appendLine(changeMessage);
        sensor_.DataChanged = true;
    }
    co_return v;
}
