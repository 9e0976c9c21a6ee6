// A write to a sensor that a previous run began and never ended is said
// once the window is shown, in a message and in the memory log, and only
// that once.
#include "WindowFixture.h"
#include "sensor/SensorHistory.h"
#include "sensor/SensorTexts.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(UnendedWriteWindow, AWriteTheLastRunDidNotEndIsSaidOnceTheWindowIsShown)
{
    WindowRig rig;
    const QDir data(rig.dataDir());
    // The mark is written under the data directory before any window exists, so the first start
    // finds it. Its JSON gives the serial, the port, the operation and the backup paths.
    ASSERT_TRUE(QDir().mkpath(data.filePath(QString::fromLatin1(SensorHistory::UnendedFolder))));
    {
        QFile mark(data.filePath(QStringLiteral("history/unended/RX4-2408-0117_2026-11-30_081500_P2.json")));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(R"({"began":"2026-11-30T08:15:00.000","serial":"RX4-2408-0117","port":2,)"
                   R"("operation":"Save Memory","backup":"backups/RX4-2408-0117_2026-11-30_081500_P2.RX410",)"
                   R"("written":"backups/written/RX4-2408-0117_2026-11-30_081500_P2_written.RX410"})");
    }
    bool shownWhenAsked = false;
    // Runs when the question is put up, and records whether the window was already visible then,
    // which shows the message waits for the window to be shown.
    rig.dialogs.onAsked = [&](const ScriptedDialogs::Asked& a) {
        if (a.title == SensorText::UnendedTitle)
            shownWhenAsked = rig.window && rig.window->isVisible();
    };
    rig.makeWindow();
    rig.settle();
    EXPECT_TRUE(shownWhenAsked);
    // The expected line gives the begin time without milliseconds and the backup path in native
    // separators.
    const QString said = SensorText::unendedLine(QStringLiteral("RX4-2408-0117"), 2,
                                                 QStringLiteral("2026-11-30T08:15:00"),
                                                 QDir::toNativeSeparators(QStringLiteral(
                                                     "backups/RX4-2408-0117_2026-11-30_081500_P2.RX410")));
    ASSERT_EQ(rig.dialogs.count(QStringLiteral("message")), 1);
    EXPECT_TRUE(rig.dialogs.last()->text.contains(said)) << rig.dialogs.last()->text.toStdString();
    EXPECT_TRUE(rig.window->memoryStatus().text().contains(said));
    // The mark has become one record in that sensor's history, with outcome "unended".
    const SensorHistory::Read h =
        SensorHistory::read(SensorHistory::historyPath(rig.dataDir(), QStringLiteral("RX4-2408-0117")));
    ASSERT_EQ(h.records.size(), 1);
    EXPECT_EQ(h.records[0][QStringLiteral("outcome")].toString(), QStringLiteral("unended"));

    // The next start says nothing.
    rig.closeWindow();
    // A second window on the same data directory leaves the message count at one, so nothing is
    // reported again.
    rig.makeWindow();
    rig.settle();
    EXPECT_EQ(rig.dialogs.count(QStringLiteral("message")), 1);
}

}
