// Stamped names of log files.
#include "QStringPrinter.h"
#include "logging/LogFileNaming.h"
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Fixed moment for the stamp cases: 5 Dec 2026 at 13:42:31 gives "_05Dec2026_1342", so seconds are
// dropped and the hour is on a 24-hour clock.
const QDateTime when(QDate(2026, 12, 5), QTime(13, 42, 31));

// One path given to the naming code and the exact path expected back.
struct NameCase {
    const char* given;
    const char* expected;
};

TEST(LogFileNaming, StampIsAppendedAndAnOldStampReplaced)
{
    // A ".csv" ending is cut and put back after the stamp, a missing one is added, any other
    // ending stays in the base name, an old stamp is replaced rather than stacked, and a name
    // without a folder keeps none.
    const NameCase cases[] = {
        {"/data/test.csv", "/data/test_05Dec2026_1342.csv"},
        {"/data/test", "/data/test_05Dec2026_1342.csv"},
        {"/data/test.txt", "/data/test.txt_05Dec2026_1342.csv"},
        {"/data/test_01Jan2025_0904.csv", "/data/test_05Dec2026_1342.csv"},
        {"/data/test_01Jan2025_0904", "/data/test_05Dec2026_1342.csv"},
        {"a.csv", "a_05Dec2026_1342.csv"},
    };
    // The lambda calls every name free, so no counter is ever added here.
    for (const NameCase& c : cases)
        EXPECT_EQ(LogFileNaming::freeStampedName(QString::fromLatin1(c.given), when, [](const QString&) { return false; }),
                  QString::fromLatin1(c.expected))
            << c.given;
}

TEST(LogFileNaming, StampKeepsItsLengthInEveryLocaleAndMonth)
{
    // French month abbreviations differ from English ones, yet for all twelve months the stamp
    // must be StampedSuffixLength less the four characters of ".csv".
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    for (int m = 1; m <= 12; ++m) {
        const QString s = LogFileNaming::stamp(QDateTime(QDate(2026, m, 9), QTime(7, 5)));
        EXPECT_EQ(s.size() + 4, LogFileNaming::StampedSuffixLength) << s.toStdString();
        EXPECT_TRUE(LogFileNaming::carriesStamp(QStringLiteral("x") + s + QStringLiteral(".csv")));
    }
    // Set back to English before the last check, which expects "Mar", so the default does not stay
    // French for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LogFileNaming::stamp(QDateTime(QDate(2026, 3, 9), QTime(7, 5))), "_09Mar2026_0705");
}

// A taken name never moves the stamp to a minute that has not come yet: the
// first file of a minute keeps the plain stamp, later ones get a counter.
TEST(LogFileNaming, TakenNamesGetACounterNotAnotherMinute)
{
    // The plain name and counters 2 and 3 are taken, so the first free name carries counter 4.
    QSet<QString> taken{QStringLiteral("/d/t_05Dec2026_1342.csv"), QStringLiteral("/d/t_05Dec2026_1342_2.csv"),
                        QStringLiteral("/d/t_05Dec2026_1342_3.csv")};
    auto isTaken = [&](const QString& n) { return taken.contains(n); };
    EXPECT_EQ(LogFileNaming::freeStampedName(QStringLiteral("/d/t.csv"), when, isTaken), "/d/t_05Dec2026_1342_4.csv");
    // The counted name of the current file is cut like a plain one.
    EXPECT_EQ(LogFileNaming::freeStampedName(QStringLiteral("/d/t_05Dec2026_1342_3.csv"), when, isTaken),
              "/d/t_05Dec2026_1342_4.csv");
    // In the last minute of the year a taken name still gets "_2" and never rolls over into the
    // next minute.
    const QSet<QString> one{QStringLiteral("/d/t_31Dec2026_2359.csv")};
    const QDateTime late(QDate(2026, 12, 31), QTime(23, 59));
    EXPECT_EQ(LogFileNaming::freeStampedName(QStringLiteral("/d/t.csv"), late,
                                             [&](const QString& n) { return one.contains(n); }),
              "/d/t_31Dec2026_2359_2.csv");
}

TEST(LogFileNaming, CutStampLeavesTheBaseName)
{
    // The counter may have any number of digits, and underscores in the base name itself survive
    // the cut.
    const NameCase cases[] = {
        {"/d/t_05Dec2026_1342.csv", "/d/t.csv"},
        {"/d/t_05Dec2026_1342_2.csv", "/d/t.csv"},
        {"/d/t_05Dec2026_1342_17.csv", "/d/t.csv"},
        {"/d/a_b_05Dec2026_1342_3.csv", "/d/a_b.csv"},
    };
    for (const NameCase& c : cases) {
        EXPECT_TRUE(LogFileNaming::carriesStamp(QString::fromLatin1(c.given))) << c.given;
        EXPECT_EQ(LogFileNaming::cutStamp(QString::fromLatin1(c.given)), QString::fromLatin1(c.expected)) << c.given;
    }
}

}
