// Saving a file so that it is on disk whole or reported as not saved.
#include "FileSizeLimit.h"
#include "core/FileSave.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as "<missing>", so a comparison with expected bytes fails
// instead of matching an empty array.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A fatal assertion in this void helper returns only from put, not from the test that called it.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The letters A to Z repeat through the buffer, so a copy that is cut short or shifted does not
// compare equal to the whole.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char('A' + i % 26);
    return b;
}

TEST(FileSave, ASaveThatDoesNotFitIsAFailureAndLeavesWhatWasThere)
{
    struct Case {
        const char* what;
        FileSave::Mode mode;
        bool oldFile;      // a file of that name before
        rlim_t limit;      // bytes a file may reach
    };
    // Each limit is below the 4,096 bytes written: 0 allows nothing, and 4095 misses only the last
    // byte.
    const Case cases[] = {
        {"replace, disk full", FileSave::Mode::Replace, true, 0},
        {"replace, cut at 1500", FileSave::Mode::Replace, true, 1500},
        {"replace a missing file, cut at 1500", FileSave::Mode::Replace, false, 1500},
        {"new file, disk full", FileSave::Mode::NewOnly, false, 0},
        {"new file, cut at 1500", FileSave::Mode::NewOnly, false, 1500},
        {"new file, cut at 4095", FileSave::Mode::NewOnly, false, 4095},
    };
    const QByteArray bytes = pattern(4096);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.bin"));
        if (c.oldFile)
            put(path, "the good old file");
        FileSave::Saved saved;
        {
            // The braces end limit's lifetime right after saveWhole, so the reads and listings
            // below happen outside its scope.
            FileSizeLimit limit(c.limit);
            saved = FileSave::saveWhole(path, bytes, c.mode);
        }
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.code, QFileDevice::NoError);
        EXPECT_FALSE(saved.error.isEmpty());
        if (c.oldFile)
            EXPECT_EQ(contentsOf(path), QByteArray("the good old file"));
        else
            EXPECT_FALSE(QFileInfo::exists(path));
        // QDir::Hidden also counts dot-named files, so a left-behind temporary of any name raises
        // the count above one old file or none.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.oldFile ? 1 : 0)
            << "no temporary file left";
    }
}

TEST(FileSave, AWholeSaveIsOnDiskAsMeant)
{
    for (FileSave::Mode mode : {FileSave::Mode::Replace, FileSave::Mode::NewOnly}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.bin"));
        const QByteArray bytes = pattern(2048);
        FileSave::Saved saved;
        {
            // The limit equals the payload size, so a save that writes exactly 2,048 bytes must
            // succeed.
            FileSizeLimit limit(2048);   // exactly fits
            saved = FileSave::saveWhole(path, bytes, mode);
        }
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(contentsOf(path), bytes);
    }
}

// Each case puts a link, file or folder at the save name, and a NewOnly save must then refuse and
// name the file in its error.
TEST(FileSave, ANewFileIsNeverWrittenThroughWhatIsAtItsName)
{
    struct Case {
        const char* what;
        // The case lambdas capture nothing, which lets them convert to this plain function
        // pointer.
        void (*plant)(const QDir& dir, const QString& path);
    };
    const Case cases[] = {
        {"a link to an existing file",
         [](const QDir& dir, const QString& path) {
             put(dir.filePath(QStringLiteral("target")), "target");
             QFile::link(dir.filePath(QStringLiteral("target")), path);
         }},
        {"a link to nothing yet",
         [](const QDir& dir, const QString& path) { QFile::link(dir.filePath(QStringLiteral("target")), path); }},
        {"a file", [](const QDir&, const QString& path) { put(path, "target"); }},
        {"a folder", [](const QDir& dir, const QString&) { dir.mkdir(QStringLiteral("saved.bin")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        const QString path = dir.filePath(QStringLiteral("saved.bin"));
        c.plant(dir, path);
        const FileSave::Saved saved = FileSave::saveWhole(path, "backup bytes", FileSave::Mode::NewOnly);
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.error.contains(QStringLiteral("saved.bin"))) << saved.error.toStdString();
        const QString target = dir.filePath(QStringLiteral("target"));
        // If the link's target exists, its unchanged content shows that nothing was written
        // through the link.
        if (QFileInfo::exists(target))
            EXPECT_EQ(contentsOf(target), QByteArray("target"));
        // Only a regular file that is not a link is compared at the save name; for links and the
        // folder this check does not apply.
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            EXPECT_EQ(contentsOf(path), QByteArray("target"));
    }
}

}
