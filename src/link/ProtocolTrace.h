#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QtGlobal>

class ErrorReporter;

// One exchange with the box as the trace records it.
struct TraceEntry {
    QDateTime when;          // wall-clock time the exchange began
    int command = 0;         // the command value; Block for a block write
    int expected = 0;        // reply bytes asked for
    int received = 0;        // reply bytes that came
    qint64 durationMs = 0;   // from the start of the exchange to its end
    bool ok = false;
    QByteArray sent;         // the bytes written
    QByteArray reply;        // the bytes read as the reply

    static constexpr int Block = -1;
};

// Where the transport hands each exchange when a trace is on. record()
// never throws.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void record(const TraceEntry& entry) = 0;
};

// The protocol trace: one line per exchange, appended to
// <folder>/410-link-trace.txt. When the file would grow past the size limit
// it becomes 410-link-trace.1.txt (the older parts move up by one, the
// oldest beyond KeptOldFiles is dropped) and a new file begins; a rotation
// that cannot be done is reported and ends the trace. A link at the trace's
// name is never followed. Off until start(); while off it holds no file.
class ProtocolTrace : public TraceSink {
public:
    static constexpr qint64 DefaultLimitBytes = 4 * 1024 * 1024;
    static constexpr int KeptOldFiles = 3;

    explicit ProtocolTrace(ErrorReporter& errors, qint64 limitBytes = DefaultLimitBytes);
    ~ProtocolTrace() override;

    // Opens the trace file in `folder` (made when missing). False when the
    // folder or the file cannot be used: reported, and the trace stays off.
    bool start(const QString& folder);
    void stop();
    bool isOn() const { return file_.isOpen(); }
    // The present trace file (empty while off).
    QString filePath() const;
    static QString fileName(int part);   // 0: the present file; n: the n-th older one

    void record(const TraceEntry& entry) override;

    // One trace line, without the line end.
    static QString line(const TraceEntry& entry);

private:
    bool openFile();
    bool rotate();
    void fail(const QString& procedure, const QString& extra);

    ErrorReporter& errors_;
    qint64 limit_;
    QString folder_;
    QFile file_;
    QString openError_;   // why the file could not be opened or rotated (empty: see file_)
};
