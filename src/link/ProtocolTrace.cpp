/*
 * Writes the protocol trace. start makes the folder and opens the file for appending. record
 * formats one line per exchange and rotates the files when the line would take the file past the
 * limit. Any failure to open, write or rotate closes the file and reports it, which turns the
 * trace off. openError_ carries a reason from opening or rotating to fail; without one, fail
 * describes the QFile error.
 */
#include "link/ProtocolTrace.h"
#include "core/ErrorReporter.h"
#include "core/PlainFile.h"
#include "core/RuntimeErrors.h"
#include "link/TraceTexts.h"
#include <QDir>
#include <QFileInfo>

namespace {
QString describe(const QFile& file)
{
    // Permission and resize errors get their own texts. Every other file error is reported as a
    // device I/O error.
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return RuntimeError::PermissionDenied;
    case QFileDevice::ResizeError:
        return RuntimeError::DiskFull;
    default:
        return RuntimeError::DeviceIOError;
    }
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }
}

ProtocolTrace::ProtocolTrace(ErrorReporter& errors, qint64 limitBytes) : errors_(errors), limit_(limitBytes) {}

ProtocolTrace::~ProtocolTrace() { stop(); }

QString ProtocolTrace::fileName(int part)
{
    // Part 0 is stem plus suffix. Part n puts ".n" between them, so part 2 is the stem, ".2", then
    // the suffix.
    return part == 0 ? TraceText::FileStem + TraceText::FileSuffix
                     : QStringLiteral("%1.%2%3").arg(TraceText::FileStem).arg(part).arg(TraceText::FileSuffix);
}

QString ProtocolTrace::filePath() const { return isOn() ? file_.fileName() : QString(); }

bool ProtocolTrace::start(const QString& folder)
{
    stop();
    const QFileInfo info(folder);
    // The folder must be named, must not be an existing non-folder, and must exist or be made.
    // Otherwise the path is reported and the trace stays off.
    if (folder.isEmpty() || (info.exists() && !info.isDir()) || !QDir().mkpath(folder)) {
        errors_.report(TraceText::StartProcedure, RuntimeError::PathNotFound, QDir::toNativeSeparators(folder));
        return false;
    }
    folder_ = folder;
    if (!openFile()) {
        fail(TraceText::StartProcedure, file_.fileName());
        return false;
    }
    return true;
}

void ProtocolTrace::stop()
{
    if (file_.isOpen())
        file_.close();
}

bool ProtocolTrace::openFile()
{
    // Never through a link put at the trace's name.
    openError_.clear();
    if (!PlainFile::openAppend(file_, QDir(folder_).filePath(fileName(0)), openError_))
        return false;
    // The header goes only into an empty file, so appending to an existing trace does not repeat
    // it.
    if (file_.size() == 0) {
        const QByteArray header = TraceText::Header.toUtf8() + '\n';
        if (file_.write(header) != header.size() || !file_.flush())
            return false;
    }
    return true;
}

bool ProtocolTrace::rotate()
{
    file_.close();
    // Each part moves up only into a name made free; a name that cannot be
    // freed (a folder, a file without rights) stops the rotation, and the
    // present file is not written on past its limit.
    QDir dir(folder_);
    // With KeptOldFiles 3: part 3 is removed, then 2 becomes 3, 1 becomes 2, and the present file
    // becomes 1. A part that does not exist is skipped.
    for (int part = KeptOldFiles; part >= 0; --part) {
        const QString name = fileName(part);
        const QString path = dir.filePath(name);
        if (!PlainFile::taken(path))
            continue;
        const bool moved = part == KeptOldFiles ? dir.remove(name) : dir.rename(name, fileName(part + 1));
        if (!moved) {
            openError_ = TraceText::rotationStopped(QDir::toNativeSeparators(path));
            return false;
        }
    }
    return true;
}

void ProtocolTrace::fail(const QString& procedure, const QString& extra)
{
    // The reason from opening or rotating comes first and is cleared, so a later failure is not
    // given a stale reason.
    const QString description = openError_.isEmpty() ? describe(file_) : openError_;
    openError_.clear();
    file_.close();
    errors_.report(procedure, description, QDir::toNativeSeparators(extra));
}

QString ProtocolTrace::line(const TraceEntry& e)
{
    const QString command = e.command == TraceEntry::Block ? TraceText::Block : QString::number(e.command);
    return QStringLiteral("%1 command=%2 expected=%3 received=%4 ms=%5 %6 sent=%7 reply=%8")
        .arg(e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), command)
        .arg(e.expected)
        .arg(e.received)
        .arg(e.durationMs)
        .arg(e.ok ? TraceText::Ok : TraceText::Failed, hex(e.sent), hex(e.reply));
}

void ProtocolTrace::record(const TraceEntry& entry)
{
    if (!file_.isOpen())
        return;
    try {
        const QByteArray text = line(entry).toUtf8() + '\n';
        // A line longer than the limit still goes whole into a file of its own.
        const qint64 headerBytes = TraceText::Header.toUtf8().size() + 1;
        // Example: with a limit of 4 MiB and the file 50 bytes short of it, an 80-byte line
        // rotates first. A file holding only its header takes the line whatever its size.
        if (file_.size() + text.size() > limit_ && file_.size() > headerBytes) {
            // rotate leaves the file closed, so openFile begins a new present file with its
            // header.
            if (!rotate() || !openFile()) {
                fail(TraceText::WriteProcedure, file_.fileName());
                return;
            }
        }
        if (file_.write(text) != text.size() || !file_.flush())
            fail(TraceText::WriteProcedure, file_.fileName());
    } catch (const std::exception& e) {
        // Anything thrown while formatting or writing turns the trace off and is reported, so
        // record never throws to the transport.
        file_.close();
        errors_.report(TraceText::WriteProcedure, describeFailure(e));
    }
}
