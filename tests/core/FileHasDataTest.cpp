/*
 * FileHasData returns int16_t 1 only for an existing file with at least one byte. It returns 0 for
 * an empty file, a missing path, a folder or an empty path, and none of these is treated as an
 * error.
 */
#include "core/FileHasData.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileHasData, IsOneOnlyForAFileThatExistsAndIsNotEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    const QString oneByte = dir.filePath(QStringLiteral("one.csv"));
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    QFile o(oneByte);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("x");
    o.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    struct Case {
        QString path;
        int16_t expected;
    };
    const Case cases[] = {
        {oneByte, 1},
        {empty, 0},
        {dir.filePath(QStringLiteral("missing.csv")), 0},   // not an error
        {dir.filePath(QStringLiteral("folder")), 0},
        {QString(), 0},
    };
    // The path is streamed into the failure message, so a failing expectation names its case.
    for (const Case& c : cases)
        EXPECT_EQ(FileHasData(c.path), c.expected) << c.path.toStdString();
}

}
