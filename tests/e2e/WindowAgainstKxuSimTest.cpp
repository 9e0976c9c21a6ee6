// The real main window, driven as a user would, against the kxu-sim program
// on a pseudo-terminal, through QSerialPort, with COM1 named on the command
// line as scripts/run does.
#include "ScriptedDialogs.h"
#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class WindowAgainstKxuSim : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QProcess sim;
    QString device;

    void SetUp() override
    {
        sim.setProgram(QStringLiteral(KXU_SIM_EXECUTABLE));
        sim.setArguments({QStringLiteral("--instant")});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        // kxu-sim tells the device it serves on its first line.
        const QRegularExpression path(QStringLiteral("(/dev/\\S+)"));
        QByteArray said;
        while (!said.contains('\n') && sim.waitForReadyRead(10000))
            said += sim.readAllStandardOutput();
        const QRegularExpressionMatch m = path.match(QString::fromLocal8Bit(said));
        ASSERT_TRUE(m.hasMatch()) << said.constData();
        device = m.captured(1);
    }

    void TearDown() override
    {
        sim.terminate();
        if (!sim.waitForFinished(5000)) {
            sim.kill();
            sim.waitForFinished(5000);
        }
    }
};

TEST_F(WindowAgainstKxuSim, OpenFindsTheBoxOnCom1AndCloseEndsTheLink)
{
    const AppOptions options = AppOptionsParser::parse(
        {QStringLiteral("410-link"), QStringLiteral("--com"), QStringLiteral("1=") + device});
    ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    QtSerialDevice line(PortMap::fromSystem(options.link.comPaths), options.link.baud);
    ScriptedDialogs dialogs;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    MainWindowSeams seams;
    seams.device = &line;
    seams.dialogs = &dialogs;
    seams.settings = &settings;
    seams.dataDir = dir.filePath(QStringLiteral("RX410Data"));
    seams.makeDataDirCurrent = false;
    auto window = std::make_unique<MainWindow>(seams);
    window->show();

    auto* ports = window->findChild<QComboBox*>(QStringLiteral("cboPortNumber"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("lblComPortStatus"));
    ASSERT_TRUE(ports && status);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM1  (") + device + QLatin1Char(')'));
    ports->setCurrentIndex(0);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);

    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Opened COM1, Talking to "))) << status->text().toStdString();
    EXPECT_EQ(status->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    EXPECT_EQ(window->state().FirmwareVersion, 341);
    EXPECT_TRUE(window->state().HighPrecision);
    EXPECT_TRUE(window->mainTabs()->isTabVisible(1));
    EXPECT_TRUE(line.isOpen());
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();

    window->close();   // the farewell, then the port closes
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(status->text(), QStringLiteral("Status: closed"));
    EXPECT_EQ(sim.state(), QProcess::Running);   // the box outlives the program
}
}
