/*
 * Drives the sensor-memory page: it loads the selected port's memory image into the shared
 * SensorState record, writes the record back through SensorWriter, initialises the air reference,
 * saves and loads sensor files, and restores backups. Each button starts a coroutine through
 * Procedures. These coroutines check busy_, hold a Busy guard while they run and take a LinkLease
 * before talking to the box. They check busy_, the port or the link again after each dialog,
 * because other handlers can start while a question is open. ShellEvents signals drop the record
 * or set it aside when the port, box or link changes, and changed() asks the page to show the new
 * state.
 */
#include "sensor/SensorMemoryController.h"
#include "core/CoreTexts.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/MainTabs.h"
#include "core/MemoryStatusLog.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/BoxProtocol.h"
#include "link/Codecs.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/SerialDevice.h"
#include "link/Services.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/IDChipCodec.h"
#include "sensor/MemoryStatusMarks.h"
#include "sensor/ImageNotes.h"
#include "sensor/RecordAside.h"
#include "sensor/RecordCheck.h"
#include "sensor/RecordCurves.h"
#include "sensor/RecordText.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include "sensor/ShowIoRSwitch.h"
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int Format102 = 102;
constexpr int Format35 = 35;
constexpr int Format30 = 30;
// Below this expert level, a record loaded from a file keeps the sensor's own serial number
// instead of the file's.
constexpr int SerialKeptBelowLevel = 3;
constexpr int HeadKeptBelowLevel = 4;   // the level that shows the head's manufacturing data
// The initReadings reply length, used as the progress total for the air-reference phase.
constexpr int InitReplyBytes = 512;
constexpr int AirRef2Pos = 1;     // AirRef2(i) at reply bytes 2i-1, 2i
constexpr int AirRefPos = 257;    // AirRef(i) at reply bytes 255+2i, 256+2i
}

// busy_ is a counter, not a flag. Nested guards, such as LoadInfoSub's and loadWith's, each add
// one, and busy_ returns to zero only when the outermost guard ends. Every change is announced
// through changed().
SensorMemoryController::Busy::Busy(SensorMemoryController& c) : c_(c)
{
    ++c_.busy_;
    emit c_.changed();
}

SensorMemoryController::Busy::~Busy()
{
    --c_.busy_;
    emit c_.changed();
}

SensorMemoryController::SensorMemoryController(const PageContext& context, SensorState& sensor,
                                               LiveDisplayFlags live, QObject* parent)
    : QObject(parent),
      context_(context),
      s_(context.services),
      sensor_(sensor),
      live_(live),
      progress_(context.services.device),
      writer_(context.services, sensor, context.memoryStatus, progress_),
      ports_(context.services, context.memoryStatus, context.events),
      grid_(sensor, context.services.dialogs, context.memoryStatus, context.services.errors,
            context.services.program.CrLf)
{
    ShellEvents& events = context_.events;
    connect(&events, &ShellEvents::sensorPortChanged, this, &SensorMemoryController::portChanged);
    connect(&events, &ShellEvents::expertLevelChanged, this, &SensorMemoryController::changed);
    connect(&events, &ShellEvents::recordShown, this, &SensorMemoryController::changed);
    connect(&events, &ShellEvents::linkOpened, this, &SensorMemoryController::newBoxOpened);
    connect(&events, &ShellEvents::openAttemptEnded, this, &SensorMemoryController::changed);
    connect(&events, &ShellEvents::linkClosed, this, &SensorMemoryController::linkGone);
    connect(&events, &ShellEvents::lineLost, this, &SensorMemoryController::linkGone);
    // Entering the Calibration tab only asks for a redraw, so the page reflects the record as it
    // stands when the tab is shown.
    connect(&events, &ShellEvents::tabEntered, this, [this](int newTab, int) {
        if (newTab == MainTab::Calibration)
            emit changed();   // SensorNum and the grid, as the record now stands
    });
    connect(&ports_, &SensorPortChoice::changed, this, &SensorMemoryController::changed);
    // A write that SensorWriter completes is handled in recordWritten, wherever the write was
    // started.
    connect(&writer_, &SensorWriter::written, this, &SensorMemoryController::recordWritten);
}

int SensorMemoryController::selectedPort() const { return ports_.selectedSensor(); }

bool SensorMemoryController::linkOpen() const { return s_.device.isOpen(); }

GridGates SensorMemoryController::gates() const { return {s_.program.ExpertLevel, s_.link.FirmwareVersion}; }

std::vector<GridRow> SensorMemoryController::gridRows() const { return grid_.SetUpGrid(gates()); }

// Only a record that is not Unreadable and whose FormatCode is 101, 102 or 201 may be edited. A
// load from format 101 or 201 memory sets Unreadable, so such a record stays locked even after an
// initialisation sets FormatCode to 102.
bool SensorMemoryController::recordEditable() const
{
    const int f = sensor_.Sensor.FormatCode;
    return sensor_.Source != RecordSource::Unreadable && (f == 101 || f == Format102 || f == 201);
}

