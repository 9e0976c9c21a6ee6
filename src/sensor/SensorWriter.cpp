#include "sensor/SensorWriter.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/ProgramState.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/SerialDevice.h"
#include "link/Services.h"
#include "sensor/IDChipCodec.h"
#include "sensor/MemoryProgress.h"
#include "sensor/MemoryStatusMarks.h"
#include "sensor/RecordCheck.h"
#include "sensor/RecordCurves.h"
#include "sensor/RecordText.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorHistory.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include "sensor/WriteGuard.h"
#include <QDir>

namespace {
constexpr int Format102 = 102;
constexpr int FormatInit = 99;
constexpr int ProceedBytes = 8;
constexpr int ConfirmBytes = 2;

// What writing the record puts into a sensor, for the question before a
// memory this program cannot read is replaced.
QStringList writtenRecord(const IDChip& c)
{
    int factory = 0, chemical = 0;
    for (int i = 1; i <= IDChip::FactoryPoints; ++i)
        factory += c.FactoryPP[i] != 0 ? 1 : 0;
    for (int i = 1; i <= IDChip::ChemPoints; ++i)
        chemical += c.ChemIoR20[i] != 0 ? 1 : 0;
    bool air = false;
    for (int i = 1; i <= IDChip::AirPoints; ++i)
        air = air || c.AirRef[i] != 0 || c.AirRef2[i] != 0;
    QStringList head;
    for (const QString* t : {&c.HeadSensorNum, &c.HeadPartNum, &c.HeadLotNum, &c.HeadMfgDate, &c.HeadMfgComments})
        if (!shownText(*t).isEmpty())
            head << shownText(*t);
    return {SensorText::writtenSerial(shownText(c.SerialNumber)), SensorText::writtenComments(shownText(c.Comments)),
            SensorText::writtenPoints(factory, chemical),
            air ? SensorText::writtenAir(shownText(c.InitDate)) : SensorText::WrittenAirZero,
            head.isEmpty() ? SensorText::WrittenHeadEmpty : SensorText::writtenHead(head.join(QStringLiteral(", ")))};
}

// The first byte (1-based) where the two images differ; 0 when equal.
int firstDifference(const ByteBuffer& a, const ByteBuffer& b)
{
    for (int i = 1; i <= ByteBuffer::Size; ++i)
        if (a(i) != b(i))
            return i;
    return 0;
}
}

SensorWriter::SensorWriter(Services& services, SensorState& sensor, MemoryStatusLog& memoryStatus,
                           MemoryProgress& progress, QObject* parent)
    : QObject(parent), s_(services), sensor_(sensor), log_(memoryStatus), progress_(progress)
{
}

WriteResult SensorWriter::refuse(WriteResult& r, const QString& line)
{
    log_.appendLine(line);
    r.outcome = WriteResult::Outcome::Refused;
    r.lines = QStringList{line};
    return r;
}

