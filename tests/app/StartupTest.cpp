/*
 * Checks start-up and command-line handling. Startup::Main is run on a fresh AppState to confirm
 * it resets the start values and creates the data directory. The field separator and graph limit
 * texts are checked against the default QLocale. The default data directory and the COM port list
 * entries are checked, and AppOptionsParser is checked turning arguments into link, trace and
 * access-code options or an error message. Each Main test builds its own AppState, ErrorReporter
 * and SettableClock over a temporary directory. Each locale-dependent case changes the default
 * locale only through LocaleGuard.
 */
#include "Finish.h"
#include "SettableClock.h"
#include "app/AppOptions.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "app/Startup.h"
#include "plot/GraphLimitTexts.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// saved_ is default-constructed before the constructor body sets the new default, so it holds the
// previous default; the destructor puts that back even when an assertion leaves the scope early.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST(Startup, FieldSeparatorFollowsTheDecimalSeparator)
{
    struct Case {
        QLocale locale;
        const char* separator;
    };
    // A locale whose decimal separator is a comma (German, French) gets a tab between fields, so a
    // field's decimal comma is never read as a separator; the dot-decimal English locale gets ",
    // ".
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), ", "},
                          Case{QLocale(QLocale::German, QLocale::Germany), "\t"},
                          Case{QLocale(QLocale::French, QLocale::France), "\t"}}) {
        LocaleGuard guard(c.locale);
        EXPECT_EQ(Startup::chooseFieldSeparator(), QLatin1String(c.separator)) << c.locale.name().toStdString();
    }
}

TEST(Startup, MainSetsTheStartValuesAndCreatesTheDataDirectory)
{
    QTemporaryDir tmp;
    // Neither level of this path exists yet, so Main has to create the parent directories as well.
    const QString dataDir = tmp.filePath(QStringLiteral("deeper/RX410Data"));
    SettableClock clock;
    AppState s;
    ErrorReporter errors(s.VersionText, clock);
    // Each value is set away from its start value so the checks below show Main overwrote it: 3
    // becomes 0, 341 becomes 306, 0 becomes 1, and "X" becomes a default IDChip's serial number.
    s.ExpertLevel = 3;
    s.FirmwareVersion = 341;
    s.PortActive[2] = 0;
    s.Sensor.SerialNumber = QStringLiteral("X");

    Startup::Main(s, errors, dataDir, false);

    EXPECT_TRUE(QDir(dataDir).exists());
    EXPECT_EQ(s.LogFilePath, QDir(dataDir).filePath(QStringLiteral("test.csv")));
    EXPECT_EQ(s.ExpertLevel, 0);
    EXPECT_EQ(s.FirmwareVersion, 306);
    EXPECT_EQ(s.PortActive[2], 1);
    EXPECT_EQ(s.BufferSize, 10000);
    EXPECT_EQ(s.DataMode, 1);
    EXPECT_EQ(s.CurveChoice, QStringLiteral("Chemical"));
    EXPECT_EQ(s.Sensor.SerialNumber, IDChip().SerialNumber);
    EXPECT_TRUE(errors.logText().isEmpty());
}

// The graph limits start at 1.5, 0, 1.1 and 0.9, each written as
// PrettyFormat writes it with the decimals the value needs: 0 is "0".
TEST(Startup, GraphLimitsAreWrittenWithPrettyFormat)
{
    struct Case {
        QLocale locale;
        const char *ymax, *ymin, *zymax, *zymin;
    };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), "1.5", "0", "1.1", "0.9"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "1,5", "0", "1,1", "0,9"}}) {
        LocaleGuard guard(c.locale);
        QTemporaryDir tmp;
        SettableClock clock;
        AppState s;
        ErrorReporter errors(s.VersionText, clock);
        // The limits are cleared so the expected texts can only come from Main.
        s.GraphLimits = {};
        Startup::Main(s, errors, tmp.path(), false);
        EXPECT_EQ(s.GraphLimits.txt_Ymax, QLatin1String(c.ymax));
        EXPECT_EQ(s.GraphLimits.txt_Ymin, QLatin1String(c.ymin));
        EXPECT_EQ(s.GraphLimits.txt_ZYmax, QLatin1String(c.zymax));
        EXPECT_EQ(s.GraphLimits.txt_ZYmin, QLatin1String(c.zymin));
    }
    // These calls run after the guard has restored the locale. Only the needed decimals are kept:
    // 0.0125 keeps four, while -3 and 3200 get none, and 3200 has no group separator.
    EXPECT_EQ(limitText(0.0125), QStringLiteral("0.0125"));
    EXPECT_EQ(limitText(-3), QStringLiteral("-3"));
    EXPECT_EQ(limitText(3200), QStringLiteral("3200"));
}