void SensorMemoryController::setRecordCurves(RecordCurves* curves) { writer_.setRecordCurves(curves); }

void SensorMemoryController::markChanged()
{
    sensor_.DataChanged = true;
    emit changed();
}

void SensorMemoryController::setDataBad(bool shown, const QString& text)
{
    sensor_.markBad(shown, text);
    emit changed();
}

QString SensorMemoryController::recordStateText() const
{
    switch (sensor_.Source) {
    case RecordSource::Nothing: return SensorText::StateNothing;
    case RecordSource::Loaded: return SensorText::StateLoaded;
    case RecordSource::NeedsInit: return SensorText::StateNeedsInit;
    case RecordSource::Initialised: return SensorText::StateInitialised;
    case RecordSource::File: return SensorText::StateFile;
    case RecordSource::Unreadable: return SensorText::stateUnreadable(sensor_.ImageFormat);
    }
    // Reached only for a RecordSource value outside the listed cases.
    return QString();
}

// ------------------------------------------------------------------ load

void SensorMemoryController::LoadInfo_Click()
{
    // The click only starts the coroutine. Its errors and busy refusals are handled inside.
    s_.procedures.start(QStringLiteral("LoadInfo_Click"), LoadInfoClickSub());
}

// LoadInfoSub as a Task<> of its own: Clang 14 with the undefined-behaviour
// sanitizer cannot build the coroutine template Procedures::start<bool>.
Task<> SensorMemoryController::LoadInfoClickSub()
{
    co_await LoadInfoSub();
}

Task<bool> SensorMemoryController::LoadInfoSub()
{
    // A click during another load, save or restore is dropped silently and reports false.
    if (busy_)
        co_return false;
    emit calibrationPageRequested(CalibrationTabs::Settings);
    // This stays empty when no memory was read, and then the record is not shown again.
    std::optional<bool> loaded;
    {
        // Busy from the start: a second load is refused while this one
        // waits for the link. The link is given back before the other pages
        // show the record.
        Busy busy(*this);
        // The lease may come back not held. loadWith checks that while still under Busy and
        // reports LinkBusy.
        LinkLease lease = co_await s_.linkControl.take();
        loaded = co_await loadWith(lease);
    }
    // When nothing was read the record is unchanged, so SetUpSensorInfo is skipped.
    if (!loaded)
        co_return false;
    SetUpSensorInfo();
    co_return *loaded;
}

// For a caller that already holds the link and its own Busy guard. There is no busy_ check and no
// page switch here.
Task<bool> SensorMemoryController::LoadInfoSub(const LinkLease& lease)
{
    const std::optional<bool> loaded = co_await loadWith(lease);
    if (!loaded)
        co_return false;
    SetUpSensorInfo();
    co_return *loaded;
}

