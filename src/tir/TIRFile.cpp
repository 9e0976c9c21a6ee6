/*
 * Turns a TIR curve into .TIR file text or tab-separated clipboard text, and parses such text back
 * into a TIRCurveData. Writing emits the keyword lines, an empty line, the column line and one row
 * per pixel, 1..N. Reading walks the lines once: keyword lines fill the single values, and after
 * the table keyword the lines fill RawData, TIRcurve and FstDeriv from index 1 upward. The first
 * number that cannot be read ends the read with its line, what was expected there and the text it
 * held.
 */
#include "tir/TIRFile.h"
#include "plot/PrettyFormat.h"
#include "tir/TIRTexts.h"
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace TIRFile {
namespace {
constexpr int N = TIRCurveData::Pixels;
// compose writes the light level as the LED code and its offset from 256 over 512, so LedCode 300
// gives "300, (44/512)"; read keeps only the leading 300.
constexpr int LightLevelOffset = 256;
const QString Comma = QStringLiteral(",");
const QChar Tab = QLatin1Char('\t');

// Fields of a line are split at tabs when it has any (clipboard style), else at commas.
QChar separatorOf(const QString& line) { return line.contains(Tab) ? Tab : QLatin1Char(','); }

// Parses with the C locale, so the system locale never changes the result; with decimalComma every
// comma becomes a point first, so "1,25" reads 1.25. Empty text, trailing characters, infinities
// and NaN give no value.
std::optional<double> number(QString text, bool decimalComma)
{
    text = text.trimmed();
    if (decimalComma)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The range is tested with half a unit of slack before rounding, so llround only sees values near
// the range, and again after, because a value in the slack may round past the bound: with hi
// 32767, 32767.4 gives 32767, but 32767.5 rounds to the even 32768 under the default rounding mode
// and is refused.
std::optional<long long> whole(const QString& text, bool decimalComma, long long lo, long long hi)
{
    const std::optional<double> v = number(text, decimalComma);
    if (!v || *v < lo - 0.5 || *v > hi + 0.5)
        return std::nullopt;
    const long long n = std::llround(std::nearbyint(*v));
    if (n < lo || n > hi)
        return std::nullopt;
    return n;
}

// The text after the first separator of a keyword line.
QString fieldTwo(const QString& line)
{
    const int at = line.indexOf(separatorOf(line));
    return at < 0 ? QString() : line.mid(at + 1);
}

// The number a keyword's value begins with ("300, (44/512)" reads 300).
QString leadingToken(const QString& value)
{
    // Stops at the first comma, tab or space, so anything written after the value is dropped.
    const QString v = value.trimmed();
    int end = 0;
    while (end < v.size() && v.at(end) != QLatin1Char(',') && v.at(end) != Tab && !v.at(end).isSpace())
        ++end;
    return v.left(end);
}

// Callers test positions 0 and 1, so a key may follow one leading character; a line shorter than
// the position matches nothing.
bool startsAt(const QString& line, const QString& key, int position)
{
    return line.mid(position).startsWith(key);
}
}

QString compose(const TIRCurveData& t, const Identity& id)
{
    const QString& e = id.crlf;
    QString s;
    s += id.model + TIRText::FileVersion + id.version + TIRText::FileTitle + e;
    s += TIRText::SerialNumberLead + t.TIRSerial.trimmed() + e;
    s += TIRText::PixelPositionKey + Comma + PrettyFormatC(t.PixelPos, 3, 0) + e;
    s += TIRText::LightLevelKey + Comma + QString::number(t.LedCode) + QStringLiteral(", (")
        + QString::number(t.LedCode - LightLevelOffset) + QStringLiteral("/512)") + e;
    s += TIRText::BrightnessKey + Comma + PrettyFormatC(t.Brightness, 3, 0) + e;
    s += TIRText::LineQualityKey + Comma + PrettyFormatC(t.LineQuality, 3, 0.01) + e;
    s += TIRText::MemStatusKey + Comma + QString::number(t.MemStatus) + e;
    s += TIRText::FluidTempKey + Comma + PrettyFormatC(t.FluidTemp, 2, 0) + e;
    s += TIRText::SensorTempKey + Comma + PrettyFormatC(t.SensorTemp, 2, 0) + e;
    s += e;
    s += TIRText::tableColumns().join(Comma) + e;
    for (int i = 1; i <= N; ++i)
        s += QString::number(i) + Comma + QString::number(t.RawData[i]) + Comma + PrettyFormatC(t.TIRcurve[i], 4, 0)
            + Comma + PrettyFormatC(t.FstDeriv[i], 5, 0) + e;
    return s;
}

QString clipboardText(const TIRCurveData& t, const QString& serialCaption, const QString& crlf)
{
    // Unlike compose, this formats with PrettyFormat and separates with tabs; read treats
    // tab-separated lines as possibly holding a decimal comma.
    QString s = serialCaption + crlf + TIRText::tableColumns().join(Tab) + crlf;
    for (int i = 1; i <= N; ++i)
        s += QString::number(i) + Tab + QString::number(t.RawData[i]) + Tab + PrettyFormat(t.TIRcurve[i], 4, 0) + Tab
            + PrettyFormat(t.FstDeriv[i], 5, 0) + crlf;
    return s;
}

ReadResult read(const QString& text)
{
    ReadResult r;
    TIRCurveData& d = r.data;
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    bool inTable = false;
    bool tableSeen = false;
    int k = 1;
    auto refuse = [&r](int line, const QString& what, const QString& held) {
        r.ok = false;
        r.problemLine = line;
        r.problemWhat = what;
        r.problemText = held.trimmed();
        return r;
    };

    for (int n = 1; n <= lines.size(); ++n) {
        const QString line = QString(lines.at(n - 1)).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;   // blank lines (one may end the file) are no rows
        const QChar sep = separatorOf(line);
        // Only tab-separated lines may carry decimal commas; in a comma-separated line a comma is
        // always a field boundary.
        const bool decimalComma = sep == Tab;

        // Rows are taken in order, not by the pixel number in their first field, and while rows
        // are still missing every non-blank line must be a row.
        if (inTable) {
            const QStringList f = line.split(sep);
            if (k <= N) {
                if (f.size() < 4)
                    return refuse(n, TIRText::RawDataValue, line);
                const std::optional<long long> raw = whole(f.at(1), decimalComma, std::numeric_limits<int32_t>::min(),
                                                           std::numeric_limits<int32_t>::max());
                if (!raw)
                    return refuse(n, TIRText::RawDataValue, line);
                const std::optional<double> curve = number(f.at(2), decimalComma);
                if (!curve)
                    return refuse(n, TIRText::CurveValue, line);
                const std::optional<double> deriv = number(f.at(3), decimalComma);
                if (!deriv)
                    return refuse(n, TIRText::DerivValue, line);
                d.RawData[k] = static_cast<int32_t>(*raw);
                d.TIRcurve[k] = *curve;
                d.FstDeriv[k] = *deriv;
                ++k;
                continue;
            }
            // Once 128 rows are in, a line whose first field reads as a non-negative whole number
            // counts as an extra row; every later line also falls through to the keyword tests
            // below.
            if (whole(f.at(0), false, 0, std::numeric_limits<int>::max()))
                ++r.rowsIgnored;   // a row after the 128th
        }

        auto value = [&]() { return number(leadingToken(fieldTwo(line)), false); };
        auto int16Value = [&]() -> std::optional<int16_t> {
            const std::optional<long long> v = whole(leadingToken(fieldTwo(line)), false, std::numeric_limits<int16_t>::min(),
                                                     std::numeric_limits<int16_t>::max());
            if (!v)
                return std::nullopt;
            return static_cast<int16_t>(*v);
        };
        auto keyDouble = [&](double& into) -> bool {
            const std::optional<double> v = value();
            if (v)
                into = *v;
            return v.has_value();
        };

        // The rows follow on the lines after the table keyword. A keyword repeated before it
        // overwrites the earlier value.
        if (line.startsWith(TIRText::TableKey)) {
            inTable = true;
            tableSeen = true;
        } else if (line.startsWith(TIRText::PixelPositionKey)) {
            if (!keyDouble(d.PixelPos))
                return refuse(n, TIRText::keyValue(TIRText::PixelPositionKey), line);
        } else if (line.startsWith(TIRText::LightLevelKey)) {
            const std::optional<int16_t> v = int16Value();
            if (!v)
                return refuse(n, TIRText::keyValue(TIRText::LightLevelKey), line);
            d.LedCode = *v;
        } else if (line.startsWith(TIRText::BrightnessKey)) {
            if (!keyDouble(d.Brightness))
                return refuse(n, TIRText::keyValue(TIRText::BrightnessKey), line);
        } else if (line.startsWith(TIRText::MemStatusKey)) {
            const std::optional<int16_t> v = int16Value();
            if (!v)
                return refuse(n, TIRText::keyValue(TIRText::MemStatusKey), line);
            d.MemStatus = *v;
        } else if (startsAt(line, TIRText::SerialKey, 1) || startsAt(line, TIRText::SerialKey, 0)) {
            const QStringList parts = line.split(QLatin1Char(':'));
            d.TIRSerial = parts.size() > 1 ? parts.at(1).trimmed() : QString();
        } else if (startsAt(line, TIRText::SerialNumberKey, 0) || startsAt(line, TIRText::SerialNumberKey, 1)) {
            d.TIRSerial = fieldTwo(line).trimmed();
        } else if (line.startsWith(TIRText::LineQualityKey)) {
            if (!keyDouble(d.LineQuality))
                return refuse(n, TIRText::keyValue(TIRText::LineQualityKey), line);
        } else if (line.startsWith(TIRText::FluidTempKey)) {
            if (!keyDouble(d.FluidTemp))
                return refuse(n, TIRText::keyValue(TIRText::FluidTempKey), line);
        } else if (line.startsWith(TIRText::SensorTempKey)) {
            if (!keyDouble(d.SensorTemp))
                return refuse(n, TIRText::keyValue(TIRText::SensorTempKey), line);
        }
    }
    r.rows = k - 1;
    if (!tableSeen || r.rows == 0)
        return refuse(0, QString(), QString());
    r.ok = true;
    return r;
}
}
