// Every reader of a file the user picks, against what is not a file of its
// kind: each is refused with its reason, without waiting for a writer and
// without reading more than its kind of file holds.
#include "calibration/CalibrationFiles.h"
#include "calibration/CalibrationTexts.h"
#include "logging/SavedLogReader.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorTexts.h"
#include "tir/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

// The one reason a fifo, /dev/zero or a folder must give for every kind. readAs also turns
// SavedLogReader's NotAFile outcome into this text, so saved-log rows compare text just like the
// other readers.
const QString NotAFile = QStringLiteral("not a file this program can read");
// 1 << 30 is 1073741824 bytes. The sparse file is resized to this size, and GigabyteSensorFile
// expects this byte count in its text.
constexpr qint64 OneGigabyte = qint64(1) << 30;

enum class Kind { SensorFile, TableFile, TIR, SavedLog };

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::SensorFile: return "SensorFile";
    case Kind::TableFile: return "TableFile";
    case Kind::TIR: return "TIR";
    case Kind::SavedLog: return "SavedLog";
    }
    return "";
}

// What the reader of a kind said: read, or refused and why.
struct Outcome {
    bool read = false;
    QString why;
};

// Runs the reader for one kind and folds its result type into an Outcome, so that every row checks
// one bool and one string.
Outcome readAs(Kind kind, const QString& path)
{
    Outcome o;
    switch (kind) {
    case Kind::SensorFile: {
        const SensorFile::ReadResult r = SensorFile::read(path);
        o.read = r.status == SensorFile::ReadResult::Status::Read;
        // Only WrongSize carries a size, which becomes the size text. For any other status the
        // reason is the reader's own error text.
        o.why = r.status == SensorFile::ReadResult::Status::WrongSize ? SensorText::fileSize(r.size) : r.error;
        break;
    }
    case Kind::TableFile: {   // .fcal and .chem
        QByteArray text;
        o.read = CalFiles::readFile(path, text, o.why);
        break;
    }
    case Kind::TIR: {
        QString text;
        // WholeFile::read returns the refusal text, so the file counts as read only when that text
        // is empty.
        o.why = WholeFile::read(path, text);
        o.read = o.why.isEmpty();
        break;
    }
    case Kind::SavedLog: {
        const SavedLogReader::Result r = SavedLogReader::readFile(path, QStringLiteral("RX410"), QStringLiteral(", "), 100);
        o.read = r.outcome == SavedLogReader::Outcome::Loaded;
        // The two outcomes without a description get fixed texts. Every other outcome reports
        // r.description.
        o.why = r.outcome == SavedLogReader::Outcome::NotAFile ? NotAFile
            : r.outcome == SavedLogReader::Outcome::NotALog   ? QStringLiteral("not a log")
                                                               : r.description;
        break;
    }
    }
    return o;
}

// Things a user can pick that a reader must refuse: not a regular file, too large, or not
// readable.
enum class Bad { Fifo, DevZero, Folder, SparseGigabyte, NoReadPermission };

const char* nameOf(Bad b)
{
    switch (b) {
    case Bad::Fifo: return "Fifo";
    case Bad::DevZero: return "DevZero";
    case Bad::Folder: return "Folder";
    case Bad::SparseGigabyte: return "SparseGigabyte";
    case Bad::NoReadPermission: return "NoReadPermission";
    }
    return "";
}