// Nothing when no memory was read (the record is as it was, nothing to show).
Task<std::optional<bool>> SensorMemoryController::loadWith(const LinkLease& lease)
{
    const QString& crlf = s_.program.CrLf;
    MemoryStatusLog& log = context_.memoryStatus;
    bool valid = false;
    try {
        // The port is fixed before any await, so the image read and the record both belong to the
        // port selected when the load began.
        const int port = selectedPort();
        Busy busy(*this);
        MemoryStatusMarks::begin(log, SensorText::Loading, crlf);
        if (!lease.held()) {
            MemoryStatusMarks::end(log, SensorText::Loading, {SensorText::LinkBusy}, crlf);
            co_return std::nullopt;
        }
        // Reading memory gives one progress step of a whole image. progress_.finish() runs on
        // every path after the read, including the catch.
        progress_.start(ByteBuffer::Size);
        progress_.step(SensorText::Phase::Reading, ByteBuffer::Size, true);
        const Answer<ByteBuffer> read = co_await s_.protocol.readMemory(port);
        progress_.finish();
        // NoSensor gets its own message naming the port. Every other link failure is reported as a
        // communication error.
        if (!read) {
            MemoryStatusMarks::end(log, SensorText::Loading,
                                   {read.failure() == LinkFailure::NoSensor ? SensorText::noSensor(port)
                                                                            : SensorText::CommError},
                                   crlf);
            co_return std::nullopt;
        }

        const ByteBuffer image = *read;
        // KnownImage remembers, per port, the last image actually read, with the lease turn it was
        // read under. ownHead relies on it and linkGone clears it.
        sensor_.KnownImage[size_t(port)] = image;
        sensor_.KnownImageTurn[size_t(port)] = lease.turn();
        QStringList lines{SensorText::loadedSensor(port)};
        // The format code is the image's value at index 2 as ByteBuffer's operator() counts it,
        // and it decides which branch below fills the record.
        const int format = image(2);
        IDChip decoded;
        ByteBuffer scratch;
        // Only format 102 that decodes gives a valid, Loaded record. Formats 101 and 201 give a
        // blank Unreadable record. Formats 35 and 30 give a NeedsInit record decoded with the
        // Format35 layout. Any other code gives a blank NeedsInit record. A 102 image that fails
        // to decode leaves everything untouched.
        if (format == Format102) {
            if (IDChipDecode(decoded, image, scratch, Format102, s_.errors)) {
                sensor_.Sensor = decoded;
                sensor_.Source = RecordSource::Loaded;
                sensor_.Curves = StoredCurves::of(decoded, port);
                valid = true;
            } else {
                // The record stays as it was; it is shown again below.
                lines << SensorText::undecodable(port);
                MemoryStatusMarks::end(log, SensorText::Loading, lines, crlf);
                co_return std::nullopt;
            }
        } else if (format == 101 || format == 201) {
            IDChipInit(decoded);
            sensor_.Sensor = decoded;
            sensor_.Source = RecordSource::Unreadable;
            sensor_.Curves.reset();
            lines << SensorText::unreadableFormat(format);
        } else if (format == Format35 || format == Format30) {
            IDChipInit(decoded);
            // A failed decode may leave the record half filled, so it is reset to defaults
            // instead.
            if (!IDChipDecode(decoded, image, scratch, Format35, s_.errors))
                IDChipInit(decoded);
            sensor_.Sensor = decoded;
            sensor_.Source = RecordSource::NeedsInit;
            sensor_.Curves.reset();
            lines << SensorText::NewSensor;
        } else {
            IDChipInit(decoded);
            sensor_.Sensor = decoded;
            sensor_.Source = RecordSource::NeedsInit;
            sensor_.Curves.reset();
            lines << SensorText::NewCorruptSensor;
        }
        // SensorMemory takes the raw image in every branch that reaches here, even when the record
        // could not be decoded from it.
        sensor_.SensorMemory = image;
        sensor_.RecordPort = port;
        sensor_.ImageFormat = format;
        sensor_.FileDoubts.clear();
        // The record now matches what the sensor holds, so there are no unsaved edits and no
        // bad-data mark.
        sensor_.DataChanged = false;
        sensor_.DataBad = false;
        // The live ShowIoR flag of the port is updated only from a decoded record. Blank records
        // leave it as it was.
        if (valid)
            live_.PortShowIoR[size_t(port)] = sensor_.Sensor.ShowIoR != 0;
        MemoryStatusMarks::end(log, SensorText::Loading, lines, crlf);
        // A successful read enables saving, including for blank records that still need an
        // initialisation.
        ports_.setSaveInfo(true);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LoadInfoSub"), describeFailure(e));
        // The exception may come in the middle of the read, so the progress display is closed here
        // as well.
        progress_.finish();
        co_return std::nullopt;
    }
    // True only for a decoded format-102 image. Other formats still replaced and showed the record
    // but report false.
    co_return valid;
}

void SensorMemoryController::SetUpSensorInfo()
{
    try {
        emit context_.events.recordShown();
        // Once a record is shown, the load button's caption becomes the RevertChanges text,
        // because loading again replaces any edits with the memory.
        ports_.setLoadInfoCaption(SensorText::RevertChanges);
        emit changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SetUpSensorInfo"), describeFailure(e));
    }
}

// ------------------------------------------------------------------ save

void SensorMemoryController::SaveInfo_Click()
{
    s_.procedures.start(QStringLiteral("SaveInfo_Click"), SaveInfoClickSub());
}

Task<> SensorMemoryController::SaveInfoClickSub()
{
    try {
        // Saving is disabled while the save runs and enabled again only if the link is still open.
        ports_.setSaveInfo(false);
        co_await SaveInfoSub();
        ports_.setSaveInfo(linkOpen());
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SaveInfo_Click"), describeFailure(e));
    }
}

Task<bool> SensorMemoryController::SaveInfoSub() { co_return co_await SaveInfoAsSub(QString()); }

Task<bool> SensorMemoryController::SaveInfoAsSub(QString operation)
{
    try {
        // Unlike a load, a refused save leaves a Busy line in the memory log.
        if (busy_) {
            context_.memoryStatus.appendLine(SensorText::Busy);
            co_return false;
        }
        // The record is written to the port it belongs to, never to another.
        const int port = sensor_.RecordPort != 0 ? sensor_.RecordPort : selectedPort();
        Busy busy(*this);
        LinkLease lease = co_await s_.linkControl.take();
        // The outcome is kept in lastWrite_. The caller learns only whether the image was written.
        lastWrite_ = co_await writer_.write(lease, port, operation);
        co_return lastWrite_.written();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SaveInfoSub"), describeFailure(e));
        progress_.finish();
    }
    co_return false;
}

