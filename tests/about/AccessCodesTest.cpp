/*
 * Tests AccessCodes against INI QSettings files in temporary folders. Cases cover built-in codes
 * per level, codes set and reset as salted PBKDF2-SHA256 digest records, and damaged records that
 * lock their level and are reported once. Further cases cover a set code whose record is lost,
 * owner-only rights of the file on Unix, a symlink at the settings path, and a known-answer check
 * of the key derivation. Each fixture test starts from an empty settings file.
 */
#include "about/AccessCodes.h"
#include "SettableClock.h"
#include "core/ErrorReporter.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Members are built in declaration order, so the temporary folder exists before the settings path
// is formed, and settings exists before codes takes it.
class AccessCodesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("access.ini")); }
    std::unique_ptr<QSettings> settings =
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("access.ini")), QSettings::IniFormat);
    AccessCodes codes{*settings};

    QByteArray fileBytes()
    {
        // Pending QSettings writes are flushed first so the raw bytes show what setCode stored; an
        // unopenable file yields empty bytes.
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
    // Matching ignores letter case but not a trailing blank or a changed digit; empty text opens
    // no level.
    const Case cases[] = {
        {"superior517", 2}, {"field517", 3}, {"architect517", 4}, {"ARCHITECT517", 4},
        {"Field517", 3},    {"field518", 0}, {"field517 ", 0},    {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes.levelFor(QString::fromLatin1(c.typed)), c.level) << c.typed;
}

TEST_F(AccessCodesTest, LevelOneHasNoCodeUntilOneIsSet)
{
    // Level 1 starts with no code at all, while level 2 has a built-in one.
    EXPECT_FALSE(codes.hasCode(1));
    EXPECT_TRUE(codes.hasCode(2));
    ASSERT_TRUE(codes.setCode(1, QStringLiteral("Plant-Service 7")));
    EXPECT_TRUE(codes.hasCode(1));
    EXPECT_EQ(codes.levelFor(QStringLiteral("plant-service 7")), 1);
    EXPECT_EQ(codes.levelFor(QStringLiteral("superior517")), 2);

    // A fresh reader of the same settings sees the stored digest.
    QSettings again(path(), QSettings::IniFormat);
    // A second AccessCodes over a new QSettings on the same file proves that the digest was
    // written, not only held in memory.
    EXPECT_EQ(AccessCodes(again).levelFor(QStringLiteral("PLANT-SERVICE 7")), 1);

    ASSERT_TRUE(codes.resetCode(1));
    // Resetting level 1 leaves it with no code, since it has no built-in one.
    EXPECT_EQ(codes.levelFor(QStringLiteral("plant-service 7")), 0);
}

TEST_F(AccessCodesTest, ChangedCodeReplacesTheBuiltInOneAndResetBringsItBack)
{
    ASSERT_TRUE(codes.setCode(3, QStringLiteral("Commissioning2027")));
    // Setting a code for a level disables that level's built-in code until reset.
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
    // The bytes are lowercased so that no code may appear in any letter case; the scheme name must
    // still be present.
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
    // The record is built from code, salt and iteration count; a 16-byte salt and 10 iterations
    // keep the test fast.
    const QString good = AccessCodes::digestRecord(QStringLiteral("abc"), QByteArray(16, 'x'), 10);
    ASSERT_TRUE(AccessCodes::recordMatches(good, QStringLiteral("ABC")));
    EXPECT_FALSE(AccessCodes::recordMatches(good, QStringLiteral("abd")));
    // Records are '$'-separated fields of scheme, iteration count, salt and digest. Each field in
    // turn is replaced, the count with -3 and the others with "zz", and every damaged record must
    // fail to match.
    QStringList parts = good.split(QLatin1Char('$'));
    for (int k = 0; k < parts.size(); ++k) {
        QStringList damaged = parts;
        damaged[k] = k == 1 ? QStringLiteral("-3") : QStringLiteral("zz");
        EXPECT_FALSE(AccessCodes::recordMatches(damaged.join(QLatin1Char('$')), QStringLiteral("abc"))) << k;
    }
    // A bare code is not a record, and setCode refuses level 5 and an empty code.
    EXPECT_FALSE(AccessCodes::recordMatches(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(codes.setCode(5, QStringLiteral("x")));
    EXPECT_FALSE(codes.setCode(1, QString()));
}

// A record that cannot be read, or asks for more derivation work than any
// record of ours (a record with 10,000,000 iterations froze the window for
// seconds per attempt), is damaged: the level stays locked (no code opens
// it, the built-in one neither) and the damage is reported once, at once.
struct DamageCase {
    const char* name;
    QString record;
};

// Lets googletest print a case by its name.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedRecords : public AccessCodesTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecords, KeepTheirLevelsLockedAndAreReportedOnce)
{
    // Both records are planted before the AccessCodes is built, so the damage is found and logged
    // at construction.
    settings->setValue(AccessCodes::settingsKey(4), GetParam().record);
    settings->setValue(AccessCodes::settingsKey(1), GetParam().record);
    SettableClock clock;
    // The SettableClock fixes the time stamp, so the expected log text can be compared exactly.
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    AccessCodes reporting{*settings, &errors};   // start-up
    // Level 1 is reported before level 4, and each line names the reset option that unlocks it.
    const QString said =
        QStringLiteral("\r\nV4.5.1 Function: AccessCodes(), ExpertAccess/Level1 ignored; the level stays locked "
                       "until reset (--reset-access-code 1)  (Damaged access code record) at 12/5/2026 3:27:54 AM"
                       "\r\nV4.5.1 Function: AccessCodes(), ExpertAccess/Level4 ignored; the level stays locked "
                       "until reset (--reset-access-code 4)  (Damaged access code record) at 12/5/2026 3:27:54 AM");
    EXPECT_EQ(errors.logText(), said);
    EXPECT_EQ(reporting.levelFor(QStringLiteral("architect517")), 0);
    EXPECT_EQ(reporting.levelFor(QStringLiteral("Architect517")), 0);
    EXPECT_EQ(reporting.levelFor(QStringLiteral("x")), 0);
    // A damaged record locks only its own level; level 3 keeps its built-in code.
    EXPECT_EQ(reporting.levelFor(QStringLiteral("field517")), 3);
    EXPECT_FALSE(reporting.hasCode(4));
    EXPECT_FALSE(reporting.hasCode(1));
    // The damaged levels come back in ascending order.
    EXPECT_EQ(reporting.damagedLevels(), (QList<int>{1, 4}));
    // Calls to levelFor after start-up add no further log lines.
    EXPECT_EQ(errors.logText(), said);   // once
}

QString recordWith(int iterations)
{
    // A valid 1-iteration record is made and its "$1$" count field rewritten; base64 salts and
    // digests contain no '$', so only the count field matches.
    return AccessCodes::digestRecord(QStringLiteral("x"), QByteArray(16, 's'), 1)
        .replace(QStringLiteral("$1$"), QStringLiteral("$%1$").arg(iterations));
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecords,
    ::testing::Values(DamageCase{"Garbage", QStringLiteral("garbage")}, DamageCase{"Empty", QString()},
                      DamageCase{"OtherScheme", QStringLiteral("md5$1$c2FsdA==$AAAA")},
                      DamageCase{"NegativeIterations", recordWith(-3)},
                      DamageCase{"TenMillionIterations", recordWith(10000000)},
                      DamageCase{"JustAboveTheBound", recordWith(AccessCodes::MaxIterations + 1)},
                      DamageCase{"ShortDigest",
                                 QStringLiteral("pbkdf2-sha256$20000$c2FsdHNhbHRzYWx0c2FsdA==$AAAA")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessCodesTest, TheBoundLeavesRoomForTheRecordsTheProgramWrites)
{
    // The program's own iteration count must lie within the bound, or its own records would read
    // as damaged.
    EXPECT_GE(AccessCodes::MaxIterations, AccessCodes::Iterations);
    const QString atBound = AccessCodes::digestRecord(QStringLiteral("x"), QByteArray(16, 's'), 1)
                                .replace(QStringLiteral("$1$"), QStringLiteral("$%1$").arg(AccessCodes::MaxIterations));
    // At exactly MaxIterations the record is read and derived; it fails only because its digest
    // was made for 1 iteration.
    EXPECT_FALSE(AccessCodes::recordMatches(atBound, QStringLiteral("x")));   // a wrong digest, but read
    settings->setValue(AccessCodes::settingsKey(1), atBound);
    EXPECT_TRUE(codes.damagedLevels().isEmpty());
}

TEST_F(AccessCodesTest, ARecordWrittenAgainIsNoLongerDamaged)
{
    SettableClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    AccessCodes reporting(*settings, &errors);
    // The record is damaged after construction, and levelFor still finds level 2 locked.
    settings->setValue(AccessCodes::settingsKey(2), QStringLiteral("garbage"));
    EXPECT_EQ(reporting.levelFor(QStringLiteral("superior517")), 0);   // locked
    ASSERT_TRUE(reporting.setCode(2, QStringLiteral("Shift-B")));
    EXPECT_TRUE(reporting.damagedLevels().isEmpty());
    EXPECT_EQ(reporting.levelFor(QStringLiteral("shift-b")), 2);
    EXPECT_EQ(reporting.levelFor(QStringLiteral("superior517")), 0);
    // Exactly one damage line is logged across the lock and the rewrite.
    EXPECT_EQ(errors.logText().count(QStringLiteral("Damaged")), 1);
}

// A code that was set and whose record is then damaged or gone keeps its
// level locked (said at once, at start-up); only a settings file that never
// held a code of the level gives the built-in one.
TEST(AccessCodesKept, ALostRecordOfACodeThatWasSetKeepsTheLevelLocked)
{
    struct Case {
        const char* what;
        bool set;                              // --set-access-code 4 "Mine" first
        bool reset;                            // then --reset-access-code 4
        void (*harm)(const QString& path);     // then this happens to the settings
        int builtInLevel;                      // what "architect517" opens afterwards
        bool reported;
    };
    // The damage keeps a valid scheme and count but leaves the rest unreadable.
    const auto damage = [](const QString& path) {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(AccessCodes::settingsKey(4), QStringLiteral("pbkdf2-sha256$20000$garbage"));
    };
    const auto removeEntry = [](const QString& path) {
        QSettings s(path, QSettings::IniFormat);
        s.remove(AccessCodes::settingsKey(4));
    };
    const auto deleteFile = [](const QString& path) { QFile::remove(path); };
    // Once a code was set, losing its record in any of these ways keeps level 4 locked and
    // reported; only a level never set, or set and then reset, gets its built-in code back.
    const Case cases[] = {
        {"set, entry damaged", true, false, damage, 0, true},
        {"set, entry removed", true, false, removeEntry, 0, true},
        {"set, settings file deleted", true, false, deleteFile, 0, true},
        {"never set, settings file deleted", false, false, deleteFile, 4, false},
        {"set and reset, settings file deleted", true, true, deleteFile, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("access.ini"));
        {
            QSettings settings(path, QSettings::IniFormat);
            AccessCodes codes(settings);
            if (c.set)
                ASSERT_TRUE(codes.setCode(4, QStringLiteral("Mine")));
            if (c.reset)
                ASSERT_TRUE(codes.resetCode(4));
        }
        c.harm(path);

        SettableClock clock;
        ErrorReporter errors(QStringLiteral("4.5.1"), clock);
        QSettings settings(path, QSettings::IniFormat);
        AccessCodes codes(settings, &errors);   // start-up
        EXPECT_EQ(errors.logText().contains(QStringLiteral("ExpertAccess/Level4")), c.reported)
            << errors.logText().toStdString();
        EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), c.builtInLevel);
        EXPECT_EQ(codes.levelFor(QStringLiteral("mine")), 0);
        // hasCode(4) is true exactly in the cases where the built-in code applies.
        EXPECT_EQ(codes.hasCode(4), c.builtInLevel == 4);
        EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 3);   // other levels untouched

        // The administrator's reset brings the built-in code back.
        ASSERT_TRUE(codes.resetCode(4));
        EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), 4);
    }
}

