// The history of every write to a sensor and the writes begun and never
// ended, against the simulated box.
#include "Finish.h"
#include "link/Exchanges.h"
#include "link/LinkControl.h"
#include "SensorMemoryFixture.h"
#include "sensor/IDChipCodec.h"
#include "sensor/MemoryProgress.h"
#include "sensor/RecordDifference.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorHistory.h"
#include "sensor/SensorTexts.h"
#include "sensor/UnendedWrites.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Turns a JSON array of strings into a list. A value that is not an array gives an empty list, and
// any element that is not a string becomes an empty string.
QStringList texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

// Members used below without a declaration here, such as state, memory, kxu, dir, dialogs, errors
// and clock, come from SimSensorPage.
class SensorHistoryTest : public ::testing::Test, public SimSensorPage {
protected:
    void SetUp() override
    {
        // Attach comes before the open click. settle then runs the queued procedures until the
        // open has finished, so the line can be asserted open.
        line.attach(1);
        connection.setPortIndex(0);
        connection.cmdOpen_Click();
        settle(procedures);
        ASSERT_TRUE(line.isOpen());
        finish(connection.GetFirmwareVersion());
        // Reading the serial numbers fills state.PortIdent, which serialOf and every history path
        // depend on.
        ASSERT_TRUE(finish(protocol.readSerialNumbers()));
    }
    // The trimmed serial names the port's history file.
    QString serialOf(int port) const { return state.PortIdent[size_t(port)][0].trimmed(); }
    QString log() const { return memoryStatus.text(); }
    // Selects the port and loads its memory, so state.Sensor holds the sensor's record before a
    // test edits it.
    void load(int port)
    {
        select(port);
        finish(memory->LoadInfoSub());
    }
    SensorHistory::Read history(int port) const
    {
        return SensorHistory::read(SensorHistory::historyPath(dir.path(), serialOf(port)));
    }
    // The file names in history/unended. A write that has begun leaves one mark there, and a write
    // that ends removes it.
    QStringList marks() const
    {
        return QDir(dir.filePath(QStringLiteral("history/unended"))).entryList(QDir::Files);
    }
    // A write as a caller that names its operation makes it.
    Task<WriteResult> writeAs(int port, QString operation)
    {
        // The link lease is taken first and held across the whole write. The operation text is the
        // caller's own name for the write; an empty text means none was given.
        LinkLease lease = co_await services.linkControl.take();
        co_return co_await memory->writer().write(lease, port, operation);
    }
};

