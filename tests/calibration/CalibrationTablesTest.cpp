// The factory and chemical tables of the record and their two files.
#include "FileSizeLimit.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/CalibrationTables.h"
#include "SettableClock.h"
#include "core/ByteBuffer.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

using CalTable::Kind;

// Builds a record with n factory points added in turn, each one distinct so a moved point can be
// told from its neighbour: point i has IoR@20 1.33 + 0.001·i, pixel position 60 + i and
// temperature 20 + 0.01·i, so n = 3 gives IoR values 1.331, 1.332 and 1.333 at pixel positions 61,
// 62 and 63.
IDChip withFactoryPoints(int n)
{
    IDChip c;
    for (int i = 1; i <= n; ++i)
        CalTable::addFactoryPoint(c, 1.33 + i * 0.001, 60 + i, 20 + 0.01 * i);
    return c;
}

TEST(CalibrationTables, PointsGoToTheFirstEmptySlotAndAFullTableTakesNone)
{
    IDChip c = withFactoryPoints(IDChip::FactoryPoints);
    // On a full table firstEmptySlot answers 0, the same value addFactoryPoint returns when it
    // refuses a point.
    EXPECT_EQ(CalTable::firstEmptySlot(c, Kind::Factory), 0);
    // A copy taken before the refused add lets the whole arrays be compared, so a refused point
    // must change no slot at all.
    const IDChip before = c;
    EXPECT_EQ(CalTable::addFactoryPoint(c, 1.4, 90, 21), 0);
    EXPECT_EQ(c.FactoryIoR, before.FactoryIoR);
    EXPECT_EQ(c.FactoryPP, before.FactoryPP);

    // Slots are numbered from 1, so the i-th chemical point lands in slot i and addChemPoint
    // returns i; filling the table this way also proves that no slot is skipped.
    for (int i = 1; i <= IDChip::ChemPoints; ++i)
        EXPECT_EQ(CalTable::addChemPoint(c, 1.33 + i * 0.001, i), i);
    EXPECT_EQ(CalTable::addChemPoint(c, 1.45, 50), 0);
    // The last slot still holds the tenth point's concentration, 10, so the extra point overwrote
    // nothing; chemRows lists one row per used slot, ten in all.
    EXPECT_EQ(c.ChemConc[10], 10);
    EXPECT_EQ(CalTable::chemRows(c).slotOfRow.size(), size_t(10));
}

