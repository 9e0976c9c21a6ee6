// The command line of kxu-sim.
#include "SimOptions.h"
#include <gtest/gtest.h>

namespace {

// Splits on spaces and drops empty pieces, so a value that contains spaces has to be appended as
// its own item, as --fault is below.
QStringList words(const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

TEST(SimOptions, Defaults)
{
    SimOptions o;
    QString error;
    // An empty argument list must be accepted and must leave every default in place.
    ASSERT_TRUE(parseSimOptions({}, o, error));
    EXPECT_EQ(o.baud, 9600);
    EXPECT_FALSE(o.instant);
    EXPECT_EQ(o.firmware.version, 341);
    EXPECT_FALSE(o.firmware.shortForm);
    EXPECT_TRUE(o.linkPath.isEmpty());
    EXPECT_TRUE(o.startupControls.isEmpty());
}

TEST(SimOptions, EveryOption)
{
    SimOptions o;
    QString error;
    QStringList args = words("--link /tmp/kxu --baud 19200 --instant --firmware short --state-dir /tmp/st "
                             "--control /tmp/ctl --seed 7 --unplug 2 --air 1 --plug 4 --wrong-id");
    args << QStringLiteral("--fault") << QStringLiteral("short 2 cmd=20");
    ASSERT_TRUE(parseSimOptions(args, o, error)) << error.toStdString();
    EXPECT_EQ(o.linkPath, QStringLiteral("/tmp/kxu"));
    EXPECT_EQ(o.baud, 19200);
    EXPECT_TRUE(o.instant);
    EXPECT_TRUE(o.firmware.shortForm);
    EXPECT_EQ(o.stateDir, QStringLiteral("/tmp/st"));
    EXPECT_EQ(o.controlFifo, QStringLiteral("/tmp/ctl"));
    EXPECT_EQ(o.seed, 7u);
    // Options that change the box become startup control lines in command-line order. --wrong-id
    // becomes "wrongid on", and the --fault text passes through unchanged.
    EXPECT_EQ(o.startupControls,
              QStringList({QStringLiteral("unplug 2"), QStringLiteral("air 1"), QStringLiteral("plug 4"),
                           QStringLiteral("wrongid on"), QStringLiteral("short 2 cmd=20")}));
}

TEST(SimOptions, TemperaturePrograms)
{
    SimOptions o;
    QString error;
    ASSERT_TRUE(parseSimOptions({QStringLiteral("--ramp"), QStringLiteral("2 20 40 20"), QStringLiteral("--cycle"),
                                 QStringLiteral("1,18,30,7.5")},
                                o, error))
        << error.toStdString();
    // --cycle takes comma-separated values and stores them space-separated. --ramp needs exactly
    // four numbers, so three, five or none are refused.
    EXPECT_EQ(o.startupControls, QStringList({QStringLiteral("ramp 2 20 40 20"), QStringLiteral("cycle 1 18 30 7.5")}));
    for (const char* bad : {"2 20 40", "2 20 40 20 5", ""}) {
        SCOPED_TRACE(bad);
        // Fresh options for each bad case, so that nothing from an earlier parse carries over.
        SimOptions b;
        EXPECT_FALSE(parseSimOptions({QStringLiteral("--ramp"), QString::fromLatin1(bad)}, b, error));
    }
}

TEST(SimOptions, ScheduledControlLines)
{
    SimOptions o;
    QString error;
    // Times are given in seconds, fractions allowed, and stored in milliseconds. "2.5,4" unplugs
    // the link at 2500 ms and plugs it back 4 s later at 6500 ms; --at takes a time and then a
    // control line.
    ASSERT_TRUE(parseSimOptions({QStringLiteral("--link-unplug-at"), QStringLiteral("2.5,4"), QStringLiteral("--at"),
                                 QStringLiteral("60 ramp 2 20 40 20"), QStringLiteral("--link-unplug-at"),
                                 QStringLiteral("90")},
                                o, error))
        << error.toStdString();
    // Two entries come from the first --link-unplug-at, one from --at and one from the second
    // --link-unplug-at, all in argument order.
    ASSERT_EQ(o.scheduledControls.size(), 4);
    const std::pair<qint64, QString> want[] = {{2500, QStringLiteral("link-unplug")},
                                               {6500, QStringLiteral("link-plug")},
                                               {60000, QStringLiteral("ramp 2 20 40 20")},
                                               {90000, QStringLiteral("link-unplug")}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(o.scheduledControls[k].atMs, want[k].first);
        EXPECT_EQ(o.scheduledControls[k].line, want[k].second);
    }
    // Refused: a time that is not a number, a negative start, a negative duration, three values,
    // --at with a time that is not a number, and --at with a time but no line.
    for (const QStringList& bad : {QStringList{QStringLiteral("--link-unplug-at"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("--link-unplug-at"), QStringLiteral("-1")},
                                   QStringList{QStringLiteral("--link-unplug-at"), QStringLiteral("3,-2")},
                                   QStringList{QStringLiteral("--link-unplug-at"), QStringLiteral("3,4,5")},
                                   QStringList{QStringLiteral("--at"), QStringLiteral("soon quit")},
                                   QStringList{QStringLiteral("--at"), QStringLiteral("5")}}) {
        SCOPED_TRACE(bad.join(QLatin1Char(' ')).toStdString());
        SimOptions b;
        EXPECT_FALSE(parseSimOptions(bad, b, error));
    }
}

TEST(SimOptions, BadCommandLines)
{
    // Refused lines: an option missing its value, a value that is not a number, a zero baud rate,
    // a firmware or port value that is not accepted, an unknown option and a bare word.
    const char* bad[] = {"--baud", "--baud fast", "--baud 0", "--firmware 342", "--unplug 5", "--air",
                         "--seed x", "--frobnicate", "stray"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        SimOptions o;
        QString error;
        EXPECT_FALSE(parseSimOptions(words(line), o, error));
        // Every refused line must also leave an error message.
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimOptions, HelpNamesEveryOptionAndControlCommand)
{
    // The help text must contain each option and control word, the section headings and the
    // example text listed here.
    const QString help = simUsage();
    for (const char* word : {"--link", "--baud", "--instant", "--firmware", "--state-dir", "--control", "--seed",
                             "--fault", "--unplug", "--plug", "--air", "--wrong-id", "--help", "noreply", "short",
                             "extra", "late", "corrupt", "hangup-mid", "hangup", "clear", "unplug", "plug", "air",
                             "liquid", "fluid", "wrongid", "firmware", "status", "quit", "write-hangup", "write-short",
                             "write-alter", "format", "Memory writes", "--ramp", "--cycle", "ramp", "cycle",
                             "Temperature compensation", "FTCC1 -0.000085", "link-unplug", "link-plug",
                             "--link-unplug-at", "--at"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(word))) << word;
}
}