void SensorMemoryController::recordWritten(int port)
{
    // The record now is what the port holds, so the port's live ShowIoR flag follows it and the
    // load button goes back to LoadMemory.
    live_.PortShowIoR[size_t(port)] = sensor_.Sensor.ShowIoR != 0;
    emit context_.events.recordShown();
    ports_.setLoadInfoCaption(SensorText::LoadMemory);
    emit changed();
}

// ------------------------------------------------------------ initialise

void SensorMemoryController::Initialize_Click()
{
    s_.procedures.start(QStringLiteral("Initialize_Click"), InitializeSub());
}

Task<> SensorMemoryController::InitializeSub()
{
    if (busy_)
        co_return;
    try {
        const QString& crlf = s_.program.CrLf;
        MemoryStatusLog& log = context_.memoryStatus;
        // The initialisation ends on the TIR page: unsaved edits shown on
        // this page are asked about once, now, before anything starts.
        if (sensor_.DataChanged && showTIRForPort_ && context_.tabs.currentTab() == MainTab::Calibration) {
            switch (co_await s_.dialogs.message(CoreText::UnsavedTitle, CoreText::unsavedLeaveText(crlf),
                                                MsgButtons::YesNoCancel, MsgIcon::Warning)) {
            case MsgAnswer::Yes:
                if (!co_await SaveInfoSub())
                    co_return;
                break;
            case MsgAnswer::No: break;
            default: co_return;
            }
            if (busy_)
                co_return;
        }
        if (co_await s_.dialogs.message(SensorText::InitTitle, SensorText::initText(crlf), MsgButtons::OkCancel,
                                        MsgIcon::Warning, MsgDefault::Safe)
            != MsgAnswer::Ok)
            co_return;
        // A load or save may have started while the question was open.
        if (busy_)
            co_return;
        // The port is read only after every question, so the initialisation targets the port
        // selected at the moment it starts.
        const int port = selectedPort();
        {
            Busy busy(*this);
            MemoryStatusMarks::begin(log, SensorText::Initializing, crlf);
            LinkLease lease = co_await s_.linkControl.take();
            if (!lease.held()) {
                MemoryStatusMarks::end(log, SensorText::Initializing, {SensorText::LinkBusy}, crlf);
                co_return;
            }
            progress_.start(InitReplyBytes);
            progress_.step(SensorText::Phase::AirReference, InitReplyBytes, true);
            const Answer<ByteBuffer> readings = co_await s_.protocol.initReadings(port);
            progress_.finish();
            if (!readings) {
                MemoryStatusMarks::end(log, SensorText::Initializing, {SensorText::ProblemInitializing}, crlf);
                co_return;
            }
            IDChip& c = sensor_.Sensor;
            ReplyReader reply(*readings, s_.errors);
            // The reply holds AirPoints two-byte values per table. For example, i = 1 reads
            // AirRef2 at position 1 and AirRef at 257, and i = 2 reads positions 3 and 259.
            for (int i = 1; i <= IDChip::AirPoints; ++i) {
                c.AirRef2[i] = reply.ParseInteger(AirRef2Pos + 2 * (i - 1));
                c.AirRef[i] = reply.ParseInteger(AirRefPos + 2 * (i - 1));
            }
            // An initialised record is always encoded as format 102.
            c.FormatCode = Format102;
            // A record taken over from another port keeps no claim about this port's memory
            // format.
            if (sensor_.RecordPort != port)
                sensor_.ImageFormat = 0;
            sensor_.RecordPort = port;
            // An Unreadable record stays Unreadable, so initialising it does not make it editable.
            if (sensor_.Source != RecordSource::Unreadable)
                sensor_.Source = RecordSource::Initialised;
            const QDateTime now = s_.clock.now();
            // Both date fields get the same local short date and time, taken from the clock at the
            // moment of initialisation.
            c.InitDate = LocaleTexts::shortDate(now.date()) + QLatin1Char(' ') + LocaleTexts::shortTime(now.time());
            c.InitDate2 = c.InitDate;
            MemoryStatusMarks::end(log, SensorText::Initializing, {SensorText::InitializedSensor}, crlf);
        }
        // The TIR curve of the port, to see the clean, dry sensor's air reference.
        if (showTIRForPort_)
            showTIRForPort_(port);
        ports_.setSaveInfo(true);
        // The air reference exists only in the record until it is saved, so the record counts as
        // changed.
        sensor_.DataChanged = true;
        emit context_.events.recordShown();
        emit changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("Initialize_Click"), describeFailure(e));
        progress_.finish();
    }
}

// ----------------------------------------------------------------- files