TEST_F(SensorHistoryTest, EveryWriteLeavesOneRecordWithWhatItChanged)
{
    load(1);
    const QString comments = state.Sensor.Comments.trimmed();
    const QString stcc1 = RecordDifference::number(state.Sensor.STCC1);
    const double tempOffset = state.Sensor.TempOffset;
    // The second case sets 0.25, so it must differ from the current value or no change would be
    // recorded.
    ASSERT_NE(tempOffset, 0.25);
    struct Case {
        const char* what;
        std::function<void(IDChip&)> edit;   // empty: Restore Backup of the memory before the batch
        QString operation;                   // passed by the caller (empty: none)
        QString recorded;
        QStringList changes;                 // each is among the record's changes
    };
    // The cases run in order and build on each other. The restore case expects TempOffset and
    // STCC1 to go back from the values that cases two and three wrote.
    const Case cases[] = {
        {"save memory", [](IDChip& c) { c.Comments = QStringLiteral("tank 4"); }, QString(),
         QStringLiteral("Save Memory"), {QStringLiteral("Comments \"%1\" -> \"tank 4\"").arg(comments)}},
        {"a batch names itself", [](IDChip& c) { c.TempOffset = 0.25; }, QStringLiteral("ReZero All Sensors"),
         QStringLiteral("ReZero All Sensors"),
         {QStringLiteral("TempOffset %1 -> 0.25").arg(RecordDifference::number(tempOffset))}},
        {"compensation", [](IDChip& c) { c.STCC1 = -0.000085; }, SensorText::History::CompensationWizard,
         QStringLiteral("Compensation wizard"), {QStringLiteral("STCC1 %1 -> -8.5e-05").arg(stcc1)}},
        {"restore", {}, QString(), QStringLiteral("Restore Backup"),
         {QStringLiteral("TempOffset 0.25 -> %1").arg(RecordDifference::number(tempOffset)),
          QStringLiteral("STCC1 -8.5e-05 -> %1").arg(stcc1)}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ByteBuffer before = kxu.sensor(1)->image();
        WriteResult r;
        if (c.edit) {
            c.edit(state.Sensor);
            // The write path is told that the record has changed before it is asked to write.
            state.DataChanged = true;
            r = finish(writeAs(1, c.operation));
        } else {
            // Back to the memory before the batch: the second backup made
            // (same second: named with "_2").
            const QStringList all = backups();
            ASSERT_EQ(all.size(), 3);
            // The file choice and the OK answer are queued before the click, because the restore
            // asks for both.
            dialogs.files.push_back(dir.filePath(QStringLiteral("backups/") + all[1]));
            dialogs.answers.push_back(MsgAnswer::Ok);
            memory->cmdRestoreBackup_Click();
            settle(procedures);
            // The click returns nothing, so the result is taken from the last write that memory
            // kept.
            r = memory->lastWrite();
        }
        ASSERT_TRUE(r.written()) << log().toStdString();
        const SensorHistory::Read h = history(1);
        EXPECT_TRUE(h.skipped.isEmpty());
        // Exactly one new record per write; n counts the records across all cases.
        ASSERT_EQ(h.records.size(), ++n);
        const QJsonObject rec = h.records.last();
        EXPECT_EQ(rec[QStringLiteral("operation")].toString(), c.recorded);
        EXPECT_EQ(rec[QStringLiteral("serial")].toString(), serialOf(1));
        EXPECT_EQ(rec[QStringLiteral("port")].toInt(), 1);
        EXPECT_EQ(rec[QStringLiteral("expertLevel")].toInt(), 2);
        EXPECT_EQ(rec[QStringLiteral("outcome")].toString(), QStringLiteral("written"));
        EXPECT_EQ(rec[QStringLiteral("verify")].toString(), QStringLiteral("equal"));
        EXPECT_EQ(texts(rec[QStringLiteral("result")]), r.lines);
        // The backup is the memory before; the image kept is the one sent,
        // and its hash is that of the sensor's memory now.
        EXPECT_EQ(dir.filePath(rec[QStringLiteral("backup")].toString()), r.backupPath);
        EXPECT_TRUE(SensorFile::read(r.backupPath).image == before);
        const QString written = rec[QStringLiteral("written")].toString();
        EXPECT_TRUE(written.startsWith(QStringLiteral("backups/written/"))) << written.toStdString();
        const ByteBuffer now = kxu.sensor(1)->image();
        EXPECT_TRUE(SensorFile::read(dir.filePath(written)).image == now);
        // The hash is the hex SHA-256 over all ByteBuffer::Size bytes of the sensor's current
        // image.
        EXPECT_EQ(rec[QStringLiteral("writtenSha256")].toString(),
                  QString::fromLatin1(QCryptographicHash::hash(
                                          QByteArray(reinterpret_cast<const char*>(now.data()), ByteBuffer::Size),
                                          QCryptographicHash::Sha256)
                                          .toHex()));
        const QStringList changes = texts(rec[QStringLiteral("changes")]);
        for (const QString& e : c.changes)
            EXPECT_TRUE(changes.contains(e)) << e.toStdString() << "\n" << changes.join('\n').toStdString();
        // Nothing named that did not change.
        EXPECT_FALSE(changes.join('\n').contains(QStringLiteral("SerialNumber")));
        // After every completed write, no mark of a write begun remains.
        EXPECT_TRUE(marks().isEmpty());
    }
}

TEST_F(SensorHistoryTest, PointCountsAndUndecodableMemoriesAreSaidAsSuch)
{
    load(1);
    const ByteBuffer before = kxu.sensor(1)->image();
    IDChip more = state.Sensor;
    int points = 0;
    // Counts the nonzero entries from 1 to ChemPoints. The new point then goes into slot points +
    // 1, which assumes the points in use start at slot 1 and have no gaps.
    for (int i = 1; i <= IDChip::ChemPoints; ++i)
        points += more.ChemIoR20[i] != 0 ? 1 : 0;
    ASSERT_LT(points, IDChip::ChemPoints);
    more.ChemConc[points + 1] = 55.5;
    more.ChemIoR20[points + 1] = 1.4;
    ByteBuffer after;
    ASSERT_TRUE(IDChipEncode(more, after, errors, clock.now()));
    const QStringList changes = RecordDifference::between(before, after);
    EXPECT_TRUE(changes.contains(QStringLiteral("chemical points %1 -> %2").arg(points).arg(points + 1)))
        << changes.join('\n').toStdString();
    EXPECT_TRUE(changes.contains(QStringLiteral("ChemConc[%1] 0 -> 55.5").arg(points + 1)));
    EXPECT_TRUE(changes.contains(QStringLiteral("ChemIoR20[%1] 0 -> 1.4").arg(points + 1)));

    ByteBuffer unreadable = before;
    // Changing byte 2 to 101 makes the "before" image read as a format 101 memory. between then
    // reports that it could not be decoded instead of listing field changes.
    unreadable(2) = 101;
    EXPECT_EQ(RecordDifference::between(unreadable, after),
              QStringList{QStringLiteral("before: format 101 memory, not decoded")});
    // Two identical images give no changes at all.
    EXPECT_TRUE(RecordDifference::between(after, after).isEmpty());
}

TEST_F(SensorHistoryTest, AFailedWriteIsRecordedWithWhereItStopped)
{
    load(1);
    state.Sensor.Comments = QStringLiteral("cut off");
    state.DataChanged = true;
    Fault f;
    f.kind = FaultKind::WriteShort;
    f.port = 1;
    // The short-write fault applies only to port 1 and is cleared as soon as the write returns.
    kxu.faults().add(f);
    const WriteResult r = finish(writeAs(1, QString()));
    kxu.faults().clear();
    ASSERT_EQ(r.outcome, WriteResult::Outcome::Failed);
    const SensorHistory::Read h = history(1);
    ASSERT_EQ(h.records.size(), 1);
    const QJsonObject rec = h.records[0];
    EXPECT_EQ(rec[QStringLiteral("outcome")].toString(), QStringLiteral("failed"));
    // On a failed write, the verify field names the first byte where the memory and the image sent
    // differ.
    EXPECT_TRUE(rec[QStringLiteral("verify")].toString().startsWith(QStringLiteral("differs at byte ")));
    EXPECT_EQ(texts(rec[QStringLiteral("result")]), r.lines);
    EXPECT_TRUE(texts(rec[QStringLiteral("changes")]).join('\n').contains(QStringLiteral("-> \"cut off\"")));
    EXPECT_TRUE(marks().isEmpty());   // it ended, if badly
}

TEST_F(SensorHistoryTest, AHistoryThatCannotBeKeptIsReportedAndTheWriteGoesOn)
{
    // Something that is no folder where the history goes.
    QFile blocker(dir.filePath(QStringLiteral("history")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    load(1);
    state.Sensor.Comments = QStringLiteral("no history");
    state.DataChanged = true;
    const WriteResult r = finish(writeAs(1, QString()));
    EXPECT_TRUE(r.written()) << log().toStdString();
    EXPECT_TRUE(state.SensorMemory == kxu.sensor(1)->image());
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("Write history: the mark of a write begun not kept")))
        << errors.logText().toStdString();
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("Write history: the record of the write not kept")));
}

