// DefineIO: a terminal conflict shown, and the clearing of the terminal on
// the other sensors.
#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MainTabs.h"
#include "core/MemoryStatusLog.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "io/DigitalIOController.h"
#include "io/IOTexts.h"
#include "io/TerminalTable.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorTexts.h"
#include "sensor/SensorState.h"
#include "sensor/SensorWriter.h"
#include <QDir>

namespace {

// The main tabs other than the sensor page's are withdrawn while sensors
// are being written, and given back however the clearing ends.
class OtherTabsLocked {
public:
    explicit OtherTabsLocked(TabControl& tabs) : tabs_(tabs) { set(false); }
    ~OtherTabsLocked() { set(true); }
    OtherTabsLocked(const OtherTabsLocked&) = delete;
    OtherTabsLocked& operator=(const OtherTabsLocked&) = delete;

private:
    void set(bool enabled)
    {
        for (int tab = 0; tab < MainTab::Count; ++tab)
            if (tab != MainTab::Calibration)
                tabs_.setTabEnabled(tab, enabled);
    }
    TabControl& tabs_;
};

int16_t& modeField(IDChip& c, int t) { return t == 19 ? c.DIOMode19 : c.DIOMode20; }

}

Task<> DigitalIOController::DefineIO(int t, TerminalKind wanted, int port)
{
    if (defining_ || !Terminal::valid(t) || wanted == TerminalKind::None)
        co_return;
    try {
        Raised defining(*this, defining_);
        if (tabs_)
            tabs_->selectPage(CalibrationTabs::DigitalIO);
        const QString& crlf = s_.program.CrLf;
        const std::vector<int> others = table().conflicting(t, wanted, port);
        co_await s_.dialogs.message(IOText::ConflictTitle,
                                    IOText::conflict(t, wanted == TerminalKind::Output, port, others, crlf),
                                    MsgButtons::Ok, MsgIcon::Warning);
        if (co_await s_.dialogs.message(s_.program.ProgramName, IOText::clearQuestion(t), MsgButtons::OkCancel,
                                        MsgIcon::Question, MsgDefault::Safe)
            != MsgAnswer::Ok)
            co_return;
        // The clearing ends by reloading this sensor's record.
        if (sensor_.DataChanged && sensor_.recordOf(port)) {
            switch (co_await s_.dialogs.message(CoreText::UnsavedTitle, IOText::unsavedBeforeClearing(port, crlf),
                                                MsgButtons::YesNoCancel, MsgIcon::Warning)) {
            case MsgAnswer::Yes:
                if (!co_await memory_.SaveInfoSub())
                    co_return;
                break;
            case MsgAnswer::No: break;
            default: co_return;
            }
        }
        // The link may have gone while the questions were open: nothing
        // could be loaded or written.
        if (!memory_.linkOpen())
            co_return;
        co_await clearTerminal(t, port);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("DefineIO"), describeFailure(e));
    }
}

// Loads each other sensor that uses terminal t, sets the terminal to no
// function and writes the sensor through the sensor page's writer (guard,
// backup, verify), then reads the terminal table again and reloads `port`.
// The link is held throughout and the sensor page is busy, so nothing else
// starts meanwhile; polling stops until the clearing ends. Only a write the
// sensor confirmed and that read back as sent counts as cleared.
Task<> DigitalIOController::clearTerminal(int t, int port)
{
    log(IOText::ClearingIOConfigs);
    LinkLease lease = co_await s_.linkControl.take();
    if (!lease.held()) {
        log(IOText::LinkBusy);
        co_return;
    }
    SensorMemoryController::Busy busy(memory_);
    OtherTabsLocked locked(context_.tabs);
    Raised clearing(*this, clearing_);
    ClearingReport report;
    report.terminal = t;
    report.requestedBy = port;

    auto showPage = [this] {
        if (tabs_)
            tabs_->selectPage(CalibrationTabs::DigitalIO);
    };
    try {
        const std::vector<int> targets = table().users(t, port);
        for (size_t k = 0; k < targets.size(); ++k) {
            const int other = targets[k];
            step_ = ClearingStep{t, other, int(k) + 1, int(targets.size())};
            emit changed();
            ClearedSensor done;
            done.port = other;
            memory_.ports().SensorSelect_Click(other - 1);
            if (!co_await memory_.LoadInfoSub(lease)) {
                done.outcome = ClearedSensor::Outcome::NotLoaded;
                done.why = lastLogLine();
                log(IOText::skipped(other));
                report.sensors.push_back(done);
                continue;
            }
            showPage();
            modeField(sensor_.Sensor, t) = TerminalMode::None;
            sensor_.DataChanged = true;
            SetUpIOInfo();
            WriteResult written = co_await memory_.writer().write(lease, other, SensorText::History::TerminalClearing);
            // A second try, unless the line went with the first.
            if (written.outcome == WriteResult::Outcome::Failed && memory_.linkOpen())
                written = co_await memory_.writer().write(lease, other, SensorText::History::TerminalClearing);
            if (written.written()) {
                table().setMode(other, t, TerminalMode::None);
                ++report.cleared;
                done.outcome = ClearedSensor::Outcome::Cleared;
                done.backupPath = written.backupPath;
                log(IOText::clearedOn(t, other));
            } else {
                done.outcome = ClearedSensor::Outcome::NotWritten;
                done.why = written.lines.join(QStringLiteral("; "));
                log(IOText::notClearedOn(t, other));
            }
            report.sensors.push_back(done);
        }
        step_.reset();
        report.tableRefreshed = co_await s_.protocol.readPortStatus();
        memory_.ports().SensorSelect_Click(port - 1);
        co_await memory_.LoadInfoSub(lease);
        showPage();
        log(IOText::cleared(report.cleared));
    } catch (const std::exception& e) {
        step_.reset();
        s_.errors.report(QStringLiteral("DefineIO"), describeFailure(e));
    }
    lastClearing_ = report;
}

QString DigitalIOController::lastLogLine() const
{
    const QString& text = context_.memoryStatus.text();
    const int at = int(text.lastIndexOf(s_.program.CrLf));
    return at < 0 ? text : text.mid(at + int(s_.program.CrLf.size()));
}

QStringList DigitalIOController::clearingLines() const
{
    QStringList lines;
    if (!lastClearing_)
        return lines;
    const ClearingReport& r = *lastClearing_;
    lines << IOText::clearingTitle(r.terminal, r.requestedBy);
    if (r.sensors.empty())
        lines << IOText::ClearingNone;
    for (const ClearedSensor& c : r.sensors) {
        switch (c.outcome) {
        case ClearedSensor::Outcome::Cleared:
            lines << IOText::reportCleared(
                c.port, QDir::toNativeSeparators(QDir(s_.program.DataDir).relativeFilePath(c.backupPath)));
            break;
        case ClearedSensor::Outcome::NotLoaded: lines << IOText::reportNotLoaded(c.port, c.why); break;
        case ClearedSensor::Outcome::NotWritten: lines << IOText::reportNotWritten(c.port, c.why); break;
        }
    }
    lines << IOText::cleared(r.cleared);
    if (terminalTable().users(r.terminal, r.requestedBy).empty())
        lines << IOText::pinFree(r.terminal, r.requestedBy);
    return lines;
}
