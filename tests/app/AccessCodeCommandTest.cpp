#include "about/AccessCodes.h"
#include "app/AccessCodeCommand.h"
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#ifdef Q_OS_LINUX
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#endif

namespace {

// The command as an administrator runs it with the lines on standard input
// (one per question: the current code, the new code, the new code again).
class AccessCodeCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("access.ini")), QSettings::IniFormat};
    AccessCodes codes{settings};
    QString output;

    int set(int level, const QString& lines)
    {
        QString input = lines;
        QTextStream in(&input);
        QTextStream out(&output);
        const int rc = AccessCodeCommand::setFromInput(codes, level, in, out, false);
        out.flush();
        return rc;
    }
    int reset(int level, const QString& lines)
    {
        QString input = lines;
        QTextStream in(&input);
        QTextStream out(&output);
        const int rc = AccessCodeCommand::reset(codes, level, in, out, false);
        out.flush();
        return rc;
    }
    QString stored(int level) const { return settings.value(AccessCodes::settingsKey(level)).toString(); }
};

// Without the code in force of level 4 or of the level itself nothing
// changes: no operator gives themselves a higher level.
TEST_F(AccessCodeCommandTest, SettingACodeIsRefusedWithoutTheCurrentCode)
{
    struct Case {
        int level;
        const char* current;
    };
    const Case cases[] = {
        {3, "wrong"},
        {3, ""},
        {3, "superior517"},   // level 2's code does not change level 3's
        {4, "field517"},
        {1, "superior517"},   // level 1 has no code: only level 4's opens it
        {2, "architect518"},
    };
    for (const Case& c : cases) {
        output.clear();
        EXPECT_EQ(set(c.level, QStringLiteral("%1\nMine123\nMine123\n").arg(QLatin1String(c.current))), 1)
            << c.level << " " << c.current;
        EXPECT_TRUE(output.contains(QStringLiteral("The current access code was not accepted; nothing changed.")))
            << output.toStdString();
        EXPECT_FALSE(settings.contains(AccessCodes::settingsKey(c.level))) << c.level;
        EXPECT_EQ(codes.levelFor(QStringLiteral("mine123")), 0);
    }
    EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 3);
    EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), 4);
}

// With the code of level 4, or of the level itself, the new code (typed
// twice) replaces the old one, kept as a salted digest.
TEST_F(AccessCodeCommandTest, SettingACodeWithTheCurrentCodeChangesIt)
{
    struct Case {
        int level;
        const char* current;
        const char* newCode;
    };
    const Case cases[] = {
        {3, "Architect517", "Shift-C 2027"},
        {2, "superior517", "Shift-B"},
        {1, "architect517", "Operator-1"},
        {1, "operator-1", "Operator-2"},       // level 1's own code, once it has one
        {4, "architect517", "Chief-4"},
        {3, "chief-4", "Shift-C 2028"},        // level 4's code is the new one now
    };
    for (const Case& c : cases) {
        output.clear();
        const QString newCode = QLatin1String(c.newCode);
        EXPECT_EQ(set(c.level, QStringLiteral("%1\n%2\n%2\n").arg(QLatin1String(c.current), newCode)), 0)
            << output.toStdString();
        EXPECT_EQ(codes.levelFor(newCode.toLower()), c.level) << c.newCode;
        EXPECT_TRUE(stored(c.level).startsWith(QStringLiteral("pbkdf2-sha256$"))) << c.level;
        EXPECT_FALSE(stored(c.level).contains(newCode, Qt::CaseInsensitive));
        EXPECT_TRUE(output.contains(QStringLiteral("stored (as a salted digest)"))) << output.toStdString();
    }
    EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), 0);   // replaced
    EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 0);
}

TEST_F(AccessCodeCommandTest, ANewCodeTypedDifferentlyTheSecondTimeChangesNothing)
{
    EXPECT_EQ(set(3, QStringLiteral("architect517\nShift-C\nShift-c \n")), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("The two new codes differ; nothing changed.")));
    EXPECT_FALSE(settings.contains(AccessCodes::settingsKey(3)));
    output.clear();
    EXPECT_EQ(set(3, QStringLiteral("architect517\n\n\n")), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("No code given; nothing changed.")));
    EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 3);
}