// The bad file in `folder`; empty when this system cannot make it.
QString make(Bad bad, const QString& folder)
{
    // Each made case is called "picked" in the temporary folder. DevZero instead uses /dev/zero
    // where it stands.
    const QString path = QDir(folder).filePath(QStringLiteral("picked"));
    switch (bad) {
    // A named pipe with no writer. A reader that opened it and waited for data would block the
    // test.
    case Bad::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    case Bad::DevZero: return QFileInfo::exists(QStringLiteral("/dev/zero")) ? QStringLiteral("/dev/zero") : QString();
    case Bad::Folder: return QDir(folder).mkdir(QStringLiteral("picked")) ? path : QString();
    case Bad::SparseGigabyte: {
        QFile f(path);
        // The empty file is extended to a gigabyte without writing any data, so a reader that read
        // it whole would read a full gigabyte.
        return f.open(QIODevice::WriteOnly) && f.resize(OneGigabyte) ? path : QString();
    }
    case Bad::NoReadPermission: {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("0,0,0\r\n") < 0)
            return QString();
        f.close();
        // Only the owner's write bit is left, so an ordinary owner cannot open the file for
        // reading.
        if (!f.setPermissions(QFileDevice::WriteOwner))
            return QString();
        // Whoever may read it anyway (the superuser) cannot show its refusal.
        return f.open(QIODevice::ReadOnly) ? QString() : path;
    }
    }
    return QString();
}

struct Row {
    Kind kind;
    Bad bad;
    QString why;
};

// Lets gtest print a row as its two names, such as "TIR x Fifo", rather than raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << nameOf(row.kind) << " x " << nameOf(row.bad); }

const QString GigabyteSensorFile = QStringLiteral("the file holds 1073741824 bytes, a sensor memory 2048");
const QString TooLargeTable = QStringLiteral("the file is far too large for a table");
const QString TooLarge = QStringLiteral("the file is larger than a file of its kind can be");
const QString NoPermission = QStringLiteral("Permission denied");

// Each of the four kinds is paired with each of the five bad files, 20 rows in all. Only the
// gigabyte file's expected reason differs from kind to kind.
const Row Rows[] = {
    {Kind::SensorFile, Bad::Fifo, NotAFile},
    {Kind::SensorFile, Bad::DevZero, NotAFile},
    {Kind::SensorFile, Bad::Folder, NotAFile},
    {Kind::SensorFile, Bad::SparseGigabyte, GigabyteSensorFile},
    {Kind::SensorFile, Bad::NoReadPermission, NoPermission},
    {Kind::TableFile, Bad::Fifo, NotAFile},
    {Kind::TableFile, Bad::DevZero, NotAFile},
    {Kind::TableFile, Bad::Folder, NotAFile},
    {Kind::TableFile, Bad::SparseGigabyte, TooLargeTable},
    {Kind::TableFile, Bad::NoReadPermission, NoPermission},
    {Kind::TIR, Bad::Fifo, NotAFile},
    {Kind::TIR, Bad::DevZero, NotAFile},
    {Kind::TIR, Bad::Folder, NotAFile},
    {Kind::TIR, Bad::SparseGigabyte, TooLarge},
    {Kind::TIR, Bad::NoReadPermission, NoPermission},
    {Kind::SavedLog, Bad::Fifo, NotAFile},
    {Kind::SavedLog, Bad::DevZero, NotAFile},
    {Kind::SavedLog, Bad::Folder, NotAFile},
    {Kind::SavedLog, Bad::SparseGigabyte, QStringLiteral("not a log")},
    {Kind::SavedLog, Bad::NoReadPermission, NoPermission},
};

class PickedFile : public ::testing::TestWithParam<Row> {};

TEST_P(PickedFile, IsRefusedWithItsReason)
{
    const Row& row = GetParam();
    // The folder, and whatever make put in it, is removed when dir goes out of scope at the end of
    // each test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = make(row.bad, dir.path());
    // An empty path means this system cannot make the case, for example an unreadable file when
    // running as the superuser. The row is skipped rather than failed.
    if (path.isEmpty())
        GTEST_SKIP() << "this system cannot make the file " << nameOf(row.bad);
    const Outcome o = readAs(row.kind, path);
    EXPECT_FALSE(o.read);
    // Compared as std::string so that a mismatch prints both texts.
    EXPECT_EQ(o.why.toStdString(), row.why.toStdString());
}

// Test names join kind and bad with an underscore, such as TableFile_SparseGigabyte, so each of
// the 20 cases can be found by name.
INSTANTIATE_TEST_SUITE_P(EveryReader, PickedFile, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(nameOf(info.param.kind)) + "_" + nameOf(info.param.bad);
                         });

}