void SensorMemoryController::SaveSensorFile_Click()
{
    s_.procedures.start(QStringLiteral("SaveSensorFile_Click"), SaveSensorFileSub());
}

Task<> SensorMemoryController::SaveSensorFileSub()
{
    if (busy_)
        co_return;
    try {
        const QString& crlf = s_.program.CrLf;
        const QString ext = SensorText::FileExtension;
        IDChip& c = sensor_.Sensor;
        // The question that says why nothing was filed.
        auto problem = [&](const QString& why) {
            QString text = SensorText::saveFileProblem(crlf);
            if (!why.isEmpty())
                text += crlf + crlf + why;
            return s_.dialogs.message(s_.program.ProgramName, text, MsgButtons::Ok, MsgIcon::Warning);
        };
        // A record loaded from a file with out-of-range values is not filed again.
        if (!sensor_.FileDoubts.isEmpty()) {
            co_await problem(SensorText::DoubtfulFile);
            co_return;
        }
        // With curves attached, the factory curve must refit into the record before it is encoded.
        // Without curves this check is skipped.
        if (RecordCurves* curves = writer_.recordCurves(); curves && !curves->refitFactory(c)) {
            co_await problem(SensorText::curveFailed(QStringLiteral("factory")));
            co_return;
        }
        if (const std::optional<QString> bad = recordProblem(c, false)) {
            co_await problem(*bad);
            co_return;
        }
        ByteBuffer image;
        // Even a failed encode leaves its partial image in SensorMemory before the problem is
        // shown.
        if (!IDChipEncode(c, image, s_.errors, s_.clock.now())) {
            sensor_.SensorMemory = image;
            co_await problem(QString());
            co_return;
        }
        sensor_.SensorMemory = image;

        // The file gets the image encoded now, whatever happens to the
        // record while the questions are open.
        QString path = co_await s_.dialogs.saveFileName(SensorText::SaveFileTitle,
                                                        SensorFile::proposal(s_.program.DataDir, ext),
                                                        SensorFile::filter(ext));
        if (path.isEmpty())
            co_return;
        path = SensorFile::withExtension(path, ext);
        // An existing file is replaced only after the overwrite question is answered Ok. The write
        // then uses the default Replace mode.
        if (QFileInfo::exists(path)
            && co_await s_.dialogs.message(SensorText::SaveAsTitle, SensorText::overwriteText(crlf),
                                           MsgButtons::OkCancel, MsgIcon::Warning, MsgDefault::Safe)
                != MsgAnswer::Ok)
            co_return;
        QString error;
        // A failed write is logged through the error reporter with the native path and is also
        // shown to the user with the same reason.
        if (!SensorFile::write(path, image, error)) {
            s_.errors.report(QStringLiteral("SaveSensorFile_Click"), error, QDir::toNativeSeparators(path));
            co_await problem(error);
            co_return;
        }
        context_.memoryStatus.appendLine(SensorText::savedFile(QFileInfo(path).fileName()));
        emit changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SaveSensorFile_Click"), describeFailure(e));
    }
}

void SensorMemoryController::LoadSensorFile_Click()
{
    s_.procedures.start(QStringLiteral("LoadSensorFile_Click"), LoadSensorFileSub());
}

Task<> SensorMemoryController::LoadSensorFileSub()
{
    if (busy_)
        co_return;
    try {
        const QString ext = SensorText::FileExtension;
        const QString path = co_await s_.dialogs.openFileName(SensorText::LoadFileTitle,
                                                              SensorFile::proposal(s_.program.DataDir, ext),
                                                              SensorFile::filter(ext));
        // The record is not replaced under a load or save that started
        // while the dialog was open.
        if (path.isEmpty() || busy_)
            co_return;
        // The port is read after the dialog closes. The page is redrawn either way so the log
        // lines from readFileInto show.
        if (readFileInto(path, selectedPort()))
            SetUpSensorInfo();
        emit changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("LoadSensorFile_Click"), describeFailure(e));
    }
}

void SensorMemoryController::cmdRestoreBackup_Click()
{
    s_.procedures.start(QStringLiteral("cmdRestoreBackup_Click"), RestoreBackupSub());
}