// Resetting a level to its built-in code asks for the current code too.
TEST_F(AccessCodeCommandTest, ResettingACodeNeedsTheCurrentCode)
{
    ASSERT_TRUE(codes.setCode(3, QStringLiteral("Shift-C")));
    ASSERT_TRUE(codes.setCode(4, QStringLiteral("Chief-4")));
    for (const char* wrong : {"field517", "architect517", "", "superior517"}) {
        output.clear();
        EXPECT_EQ(reset(3, QStringLiteral("%1\n").arg(QLatin1String(wrong))), 1) << wrong;
        EXPECT_TRUE(output.contains(QStringLiteral("The current access code was not accepted; nothing changed.")));
        EXPECT_EQ(codes.levelFor(QStringLiteral("shift-c")), 3);
    }
    output.clear();
    EXPECT_EQ(reset(3, QStringLiteral("shift-c\n")), 0);   // the level's own code
    EXPECT_EQ(codes.levelFor(QStringLiteral("field517")), 3);
    EXPECT_TRUE(output.contains(QStringLiteral("Expert level uses its built-in access code again.")));
    output.clear();
    EXPECT_EQ(reset(4, QStringLiteral("CHIEF-4\n")), 0);
    EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), 4);
}

// A damaged record is named once and keeps its level locked: its built-in
// code opens nothing; the reset of that level needs no code (there is none
// to check) and brings the built-in code back.
TEST_F(AccessCodeCommandTest, ADamagedRecordIsNamedAndLocksItsLevelUntilReset)
{
    settings.setValue(AccessCodes::settingsKey(4), QStringLiteral("pbkdf2-sha256$10000000$c2FsdA==$AAAA"));
    const QString named = QStringLiteral("The stored access code record of expert level 4 is damaged or missing; the "
                                         "level stays locked until it is reset.");
    EXPECT_EQ(set(2, QStringLiteral("architect517\nShift-B\nShift-B\n")), 1) << output.toStdString();
    EXPECT_EQ(output.count(named), 1) << output.toStdString();
    EXPECT_EQ(codes.levelFor(QStringLiteral("shift-b")), 0);
    output.clear();
    EXPECT_EQ(set(2, QStringLiteral("superior517\nShift-B\nShift-B\n")), 0) << output.toStdString();
    EXPECT_EQ(codes.levelFor(QStringLiteral("shift-b")), 2);
    output.clear();
    EXPECT_EQ(reset(4, QString()), 0) << output.toStdString();
    EXPECT_EQ(output.count(named), 1) << output.toStdString();
    EXPECT_EQ(codes.levelFor(QStringLiteral("architect517")), 4);
}

#ifdef Q_OS_LINUX
// On a terminal the codes are read without echo, and the echo is back after.
TEST(AccessCodeCommandOnATerminal, ReadsACodeWithoutEcho)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    t.c_lflag |= ECHO | ICANON;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);

    // Types the code once the reader has turned the echo off.
    std::thread typist([master, slave] {
        for (int k = 0; k < 5000; ++k) {
            termios now{};
            if (tcgetattr(slave, &now) == 0 && !(now.c_lflag & ECHO))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const char line[] = "Secret-7\n";
        (void)::write(master, line, sizeof line - 1);
    });
    FILE* terminal = ::fdopen(slave, "r");   // read as standard input is
    ASSERT_NE(terminal, nullptr);
    QTextStream in(terminal);
    const QString code = AccessCodeCommand::readHiddenLine(in, true, slave);
    typist.join();
    EXPECT_EQ(code, QStringLiteral("Secret-7"));

    char echoed[64] = {};
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const ssize_t n = ::read(master, echoed, sizeof echoed - 1);
    EXPECT_LE(n, 0) << "echoed: " << echoed;
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_TRUE(t.c_lflag & ECHO);
    ::fclose(terminal);
    ::close(master);
}
#endif

}
