/*
 * Writes TIR curves to a CSV log at the rate of a timer, either for the port on the port tab or in
 * turn for every port that holds a sensor. Single-port logging loads the sensor record and asks
 * for a file before the timer starts; all-ports logging creates a stamped file in DataDir at once.
 * Each tick runs LogTIRCurve, which fetches a curve through TIRDiagnostics and appends one line
 * only when a new curve arrived. A second click on either button stops the timer and restores both
 * buttons.
 */
#include "tir/TIRLogger.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "logging/LogFileNaming.h"
#include "logging/LogFileWriter.h"
#include "sensor/SensorState.h"
#include "tir/TIRDiagnostics.h"
#include "tir/TIRLogFormat.h"
#include "tir/TIRRecordLoader.h"
#include "tir/TIRState.h"
#include "tir/TIRTexts.h"
#include "tir/WholeFile.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// The busy pointer for as long as a procedure runs.
struct BusyPointer {
    TIRDiagnostics& d;
    // Sets the busy pointer on construction and clears it in the destructor, so every exit of the
    // coroutine, return or exception, clears it.
    explicit BusyPointer(TIRDiagnostics& diagnostics) : d(diagnostics) { d.setBusy(true); }
    ~BusyPointer() { d.setBusy(false); }
};
}

TIRLogger::TIRLogger(TIRDiagnostics& diagnostics, SensorState& sensor, TIRRecordLoader& records, QObject* parent)
    : QObject(parent), d_(diagnostics), sensor_(sensor), records_(records)
{
    tmr_.setObjectName(QStringLiteral("tmr_LogTIR"));
    connect(&tmr_, &QTimer::timeout, this, &TIRLogger::tmr_LogTIR_Timer);
}

void TIRLogger::btn_LogTIR_Click()
{
    d_.context().services.procedures.start(QStringLiteral("btn_LogTIR_Click"), LogTIRSub());
}

Task<> TIRLogger::LogTIRSub()
{
    Services& s = d_.context().services;
    TIRControls& c = d_.controls();
    try {
        if (c.TIRTabSensorNum == TIRControls::LoadTab)
            co_return;
        if (tmr_.isActive()) {
            stopLogging();
            co_return;
        }
        // The all-ports button is disabled while the setup awaits the record and the dialogs;
        // Restore enables it again on every exit unless started was set, which happens only after
        // the timer runs.
        c.btn_LogAllTIREnabled = false;
        d_.publish();
        bool started = false;
        struct Restore {
            TIRDiagnostics& d;
            bool& started;
            ~Restore()
            {
                if (!started) {
                    d.controls().btn_LogAllTIREnabled = true;
                    d.publish();
                }
            }
        } restore{d_, started};
        BusyPointer busy(d_);

        // An empty result ends the procedure before any file is asked for.
        const std::optional<IDChip> record = co_await records_.load(c.port(), true);
        if (!record)
            co_return;
        const QString proposed = QDir(QDir::currentPath())
                                     .filePath(TIRText::LogNamePrefix + LogFileNaming::stamp(s.clock.now())
                                               + TIRText::CsvExtension);
        QString path = co_await s.dialogs.saveFileName(TIRText::LogTitle, proposed,
                                                       TIRText::logFilter(s.program.ModelName));
        if (path.isEmpty())
            co_return;
        path = WholeFile::withExtension(path, TIRText::CsvExtension);
        if (QFileInfo::exists(path)) {
            const MsgAnswer a = co_await s.dialogs.message(TIRText::SaveAsWarning,
                                                           TIRText::FileExists + s.program.CrLf + TIRText::OverwriteFile,
                                                           MsgButtons::OkCancel, MsgIcon::Warning);
            if (a != MsgAnswer::Ok)
                co_return;
        }
        // A new file that holds the header (the old one, if any, is replaced whole).
        const QByteArray header = (TIRLogFormat::headerLine(*record, s.program.FieldSeparator) + s.program.CrLf).toUtf8();
        const QString failure = WholeFile::write(path, header);
        if (!failure.isEmpty())
            throw RuntimeFailure(failure);
        d_.tir().TIRLogPath = path;
        showLogFile(header.size());
        startTimer(false, SinglePortMs);
        c.btn_LogTIRCaption = TIRText::StopLoggingTIR;
        started = true;
        d_.publish();
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("btn_LogTIR_Click"), describeFailure(e));
    }
}