TEST_F(SensorHistoryTest, DamagedOrCutHistoryLinesAreSkippedAndNamed)
{
    load(1);
    state.Sensor.Comments = QStringLiteral("one");
    state.DataChanged = true;
    ASSERT_TRUE(finish(writeAs(1, QString())).written());
    const QString path = SensorHistory::historyPath(dir.path(), serialOf(1));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // With the lines that follow, the file holds: 1 first record, 2 not JSON, 3 a JSON array,
        // 4 blank, 5 second record, 6 cut off. The expected skips are 2, 3 and 6, so a blank line
        // is passed over without being named.
        f.write("not json at all\n[1,2]\n\n");
    }
    state.Sensor.Comments = QStringLiteral("two");
    state.DataChanged = true;
    ASSERT_TRUE(finish(writeAs(1, QString())).written());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("{\"time\":\"2026-");   // the program ended in the middle of a line
    }
    const SensorHistory::Read h = SensorHistory::read(path);
    ASSERT_EQ(h.records.size(), 2);
    EXPECT_TRUE(texts(h.records[1][QStringLiteral("changes")]).contains(QStringLiteral("Comments \"one\" -> \"two\"")));
    const QString name = QFileInfo(path).fileName();
    EXPECT_EQ(h.skipped, (QStringList{SensorText::historyLineSkipped(name, 2), SensorText::historyLineSkipped(name, 3),
                                      SensorText::historyLineSkipped(name, 6)}));
}

