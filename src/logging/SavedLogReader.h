#pragma once
#include "live/LiveBuffers.h"
#include "live/LoadedDataLayout.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Reads a CSV log into fresh data and graph buffers, without touching
// anything else. Used by the saved-data loader.
//
// The file is read twice in reused chunks, never whole: the first pass counts
// the lines and rows (the graph's thinning and which rows the data buffer
// keeps follow from the counts), the second reads each row's time stamp (the
// stamps of joined logs are shifted so that time keeps increasing) and parses
// the values of the rows that are kept, in place. A row that cannot be read
// is skipped and counted; only a file that is not a log at all is refused.
namespace SavedLogReader {

enum class Outcome {
    Loaded,          // buffers filled (rows that could not be read are skipped)
    NotAFile,        // not a regular file (a FIFO, a device, a folder)
    NotALog,         // the first line does not begin with the model name
    NoLegend,        // no legend line with the current separator
    NoPortColumns,   // no legend names a port column
    NoReadableRows,  // data rows, but not one that can be read
    ReadError,       // the file could not be read (description says why)
};

// A row's time stamp is refused beyond this span (about 100 years) or below 0.
constexpr double MaxStampSeconds = 100 * 365.25 * 24 * 3600;
constexpr long long MaxStampMs = static_cast<long long>(MaxStampSeconds) * 1000;
// A line longer than this is no line of a log (a log line is far shorter).
constexpr int MaxLineBytes = 64 * 1024;
// Line numbers of skipped rows named in the result.
constexpr int MaxListedLines = 10;

struct Result {
    Outcome outcome = Outcome::NotALog;
    QString description;             // ReadError: what failed
    RingBuffer data;
    RingBuffer graph;
    int graphEvery = 1;
    int rows = 0;                    // data rows in the file, read or not
    int skippedRows = 0;             // rows that could not be read
    std::vector<qint64> skippedLines;   // the first MaxListedLines of them (1-based line numbers)
    LoadedDataLayout layout;
};

// How far the reading is: bytes read of both passes, and their total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// modelName: first characters of the first line; separator: FieldSeparator
// (only its first character splits fields); bufferSize: capacity of both
// buffers.
Result read(const QByteArray& text, const QString& modelName, const QString& separator, int bufferSize);
Result readFile(const QString& path, const QString& modelName, const QString& separator, int bufferSize,
                const Progress& progress = {});
}
