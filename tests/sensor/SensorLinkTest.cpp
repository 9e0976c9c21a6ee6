// The sensor page on a scripted line: the order of a write (backup before
// anything is sent), the link held for the whole of a load and a save, and
// the port-status read of the calibration tab strip.
#include "Finish.h"
#include "SensorImages.h"
#include "SensorMemoryFixture.h"
#include "core/ErrorReporter.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorTexts.h"
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const ByteBuffer& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), ByteBuffer::Size); }

class SensorOnScriptedLine : public ::testing::Test, public ScriptedSensorPage {
protected:
    ByteBuffer stored;   // what the sensor on P1 holds
    std::vector<int> commands;

    void SetUp() override
    {
        IDChip record = SensorImages::filledRecord();
        ASSERT_TRUE(IDChipEncode(record, stored, errors, SensorImages::encodeTime()));
        const auto kxu = kxuResponder(firmwareReply(341));
        box.ports[1] = [this, kxu](int command) -> QByteArray {
            switch (command) {
            case 137: return bytesOf(stored);
            case 138: return QByteArrayLiteral("Proceed!");
            case Cmd::ConfirmWrite:
                if (!box.blocks.empty() && box.blocks.back().size() == ByteBuffer::Size)
                    std::copy(box.blocks.back().cbegin(), box.blocks.back().cend(),
                              reinterpret_cast<char*>(stored.data()));
                return QByteArrayLiteral("d1");
            default: return kxu(command);
            }
        };
        connection.setPortIndex(0);
        connection.cmdOpen_Click();
        ASSERT_TRUE(box.isOpen());
        box.written.clear();
    }
    std::vector<int> sent() const
    {
        std::vector<int> out;
        for (const auto& w : box.written)
            out.push_back(w.command);
        return out;
    }
};

TEST_F(SensorOnScriptedLine, TheBackupIsWrittenBeforeTheBoxIsAskedToTakeTheMemory)
{
    ASSERT_TRUE(finish(memory->LoadInfoSub()));
    const ByteBuffer before = stored;
    state.Sensor.Comments = QStringLiteral("changed");
    state.DataChanged = true;
    int backupsAtBeginWrite = -1;
    box.onCommand = [&](int command) {
        if (command == 138)
            backupsAtBeginWrite = int(backups().size());
    };
    box.written.clear();
    EXPECT_TRUE(finish(memory->SaveInfoSub())) << memoryStatus.text().toStdString();
    EXPECT_EQ(backupsAtBeginWrite, 1);
    // the present memory, begin, confirm, read back
    EXPECT_EQ(sent(), (std::vector<int>{137, 138, Cmd::ConfirmWrite, 137}));
    ASSERT_EQ(box.blocks.size(), 1u);
    EXPECT_EQ(box.blocks[0], bytesOf(state.SensorMemory));
    EXPECT_TRUE(SensorFile::read(backupPath()).image == before);
}

TEST_F(SensorOnScriptedLine, ALoadAndASaveHoldTheLinkToTheEndAndNothingElseStartsAnExchange)
{
    // Each exchange's reply comes late, so the waits run the event loop;
    // meanwhile the user tries everything else.
    int tries = 0;
    box.onCommand = [&](int command) {
        if (command != 137 && command != 138 && command != Cmd::ConfirmWrite)
            return;
        if (command == Cmd::ConfirmWrite)   // the read-back brings what was written, late
            box.reply(137, box.blocks.back(), 300);
        QTimer::singleShot(0, [&] {
            ++tries;
            EXPECT_FALSE(finish(link.take()).held());
            EXPECT_TRUE(memory->busy());
            EXPECT_TRUE(memory->loadPending());
            initYet = true;
            memory->TabCalWindow_Click(CalibrationTabs::DigitalIO);
            EXPECT_FALSE(finish(memory->LoadInfoSub()));
            EXPECT_FALSE(finish(memory->SaveInfoSub()));
            memory->Initialize_Click();
            initYet = false;
        });
    };
    box.reply(137, {{200, bytesOf(stored).left(1000)}, {400, bytesOf(stored).mid(1000)}});
    ASSERT_TRUE(finish(memory->LoadInfoSub()));
    state.DataChanged = true;
    state.Sensor.Comments = QStringLiteral("changed");
    box.reply(137, bytesOf(stored), 300);   // the present memory, read before the write
    box.reply(138, QByteArrayLiteral("Proceed!"), 300);
    box.reply(Cmd::ConfirmWrite, QByteArrayLiteral("d1"), 300);
    EXPECT_TRUE(finish(memory->SaveInfoSub())) << memoryStatus.text().toStdString();
    // the load's read, the present memory, the begin-write, the confirm, the read back
    EXPECT_EQ(tries, 5);
    EXPECT_EQ(sent(), (std::vector<int>{137, 137, 138, Cmd::ConfirmWrite, 137}));
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);   // not even Initialize asked
    EXPECT_TRUE(memoryStatus.text().contains(QStringLiteral("Unable to Save: a memory load or save is running")));
    EXPECT_FALSE(link.held());
    EXPECT_FALSE(memory->busy());
}

