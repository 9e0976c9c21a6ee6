#pragma once
#include "live/LiveBuffers.h"
#include "live/LoadedDataLayout.h"
#include <QByteArray>
#include <QString>

// Reads the text of a CSV log into fresh data and graph buffers, without
// touching anything else. Used by the saved-data loader.
namespace SavedLogReader {

enum class Outcome {
    Loaded,          // buffers filled
    NotALog,         // the first line does not begin with the model name
    NoLegend,        // no legend line with the current separator
    BadRow,          // a data row could not be read (description says where)
};

struct Result {
    Outcome outcome = Outcome::NotALog;
    QString description;       // for BadRow
    RingBuffer data;
    RingBuffer graph;
    int graphEvery = 1;
    int rows = 0;              // data rows in the file
    LoadedDataLayout layout;
};

// text: the whole file; modelName: first characters of the first line;
// separator: FieldSeparator (only its first character splits fields);
// bufferSize: capacity of both buffers.
Result read(const QByteArray& text, const QString& modelName, const QString& separator, int bufferSize);
}
