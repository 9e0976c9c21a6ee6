/*
 * Writes and reads the two table files, and checks a file that was read before it is used. The
 * format functions write slots 1..N of the record as comma-separated numbers in shortest form, one
 * point to each CR LF line; the chemical file starts with the quoted name. The parse functions
 * split the text into lines and require the exact line count. They read each line's fields with
 * numbers(), check each point, check that the nonzero slots come first, and return a table only
 * when every check passes. readFile and writeFile wrap the file helpers and turn their failures
 * into text.
 */
#include "calibration/CalibrationFiles.h"
#include "calibration/CalibrationTables.h"
#include "calibration/CalibrationTexts.h"
#include "core/FileSave.h"
#include <QFile>
#include "core/UserFile.h"
#include "sensor/RecordText.h"
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace CalFiles {

namespace {

const QByteArray CrLf("\r\n");

QByteArray number(double v)
{
    // Any zero is written as "0", the empty-slot mark. Other values get the shortest C-locale
    // form, so 0.5 is "0.5" in every locale.
    if (v == 0)
        return QByteArray("0");
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest).toLatin1();
}

// The lines of a file: split at line feeds (a carriage return before one is
// part of the line break); a last line without a break counts, the empty
// text after a final break does not.
QList<QByteArray> linesOf(const QByteArray& text)
{
    // For "a\r\nb\r\n" the split gives "a\r", "b\r" and an empty last piece. That piece is dropped
    // and the CRs are chopped, which leaves two lines. An empty text gives no lines.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The values of line `lineNo`: exactly `count` finite numbers.
bool numbers(const QByteArray& line, int lineNo, int count, double* out, QString& why)
{
    // Fields are split at commas only, so "1,5" read where three values are wanted fails the field
    // count. Each field is trimmed and read in the C locale.
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() != count) {
        why = CalibrationText::fileFieldCount(lineNo, int(fields.size()), count);
        return false;
    }
    for (int k = 0; k < count; ++k) {
        const QString field = QString::fromLatin1(fields[k]).trimmed();
        bool ok = false;
        const double v = QLocale::c().toDouble(field, &ok);
        // A value that reads as a number but is not finite is refused as well.
        if (!ok || !std::isfinite(v)) {
            why = CalibrationText::fileNotANumber(lineNo, field);
            return false;
        }
        out[k] = v;
    }
    return true;
}

template <size_t N>
bool packed(const std::array<double, N>& ior, int firstLine, QString& why)
{
    bool empty = false;
    for (size_t i = 1; i < N; ++i) {
        if (ior[i] == 0) {
            empty = true;
        } else if (empty) {
            why = CalibrationText::fileNotPacked(int(i) + firstLine - 1);
            return false;
        }
    }
    return true;
}

}

QByteArray formatFCal(const IDChip& c)
{
    QByteArray out;
    // Slot 0 is never written; each of the FactoryPoints slots gets a line, and empty slots come
    // out as zeros.
    for (int i = 1; i <= IDChip::FactoryPoints; ++i)
        out += number(c.FactoryIoR[size_t(i)]) + ',' + number(c.FactoryPP[size_t(i)]) + ','
            + number(c.FactoryTemp[size_t(i)]) + CrLf;
    return out;
}

QByteArray formatChem(const IDChip& c)
{
    QString name = c.ChemName.trimmed();
    // Quotes inside the name are removed, so the quoted first line reads back as one name.
    name.remove(QLatin1Char('"'));
    QByteArray out = '"' + name.toLatin1() + '"' + CrLf;
    for (int i = 1; i <= IDChip::ChemPoints; ++i)
        out += number(c.ChemIoR20[size_t(i)]) + ',' + number(c.ChemConc[size_t(i)]) + CrLf;
    return out;
}