Task<> SensorMemoryController::RestoreBackupSub()
{
    if (busy_)
        co_return;
    try {
        const QString& crlf = s_.program.CrLf;
        MemoryStatusLog& log = context_.memoryStatus;
        const QString ext = SensorText::FileExtension;
        // The backups the writer keeps are offered first.
        const QString folder = QDir(s_.program.DataDir).filePath(QString::fromLatin1(SensorBackup::Folder));
        const QString path = co_await s_.dialogs.openFileName(SensorText::RestoreTitle,
                                                              SensorFile::proposal(folder, ext), SensorFile::filter(ext));
        // The backup folder is proposed first, but any sensor file can be chosen.
        if (path.isEmpty() || busy_)
            co_return;
        const QString name = QFileInfo(path).fileName();
        // The file is read and its size checked before the user is asked. A bad file only adds two
        // log lines.
        const SensorFile::ReadResult file = SensorFile::read(path);
        if (file.status != SensorFile::ReadResult::Status::Read) {
            log.appendLine(SensorText::ProblemWithFile);
            log.appendLine(file.status == SensorFile::ReadResult::Status::WrongSize ? SensorText::fileSize(file.size)
                                                                                   : file.error);
            emit changed();
            co_return;
        }
        const int port = selectedPort();
        // The question names the port, the serial the box reports for it, the file, the file's
        // format code and whether there are unsaved edits.
        const QString boxSerial = shownText(s_.link.PortIdent[size_t(port)][0]);
        if (co_await s_.dialogs.message(SensorText::RestoreTitle,
                                        SensorText::restoreQuestion(port,
                                                                    boxSerial.isEmpty() ? SensorText::SerialUnknown
                                                                                        : boxSerial,
                                                                    name, file.image(2), sensor_.DataChanged, crlf),
                                        MsgButtons::OkCancel, MsgIcon::Warning, MsgDefault::Safe)
            != MsgAnswer::Ok)
            co_return;
        // The port and the box are those the question named.
        if (busy_ || port != selectedPort() || !linkOpen())
            co_return;
        bool reload = false;
        {
            Busy busy(*this);
            LinkLease lease = co_await s_.linkControl.take();
            log.appendLine(SensorText::restoringFile(name, port));
            // The restore is handed to the writer under the same guard and lease that the reload
            // below uses.
            lastWrite_ = co_await writer_.restore(lease, port, file.image);
            // Whatever the sensor holds now, the record is no longer it.
            reload = lastWrite_.outcome != WriteResult::Outcome::Refused && lease.held() && linkOpen();
            if (reload) {
                sensor_.DataChanged = false;
                if (!co_await loadWith(lease))
                    portChanged(port);   // not read: the record of the old memory is not kept
            }
        }
        // The record is shown only if the reload left a record that belongs to the restored port.
        if (reload && sensor_.recordOf(port))
            SetUpSensorInfo();
        emit changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("cmdRestoreBackup_Click"), describeFailure(e));
        progress_.finish();
    }
}

// The head's own texts and air reference as this run knows them: the
// record's when it was loaded from or initialised for the port, else what
// the sensor was last seen to hold, else a record that an earlier file load
// for the port kept them in; nothing when none of these is there.
std::optional<IDChip> SensorMemoryController::ownHead(int port) const
{
    const RecordSource source = sensor_.Source;
    // Checked in order: a record for the port that came from memory or initialisation, then the
    // last image seen on the port, then a file-loaded record for the port.
    if (sensor_.recordOf(port)
        && (source == RecordSource::Loaded || source == RecordSource::NeedsInit || source == RecordSource::Initialised))
        return sensor_.Sensor;
    if (const auto& known = sensor_.KnownImage[size_t(port)]) {
        // The last seen image is decoded the way loadWith does it: format 102 with its own layout,
        // and formats 35 and 30 with the Format35 layout.
        const int format = (*known)(2);
        IDChip head;
        ByteBuffer scratch;
        if ((format == Format102 || format == Format35 || format == Format30)
            && IDChipDecode(head, *known, scratch, format == Format102 ? Format102 : Format35, s_.errors))
            return head;
    }
    if (sensor_.recordOf(port) && source == RecordSource::File)
        return sensor_.Sensor;
    return std::nullopt;
}