Task<WriteResult> SensorWriter::write(const LinkLease& lease, int port, QString operation)
{
    WriteResult r;
    r.port = port;
    IDChip& chip = sensor_.Sensor;

    if (!lease.held())
        co_return refuse(r, SensorText::refusedField(SensorText::LinkBusy));
    if (!s_.device.isOpen())
        co_return refuse(r, SensorText::LinkClosed);

    const WriteVerdict guard = writeVerdict(sensor_, port);
    if (guard.kind == WriteVerdict::Kind::Refused)
        co_return refuse(r, guard.message);
    // A memory this program cannot read is replaced only by explicit choice,
    // asked before anything else when its format is known already. The
    // question is asked holding the link: nothing else talks to the box
    // while it is open.
    bool replaceApproved = false;
    if (guard.kind == WriteVerdict::Kind::AskReplace && guard.format != 0) {
        const auto& known = sensor_.KnownImage[size_t(port)];
        replaceApproved =
            co_await askReplace(port, guard.format, known ? std::optional<ByteBuffer>(*known) : std::nullopt)
            == MsgAnswer::Yes;
        if (!replaceApproved)
            co_return refuse(r, SensorText::unreadableKept(port, guard.format));
        if (!s_.device.isOpen())
            co_return refuse(r, SensorText::LinkClosed);
    }

    // The values the fits start from are checked first, so a bad one is
    // named rather than the curve it would spoil.
    // A record read from a file holding values out of range is not written
    // back, whatever the fits below would make of it.
    if (!sensor_.FileDoubts.isEmpty())
        co_return refuse(r, SensorText::refusedField(SensorText::DoubtfulFile));
    if (const std::optional<QString> problem = recordProblem(chip, false))
        co_return refuse(r, SensorText::refusedField(*problem));
    // A curve whose points this write leaves as the sensor (or the file)
    // has them is written as stored; only a curve whose points changed is
    // refitted.
    const std::optional<StoredCurves> stored =
        sensor_.Curves && sensor_.Curves->port == port ? sensor_.Curves : std::nullopt;
    const bool keepChemical = stored && stored->chemicalStands(chip);
    const bool keepFactory = stored && stored->factoryStands(chip);
    if (keepChemical)
        chip.ChemCoeff = stored->ChemCoeff;
    if (keepFactory)
        chip.FactoryCoeff = stored->FactoryCoeff;
    if (curves_) {
        // The chemical refit may warn of a default curve and wait for the
        // answer, holding the link like the question above.
        if (!keepChemical && !co_await curves_->refitChemical(chip)) {
            const QString why = curves_->refusal();
            co_return refuse(r, why.isEmpty() ? SensorText::curveFailed(QStringLiteral("chemical")) : why);
        }
        if (!s_.device.isOpen())
            co_return refuse(r, SensorText::LinkClosed);
        if (!keepFactory && !curves_->refitFactory(chip))
            co_return refuse(r, SensorText::curveFailed(QStringLiteral("factory")));
    }
    if (const std::optional<QString> problem = recordProblem(chip))
        co_return refuse(r, SensorText::refusedField(*problem));

    if (chip.FormatCode == FormatInit || chip.FormatCode == 101)
        chip.FormatCode = Format102;

    if (s_.program.ExpertLevel == 0
        && shownText(chip.SerialNumber) != shownText(s_.link.PortIdent[size_t(port)][0]))
        co_return refuse(r, SensorText::SerialMismatch);

    ByteBuffer image;
    if (!IDChipEncode(chip, image, s_.errors, s_.clock.now())) {
        sensor_.SensorMemory = image;
        co_return refuse(r, SensorText::CommError);
    }
    sensor_.SensorMemory = image;

    const bool askUnreadable = !replaceApproved;
    r = co_await send(std::move(r), lease.turn(), port, image, askUnreadable, chip.SerialNumber,
                      !operation.isEmpty()                           ? operation
                      : sensor_.Source == RecordSource::Initialised ? SensorText::History::Initialize
                                                                     : SensorText::History::SaveMemory);
    if (!r.written())
        co_return r;

    // The record is the sensor's now: neither an unsaved edit nor a refused
    // entry is left to mark.
    sensor_.DataChanged = false;
    sensor_.markBad(false);
    sensor_.Source = RecordSource::Loaded;
    sensor_.Curves = StoredCurves::of(chip, port);
    sensor_.FileDoubts.clear();
    chip.ReZeroCoeffSaved = chip.ReZeroCoeff;
    chip.TitrationAdjustSaved = chip.TitrationAdjust;
    chip.SlopeOffsetSaved = chip.SlopeOffset;
    emit written(port);
    co_return r;
}

Task<WriteResult> SensorWriter::restore(const LinkLease& lease, int port, ByteBuffer image)
{
    WriteResult r;
    r.port = port;
    if (!lease.held())
        co_return refuse(r, SensorText::refusedField(SensorText::LinkBusy));
    if (!s_.device.isOpen())
        co_return refuse(r, SensorText::LinkClosed);
    // The user chose these bytes for this sensor: they go as they are.
    co_return co_await send(std::move(r), lease.turn(), port, image, false, SensorBackup::serialOf(image, QString()),
                            SensorText::History::RestoreBackup);
}

Task<MsgAnswer> SensorWriter::askReplace(int port, int format, std::optional<ByteBuffer> image)
{
    const QString boxSerial = s_.link.PortIdent[size_t(port)][0].trimmed();
    const QString fallback = boxSerial.isEmpty() ? SensorText::SerialUnknown : boxSerial;
    const QString serial = image ? SensorBackup::serialOf(*image, fallback) : fallback;
    co_return co_await s_.dialogs.message(
        SensorText::ReplaceTitle,
        SensorText::replaceQuestion(port, format, serial, writtenRecord(sensor_.Sensor), s_.program.CrLf),
        MsgButtons::YesNo, MsgIcon::Warning, MsgDefault::Safe);
}

