#pragma once
#include "core/ByteBuffer.h"
#include "core/Dialogs.h"
#include "core/Task.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

struct Services;
struct SensorState;
class LinkLease;
class MemoryProgress;
class MemoryStatusLog;
class RecordCurves;

// What a memory write came to. The caller shows it (the page's memory log
// already holds the lines); a write is never reported as done unless the box
// confirmed it and the memory read back as sent.
struct WriteResult {
    enum class Outcome {
        Written,   // confirmed ("d") and verified byte for byte
        Refused,   // nothing was sent to the sensor (guard, check, question, backup)
        Failed,    // the write was attempted and did not complete or verify
    };
    Outcome outcome = Outcome::Refused;
    int port = 0;
    QStringList lines;        // the result lines written to MemoryStatus
    QString backupPath;       // the backup kept before the write (empty: none written)
    int differsAt = 0;        // first byte (1..2048) the read-back differs at
    // Milliseconds spent: the read of the present memory for the backup, the
    // write from begin-write to confirmation, and the verify read.
    qint64 backupReadMs = 0;
    qint64 writeMs = 0;
    qint64 verifyMs = 0;

    bool written() const { return outcome == Outcome::Written; }
    QString message() const { return lines.join(QLatin1Char('\n')); }
};

// The one way a sensor record reaches a sensor's memory. SaveInfoSub and
// every later writer (calibration batches, terminal clearing) call write().
//
// In order: the write guard (the record belongs to the port and came from
// it, was initialised or read from a file for it; a new head is initialised
// first), the curves refitted, the record checked (every number finite and
// inside what the image holds, serial number set), the serial number
// compared with the box's at expert level 0, the record encoded (nothing is
// sent when any of these refuses), the sensor's memory read as it is just
// before the write and kept as a backup, the question before replacing a
// format 101/201 memory (judged on that read), then begin-write ("Proceed!"), the
// 2048-byte image, the confirmation ("d") and a read-back compared byte for
// byte with what was sent. A link closed while a question (or the chemical
// refit's warning) is open refuses before anything is sent.
class SensorWriter : public QObject {
    Q_OBJECT
public:
    SensorWriter(Services& services, SensorState& sensor, MemoryStatusLog& memoryStatus, MemoryProgress& progress,
                 QObject* parent = nullptr);

    void setRecordCurves(RecordCurves* curves) { curves_ = curves; }
    RecordCurves* recordCurves() const { return curves_; }

    // Writes the record to the sensor on `port`. `lease` is the caller's
    // hold on the link, kept for the whole write and its verify read (also
    // while the replace question is open); a lease that is not held refuses
    // at once. The caller keeps `lease` until this procedure has ended.
    // `operation` names the write in the sensor's history (empty: "Save
    // Memory", or "Initialize" for a record initialised for the sensor); it
    // changes nothing else.
    Task<WriteResult> write(const LinkLease& lease, int port, QString operation = QString());

    // Puts `image` (a backup the user chose and confirmed) into the sensor
    // on `port` as it is: nothing decoded or encoded. The same way as every
    // write from the backup on: the present memory read and kept as a
    // backup, begin-write, the image, the confirmation, the read-back
    // compared. The record is not touched (the caller loads the port again).
    // Its history names it "Restore Backup".
    Task<WriteResult> restore(const LinkLease& lease, int port, ByteBuffer image);

signals:
    // The record is now what the sensor on `port` holds.
    void written(int port);

private:
    WriteResult refuse(WriteResult& r, const QString& line);
    // The question before a format 101/201 memory is replaced by the record.
    Task<MsgAnswer> askReplace(int port, int format, std::optional<ByteBuffer> image);
    // The name of the backup: the serial number the box reports for the
    // port, else the one the present image names, else `fallback`.
    QString backupSerial(int port, const ByteBuffer& present, const QString& fallback) const;
    // From the read of the present memory on: backup, write, confirmation,
    // verify. `askUnreadable`: ask before replacing a memory found to be
    // format 101/201 (a record write not yet approved). `turn`: the hold of
    // the link the write runs in (an image read under it is the present
    // memory). From the backup on, the write is kept in the sensor's
    // history (SensorHistory) under `operation`; what the history could not
    // keep is reported and changes nothing of the write.
    Task<WriteResult> send(WriteResult r, quint64 turn, int port, ByteBuffer image, bool askUnreadable,
                           QString serial, QString operation);
    void reportHistory(const QStringList& problems);

    Services& s_;
    SensorState& sensor_;
    MemoryStatusLog& log_;
    MemoryProgress& progress_;
    RecordCurves* curves_ = nullptr;
};