// Reads a sensor file into the record for `port`; a file that is not one
// whole, readable format-102 image leaves record and SensorMemory as they were.
bool SensorMemoryController::readFileInto(const QString& path, int port)
{
    MemoryStatusLog& log = context_.memoryStatus;
    const SensorFile::ReadResult file = SensorFile::read(path);
    // Only an unopenable file goes to the error reporter. Every other refusal writes three log
    // lines and leaves the record as it was.
    if (file.status == SensorFile::ReadResult::Status::NotOpened) {
        s_.errors.report(QStringLiteral("LoadSensorFile_Click"), file.error, QDir::toNativeSeparators(path));
        log.appendLine(SensorText::ProblemLoadingFile);
        return false;
    }
    auto refuse = [&](const QString& why) {
        log.appendLine(SensorText::ProblemWithFile);
        log.appendLine(why);
        log.appendLine(SensorText::ExistingInfoRemains);
        return false;
    };
    if (file.status == SensorFile::ReadResult::Status::NotAFile)
        return refuse(file.error);
    if (file.status == SensorFile::ReadResult::Status::WrongSize)
        return refuse(SensorText::fileSize(file.size));
    const int format = file.image(2);
    // Only format 102 files are accepted, even though the memory can hold other formats.
    if (format != Format102)
        return refuse(SensorText::fileFormat(format));
    IDChip decoded;
    ByteBuffer scratch;
    if (!IDChipDecode(decoded, file.image, scratch, Format102, s_.errors))
        return refuse(SensorText::FileUndecodable);

    QStringList lines{SensorText::loadedFile(QFileInfo(path).fileName())};
    // With ExpertLevel 0 to 2 the serial is kept, and with 0 to 3 the head data are kept. At level
    // 4 and above the file's own values go into the record.
    if (s_.program.ExpertLevel < SerialKeptBelowLevel) {
        // The sensor keeps its own serial number: the record's when it is that
        // sensor's, else the one the box reports for the port.
        QString serial;
        // The record's serial counts as the sensor's own only if the record belongs to this port,
        // is readable and holds more than the blank record's default serial.
        const bool own = sensor_.recordOf(port) && sensor_.Source != RecordSource::Unreadable
            && shownText(sensor_.Sensor.SerialNumber) != IDChip().SerialNumber;   // not the default's
        if (own)
            serial = shownText(sensor_.Sensor.SerialNumber);
        else
            serial = shownText(s_.link.PortIdent[size_t(port)][0]);
        // With no serial from either source, the load is refused rather than taking the file's
        // serial.
        if (serial.trimmed().isEmpty())
            return refuse(SensorText::SerialNeeded);
        decoded.SerialNumber = serial;
        lines << SensorText::PreservingSerial;
    }
    if (s_.program.ExpertLevel < HeadKeptBelowLevel) {
        // Nor does a file bring another head's manufacturing texts and air
        // reference, which a save would write unseen below this level.
        const std::optional<IDChip> head = ownHead(port);
        if (!head)
            return refuse(SensorText::HeadNeeded);
        keepHeadOwn(decoded, *head);
        lines << SensorText::PreservingHead;
    }
    // Every text the file would put into the sensor's memory is printable.
    if (const std::optional<QString> bad = textProblem(decoded))
        return refuse(*bad);
    // Shown as far as the layout allows, with what was out of range.
    const QStringList doubts = imageNotes(decoded, file.image);
    for (const QString& note : doubts)
        lines << SensorText::imageDoubt(note);
    sensor_.SensorMemory = file.image;
    sensor_.Sensor = decoded;
    sensor_.FileDoubts = doubts;
    sensor_.RecordPort = port;
    sensor_.Source = RecordSource::File;
    sensor_.Curves = StoredCurves::of(decoded, port);
    // A memory format already known for the record is kept. Only an unknown one is set to 102.
    if (sensor_.ImageFormat == 0)
        sensor_.ImageFormat = Format102;
    sensor_.DataChanged = true;   // the record is no longer what the sensor holds
    sensor_.DataBad = false;
    for (const QString& line : lines)
        log.appendLine(line);
    // Saving to the sensor is enabled only while a box is connected.
    if (linkOpen())
        ports_.setSaveInfo(true);
    return true;
}

// ------------------------------------------------------------ port, tabs

void SensorMemoryController::SensorSelect_Click(int index)
{
    s_.procedures.start(QStringLiteral("SensorSelect_Click"), SensorSelectSub(index));
}

Task<> SensorMemoryController::SensorSelectSub(int index)
{
    try {
        // The choice list counts from 0 and ports from 1, so index 0 is port 1.
        const int port = index + 1;
        if (busy_) {
            // Each refusal emits portShown with the current port so the choice list shows the port
            // that is still selected.
            emit portShown(selectedPort());
            co_return;
        }
        if (port == selectedPort())
            co_return;
        if (sensor_.DataChanged) {
            // The question names the port the edited record belongs to, which may differ from the
            // selected one.
            const int owner = sensor_.RecordPort != 0 ? sensor_.RecordPort : selectedPort();
            const MsgAnswer answer =
                co_await s_.dialogs.message(CoreText::UnsavedTitle, SensorText::unsavedPortText(owner, s_.program.CrLf),
                                            MsgButtons::YesNoCancel, MsgIcon::Warning);
            switch (answer) {
            case MsgAnswer::Yes:
                // SaveInfoSub refuses while another load or save runs.
                if (!co_await SaveInfoSub()) {
                    emit portShown(selectedPort());
                    co_return;
                }
                break;
            case MsgAnswer::No:
                // The edits are not dropped under a load or save that
                // started while the question was open.
                if (busy_) {
                    emit portShown(selectedPort());
                    co_return;
                }
                sensor_.DataChanged = false;
                break;
            default:
                emit portShown(selectedPort());
                co_return;
            }
        }
        // The port choice itself is handed on only after the unsaved edits were saved or dropped.
        ports_.SensorSelect_Click(index);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("SensorSelect_Click"), describeFailure(e));
    }
}