TEST(CalibrationTables, DeletingAPointMovesTheLaterOnesUp)
{
    struct Case {
        const char* name;
        int points;
        int removed;
    };
    // The cases cover a point in the middle, the last and the first point of a full table, and a
    // table of one point, which removal leaves empty.
    const Case cases[] = {
        {"point 3 of 5", 5, 3},
        {"the last of a full table", IDChip::FactoryPoints, IDChip::FactoryPoints},
        {"the first of a full table", IDChip::FactoryPoints, 1},
        {"the only point", 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IDChip c = withFactoryPoints(k.points);
        const IDChip before = c;
        // removePoint takes the 1-based slot number, the same numbering addChemPoint returns.
        CalTable::removePoint(c, Kind::Factory, k.removed);
        // Slots before the removed one keep their values.
        for (int i = 1; i < k.removed; ++i)
            EXPECT_EQ(c.FactoryPP[i], before.FactoryPP[i]) << i;
        // Every later slot takes its successor's values in all three arrays: removing point 3 of 5
        // puts the old slot 4 in slot 3 and the old slot 5 in slot 4.
        for (int i = k.removed; i < k.points; ++i) {
            EXPECT_EQ(c.FactoryIoR[i], before.FactoryIoR[i + 1]) << i;
            EXPECT_EQ(c.FactoryPP[i], before.FactoryPP[i + 1]) << i;
            EXPECT_EQ(c.FactoryTemp[i], before.FactoryTemp[i + 1]) << i;
        }
        // The slot that held the last point is left zeroed, so the used count drops by exactly one
        // and no stale copy of the last point remains.
        EXPECT_EQ(c.FactoryIoR[k.points], 0);
        EXPECT_EQ(c.FactoryPP[k.points], 0);
        EXPECT_EQ(c.FactoryTemp[k.points], 0);
        EXPECT_EQ(CalTable::usedSlots(c, Kind::Factory).size(), size_t(k.points - 1));
    }

    // The chemical table follows the same rule: with concentrations 1 to 10 in slots 1 to 10,
    // removing slot 4 leaves 5 in slot 4, 10 in slot 9 and both arrays of slot 10 at zero.
    IDChip chem;
    for (int i = 1; i <= IDChip::ChemPoints; ++i)
        CalTable::addChemPoint(chem, 1.33 + i * 0.001, i);
    CalTable::removePoint(chem, Kind::Chemical, 4);
    EXPECT_EQ(chem.ChemConc[4], 5);
    EXPECT_EQ(chem.ChemConc[9], 10);
    EXPECT_EQ(chem.ChemIoR20[10], 0);
    EXPECT_EQ(chem.ChemConc[10], 0);
}

TEST(CalibrationTables, TheListsShowTheShortestNumbers)
{
    // plainNumber and the row lists format through the default QLocale, so it is pinned to US
    // English for a decimal point, switched to German to show the comma, then restored to US
    // English for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    IDChip c;
    CalTable::addFactoryPoint(c, 1.333, 80.1234, 21.4);
    CalTable::addFactoryPoint(c, 1.4, 70, 20);
    // Each number is shown in its shortest form: 80.1234 keeps its four decimals while 70 and 20
    // show none.
    const CalTable::FactoryRows rows = CalTable::factoryRows(c);
    EXPECT_EQ(rows.ior, (QStringList{QStringLiteral("1.333"), QStringLiteral("1.4")}));
    EXPECT_EQ(rows.pp, (QStringList{QStringLiteral("80.1234"), QStringLiteral("70")}));
    EXPECT_EQ(rows.temp, (QStringList{QStringLiteral("21.4"), QStringLiteral("20")}));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CalTable::plainNumber(1.333), QStringLiteral("1,333"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// ---------------------------------------------------------------- files

TEST(CalibrationFiles, AnEmptyFactoryTableIsFiftyLinesOfZeros)
{
    // formatFCal writes every slot, empty ones as "0,0,0", each line ended by CR LF, so an empty
    // record still yields exactly fifty lines.
    QByteArray expected;
    for (int i = 0; i < 50; ++i)
        expected += "0,0,0\r\n";
    EXPECT_EQ(CalFiles::formatFCal(IDChip()), expected);
}

TEST(CalibrationFiles, TablesReadBackAsTheyWereWritten)
{
    IDChip c;
    CalTable::addFactoryPoint(c, 1.333, 80.1234, 21.4);
    CalTable::addFactoryPoint(c, 1.41, 61.25, 22.55);
    c.ChemName = QStringLiteral("Sulfuric acid");
    CalTable::addChemPoint(c, 1.3330, 0);
    CalTable::addChemPoint(c, 1.35218, 12.5);
    const QByteArray fcal = CalFiles::formatFCal(c);
    // Used slots come first with their shortest numbers, then the empty slots as zeros.
    EXPECT_TRUE(fcal.startsWith("1.333,80.1234,21.4\r\n1.41,61.25,22.55\r\n0,0,0\r\n"));
    const QByteArray chem = CalFiles::formatChem(c);
    // A chemical file starts with the quoted name, then one IoR@20,concentration pair per slot;
    // 1.3330 is written as 1.333.
    EXPECT_TRUE(chem.startsWith("\"Sulfuric acid\"\r\n1.333,0\r\n1.35218,12.5\r\n0,0\r\n"));
    // Eleven line breaks: the name line and ten pair lines.
    EXPECT_EQ(chem.count("\r\n"), 11);

    QString why;
    // parseFCal returns an empty optional for a refused file and sets why to the reason, which the
    // assertion prints.
    const auto f = CalFiles::parseFCal(fcal, why);
    ASSERT_TRUE(f) << why.toStdString();
    // The arrays compare exactly, so the written text must hold enough digits for each value to
    // read back unchanged.
    EXPECT_EQ(f->ior, c.FactoryIoR);
    EXPECT_EQ(f->pp, c.FactoryPP);
    EXPECT_EQ(f->temp, c.FactoryTemp);
    const auto k = CalFiles::parseChem(chem, why);
    ASSERT_TRUE(k) << why.toStdString();
    EXPECT_EQ(k->name, QStringLiteral("Sulfuric acid"));
    EXPECT_EQ(k->ior, c.ChemIoR20);
    EXPECT_EQ(k->conc, c.ChemConc);

    // Through a real file, replaced whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("acid.chem"));
    QString error;
    ASSERT_TRUE(CalFiles::writeFile(path, chem, error)) << error.toStdString();
    // The second write goes to a path that already exists and must replace it whole: the read-back
    // equals one copy, not two.
    ASSERT_TRUE(CalFiles::writeFile(path, chem, error)) << error.toStdString();
    QByteArray back;
    ASSERT_TRUE(CalFiles::readFile(path, back, error));
    EXPECT_EQ(back, chem);
}

// A .fcal or .chem save cut short (a full disk, a size limit) is a failed
// save, and the file it would have replaced is still there as it was.
TEST(CalibrationFiles, ASaveCutShortFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.fcal"));
    // A short valid file is saved first; it is what a failed save must leave in place.
    const QByteArray old = "1.34,70,21\r\n";
    QString error;
    ASSERT_TRUE(CalFiles::writeFile(path, old, error)) << error.toStdString();
    // 3000 bytes exceed both limits tried: a limit of 0 stops the first byte, a limit of 1500
    // stops the write halfway.
    const QByteArray bigger(3000, '7');
    for (rlim_t limit : {rlim_t(0), rlim_t(1500)}) {
        SCOPED_TRACE(limit);
        error.clear();
        bool saved = true;
        {
            // The limit object lives only in this block, so it has ended before the old file is
            // read back.
            FileSizeLimit full(limit);
            saved = CalFiles::writeFile(path, bigger, error);
        }
        EXPECT_FALSE(saved);
        // A failed save must give a reason as well as return false.
        EXPECT_FALSE(error.isEmpty());
        QByteArray back;
        ASSERT_TRUE(CalFiles::readFile(path, back, error));
        EXPECT_EQ(back, old);
    }
}

QByteArray fcalWith(int line, const QByteArray& text, int lines = 50)
{
    QByteArray out;
    for (int i = 1; i <= lines; ++i)
        out += (i == line ? text : i <= 3 ? QByteArray("1.34,70,21") : QByteArray("0,0,0")) + "\r\n";
    return out;
}

TEST(CalibrationFiles, AFactoryFileIsReadWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* why;   // empty: accepted
    };
    const Case cases[] = {
        {"fifty lines", fcalWith(0, ""), ""},
        {"lines ended by LF only", fcalWith(0, "").replace("\r\n", "\n"), ""},
        {"last line without a break", fcalWith(0, "").chopped(2), ""},
        {"spaces around numbers", fcalWith(2, " 1.35 , 72 , 21.5"), ""},
        {"no leading zero, an exponent", fcalWith(2, "1.35,72.25,.5e1"), ""},
        {"an upper-case exponent", fcalWith(2, "1.35,7.225E+01,2.5E-05"), ""},
        {"49 lines", fcalWith(0, "", 49), "49 lines, a table file has 50"},
        {"51 lines", fcalWith(0, "", 51), "51 lines, a table file has 50"},
        {"an empty line at the end", fcalWith(0, "") + "\r\n", "51 lines, a table file has 50"},
        {"a word", fcalWith(2, "1.35,abc,21"), "line 2: \"abc\" is not a number"},
        {"nan", fcalWith(3, "nan,70,21"), "line 3: \"nan\" is not a number"},
        {"infinity", fcalWith(3, "1.35,inf,21"), "line 3: \"inf\" is not a number"},
        {"beyond a double", fcalWith(3, "1.35,1e400,21"), "line 3: \"1e400\" is not a number"},
        {"two values", fcalWith(2, "1.35,70"), "line 2 holds 2 values, not 3"},
        {"four values", fcalWith(2, "1.35,70,21,5"), "line 2 holds 4 values, not 3"},
        {"a point after an empty slot", fcalWith(10, "1.36,75,21"), "line 10 holds a point after an empty slot"},
        {"a decimal comma", fcalWith(2, "1,35;70;21"), "line 2 holds 2 values, not 3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString why;
        const auto t = CalFiles::parseFCal(k.text, why);
        // An empty expected reason means the file must be accepted; otherwise the reason must
        // match word for word.
        if (QByteArray(k.why).isEmpty()) {
            EXPECT_TRUE(t) << why.toStdString();
        } else {
            EXPECT_FALSE(t);
            EXPECT_EQ(why, QString::fromLatin1(k.why));
        }
    }
}

// A line of a table file holds a point the sensor memory can keep, or it is
// refused at load, naming the line; what is taken keeps its points through
// a write to the memory and a read back.
TEST(CalibrationFiles, APointTheMemoryCannotHoldIsRefusedAtLoadNamingTheLine)
{
    auto chemWith = [](int line, const QByteArray& text) {
        QByteArray out = "\"H2O2\"\r\n";
        for (int i = 2; i <= 11; ++i)
            out += (i == line ? text : i <= 3 ? QByteArray("1.34,10") : QByteArray("0,0")) + "\r\n";
        return out;
    };
    struct Case {
        const char* name;
        bool chem;
        QByteArray text;
        const char* why;   // empty: taken
        int points;        // the points taken
    };
    const Case cases[] = {
        {"pixel position 0", false, fcalWith(2, "1.35,0,21"),
         "line 2: the pixel position 0 is outside what the sensor memory holds (above 0, up to 4294.967295)", 0},
        {"pixel position beyond the memory", false, fcalWith(3, "1.35,4294.9673,21"),
         "line 3: the pixel position 4294.9673 is outside what the sensor memory holds (above 0, up to 4294.967295)",
         0},
        {"IoR@20 2.5", false, fcalWith(2, "2.5,70,21"), "line 2: the IoR@20 2.5 is outside 1.0 .. 1.6", 0},
        {"IoR@20 1.0", false, fcalWith(1, "1,70,21"), "line 1: the IoR@20 1 is outside 1.0 .. 1.6", 0},
        {"temperature -2.5", false, fcalWith(2, "1.35,70,-2.5"),
         "line 2: the temperature -2.5 is outside what the sensor memory holds (0 .. 655.35)", 0},
        {"temperature 655.36", false, fcalWith(2, "1.35,70,655.36"),
         "line 2: the temperature 655.36 is outside what the sensor memory holds (0 .. 655.35)", 0},
        {"an empty slot with values", false, fcalWith(4, "0,70,21"), "line 4: an empty slot holds values", 0},
        {"concentration -2", true, chemWith(3, "1.35,-2"), "line 3: the concentration -2 is outside 0 .. 150", 0},
        {"chemical IoR@20 2.5", true, chemWith(2, "2.5,10"), "line 2: the IoR@20 2.5 is outside 1.0 .. 1.7", 0},
        {"an empty chemical slot with values", true, chemWith(5, "0,10"), "line 5: an empty slot holds values", 0},
        {"factory points at the limits", false, fcalWith(3, "1.59,4294.967295,655.35"), "", 3},
        {"a temperature of 0", false, fcalWith(3, "1.35,0.5,0"), "", 3},
        {"chemical points at the limits", true, chemWith(3, "1.69,0"), "", 2},
    };
    SettableClock clock;
    // IDChipEncode and IDChipDecode report through an ErrorReporter, which is built on a settable
    // clock.
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString why;
        IDChip c;
        // The format code set here is the one IDChipDecode is told to expect below.
        c.FormatCode = 102;
        bool taken = false;
        if (k.chem) {
            const auto t = CalFiles::parseChem(k.text, why);
            // The parsed arrays go into the record only when the file was taken; a refused file
            // ends the case once its reason is checked.
            if ((taken = t.has_value())) {
                c.ChemIoR20 = t->ior;
                c.ChemConc = t->conc;
            }
        } else {
            const auto t = CalFiles::parseFCal(k.text, why);
            if ((taken = t.has_value())) {
                c.FactoryIoR = t->ior;
                c.FactoryPP = t->pp;
                c.FactoryTemp = t->temp;
            }
        }
        const CalTable::Kind kind = k.chem ? Kind::Chemical : Kind::Factory;
        EXPECT_EQ(why.toStdString(), std::string(k.why));
        EXPECT_EQ(taken, QByteArray(k.why).isEmpty());
        if (!taken)
            continue;
        // The taken points are encoded into a memory image at a fixed time and decoded again; the
        // same count of used slots on both sides shows that no point at the limits is lost or
        // turned into an empty slot on its way through memory.
        EXPECT_EQ(int(CalTable::usedSlots(c, kind).size()), k.points);
        ByteBuffer image, reply;
        ASSERT_TRUE(IDChipEncode(c, image, errors, QDateTime(QDate(2026, 12, 5), QTime(3, 38))));
        IDChip back;
        ASSERT_TRUE(IDChipDecode(back, image, reply, 102, errors));
        EXPECT_EQ(int(CalTable::usedSlots(back, kind).size()), k.points);
    }
}

TEST(CalibrationFiles, AChemicalNameWithAControlCharacterIsRefused)
{
    IDChip c;
    CalTable::addChemPoint(c, 1.3330, 0);
    // With no name set, the file's first two bytes are the empty quoted name, which each case
    // replaces with its own quoted name.
    const QByteArray good = CalFiles::formatChem(c);   // named ""
    struct Case {
        const char* name;
        QByteArray quoted;
        bool accepted;
    };
    // The NUL case is built with an explicit length of 8 so the byte after the NUL stays in the
    // name; tab, carriage return, NUL and escape all get the same reason.
    const Case cases[] = {
        {"printable", "\"H2O2 35%\"", true},
        {"a carriage return inside", "\"H2O2\rrm\"", false},
        {"a tab", "\"H2\tO2\"", false},
        {"a NUL", QByteArray("\"H2O2\0x\"", 8), false},
        {"an escape", "\"H2O2\x1b[2J\"", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString why;
        const auto t = CalFiles::parseChem(QByteArray(good).replace(0, 2, k.quoted), why);
        EXPECT_EQ(t.has_value(), k.accepted);
        if (!k.accepted)
            EXPECT_EQ(why, QStringLiteral("line 1: the chemical name holds a line break or another control character"));
    }
}

TEST(CalibrationFiles, AChemicalFileIsElevenLinesNamedChem)
{
    IDChip c;
    c.ChemName = QStringLiteral("H2O2");
    CalTable::addChemPoint(c, 1.3330, 0);
    CalTable::addChemPoint(c, 1.3478, 20);
    const QByteArray good = CalFiles::formatChem(c);
    struct Case {
        const char* name;
        QByteArray text;
        bool accepted;
    };
    // Each variant breaks one rule of the layout: exactly eleven lines, a quoted name, two values
    // per pair and no pair after an empty slot. The "10 lines" text cuts everything from the last
    // empty pair on. The last case rewrites the eight empty slots 3 to 10 so that slot 4 holds a
    // pair after empty slot 3.
    const Case cases[] = {
        {"as written", good, true},
        {"12 lines", good + "0,0\r\n", false},
        {"10 lines", good.left(good.lastIndexOf("0,0\r\n")), false},
        {"a name without quotes", QByteArray(good).replace("\"H2O2\"", "H2O2"), false},
        {"a pair with three values", QByteArray(good).replace("1.3478,20", "1.3478,20,1"), false},
        {"a pair after an empty slot", QByteArray(good).replace("0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n",
                                                               "0,0\r\n1.36,30\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n"),
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString why;
        EXPECT_EQ(CalFiles::parseChem(k.text, why).has_value(), k.accepted) << why.toStdString();
    }
    // isChemFileName takes only paths ending in ".chem" in lower case: an upper-case extension or
    // a further suffix is refused.
    EXPECT_TRUE(CalFiles::isChemFileName(QStringLiteral("/data/h2o2.chem")));
    EXPECT_FALSE(CalFiles::isChemFileName(QStringLiteral("/data/H2O2.CHEM")));
    EXPECT_FALSE(CalFiles::isChemFileName(QStringLiteral("/data/h2o2.chem.txt")));
}

}
