// The file readers: the sensor information file (.RX410), the CSV log, the
// factory and chemical calibration tables and the .TIR file, each through
// the function the program itself reads the file with.
#include "FuzzTargets.h"
#include "calibration/CalibrationFiles.h"
#include "core/ByteBuffer.h"
#include "core/ErrorReporter.h"
#include "core/Clock.h"
#include "logging/SavedLogReader.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/IDChipLayout.h"
#include "sensor/SensorFile.h"
#include "core/RuntimeErrors.h"
#include "tir/TIRAnalysis.h"
#include "tir/TIRControls.h"
#include "tir/TIRDisplay.h"
#include "tir/TIRFile.h"
#include "tir/WholeFile.h"
#include <QByteArray>
#include <QString>
#include <cmath>

namespace {

// Wraps the fuzz input for the readers that take bytes rather than a path.
QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// True when every element is finite, so an empty array counts as finite; used on the arrays the
// table and curve readers fill.
template <class Array>
bool allFinite(const Array& a)
{
    for (double v : a)
        if (!std::isfinite(v))
            return false;
    return true;
}

}

// Runs the sensor file reader on the input written to a scratch file, then decodes a read image of
// the one layout it takes; returns 1 only when that decode succeeds.
int fuzzSensorFile(const uint8_t* data, size_t size)
{
    const char* path = fuzzScratchFile("sensor.RX410", data, size);
    const SensorFile::ReadResult file = SensorFile::read(QString::fromLocal8Bit(path));
    fuzzExpect(file.status != SensorFile::ReadResult::Status::NotOpened, "sensor-file", "a written file opens");
    // A file is read exactly when its length equals one image: a file one byte short or one byte
    // long must come back with a status other than Read.
    fuzzExpect((file.status == SensorFile::ReadResult::Status::Read) == (size == size_t(ByteBuffer::Size)),
               "sensor-file", "exactly the files of one image are read");
    fuzzExpect(file.size == qint64(size), "sensor-file", "the size told is the file's");
    if (file.status != SensorFile::ReadResult::Status::Read)
        return 0;
    // What loading a sensor file does with an image of the one layout it takes.
    if (file.image(IDChipLayout::PosFormatCode) != IDChipLayout::Format102)
        return 0;
    // ByteBuffer is indexed from 1 through its call operator, so file byte data[0] must land at
    // b(1) and data[Size-1] at b(Size).
    fuzzExpect(file.image == [&] {
        ByteBuffer b;
        for (int i = 1; i <= ByteBuffer::Size; ++i)
            b(i) = data[i - 1];
        return b;
    }(), "sensor-file", "the image is the file's bytes");
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    IDChip chip;
    ByteBuffer scratch;
    // The decode reports into errors; its success alone decides the target's result.
    return IDChipDecode(chip, file.image, scratch, IDChipLayout::Format102, errors) ? 1 : 0;
}

// Reads the same bytes as a log twice, first with a comma-and-space separator and then with a tab,
// checking the counts and buffers of each load; returns 1 if either separator loads.
int fuzzCsvLog(const uint8_t* data, size_t size)
{
    const QByteArray text = bytesOf(data, size);
    // Small, so any log with more than 64 read rows fills both buffers and tests their bound.
    constexpr int BufferSize = 64;
    int loaded = 0;
    for (const QString& separator : {QStringLiteral(", "), QStringLiteral("\t")}) {
        const SavedLogReader::Result r = SavedLogReader::read(text, QStringLiteral("RX410"), separator, BufferSize);
        if (r.outcome != SavedLogReader::Outcome::Loaded)
            continue;
        loaded = 1;
        // A log of no data rows yet loads empty; one with rows has read one.
        if (r.rows == 0) {
            fuzzExpect(r.data.count() == 0 && r.skippedRows == 0, "csv-log", "a log without rows loads empty");
            continue;
        }
        // rows counts every data row and skippedRows the refused ones, so at least one must have
        // been read.
        fuzzExpect(r.skippedRows < r.rows, "csv-log", "a loaded log with rows has a row that was read");
        fuzzExpect(r.skippedLines.size() <= size_t(SavedLogReader::MaxListedLines)
                       && r.skippedLines.size() <= size_t(r.skippedRows),
                   "csv-log", "the listed skipped lines are bounded");
        fuzzExpect(r.data.count() + r.graph.count() >= 1, "csv-log", "a loaded log shows a point");
        fuzzExpect(r.data.count() <= BufferSize, "csv-log", "the data buffer holds at most its size");
        // For example, 10 rows with 3 skipped allow at most 7 points.
        fuzzExpect(r.data.count() <= r.rows - r.skippedRows, "csv-log", "the data buffer holds at most the rows read");
        fuzzExpect(r.graph.count() <= BufferSize, "csv-log", "the graph buffer holds at most its size");
        fuzzExpect(r.graphEvery >= 1, "csv-log", "the graph thinning is at least 1");
        // Starting at -1 lets a first stamp of 0 pass; equal consecutive stamps pass too, only a
        // smaller one fails.
        long long last = -1;
        bool increasing = true;
        r.data.forEachOrdered([&](int i) {
            const long long t = r.data.Time[size_t(i)];
            if (t < 0 || t > SavedLogReader::MaxStampMs || t < last)
                increasing = false;
            last = t;
        });
        fuzzExpect(increasing, "csv-log", "the stamps of the loaded points are in range and never go back");
    }
    return loaded;
}