void TIRLogger::btn_LogAllTIR_Click()
{
    Services& s = d_.context().services;
    TIRControls& c = d_.controls();
    try {
        if (c.TIRTabSensorNum == TIRControls::LoadTab)
            return;
        if (tmr_.isActive()) {
            stopLogging();
            return;
        }
        const QString path = QDir(s.program.DataDir)
                                 .filePath(TIRText::AllLogNamePrefix + LogFileNaming::stamp(s.clock.now())
                                           + TIRText::CsvExtension);
        // The all-ports header takes the air reference from the sensor state's record without
        // loading one; the file name carries a clock stamp.
        const LogFileWriter::Result r = appendTextFile(path, (TIRLogFormat::headerLine(sensor_.Sensor, s.program.FieldSeparator) + s.program.CrLf).toUtf8());
        if (!r.ok)
            throw RuntimeFailure(r.description);
        d_.tir().TIRLogPath = path;
        // Single-port logging stays disabled while all ports are logged; stopLogging enables it
        // again.
        c.btn_LogTIREnabled = false;
        c.btn_LogAllTIRCaption = TIRText::StopLoggingAllTIRs;
        startTimer(true, AllPortsMs);
        showLogFile(r.size);
        d_.publish();
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("btn_LogAllTIR_Click"), describeFailure(e));
    }
}

void TIRLogger::startTimer(bool allPorts, int intervalMs)
{
    // LogAllTIRs decides in LogTIRCurve whether the port tab advances and in showLogFile whether
    // the ports are listed.
    d_.tir().LogAllTIRs = allPorts;
    d_.context().services.linkControl.tmrGetMore().stop();
    tmr_.setInterval(intervalMs);
    tmr_.start();
}

void TIRLogger::stopLogging()
{
    tmr_.stop();
    TIRControls& c = d_.controls();
    c.btn_LogTIRCaption = TIRText::LogTIRCurves;
    c.btn_LogAllTIRCaption = TIRText::LogAllTIRs;
    c.btn_LogTIREnabled = true;
    c.btn_LogAllTIREnabled = true;
    d_.publish();
}

void TIRLogger::tmr_LogTIR_Timer()
{
    // A tick while the previous LogTIRCurve is still awaiting its curve is dropped, so two
    // loggings never overlap.
    if (recording_.done())
        recording_ = LogTIRCurve();
}

Task<> TIRLogger::LogTIRCurve()
{
    Services& s = d_.context().services;
    try {
        const TIRControls& c = d_.controls();
        // Nothing while a file is shown, nor while a fetch is still under way.
        if (c.TIRTabSensorNum == TIRControls::LoadTab || d_.fetching())
            co_return;
        if (d_.tir().LogAllTIRs) {
            // The next port that holds a sensor (tabs 0..3 are ports 1..4).
            const std::vector<int> ports = loggedPorts();
            // Steps the tab forward cyclically until its port is in the list: with ports {2, 4}
            // and tab 1 (port 2), tab 2 (port 3) is skipped and tab 3 (port 4) is chosen.
            int tab = c.TIRTabSensorNum;
            do
                tab = (tab + 1) % Ports;
            while (std::find(ports.begin(), ports.end(), tab + 1) == ports.end());
            d_.selectPortTab(tab);
        }
        // The curve is fetched whichever main tab is shown, so that every
        // line holds the curve of the port it names.
        const int before = d_.curvesFetched();
        co_await d_.UpdateTIRCurve();
        if (!tmr_.isActive())
            co_return;   // stopped while the curve came
        // c is a reference, so the error flag is the one the fetch left.
        if (d_.curvesFetched() == before || c.TIR_CommErrorVisible)
            co_return;   // no new curve: no line
        // TIRTabSensorNum is read after the fetch; in all-ports mode it is the tab chosen above.
        const QString line = TIRLogFormat::dataLine(d_.tir(), c.TIRTabSensorNum, LocaleTexts::longTime(s.clock.now().time()),
                                                    s.program.FieldSeparator);
        const LogFileWriter::Result r = appendTextFile(d_.tir().TIRLogPath, (line + s.program.CrLf).toUtf8());
        if (!r.ok)
            throw RuntimeFailure(r.description);
        showLogFile(r.size);
        d_.publish();
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("tmr_LogTIR_Timer"), describeFailure(e));
    }
}

void TIRLogger::showLogFile(qint64 bytes)
{
    // The shown text is the file name, its size and, for all-ports logging, the ports being
    // logged.
    QString shown = QFileInfo(d_.tir().TIRLogPath).fileName() + QStringLiteral("  ") + TIRText::logSize(bytes);
    if (d_.tir().LogAllTIRs)
        shown += QStringLiteral("  ") + TIRText::loggedPorts(loggedPorts());
    d_.controls().tirLogFile = shown;
}

std::vector<int> TIRLogger::loggedPorts() const
{
    const LinkState& link = d_.context().services.link;
    std::vector<int> ports;
    // A port counts as holding a sensor when its first identity text is not blank; with no such
    // port, all four are logged.
    for (int p = 1; p <= Ports; ++p)
        if (!link.PortIdent[size_t(p)][0].trimmed().isEmpty())
            ports.push_back(p);
    if (ports.empty())
        ports = {1, 2, 3, 4};
    return ports;
}
