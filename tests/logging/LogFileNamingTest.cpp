// Stamped names of log files.
#include "logging/LogFileNaming.h"
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QDateTime when(QDate(2026, 12, 5), QTime(13, 42, 31));

struct NameCase {
    const char* given;
    const char* expected;
};

TEST(LogFileNaming, StampIsAppendedAndAnOldStampReplaced)
{
    const NameCase cases[] = {
        {"/data/test.csv", "/data/test_05Dec2026_1342.csv"},
        {"/data/test", "/data/test_05Dec2026_1342.csv"},
        {"/data/test.txt", "/data/test.txt_05Dec2026_1342.csv"},
        {"/data/test_01Jan2025_0904.csv", "/data/test_05Dec2026_1342.csv"},
        {"/data/test_01Jan2025_0904", "/data/test_05Dec2026_1342.csv"},
        {"a.csv", "a_05Dec2026_1342.csv"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(LogFileNaming::freeStampedName(QString::fromLatin1(c.given), when, [](const QString&) { return false; }),
                  QString::fromLatin1(c.expected))
            << c.given;
}

TEST(LogFileNaming, StampKeepsItsLengthInEveryLocaleAndMonth)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    for (int m = 1; m <= 12; ++m) {
        const QString s = LogFileNaming::stamp(QDateTime(QDate(2026, m, 9), QTime(7, 5)));
        EXPECT_EQ(s.size() + 4, LogFileNaming::StampedSuffixLength) << s.toStdString();
        EXPECT_TRUE(LogFileNaming::carriesStamp(QStringLiteral("x") + s + QStringLiteral(".csv")));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LogFileNaming::stamp(QDateTime(QDate(2026, 3, 9), QTime(7, 5))), "_09Mar2026_0705");
}

TEST(LogFileNaming, TakenNamesAdvanceTheMinutesUntilFree)
{
    QSet<QString> taken{QStringLiteral("/d/t_05Dec2026_1342.csv"), QStringLiteral("/d/t_05Dec2026_1343.csv"),
                        QStringLiteral("/d/t_05Dec2026_1344.csv")};
    auto isTaken = [&](const QString& n) { return taken.contains(n); };
    EXPECT_EQ(LogFileNaming::freeStampedName(QStringLiteral("/d/t.csv"), when, isTaken), "/d/t_05Dec2026_1345.csv");
    // The minutes carry into the hour and the day.
    const QDateTime late(QDate(2026, 12, 31), QTime(23, 59));
    QSet<QString> one{QStringLiteral("/d/t_31Dec2026_2359.csv")};
    EXPECT_EQ(LogFileNaming::freeStampedName(QStringLiteral("/d/t.csv"), late,
                                             [&](const QString& n) { return one.contains(n); }),
              "/d/t_01Jan2027_0000.csv");
}

TEST(LogFileNaming, CutStampLeavesTheBaseName)
{
    EXPECT_EQ(LogFileNaming::cutStamp(QStringLiteral("/d/t_05Dec2026_1342.csv")), "/d/t.csv");
}

}