#ifdef Q_OS_UNIX
// The file of digests is readable by its owner only, whether the program
// creates it or finds it made by an earlier version with the usual rights.
TEST_F(AccessCodesTest, TheSettingsFileIsReadableByItsOwnerOnly)
{
    // Returns the permission bits of the settings file, or -1 when stat fails.
    const auto mode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    ASSERT_TRUE(codes.setCode(1, QStringLiteral("Plant-Service 7")));
    EXPECT_EQ(mode(), 0600);

    // Rights loosened by hand are tightened again by the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_TRUE(codes.resetCode(1));
    EXPECT_EQ(mode(), 0600);

    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0664), 0);
    // Only constructing a reader is enough to make the file owner-only.
    AccessCodes reader(*settings);   // a run that only reads makes it private too
    EXPECT_EQ(mode(), 0600);

    // A file in a folder not made yet.
    const QString deeper = dir.filePath(QStringLiteral("new/sub/access.ini"));
    QSettings fresh(deeper, QSettings::IniFormat);
    ASSERT_TRUE(AccessCodes(fresh).setCode(3, QStringLiteral("c")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(deeper).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A link planted at the settings file: its target is neither written nor
// made private, and a code is not stored through it.
TEST(AccessCodesFile, ALinkAtTheSettingsFileIsNotFollowed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("someone-elses.conf"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("[theirs]\nkept=1\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    const QString link = dir.filePath(QStringLiteral("access.ini"));
    // The settings path is a symlink to another file with ordinary 0644 rights.
    ASSERT_TRUE(QFile::link(target, link));
    const auto modeOf = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(target).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    {
        QSettings settings(link, QSettings::IniFormat);
        AccessCodes codes(settings);
        // Both set and reset fail through the link, and no code is stored.
        EXPECT_FALSE(codes.setCode(4, QStringLiteral("Planted")));
        EXPECT_FALSE(codes.resetCode(4));
        EXPECT_EQ(codes.levelFor(QStringLiteral("planted")), 0);
    }
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The target keeps both its bytes and its 0644 mode.
    EXPECT_EQ(t.readAll(), QByteArray("[theirs]\nkept=1\n"));
    EXPECT_EQ(modeOf(), 0644);
}
#endif

// Checks pbkdf2Sha256 against a published test vector. The 64-byte output spans two SHA-256
// blocks.
TEST(Pbkdf2, KnownAnswer)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256 ("passwd", "salt", 1 iteration, 64 bytes).
    EXPECT_EQ(AccessCodes::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}
}