TEST(Startup, DataDirectoryThatCannotBeCreatedDoesNotStopStartUp)
{
    QTemporaryDir tmp;
    // A plain file stands where the data directory's parent should be, so the directory cannot be
    // created beneath it.
    const QString blocker = tmp.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString dataDir = QDir(blocker).filePath(QStringLiteral("RX410Data"));
    SettableClock clock;
    AppState s;
    ErrorReporter errors(s.VersionText, clock);
    // The failed creation is not reported: Main still sets the log path inside the missing
    // directory and logs no error.
    EXPECT_FALSE(Startup::prepareDataDirectory(dataDir, false));
    Startup::Main(s, errors, dataDir, false);
    EXPECT_EQ(s.LogFilePath, QDir(dataDir).filePath(QStringLiteral("test.csv")));
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST(Startup, DefaultDataDirectoryIsRX410DataInTheHomeFolder)
{
#ifndef Q_OS_WIN
    EXPECT_EQ(Startup::defaultDataDir(), QDir::home().filePath(QStringLiteral("RX410Data")));
#else
    EXPECT_EQ(Startup::defaultDataDir(), QStringLiteral("C:\\RX410Data"));
#endif
}

TEST(Startup, PortListShowsTheDeviceBesideEachMappedEntry)
{
    // Keys are COM numbers starting at 1. Entry i is COM(i+1), and a mapped path follows after two
    // spaces only when it is non-empty, so COM3, mapped to an empty path, shows bare.
    const QStringList entries =
        Startup::portListEntries({{1, QStringLiteral("/dev/pts/7")}, {3, QString()}, {12, QStringLiteral("/dev/ttyUSB0")}});
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries[0], QStringLiteral("COM1  (/dev/pts/7)"));
    EXPECT_EQ(entries[2], QStringLiteral("COM3"));
    EXPECT_EQ(entries[10], QStringLiteral("COM11"));
    EXPECT_EQ(entries[11], QStringLiteral("COM12  (/dev/ttyUSB0)"));
}

TEST(AppOptions, LinkOptionsAndAdministration)
{
    // The --com value is accepted both as the next argument and joined by "="; "12=/dev/ttyUSB0"
    // gives COM12 that path.
    const AppOptions o = AppOptionsParser::parse(
        {QStringLiteral("410-link"), QStringLiteral("--com"), QStringLiteral("1=/dev/pts/4"),
         QStringLiteral("--com=12=/dev/ttyUSB0"), QStringLiteral("--baud"), QStringLiteral("19200"),
         QStringLiteral("--exit-after-shown")});
    EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_EQ(o.link.comPaths, (std::map<int, QString>{{1, QStringLiteral("/dev/pts/4")},
                                                       {12, QStringLiteral("/dev/ttyUSB0")}}));
    EXPECT_EQ(o.link.baud, 19200);
    EXPECT_TRUE(o.exitAfterShown);

    // With no link options the COM map stays empty and the baud falls back to 9600.
    const AppOptions admin = AppOptionsParser::parse(
        {QStringLiteral("410-link"), QStringLiteral("--set-access-code"), QStringLiteral("1")});
    EXPECT_EQ(admin.setAccessCodeLevel, 1);
    EXPECT_TRUE(admin.link.comPaths.empty());
    EXPECT_EQ(admin.link.baud, 9600);
}

TEST(AppOptions, TraceIsOffUnlessAsked)
{
    EXPECT_FALSE(AppOptionsParser::parse({QStringLiteral("410-link")}).protocolTrace);
    const AppOptions o = AppOptionsParser::parse({QStringLiteral("410-link"), QStringLiteral("--trace")});
    EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_TRUE(o.protocolTrace);
    // --trace is a bare flag, so giving it a value is an error.
    EXPECT_FALSE(AppOptionsParser::parse({QStringLiteral("410-link"), QStringLiteral("--trace=yes")}).error.isEmpty());
}

TEST(AppOptions, WrongOptionsAreRefusedWithAMessage)
{
    // Refused here are COM numbers 13 and 0, a COM value lacking its number or its path, a
    // non-numeric baud, level 5 to set, level 0 to reset, an unknown option and a stray argument.
    const QStringList wrong[] = {
        {QStringLiteral("--com"), QStringLiteral("13=/dev/x")},
        {QStringLiteral("--com"), QStringLiteral("0=/dev/x")},
        {QStringLiteral("--com"), QStringLiteral("/dev/x")},
        {QStringLiteral("--com"), QStringLiteral("2=")},
        {QStringLiteral("--baud"), QStringLiteral("fast")},
        {QStringLiteral("--set-access-code"), QStringLiteral("5")},
        {QStringLiteral("--reset-access-code"), QStringLiteral("0")},
        {QStringLiteral("--colour")},
        {QStringLiteral("stray")},
    };
    for (const QStringList& args : wrong) {
        const AppOptions o = AppOptionsParser::parse(QStringList{QStringLiteral("410-link")} + args);
        EXPECT_FALSE(o.error.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(AppOptions, HelpTellsHowToAttachABoxAndWhereCodesLive)
{
    // The configuration path passed in must appear verbatim in the help text.
    const QString help = AppOptionsParser::helpText(QStringLiteral("/home/u/.config/x/410-link.conf"));
    for (const char* needle : {"--com <N=PATH>", "--baud <N>", "--set-access-code <LEVEL>",
                               "410-link --com 1=/dev/ttyUSB0", "9600 baud",
                               "/home/u/.config/x/410-link.conf", "ExpertAccess/Level1",
                               "current code of level 4", "readable by its owner only"})
        EXPECT_TRUE(help.contains(QLatin1String(needle))) << needle;
    // The help is printed before any application object exists: the usage
    // line still names the program.
    EXPECT_TRUE(help.startsWith(QLatin1String("Usage: 410-link [options]\n"))) << help.left(60).toStdString();
}
}
