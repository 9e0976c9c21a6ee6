/*
 * Builds the text of a temperature-compensation data file, and saves a file whole while mapping
 * the save status to a runtime error text. The text is a header, coefficient lines, a legend with
 * columns tagged by port, then one line per point of the valid range.
 */
#include "tcc/TCCDataFile.h"
#include "core/FileSave.h"
#include "core/RuntimeErrors.h"
#include "plot/PrettyFormat.h"
#include "tcc/TCCTexts.h"

namespace {
constexpr int HighPrecisionDigits = 5;   // d of the IoR and pixel columns
constexpr int StandardDigits = 2;

QString pf(double v, int decimals) { return PrettyFormat(v, decimals, 0); }
}

QString compDataText(const TCState& s, const TCCFileSettings& f)
{
    const QString& sep = f.separator;
    const QString& end = f.crlf;
    const int d = f.highPrecision ? HighPrecisionDigits : StandardDigits;
    QString out;
    out.reserve(256 + s.RangeCount * 96);
    out += f.modelName + TCCText::FileVersion + f.versionText + TCCText::FileKind + end;
    // With no points, a default TCPoint supplies the time-zero line.
    const TCPoint first = s.PointCount > 0 ? s.Points[1] : TCPoint();
    out += TCCText::TimeZero + sep + first.DateStr + QStringLiteral(" ") + first.TimeStr + end;
    out += TCCText::Units + end;
    out += TCCText::SavedFromWizard + end;
    out += TCCText::FTCC1Line + sep + f.FTCC1 + end;
    // FTCC2 and FTCC3 lines are written only above expert level 1.
    if (f.expertLevel > 1) {
        out += TCCText::FTCC2Line + sep + f.FTCC2 + end;
        out += TCCText::FTCC3Line + sep + f.FTCC3 + end;
    }
    out += end;
    const QString tag = QStringLiteral("P") + QString::number(f.port);
    out += TCCText::LegendLead[0] + sep + TCCText::LegendLead[1] + sep + TCCText::LegendLead[2];
    for (const QString& column : TCCText::LegendPort)
        out += sep + tag + column;
    out += end;
    // An invalid range gives a header-only file.
    if (!s.rangeValid())
        return out;
    for (int i = s.RangeStart; i <= s.RangeEnd; ++i) {
        const TCPoint& p = s.Points[static_cast<size_t>(i)];
        // The fourth column is always "0". At high precision d is 5, so IoR columns get 10 places
        // and PP 8; otherwise 7 and 5.
        out += pf(p.TimeSec, 3) + sep + p.DateStr + sep + p.TimeStr + sep + QStringLiteral("0") + sep
            + pf(p.FTemp, 4) + sep + pf(p.STemp, 4) + sep + pf(p.CIoR, d + 5) + sep + pf(p.IoR, d + 5) + sep
            + pf(p.PP, d + 3) + end;
    }
    return out;
}

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const FileSave::Saved saved = FileSave::saveWhole(path, bytes);
    // Only the permission and open errors get their own texts; every other failure is reported as
    // a device I/O error.
    switch (saved.code) {
    case QFileDevice::NoError: return QString();
    case QFileDevice::PermissionsError: return RuntimeError::PermissionDenied;
    case QFileDevice::OpenError: return RuntimeError::PathNotFound;
    default: return RuntimeError::DeviceIOError;
    }
}
