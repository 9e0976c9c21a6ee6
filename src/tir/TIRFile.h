#pragma once
#include "tir/TIRState.h"
#include <QString>

// The .TIR diagnostics file and the clipboard text of a curve.
//
// A .TIR file holds nine keyword lines (model and version, serial number,
// pixel position, light level, brightness, line quality, memory status,
// fluid and sensor temperature), an empty line, the column line "Pixel #,
// RawData,TIRcurve,FstDeriv" and 128 rows "i,RawData,TIRcurve,FstDeriv".
// Lines end in CR LF. Numbers are written with "." whatever the locale: the
// fields are separated by commas, so a decimal comma would make the file
// unreadable.
namespace TIRFile {

struct Identity {
    QString model;     // ModelName
    QString version;   // VersionText
    QString crlf;
};

// The whole text of a .TIR file for `t`.
QString compose(const TIRCurveData& t, const Identity& id);

// The clipboard text: the serial caption ("S/N: " + serial), the column line
// and 128 rows, fields separated by tabs, numbers in the locale's form.
QString clipboardText(const TIRCurveData& t, const QString& serialCaption, const QString& crlf);

// A .TIR text read back. The file may be written by this program, pasted
// from the clipboard (tab-separated, "S/N:" line) or edited by hand. Rows
// after the 128th are not read; with fewer, the rest stay 0. A line whose
// number cannot be read refuses the whole file, so the TIR state is either
// replaced by the file or left as it was.
struct ReadResult {
    bool ok = false;
    TIRCurveData data = TIRCurveData::cleared();
    int rows = 0;             // table rows read (at most 128)
    int rowsIgnored = 0;      // rows after the 128th
    int problemLine = 0;      // refused: the 1-based line that could not be read (0: no table at all)
    QString problemWhat;      // refused: what that line should hold
    QString problemText;      // refused: what it held
};
ReadResult read(const QString& text);
}