QString SensorWriter::backupSerial(int port, const ByteBuffer& present, const QString& fallback) const
{
    const QString boxSerial = shownText(s_.link.PortIdent[size_t(port)][0]);
    return boxSerial.isEmpty() ? SensorBackup::serialOf(present, fallback) : boxSerial;
}

void SensorWriter::reportHistory(const QStringList& problems)
{
    for (const QString& p : problems)
        s_.errors.report(QStringLiteral("SensorHistory"), p);
}

Task<WriteResult> SensorWriter::send(WriteResult r, quint64 turn, int port, ByteBuffer image, bool askUnreadable,
                                     QString serial, QString operation)
{
    const QString& crlf = s_.program.CrLf;
    MemoryStatusMarks::begin(log_, SensorText::Saving, crlf);
    auto& known = sensor_.KnownImage[size_t(port)];
    const bool readFirst = !known || sensor_.KnownImageTurn[size_t(port)] != turn;
    progress_.start((readFirst ? ByteBuffer::Size : 0) + ProceedBytes + ByteBuffer::Size + ConfirmBytes
                    + ByteBuffer::Size);
    // The backup as the log names it: its path under the data directory.
    auto backupText = [&] {
        return SensorText::backupLine(QDir::toNativeSeparators(QDir(s_.program.DataDir).relativeFilePath(r.backupPath)));
    };
    bool restoreNeeded = true;   // a failed write may have left the sensor changed
    // The write in the sensor's history, from the backup on.
    std::optional<SensorHistory::Write> history;
    QString verify = SensorText::History::VerifyNotReached;
    auto finish = [&](WriteResult::Outcome outcome) {
        if (outcome == WriteResult::Outcome::Failed) {
            if (!s_.device.isOpen())
                r.lines << SensorText::LineLostInWrite;
            if (!r.backupPath.isEmpty())
                r.lines << (restoreNeeded ? backupText() + QLatin1Char(' ') + SensorText::RestoreHint : backupText());
        }
        r.outcome = outcome;
        if (history) {
            SensorHistory::Ending e;
            e.outcome =
                outcome == WriteResult::Outcome::Written ? SensorText::History::Written : SensorText::History::Failed;
            e.verify = verify;
            e.lines = r.lines;
            e.ended = s_.clock.now();
            reportHistory(SensorHistory::end(s_.program.DataDir, *history, e));
        }
        MemoryStatusMarks::end(log_, SensorText::Saving, r.lines, crlf);
        progress_.finish();
        return r;
    };

    // The sensor's memory as it is now, just before the write: what this run
    // saw earlier may have changed since (another program, the box's own
    // menu, a sensor swapped at the same port). The backup and the guard go
    // by this image. An image read under this same hold of the link (a
    // batch loads each port just before it writes it) is the present memory
    // already: nothing has talked to the box since.
    if (readFirst) {
        const qint64 t0 = s_.clock.ticks();
        progress_.step(SensorText::Phase::BackupRead, ByteBuffer::Size, true);
        const Answer<ByteBuffer> read = co_await s_.protocol.readMemory(port);
        r.backupReadMs = s_.clock.ticks() - t0;
        if (!read) {
            r.lines << SensorText::backupNotRead(port);
            co_return finish(WriteResult::Outcome::Refused);
        }
        if (!s_.device.isOpen()) {
            r.lines << SensorText::LinkClosed;
            co_return finish(WriteResult::Outcome::Refused);
        }
        known = *read;
        sensor_.KnownImageTurn[size_t(port)] = turn;
    }
    const ByteBuffer present = *known;

    // The memory just read may turn out to be one this program cannot read.
    const WriteVerdict now = writeVerdict(sensor_, port);
    if (now.kind == WriteVerdict::Kind::AskReplace && askUnreadable) {
        const int format = now.format != 0 ? now.format : present(2);
        if (co_await askReplace(port, format, present) != MsgAnswer::Yes) {
            r.lines << SensorText::unreadableKept(port, format);
            co_return finish(WriteResult::Outcome::Refused);
        }
        if (!s_.device.isOpen()) {
            r.lines << SensorText::LinkClosed;
            co_return finish(WriteResult::Outcome::Refused);
        }
    }

    const QString named = backupSerial(port, present, serial);
    const QDateTime began = s_.clock.now();
    const SensorBackup::Written backup =
        SensorBackup::write(s_.program.DataDir, present, named, began, port, SensorText::FileExtension);
    if (backup.path.isEmpty()) {
        r.lines << SensorText::backupNotWritten(backup.error);
        co_return finish(WriteResult::Outcome::Refused);
    }
    r.backupPath = backup.path;

    // Marked begun before the begin-write: a write this program does not
    // live to end is said at its next start.
    history.emplace();
    history->serial = named;
    history->port = port;
    history->operation = operation;
    history->expertLevel = s_.program.ExpertLevel;
    history->boxFirmware = s_.link.FirmwareVersion;
    history->boxSensorSerial = s_.link.PortIdent[size_t(port)][0];
    history->began = began;
    history->backupPath = backup.path;
    history->before = present;
    history->image = image;
    reportHistory(SensorHistory::begin(s_.program.DataDir, *history));

    const qint64 writeStart = s_.clock.ticks();
    progress_.step(SensorText::Phase::BeginWrite, ProceedBytes, true);
    switch (co_await s_.protocol.beginWrite(port)) {
    case WriteStart::Proceed: break;
    case WriteStart::NoReply:
        r.lines << SensorText::firmwareNoSensor(port);
        co_return finish(WriteResult::Outcome::Failed);
    case WriteStart::Refused:
        r.lines << SensorText::CommErrorOnCheck;
        co_return finish(WriteResult::Outcome::Failed);
    }

    progress_.step(SensorText::Phase::Writing, ByteBuffer::Size, false);
    if (!s_.protocol.writeImage(image)) {
        sensor_.KnownImage[size_t(port)].reset();   // what the sensor holds now is not known
        r.lines << SensorText::BlockNotSent;
        co_return finish(WriteResult::Outcome::Failed);
    }
    progress_.step(SensorText::Phase::Confirming, ConfirmBytes, true);
    const WriteConfirm confirm = co_await s_.protocol.confirmWrite();
    r.writeMs = s_.clock.ticks() - writeStart;
    // A confirmation that is missing or garbled does not say what the
    // sensor holds: it may have taken the whole image. The read below
    // decides, as after a confirmed write.
    const bool confirmed = confirm == WriteConfirm::Confirmed;
    if (confirmed)
        r.lines << SensorText::reflashed(port);
    else
        r.lines << (confirm == WriteConfirm::NoReply ? SensorText::AckError : SensorText::didNotReflash(port));
    if (!s_.device.isOpen()) {
        sensor_.KnownImage[size_t(port)].reset();
        co_return finish(WriteResult::Outcome::Failed);
    }

    const qint64 verifyStart = s_.clock.ticks();
    progress_.step(SensorText::Phase::Verifying, ByteBuffer::Size, true);
    const Answer<ByteBuffer> back = co_await s_.protocol.readMemory(port);
    r.verifyMs = s_.clock.ticks() - verifyStart;
    if (!back) {
        sensor_.KnownImage[size_t(port)].reset();
        verify = SensorText::History::VerifyNotRead;
        r.lines << SensorText::VerifyUnread;
        co_return finish(WriteResult::Outcome::Failed);
    }
    r.differsAt = firstDifference(*back, image);
    verify = r.differsAt == 0 ? SensorText::History::VerifyEqual : SensorText::History::verifyDiffersAt(r.differsAt);
    sensor_.KnownImage[size_t(port)] = *back;
    sensor_.KnownImageTurn[size_t(port)] = turn;
    if (r.differsAt != 0) {
        if (!confirmed && *back == present) {
            // The write did not take: the sensor keeps what it had, which
            // is also what the backup holds.
            r.lines << SensorText::previousKept(port);
            restoreNeeded = false;
        } else {
            r.lines << SensorText::verifyDiffers(r.differsAt);
        }
        co_return finish(WriteResult::Outcome::Failed);
    }
    r.lines << SensorText::verified(port);
    r.lines.prepend(backupText());
    co_return finish(WriteResult::Outcome::Written);
}