// Any change of the selected port empties the record, whatever port it held.
void SensorMemoryController::portChanged(int) { dropRecord(); }

void SensorMemoryController::newBoxOpened()
{
    try {
        // With no record and no edits, there is nothing to set aside and only a redraw is needed.
        if (sensor_.Source == RecordSource::Nothing && !sensor_.DataChanged) {
            emit changed();
            return;
        }
        if (sensor_.DataChanged) {
            const int port = sensor_.RecordPort != 0 ? sensor_.RecordPort : selectedPort();
            const QString serial = sensor_.Sensor.SerialNumber.trimmed().isEmpty()
                ? SensorText::SerialUnknown
                : sensor_.Sensor.SerialNumber.trimmed();
            // Unsaved edits are written aside to a file in the data directory before the record is
            // dropped. The log names that file, or the reason it could not be kept.
            const RecordAside::Kept kept =
                RecordAside::keep(s_.program.DataDir, sensor_.Sensor, port, s_.clock.now(), s_.errors);
            context_.memoryStatus.appendLine(
                kept.path.isEmpty() ? SensorText::notKeptAside(port, serial, kept.error)
                                    : SensorText::keptAside(port, serial, QFileInfo(kept.path).fileName()));
            // Told, not asked: the open goes on while the message is shown.
            s_.procedures.start(QStringLiteral("cmdOpen_Click"),
                                s_.dialogs.message(SensorText::AnotherBoxTitle,
                                                   SensorText::anotherBoxText(port, serial,
                                                                              QDir::toNativeSeparators(kept.path),
                                                                              s_.program.CrLf),
                                                   MsgButtons::Ok, MsgIcon::Warning));
        }
        // A record with no edits is dropped silently, since it described the previous box's
        // sensor.
        dropRecord();
        ports_.setLoadInfoCaption(SensorText::LoadMemory);
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("cmdOpen_Click"), describeFailure(e));
    }
}

void SensorMemoryController::dropRecord()
{
    // Resets the record and every state field that loadWith and readFileInto set. KnownImage is
    // not cleared here, since a port change leaves the box as it was.
    IDChipInit(sensor_.Sensor);
    sensor_.RecordPort = 0;
    sensor_.Source = RecordSource::Nothing;
    sensor_.Curves.reset();
    sensor_.ImageFormat = 0;
    sensor_.FileDoubts.clear();
    sensor_.DataChanged = false;
    sensor_.DataBad = false;
    emit context_.events.recordShown();
    emit changed();
}

void SensorMemoryController::linkGone()
{
    // Another box, or another sensor, may be there when the link is back.
    for (auto& image : sensor_.KnownImage)
        image.reset();
    emit changed();
}

void SensorMemoryController::chkShowIoR_Click(bool checked)
{
    try {
        // When the checkbox may not change the record, the redraw puts the box back to the
        // record's value.
        if (busy_ || !recordEditable()) {
            emit changed();   // the box shows the record again
            return;
        }
        const std::optional<ShowIoRView> v = ::chkShowIoR_Click(sensor_, checked, linkOpen(), s_.program.CrLf);
        // A status line, when there is one, is added to the end of the memory log's text.
        if (v)
            context_.memoryStatus.setText(context_.memoryStatus.text() + v->statusLine);
        emit context_.events.recordShown();
        emit changed();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("chkShowIoR_Click"), describeFailure(e));
    }
}

void SensorMemoryController::TabCalWindow_Click(int newTab)
{
    s_.procedures.start(QStringLiteral("TabCalWindow_Click"), TabCalWindowSub(newTab));
}

Task<> SensorMemoryController::TabCalWindowSub(int newTab)
{
    try {
        // Only entering the DigitalIO tab after the live display is initialised and while nothing
        // else is busy reads the port status.
        if (newTab != CalibrationTabs::DigitalIO || !live_.InitYet || busy_)
            co_return;
        LinkLease lease = co_await s_.linkControl.take();
        if (lease.held())
            co_await s_.protocol.readPortStatus();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("TabMainWindow_Click"), describeFailure(e));
    }
}

void SensorMemoryController::grdGrid_MouseDown(const QString& label, int column)
{
    s_.procedures.start(QStringLiteral("grdGrid_MouseDown"), grdGridSub(label, column));
}

Task<> SensorMemoryController::grdGridSub(QString label, int column)
{
    if (busy_)
        co_return;
    // The grid decides from the same expert level and firmware gates that build its rows whether
    // the cell may be edited.
    const std::optional<QString> cell = co_await grid_.grdGrid_MouseDown(label, column, gates());
    emit changed();
    // cellEdited is emitted only when the grid returned a new value for the cell.
    if (cell)
        emit cellEdited(label, *cell);
    // The input box may have held the window a long time: polling starts again.
    { LinkLease restart = co_await s_.linkControl.take(); }
}