std::optional<FactoryTable> parseFCal(const QByteArray& text, QString& why)
{
    const QList<QByteArray> lines = linesOf(text);
    // Only the exact count passes, so a factory file with one line too many or too few is refused
    // as a whole.
    if (lines.size() != FCalLines) {
        why = CalibrationText::fileLineCount(int(lines.size()), FCalLines);
        return std::nullopt;
    }
    FactoryTable t;
    for (int i = 1; i <= FCalLines; ++i) {
        double v[3];
        if (!numbers(lines[i - 1], i, 3, v, why))
            return std::nullopt;
        // Each point as the sensor memory keeps it: an empty slot is all
        // zeros there (a pixel position of 0 marks it).
        const QString problem = v[0] == 0 ? QString() : CalTable::factoryPointProblem(v[0], v[1], v[2]);
        // A slot whose first value is zero must be all zeros. Only nonzero first values are
        // checked as points.
        if (v[0] == 0 && (v[1] != 0 || v[2] != 0)) {
            why = CalibrationText::fileEmptySlotWithValues(i);
            return std::nullopt;
        }
        if (!problem.isEmpty()) {
            why = CalibrationText::fileLineProblem(i, problem);
            return std::nullopt;
        }
        // Line i fills slot i, which leaves slot 0 at zero.
        t.ior[size_t(i)] = v[0];
        t.pp[size_t(i)] = v[1];
        t.temp[size_t(i)] = v[2];
    }
    // Packing is checked only after every line has parsed, so a line-level error is the one
    // reported.
    if (!packed(t.ior, 1, why))
        return std::nullopt;
    return t;
}

std::optional<ChemTable> parseChem(const QByteArray& text, QString& why)
{
    const QList<QByteArray> lines = linesOf(text);
    if (lines.size() != ChemLines) {
        why = CalibrationText::fileLineCount(int(lines.size()), ChemLines);
        return std::nullopt;
    }
    ChemTable t;
    QString name = QString::fromLatin1(lines[0]).trimmed();
    // The two-character minimum refuses a lone quote, which would otherwise both start and end
    // with a quote.
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"'))) {
        why = CalibrationText::FileNameNotQuoted;
        return std::nullopt;
    }
    t.name = name.mid(1, name.size() - 2).trimmed();
    if (holdsControl(t.name, false)) {
        why = CalibrationText::FileNameUnprintable;
        return std::nullopt;
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        double v[2];
        // Point i is on lines[i], text line i+1 after the name line, and any error names that
        // line.
        if (!numbers(lines[i], i + 1, 2, v, why))
            return std::nullopt;
        const QString problem = v[0] == 0 ? QString() : CalTable::chemPointProblem(v[0], v[1]);
        if (v[0] == 0 && v[1] != 0) {
            why = CalibrationText::fileEmptySlotWithValues(i + 1);
            return std::nullopt;
        }
        if (!problem.isEmpty()) {
            why = CalibrationText::fileLineProblem(i + 1, problem);
            return std::nullopt;
        }
        t.ior[size_t(i)] = v[0];
        t.conc[size_t(i)] = v[1];
    }
    if (!packed(t.ior, 2, why))
        return std::nullopt;
    return t;
}

bool isChemFileName(const QString& path)
{
    return path.endsWith(QLatin1Char('.') + CalibrationText::ChemExtension, Qt::CaseSensitive);
}

bool readFile(const QString& path, QByteArray& text, QString& error)
{
    const UserFile::Contents file = UserFile::read(path, MaxFileBytes);
    // A file that is too large gets its own text; any other refusal is described from the refusal
    // and its error.
    if (file.refusal == UserFile::Refusal::TooLarge) {
        error = CalibrationText::FileTooLarge;
        return false;
    }
    if (file.refusal != UserFile::Refusal::None) {
        error = UserFile::describe(file.refusal, file.error);
        return false;
    }
    // `text` is set only on success; on failure it is left as the caller passed it.
    text = file.bytes;
    return true;
}

bool writeFile(const QString& path, const QByteArray& text, QString& error)
{
    const FileSave::Saved saved = FileSave::saveWhole(path, text);
    // `error` is filled only when the save failed; the result is saved.ok.
    if (!saved)
        error = saved.error;
    return saved.ok;
}

QString withExtension(const QString& path, const QString& extension)
{
    // An empty path, or one whose file name already has a suffix, is returned unchanged. "table"
    // with "fcal" becomes "table.fcal", while "table.txt" stays as it is.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

}