// The link closed while a load waits for the sensor's memory: the load ends
// with its Comm Error line in place of its mark, nothing is written, the record stays as it was.
TEST_F(SensorOnScriptedLine, ALinkClosedUnderALoadLeavesTheRecordAsItWas)
{
    ASSERT_TRUE(finish(memory->LoadInfoSub()));
    state.Sensor.Comments = QStringLiteral("edited");
    state.DataChanged = true;
    const ByteBuffer image = state.SensorMemory;
    box.reply(137, bytesOf(stored), 500);   // late
    box.onCommand = [&](int command) {
        if (command == 137)
            QTimer::singleShot(0, [&] {
                dialogs.answers.push_back(MsgAnswer::Ok);
                connection.cmdClose_Click();
            });
    };
    box.written.clear();
    EXPECT_FALSE(finish(memory->LoadInfoSub()));
    settle(procedures);
    EXPECT_FALSE(box.isOpen());
    // The load's result stands where its mark stood, before the close's line.
    EXPECT_EQ(lastLines(memoryStatus.text(), 2), (QStringList{QStringLiteral("Comm Error"), QStringLiteral("Closed COM1")}))
        << memoryStatus.text().toStdString();
    EXPECT_FALSE(memoryStatus.text().contains(QStringLiteral("(loading)")));
    EXPECT_EQ(sent(), std::vector<int>{137});
    EXPECT_EQ(state.Sensor.Comments, QStringLiteral("edited"));
    EXPECT_TRUE(state.DataChanged);
    EXPECT_EQ(state.Source, RecordSource::Loaded);
    EXPECT_TRUE(state.SensorMemory == image);
    EXPECT_FALSE(state.KnownImage[1]);
    EXPECT_FALSE(memory->busy());
    EXPECT_FALSE(link.held());
    EXPECT_FALSE(memory->buttons().loadInfoEnabled);
    EXPECT_FALSE(memory->buttons().saveInfoEnabled);
}

// Load pressed again while a load waits for the link (a polling cycle under
// way) or for the sensor's memory: only the first one reads.
TEST_F(SensorOnScriptedLine, ASecondLoadClickWhileALoadRunsDoesNothing)
{
    ASSERT_TRUE(link.pollBegin());
    memory->LoadInfo_Click();   // waits for the cycle to end
    EXPECT_TRUE(memory->busy());
    memory->LoadInfo_Click();
    box.reply(137, bytesOf(stored), 300);
    box.onCommand = [&](int command) {
        if (command == 137)
            QTimer::singleShot(0, [&] { memory->LoadInfo_Click(); });
    };
    link.pollEnd();
    settle(procedures);
    EXPECT_EQ(sent(), std::vector<int>{137});
    EXPECT_EQ(memoryStatus.text().count(QStringLiteral("Loaded Sensor #1")), 1) << memoryStatus.text().toStdString();
    EXPECT_FALSE(memoryStatus.text().contains(QStringLiteral("Link busy")));
    EXPECT_FALSE(memoryStatus.text().contains(QStringLiteral("(loading)")));
    EXPECT_EQ(state.Source, RecordSource::Loaded);
    EXPECT_TRUE(state.SensorMemory == stored);
    EXPECT_FALSE(memory->busy());
    EXPECT_FALSE(link.held());
}

TEST_F(SensorOnScriptedLine, CalibrationPageThreeReadsThePortStatusBlock)
{
    initYet = true;
    link.setTalking(true);
    memory->TabCalWindow_Click(CalibrationTabs::DigitalIO);
    settle(procedures);
    EXPECT_EQ(box.count(Cmd::PortStatus), 1);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(state.PortStatusA[size_t(p)], 2 * p - 1) << p;
        EXPECT_EQ(state.PortStatusB[size_t(p)], 2 * p) << p;
    }
    EXPECT_FALSE(link.held());
    EXPECT_TRUE(link.tmrGetMore().isActive());
}

TEST_F(SensorOnScriptedLine, PortStatusIsNotReadWhenItCannotOrMustNotBe)
{
    link.setTalking(true);
    link.tmrGetMore().stop();
    struct Case {
        const char* why;
        int page;
        bool initYet;
        bool linkHeld;
    };
    const Case cases[] = {
        {"another page", CalibrationTabs::Factory, true, false},
        {"nothing acquired yet", CalibrationTabs::DigitalIO, false, false},
        {"another action holds the link", CalibrationTabs::DigitalIO, true, true},
    };
    for (const Case& c : cases) {
        initYet = c.initYet;
        if (c.linkHeld) link.OverrideGetData();
        memory->TabCalWindow_Click(c.page);
        settle(procedures);
        EXPECT_EQ(box.count(Cmd::PortStatus), 0) << c.why;
        EXPECT_EQ(link.held(), c.linkHeld) << c.why;
        EXPECT_FALSE(link.tmrGetMore().isActive()) << c.why;   // only the holder restarts polling
        link.KillOldGetData();
    }
    // (A memory load under way: see the test of the held link.)
}

}