// Parses a factory table and, when it is accepted, writes it back through the program's own
// formatter and parses that text again.
int fuzzFCal(const uint8_t* data, size_t size)
{
    QString why;
    const std::optional<CalFiles::FactoryTable> t = CalFiles::parseFCal(bytesOf(data, size), why);
    // The reason string must be filled exactly when the optional is empty.
    fuzzExpect(t.has_value() == why.isEmpty(), "fcal", "a refused table says why, a read one does not");
    if (!t)
        return 0;
    fuzzExpect(allFinite(t->ior) && allFinite(t->pp) && allFinite(t->temp), "fcal", "every value read is finite");
    // What is read is written back the same.
    IDChip chip;
    // formatFCal takes a whole chip record, so the three arrays are copied into a fresh IDChip
    // first.
    chip.FactoryIoR = t->ior;
    chip.FactoryPP = t->pp;
    chip.FactoryTemp = t->temp;
    QString again;
    const std::optional<CalFiles::FactoryTable> back = CalFiles::parseFCal(CalFiles::formatFCal(chip), again);
    // Compared with ==, so formatting must keep every value exactly, not just to a few digits.
    fuzzExpect(back && back->ior == t->ior && back->pp == t->pp && back->temp == t->temp, "fcal",
               "a table read, written and read again is the same");
    return 1;
}

// Same round trip as fuzzFCal for the chemical table, which also carries a name.
int fuzzChem(const uint8_t* data, size_t size)
{
    QString why;
    const std::optional<CalFiles::ChemTable> t = CalFiles::parseChem(bytesOf(data, size), why);
    fuzzExpect(t.has_value() == why.isEmpty(), "chem", "a refused table says why, a read one does not");
    if (!t)
        return 0;
    fuzzExpect(allFinite(t->ior) && allFinite(t->conc), "chem", "every value read is finite");
    IDChip chip;
    chip.ChemName = t->name;
    chip.ChemIoR20 = t->ior;
    chip.ChemConc = t->conc;
    QString again;
    const std::optional<CalFiles::ChemTable> back = CalFiles::parseChem(CalFiles::formatChem(chip), again);
    fuzzExpect(back && back->ior == t->ior && back->conc == t->conc, "chem",
               "a table read, written and read again is the same");
    // Runs only when back holds a value, since the check above aborts otherwise; the name is
    // compared after its double quotes are removed and its ends trimmed.
    fuzzExpect(back->name == QString(t->name).remove(QLatin1Char('"')).trimmed(), "chem",
               "the name comes back without its quotes");
    return 1;
}

// Writes the input to a scratch .TIR file, reads it as text, parses it and, when parsing succeeds,
// runs the analysis in three views.
int fuzzTirFile(const uint8_t* data, size_t size)
{
    const char* path = fuzzScratchFile("curve.TIR", data, size);
    QString text;
    const QString failure = WholeFile::read(QString::fromLocal8Bit(path), text);
    // An empty failure string means the read worked; the file was just written, so a failure
    // aborts.
    fuzzExpect(failure.isEmpty(), "tir-file", "a written file reads");
    const TIRFile::ReadResult r = TIRFile::read(text);
    // Holds for refused files too: the counts must stay within the curve's pixel count and never
    // go negative.
    fuzzExpect(r.rows >= 0 && r.rows <= TIRCurveData::Pixels && r.rowsIgnored >= 0, "tir-file",
               "the rows counted fit the curve");
    if (!r.ok)
        return 0;
    fuzzExpect(allFinite(r.data.TIRcurve) && std::isfinite(r.data.PixelPos) && std::isfinite(r.data.FluidTemp)
                   && std::isfinite(r.data.SensorTemp),
               "tir-file", "every value read is finite");
    // A loaded curve is shown at once: its analysis in every view. A curve
    // it cannot analyse ends in a RuntimeFailure, which DisplayTIRData reports.
    for (int view : {TIRAnalysis::RawDataView, TIRAnalysis::CurveView, TIRAnalysis::DerivativeView}) {
        // Each view gets its own copy of the parsed curve and fresh controls and display, so
        // nothing one view's analysis leaves behind reaches the next.
        TIRCurveData curve = r.data;
        TIRControls controls;
        controls.TabDataType = view;
        TIRDisplay display;
        // Set before the call and checked after it even when the analysis throws, so a stage left
        // out of range by a failure is caught too.
        int stage = 0;
        try {
            TIRAnalysis::display(curve, controls, display, TIRDisplaySetup{}, stage);
        } catch (const RuntimeFailure&) {
        }
        fuzzExpect(stage >= 0 && stage <= TIRAnalysis::LastStage, "tir-file", "the analysis stage stays in range");
    }
    // A parsed file counts as taken whatever the analysis did.
    return 1;
}