TEST_F(SensorHistoryTest, AWriteBegunAndNeverEndedIsSaidAtTheNextStart)
{
    // What a program killed as it sends the begin-write leaves on disk:
    // the backup and the mark of the write begun, taken at that moment.
    load(1);
    const ByteBuffer before = kxu.sensor(1)->image();
    state.Sensor.Comments = QStringLiteral("never ended");
    state.DataChanged = true;
    const QDir unended(dir.filePath(QStringLiteral("history/unended")));
    QString markName;
    QByteArray mark;
    int backupsThen = -1;
    QString began;
    // At the begin-write phase, this copies the one mark present, the backup count and the time.
    // It runs only once, because the mark.isEmpty() guard stops it after the first copy.
    QObject::connect(&memory->progress(), &MemoryProgress::changed, [&](int, int, const QString& phase) {
        if (phase != SensorText::Phase::BeginWrite || !mark.isEmpty())
            return;
        backupsThen = int(backups().size());
        began = clock.now().toString(Qt::ISODate);
        if (marks().size() == 1) {
            markName = marks()[0];
            QFile f(unended.filePath(markName));
            if (f.open(QIODevice::ReadOnly))
                mark = f.readAll();
        }
    });
    ASSERT_TRUE(finish(writeAs(1, QString())).written());
    // One backup already exists when the write begins, so a killed write would still leave the
    // memory as it was before.
    EXPECT_EQ(backupsThen, 1);
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_TRUE(marks().isEmpty());   // ended
    ASSERT_EQ(history(1).records.size(), 1);
    {
        QFile f(unended.filePath(markName));
        // Putting the copied mark back makes the disk look as if the program had died after the
        // begin-write.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mark);
    }
    EXPECT_TRUE(SensorFile::read(backupPath()).image == before);
    // And a mark that was cut short.
    {
        QFile f(dir.filePath(QStringLiteral("history/unended/cut.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"serial\":");
    }

    // The dialog is left open, so onAsked sees the unended-write question while it is still
    // showing.
    dialogs.answerLater = true;
    bool askedWhileOpen = false;
    dialogs.onAsked = [&](const ScriptedDialogs::Asked& a) {
        askedWhileOpen = a.title == SensorText::UnendedTitle;
    };
    procedures.start(QStringLiteral("UnendedWritesSub"), UnendedWritesSub(services, memoryStatus));
    settle(procedures);
    EXPECT_TRUE(askedWhileOpen);
    const ScriptedDialogs::Asked* asked = dialogs.last();
    ASSERT_NE(asked, nullptr);
    // The expected line is built from the serial, port 1, the time the write began and the path of
    // the first backup.
    const QString said = SensorText::unendedLine(serialOf(1), 1, began, QStringLiteral("backups/") + backups()[0]);
    EXPECT_TRUE(asked->text.contains(said)) << asked->text.toStdString();
    EXPECT_TRUE(asked->text.contains(QStringLiteral("Restore Backup...")));
    EXPECT_TRUE(log().contains(said)) << log().toStdString();
    EXPECT_TRUE(errors.logText().contains(SensorText::historyLineSkipped(QStringLiteral("cut.json"), 1)));
    // Said once: the history keeps it, the mark is gone (the cut one stays).
    const SensorHistory::Read h = history(1);
    ASSERT_EQ(h.records.size(), 2);
    EXPECT_EQ(h.records[1][QStringLiteral("outcome")].toString(), QStringLiteral("unended"));
    EXPECT_EQ(h.records[1][QStringLiteral("backup")].toString(), QStringLiteral("backups/") + backups()[0]);
    EXPECT_EQ(marks(), QStringList{QStringLiteral("cut.json")});
    // A second run finds no new complete mark and must ask nothing further.
    const int questions = dialogs.count(QStringLiteral("message"));
    procedures.start(QStringLiteral("UnendedWritesSub"), UnendedWritesSub(services, memoryStatus));
    settle(procedures);
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), questions);
}

}
