// A lost line comes back with a box behind it: the same box goes on as it
// was; another box on the same cable (same firmware, other sensors) is a new
// box: a new log file under its own header, and the record of the old box
// dropped, its unsaved edits kept aside in a file and never written to the
// new box. In the real window on the simulated box.
#include "WindowFixture.h"
#include "app/MainPages.h"
#include "core/ErrorReporter.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "DefaultSensors.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

const QString UnsavedTitle = QStringLiteral("Warning: unsaved changes");

class AnotherBoxTest : public WindowFixture {
protected:
    // Box B: the firmware of the default box, another sensor on P1.
    KxuBox boxB;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        IDChip other = DefaultSensors::record(1);
        other.SerialNumber = QStringLiteral("B-2001");
        ByteBuffer image;
        ErrorReporter errors(QStringLiteral("test"), clock);
        ASSERT_TRUE(IDChipEncode(other, image, errors, clock.now()));
        ASSERT_TRUE(boxB.storeImage(1, image));
        line.attach(1);
        makeWindow();
        window->setReconnect(true);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        settle();
        ASSERT_TRUE(line.isOpen());
        QString code = QStringLiteral("superior517");
        window->expertMode().ExpertButton_Click(code);
    }
    void point()
    {
        window->link().tmrGetMore().stop();
        clock.advance(1300);
        finish(window->findChild<LiveDataTab*>()->controller().GetMoreData());
    }
    QString memoryLog() const { return find<QPlainTextEdit>("MemoryStatusView")->toPlainText(); }
    static QString fileText(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QStringList keptAside() const
    {
        QStringList found;
        for (QDirIterator it(dataDir(), {QStringLiteral("*.RX410")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            found << it.next();
        found.removeIf([](const QString& p) { return p.contains(QStringLiteral("/backups/")); });
        return found;
    }
};

TEST_F(AnotherBoxTest, TheBoxBackOnTheLineIsJudgedByItsSensors)
{
    struct Case {
        const char* what;
        bool otherBox;
    };
    for (const Case c : {Case{"the same box", false}, Case{"another box", true}}) {
        SCOPED_TRACE(c.what);
        if (c.otherBox) {   // a fresh window on box A again
            closeWindow();
            line.setBox(kxu);
            SetUp();
        }
        // Logging runs; P1 is loaded on the sensor page and edited.
        window->mainTabs()->setCurrentIndex(2);
        QTest::mouseClick(find<QPushButton>("Start"), Qt::LeftButton);
        settle();
        point();
        const QString firstLog = window->state().LogFilePath;
        ASSERT_FALSE(firstLog.isEmpty());
        window->mainTabs()->setCurrentIndex(3);
        QTest::mouseClick(find<QPushButton>("LoadInfo"), Qt::LeftButton);
        settle();
        SensorMemoryController* memory = window->pages().sensorMemory;
        memory->sensor().Sensor.Comments = QStringLiteral("edited on A");
        memory->markChanged();
        const ByteBuffer heldA = kxu.sensor(1)->image();
        const ByteBuffer heldB = boxB.sensor(1)->image();

        // Unplugged; 8 s later a box is back on the same line.
        line.hangUp();
        window->connection().LineLost(QStringLiteral("The device was removed"));
        clock.advance(8000);
        if (c.otherBox)
            line.setBox(boxB);
        window->reconnect().poll();
        settle();
        ASSERT_TRUE(line.isOpen());
        point();

        const QString log = memoryLog();
        const AppState& st = window->state();
        EXPECT_EQ(log.contains(QStringLiteral("Reopened COM1, Talking (the link was away 8.0 s)")), !c.otherBox)
            << log.toStdString();
        EXPECT_EQ(st.LogFilePath != firstLog, c.otherBox);
        EXPECT_TRUE(st.LoggingActive);
        EXPECT_EQ(st.PortIdent[1][0].trimmed(), c.otherBox ? QStringLiteral("B-2001") : kxu.sensor(1)->record().SerialNumber.trimmed());
        const QString snc = window->findChild<LiveDataTab*>()->controller().controls().lblSNC;
        EXPECT_EQ(snc.contains(QStringLiteral("P1 is B-2001")), c.otherBox) << snc.toStdString();
        const QString header = fileText(st.LogFilePath);
        EXPECT_EQ(header.contains(QStringLiteral("P1 is 3 #1; B-2001;")), c.otherBox) << header.toStdString();
        // The record: kept for the same box; dropped for another, its edit
        // kept aside in a file named after A's sensor and said so.
        EXPECT_EQ(st.DataChanged, !c.otherBox);
        EXPECT_EQ(st.RecordPort, c.otherBox ? 0 : 1);
        EXPECT_EQ(find<QPushButton>("LoadInfo")->text(), QStringLiteral("Load Memory"));
        const QStringList aside = keptAside();
        if (c.otherBox) {
            ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
            const QString serialA = kxu.sensor(1)->record().SerialNumber.trimmed();
            EXPECT_TRUE(QFileInfo(aside[0]).fileName().startsWith(serialA + QLatin1Char('_')))
                << aside[0].toStdString();
            const SensorFile::ReadResult kept = SensorFile::read(aside[0]);
            ASSERT_EQ(kept.status, SensorFile::ReadResult::Status::Read);
            IDChip record;
            ByteBuffer reply;
            ASSERT_TRUE(IDChipDecode(record, kept.image, reply, 102, window->errors()));
            EXPECT_EQ(record.Comments.trimmed(), QStringLiteral("edited on A"));
            EXPECT_EQ(record.SerialNumber.trimmed(), serialA);
            EXPECT_TRUE(log.contains(QFileInfo(aside[0]).fileName())) << log.toStdString();
            const bool told = std::any_of(dialogs.asked.begin(), dialogs.asked.end(), [&](const auto& q) {
                return q.title == QStringLiteral("Record of the box before")
                    && q.text.contains(QDir::toNativeSeparators(aside[0]));
            });
            EXPECT_TRUE(told);
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }

        // Leaving the page: asked about the edit only while it is the same
        // box's; nothing of A's is written to B.
        dialogs.answers.push_back(MsgAnswer::No);
        const size_t asked = dialogs.asked.size();
        window->mainTabs()->setCurrentIndex(1);
        settle();
        int unsaved = 0;
        for (size_t i = asked; i < dialogs.asked.size(); ++i)
            unsaved += dialogs.asked[i].title == UnsavedTitle;
        EXPECT_EQ(unsaved, c.otherBox ? 0 : 1);
        dialogs.answers.clear();
        EXPECT_TRUE(kxu.sensor(1)->image() == heldA);
        EXPECT_TRUE(boxB.sensor(1)->image() == heldB);
    }
}

}
