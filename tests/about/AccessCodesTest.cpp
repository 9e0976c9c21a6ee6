#include "about/AccessCodes.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class AccessCodesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("access.ini")); }
    std::unique_ptr<QSettings> settings =
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("access.ini")), QSettings::IniFormat);
    AccessCodes codes{*settings};

    QByteArray fileBytes()
    {
        settings->sync();
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AccessCodesTest, BuiltInCodesOpenTheirLevelsWhateverTheCase)
{
    struct Case {
        const char* typed;
        int level;
    };
    const Case cases[] = {
        {"superior517", 2}, {"field517", 3}, {"architect517", 4}, {"ARCHITECT517", 4},
        {"Field517", 3},    {"field518", 0}, {"field517 ", 0},    {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes.levelFor(QString::fromLatin1(c.typed)), c.level) << c.typed;
}

TEST_F(AccessCodesTest, LevelOneHasNoCodeUntilOneIsSet)
{
    EXPECT_FALSE(codes.hasCode(1));
    EXPECT_TRUE(codes.hasCode(2));
    ASSERT_TRUE(codes.setCode(1, QStringLiteral("Plant-Service 7")));
    EXPECT_TRUE(codes.hasCode(1));
    EXPECT_EQ(codes.levelFor(QStringLiteral("plant-service 7")), 1);
    EXPECT_EQ(codes.levelFor(QStringLiteral("superior517")), 2);

    // A fresh reader of the same settings sees the stored digest.
    QSettings again(path(), QSettings::IniFormat);
    EXPECT_EQ(AccessCodes(again).levelFor(QStringLiteral("PLANT-SERVICE 7")), 1);

    ASSERT_TRUE(codes.resetCode(1));
    EXPECT_EQ(codes.levelFor(QStringLiteral("plant-service 7")), 0);
}

TEST_F(AccessCodesTest, ChangedCodeReplacesTheBuiltInOneAndResetBringsItBack)
{
    ASSERT_TRUE(codes.setCode(3, QStringLiteral("Commissioning2027")));
    EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 0);
    EXPECT_EQ(codes.levelFor(QStringLiteral("commissioning2027")), 3);
    ASSERT_TRUE(codes.resetCode(3));
    EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 3);
}

TEST_F(AccessCodesTest, SettingsFileHoldsOnlySaltedDigests)
{
    ASSERT_TRUE(codes.setCode(1, QStringLiteral("Plant-Service 7")));
    ASSERT_TRUE(codes.setCode(2, QStringLiteral("superior517")));
    ASSERT_TRUE(codes.setCode(4, QStringLiteral("architect517")));
    const QByteArray bytes = fileBytes().toLower();
    ASSERT_FALSE(bytes.isEmpty());
    for (const char* code : {"plant-service 7", "superior517", "architect517", "field517"})
        EXPECT_FALSE(bytes.contains(code)) << code;
    EXPECT_TRUE(bytes.contains("pbkdf2-sha256"));

    // The same code twice gets two different salts, so two different records.
    const QString first = settings->value(AccessCodes::settingsKey(2)).toString();
    ASSERT_TRUE(codes.setCode(2, QStringLiteral("superior517")));
    EXPECT_NE(settings->value(AccessCodes::settingsKey(2)).toString(), first);
    EXPECT_EQ(codes.levelFor(QStringLiteral("superior517")), 2);
}

TEST_F(AccessCodesTest, DamagedRecordsMatchNothing)
{
    const QString good = AccessCodes::digestRecord(QStringLiteral("abc"), QByteArray(16, 'x'), 10);
    ASSERT_TRUE(AccessCodes::recordMatches(good, QStringLiteral("ABC")));
    EXPECT_FALSE(AccessCodes::recordMatches(good, QStringLiteral("abd")));
    QStringList parts = good.split(QLatin1Char('$'));
    for (int k = 0; k < parts.size(); ++k) {
        QStringList damaged = parts;
        damaged[k] = k == 1 ? QStringLiteral("-3") : QStringLiteral("zz");
        EXPECT_FALSE(AccessCodes::recordMatches(damaged.join(QLatin1Char('$')), QStringLiteral("abc"))) << k;
    }
    EXPECT_FALSE(AccessCodes::recordMatches(QStringLiteral("abc"), QStringLiteral("abc")));
    settings->setValue(AccessCodes::settingsKey(4), QStringLiteral("garbage"));
    EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), 3 - 3);
    EXPECT_FALSE(codes.setCode(5, QStringLiteral("x")));
    EXPECT_FALSE(codes.setCode(1, QString()));
}

TEST(Pbkdf2, KnownAnswer)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256 ("passwd", "salt", 1 iteration, 64 bytes).
    EXPECT_EQ(AccessCodes::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}
}
