// Loading, saving, initialising and filing a sensor's memory against the
// simulated box: the write guard, the backup and the verify.
#include "FileSizeLimit.h"
#include "Finish.h"
#include "link/Exchanges.h"
#include "link/ProtocolTrace.h"
#include "SensorMemoryFixture.h"
#include "sensor/IDChipCodec.h"
#include "sensor/IDChipLayout.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorFile.h"
#include "core/RuntimeErrors.h"
#include "sensor/SensorTexts.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test starts with the link open on the first port of the simulated box, the firmware version
// read and the serial numbers of the ports read. serialOf and the backup names depend on those
// serial numbers.
class SensorMemoryTest : public ::testing::Test, public SimSensorPage {
protected:
    void SetUp() override
    {
        line.attach(1);
        connection.setPortIndex(0);
        connection.cmdOpen_Click();
        // Runs the pending procedures so the open has finished before isOpen is checked.
        settle(procedures);
        ASSERT_TRUE(line.isOpen());
        // The firmware reply is not checked, but the serial number read must succeed for the tests
        // that name backups.
        finish(connection.GetFirmwareVersion());
        ASSERT_TRUE(finish(protocol.readSerialNumbers()));
    }

    // Reads straight from the simulated sensor, not over the line. The tests call it between two
    // readings of commandsWritten and still expect them equal.
    ByteBuffer sensorImage(int port) { return kxu.sensor(port)->image(); }
    // The first identity text of the port, with its padding trimmed so it compares with plain
    // strings.
    QString serialOf(int port) const { return state.PortIdent[size_t(port)][0].trimmed(); }
    QString log() const { return memoryStatus.text(); }
    // Loads `port` (selecting it first).
    void load(int port)
    {
        // select passes port - 1 to SensorSelectSub and runs it to its end, so the load that
        // follows reads that port.
        select(port);
        finish(memory->LoadInfoSub());
    }
    // An edit as the grid makes it.
    void editComment(const QString& text)
    {
        // The grid click asks for the new text through the dialogs, so the answer is queued before
        // the click.
        dialogs.inputs.push_back(text);
        memory->grdGrid_MouseDown(SensorText::Grid::Comments, SettingsGrid::ValueColumn);
        // The edit finishes only once the procedures settle. After that, DataChanged is set, as
        // the later tests assert.
        settle(procedures);
    }
    QString savedFile(int port, const QString& name)
    {
        // Loads the port so the file holds that sensor's record. Several tests use the file as one
        // from another sensor.
        load(port);
        const QString path = dir.filePath(name);
        // The save dialog takes this queued path as the user's choice.
        dialogs.files.push_back(path);
        memory->SaveSensorFile_Click();
        settle(procedures);
        return path;
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        // A file that cannot be opened fails the test here. The file is closed when f goes out of
        // scope, before anything reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(SensorMemoryTest, LoadingReadsTheSensorIntoTheRecordAndShowsIt)
{
    // The spies count the signals raised during the load alone.
    QSignalSpy shown(&events, &ShellEvents::recordShown);
    QSignalSpy page(memory.get(), &SensorMemoryController::calibrationPageRequested);
    // No port is selected first. The load reads port 1, as RecordPort confirms below.
    EXPECT_TRUE(finish(memory->LoadInfoSub()));

    const SensorState& s = state;
    EXPECT_EQ(s.Sensor.SerialNumber.trimmed(), QStringLiteral("RX4-2408-0117"));
    EXPECT_EQ(s.Sensor.Comments.trimmed(), QStringLiteral("Bath 1 supply"));
    EXPECT_EQ(s.Source, RecordSource::Loaded);
    EXPECT_EQ(s.RecordPort, 1);
    // After a good load, the record's image, the image known for the port and the sensor's own
    // memory are all the same bytes.
    EXPECT_TRUE(s.SensorMemory == sensorImage(1));
    EXPECT_TRUE(*s.KnownImage[1] == sensorImage(1));
    EXPECT_FALSE(s.DataChanged);
    // Each log line is prefixed by "\r\n". The load's "(loading)" mark is replaced in place by its
    // result, so only one line follows the open.
    EXPECT_EQ(log(), QStringLiteral("\r\nOpened COM1, Talking\r\nLoaded Sensor #1"));   // "(loading)" replaced
    // After a load, the load button offers to revert, and saving is allowed.
    EXPECT_EQ(memory->buttons().loadInfoCaption, QStringLiteral("Revert Changes"));
    EXPECT_TRUE(memory->buttons().saveInfoEnabled);
    EXPECT_EQ(shown.count(), 1);
    ASSERT_EQ(page.count(), 1);
    // The first argument of the page request is 0 for this record.
    EXPECT_EQ(page.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(state.PortShowIoR[1]);
    EXPECT_FALSE(memory->busy());
    EXPECT_FALSE(link.held());

    // Port 3's sensor has IoR shown, so PortShowIoR follows whichever record was loaded last.
    load(3);   // the sensor that shows IoR
    EXPECT_TRUE(state.PortShowIoR[3]);
}

TEST_F(SensorMemoryTest, AFailedReadLeavesTheRecordAsItWas)
{
    struct Case {
        const char* what;
        void (*fault)(KxuBox&);
        QString line;
    };
    // "No sensor" answers with its own line, and a missing reply to command 137 answers with Comm
    // Error.
    const Case cases[] = {
        {"no sensor", [](KxuBox& k) { k.unplug(1); }, QStringLiteral("No Sensor #1")},
        {"no reply", [](KxuBox& k) { k.faults().add({FaultKind::NoReply, 1, 137}); }, QStringLiteral("Comm Error")},
    };
    for (const Case& c : cases) {
        // The sensor is plugged back and the faults are cleared, so the previous case's fault does
        // not carry into this one.
        kxu.plug(1);
        kxu.faults().clear();
        // A good load first gives an edited record for the failed load to keep.
        finish(memory->LoadInfoSub());
        editComment(QStringLiteral("edited"));
        c.fault(kxu);
        EXPECT_FALSE(finish(memory->LoadInfoSub())) << c.what;
        EXPECT_EQ(lastLines(log(), 1), QStringList{c.line}) << c.what;
        // The edit, its DataChanged mark and the Loaded source all survive the failed read.
        EXPECT_EQ(state.Sensor.Comments, QStringLiteral("edited")) << c.what;
        EXPECT_TRUE(state.DataChanged) << c.what;
        EXPECT_EQ(state.Source, RecordSource::Loaded) << c.what;
    }
}

TEST_F(SensorMemoryTest, NewHeadsAndUnknownImagesAreInitialisedBeforeAnyWrite)
{
    // Port 4 holds a new head in format 35.
    kxu.plug(4);   // a new head: format 35
    const ByteBuffer head = sensorImage(4);
    struct Case {
        int format;
        QString line;
        int formatCode;
        QString serial;
    };
    // Format 30 is read as 35 and keeps the head's serial. An unknown format such as 77 gives a
    // blank record in format 99 whose serial is "to be set".
    const Case cases[] = {
        {35, QStringLiteral("New Sensor: please init"), 35, QStringLiteral("H25-0409")},
        {30, QStringLiteral("New Sensor: please init"), 35, QStringLiteral("H25-0409")},   // as 35
        {77, QStringLiteral("New/Corrupt Sensor: please init"), 99, QStringLiteral("to be set")},
    };
    // Port 4 is selected once; each case then stores its image and loads again.
    select(4);
    for (const Case& c : cases) {
        ByteBuffer image = head;
        // Byte 2 of an image is its format code, as later tests read back with sensorImage(2)(2).
        image(2) = uint8_t(c.format);
        ASSERT_TRUE(kxu.storeImage(4, image));
        // The load reports false because the record needs an init, yet saving stays enabled so the
        // refusal can be seen.
        EXPECT_FALSE(finish(memory->LoadInfoSub())) << c.format;
        EXPECT_EQ(lastLines(log(), 2), (QStringList{QStringLiteral("Loaded Sensor #4"), c.line})) << c.format;
        EXPECT_EQ(state.Sensor.FormatCode, c.formatCode) << c.format;
        EXPECT_EQ(state.Sensor.SerialNumber.trimmed(), c.serial) << c.format;
        EXPECT_EQ(state.Source, RecordSource::NeedsInit) << c.format;
        EXPECT_TRUE(memory->buttons().saveInfoEnabled) << c.format;

        // The count is taken before the save. An equal count afterwards proves the refused save
        // sent nothing.
        const int sent = line.commandsWritten();
        EXPECT_FALSE(finish(memory->SaveInfoSub())) << c.format;
        EXPECT_EQ(lastLines(log(), 1),
                  QStringList{QStringLiteral("Unable to Save: Sensor #4 is new or unreadable, please init first")});
        EXPECT_EQ(line.commandsWritten(), sent) << c.format;
        EXPECT_TRUE(sensorImage(4) == image) << c.format;
        // Refused before the backup, so no backup file appears either.
        EXPECT_TRUE(backups().isEmpty()) << c.format;
    }
}

TEST_F(SensorMemoryTest, AnUnreadableMemoryIsKeptUnlessTheUserChoosesToReplaceIt)
{
    // Both unreadable formats take the same path. SCOPED_TRACE names the one that failed.
    for (int format : {101, 201}) {
        SCOPED_TRACE(format);
        kxu.plug(2);
        ASSERT_TRUE(kxu.setFormatCode(2, format));
        const ByteBuffer before = sensorImage(2);
        load(2);
        EXPECT_EQ(lastLines(log(), 2), (QStringList{QStringLiteral("Loaded Sensor #2"),
                                                    QStringLiteral("format %1: not readable by this program, memory kept")
                                                        .arg(format)}));
        EXPECT_EQ(state.Source, RecordSource::Unreadable);
        // An unreadable memory shows one row in the grid.
        ASSERT_EQ(memory->gridRows().size(), 1u);

        // No: nothing is sent, not even a backup is made.
        const int sent = line.commandsWritten();
        // Answering No to the replace question keeps the memory. The save sends no command and
        // makes no backup.
        dialogs.answers.push_back(MsgAnswer::No);
        EXPECT_FALSE(finish(memory->SaveInfoSub()));
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_EQ(dialogs.last()->title, QStringLiteral("Replace sensor memory"));
        EXPECT_TRUE(dialogs.last()->text.startsWith(
            QStringLiteral("Sensor #2, serial number RX4-2408-0123,\r\nholds a memory in format %1, which").arg(format)));
        EXPECT_EQ(dialogs.last()->buttons, MsgButtons::YesNo);
        EXPECT_EQ(lastLines(log(), 1),
                  QStringList{QStringLiteral("Unable to Save: Sensor #2 holds a format %1 memory this program cannot "
                                             "read; it was kept")
                                  .arg(format)});
        EXPECT_EQ(line.commandsWritten(), sent);
        EXPECT_TRUE(sensorImage(2) == before);
        EXPECT_TRUE(backups().isEmpty());

        // Not known since the link was last opened: read again, then asked once.
        state.KnownImage[2].reset();
        const int questions = dialogs.count(QStringLiteral("message"));
        dialogs.answers.push_back(MsgAnswer::No);
        EXPECT_FALSE(finish(memory->SaveInfoSub()));
        EXPECT_EQ(dialogs.count(QStringLiteral("message")), questions + 1);
        EXPECT_TRUE(dialogs.last()->text.contains(QStringLiteral("format %1").arg(format)));
        EXPECT_TRUE(sensorImage(2) == before);
        EXPECT_TRUE(backups().isEmpty());

        // Yes: the memory is kept as a backup and replaced by format 102.
        dialogs.answers.push_back(MsgAnswer::Yes);
        // Yes backs up the old memory and writes the record in format 102 over it.
        EXPECT_TRUE(finish(memory->SaveInfoSub()));
        EXPECT_EQ(sensorImage(2)(2), 102);
        EXPECT_TRUE(sensorImage(2) == state.SensorMemory);
        ASSERT_EQ(backups().size(), 1);
        // The backup holds the unreadable memory byte for byte.
        EXPECT_TRUE(SensorFile::read(backupPath()).image == before);
        EXPECT_EQ(lastLines(log(), 2)[0], QStringLiteral("ReFlashed Sensor #2"));
        // Removing the backup lets the next format start with no backups.
        QFile::remove(backupPath());
    }
}

TEST_F(SensorMemoryTest, TheReplaceQuestionSaysWhatIsWrittenAndTheBackupIsNamedAfterTheBoxsSensor)
{
    kxu.plug(2);
    ASSERT_TRUE(kxu.setFormatCode(2, 101));
    load(2);
    dialogs.answers.push_back(MsgAnswer::Yes);
    // The load leaves a blank record; Yes writes it in place of the format-101 memory.
    ASSERT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();

    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    const QString text = dialogs.last()->text;
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Replace sensor memory"));
    // The question lists what will be written: the blank record's serial, comment, point counts,
    // air reference and head texts, and how to undo the write.
    for (const char* written : {"Sensor Number: to be set", "Comments: just inited",
                                "calibration points: 0 factory, 0 chemical", "air reference: all zero (not initialised)",
                                "sensor head texts: empty", "Restore Backup... puts it back as it was"})
        EXPECT_TRUE(text.contains(QLatin1String(written))) << written << "\n" << text.toStdString();

    // The box says which sensor this is; the blank record does not.
    ASSERT_EQ(backups().size(), 1);
    // The backup is named for the serial the box reports for port 2, not for the blank record's
    // "to be set". After it come the clock's date, six digits and the port.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^RX4-2408-0123_2026-12-05_\\d{6}_P2\\.RX410$"))
                    .match(backups()[0])
                    .hasMatch())
        << backups()[0].toStdString();
}

TEST_F(SensorMemoryTest, ABackupIsRestoredExactlyAsItWasAfterItsOwnConfirmation)
{
    // A format-101 memory replaced by Yes, then put back from its backup.
    kxu.plug(2);
    // The setup turns port 2 into a format-101 memory and replaces it with a Yes, leaving one
    // backup of the original.
    ASSERT_TRUE(kxu.setFormatCode(2, 101));
    const ByteBuffer original = sensorImage(2);
    load(2);
    dialogs.answers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(finish(memory->SaveInfoSub()));
    ASSERT_EQ(sensorImage(2)(2), 102);
    const QString backup = backupPath();
    const ByteBuffer replaced = sensorImage(2);

    // Cancel: nothing is read or written, no backup made.
    int sent = line.commandsWritten();
    // Cancel on the restore question reads nothing, writes nothing and makes no new backup.
    dialogs.files.push_back(backup);
    dialogs.answers.push_back(MsgAnswer::Cancel);
    memory->cmdRestoreBackup_Click();
    settle(procedures);
    EXPECT_EQ(line.commandsWritten(), sent);
    EXPECT_TRUE(sensorImage(2) == replaced);
    EXPECT_EQ(backups().size(), 1);
    const ScriptedDialogs::Asked* asked = dialogs.last();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->title, QStringLiteral("Restore Backup"));
    EXPECT_EQ(asked->buttons, MsgButtons::OkCancel);
    // The question names the port, the serial of its sensor and the file's name.
    for (const QString& named : {QStringLiteral("Sensor #2"), QStringLiteral("RX4-2408-0123"),
                                 QFileInfo(backup).fileName()})
        EXPECT_TRUE(asked->text.contains(named)) << named.toStdString() << "\n" << asked->text.toStdString();

    // A file that is not a whole memory image is refused before anything is asked.
    const QString cut = dir.filePath(QStringLiteral("cut.RX410"));
    // 2047 bytes is one short of a sensor memory, so the restore refuses it before any question.
    writeFile(cut, QByteArray(2047, '\0'));
    const int questions = dialogs.count(QStringLiteral("message"));
    dialogs.files.push_back(cut);
    memory->cmdRestoreBackup_Click();
    settle(procedures);
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), questions);
    EXPECT_EQ(line.commandsWritten(), sent);
    EXPECT_TRUE(sensorImage(2) == replaced);

    // Ok: the present memory is backed up, the file's bytes written as they
    // are, read back and compared; the page shows what the sensor now holds.
    dialogs.files.push_back(backup);
    // Ok backs up the present memory, writes the file's bytes as they are, reads them back and
    // compares.
    dialogs.answers.push_back(MsgAnswer::Ok);
    memory->cmdRestoreBackup_Click();
    settle(procedures);
    EXPECT_TRUE(memory->lastWrite().written()) << log().toStdString();
    EXPECT_TRUE(sensorImage(2) == original);
    ASSERT_EQ(backups().size(), 2);
    // The newer backup is whichever of the two is not the first, whatever their name order.
    const QString newer = backupPath(0) == backup ? backupPath(1) : backupPath(0);
    // The second backup holds the format-102 memory that the restore replaced.
    EXPECT_TRUE(SensorFile::read(newer).image == replaced);
    EXPECT_TRUE(log().contains(QStringLiteral("Verified Sensor #2: memory reads back as written")));
    // The restored memory is format 101 again, so the page treats its record as unreadable.
    EXPECT_EQ(state.Source, RecordSource::Unreadable);
    EXPECT_EQ(state.knownFormat(2), 101);
}

TEST_F(SensorMemoryTest, AFileFromAnotherSensorKeepsTheSerialNumberBelowLevelThree)
{
    // Port 2's record saved to a file acts as a file from another sensor.
    const QString other = savedFile(2, QStringLiteral("p2.RX410"));
    ASSERT_TRUE(QFile::exists(other));
    struct Case {
        int level;
        QString serial;
    };
    // Levels 0 and 2 keep port 1's serial. Levels 3 and 4 take the file's serial.
    const Case cases[] = {
        {0, QStringLiteral("RX4-2408-0117")}, {2, QStringLiteral("RX4-2408-0117")},
        {3, QStringLiteral("RX4-2408-0123")}, {4, QStringLiteral("RX4-2408-0123")},
    };
    for (const Case& c : cases) {
        // Each case loads port 1 at level 2, so every case starts from the same record before its
        // own level is set.
        state.ExpertLevel = 2;
        load(1);
        state.ExpertLevel = c.level;
        dialogs.files.push_back(other);
        memory->LoadSensorFile_Click();
        settle(procedures);
        EXPECT_EQ(state.Sensor.SerialNumber.trimmed(), c.serial) << c.level;
        // The file's other settings are taken at every level.
        EXPECT_EQ(state.Sensor.Comments.trimmed(), QStringLiteral("Rinse tank 2")) << c.level;
        EXPECT_EQ(state.Source, RecordSource::File);
        EXPECT_TRUE(state.DataChanged);
        // The "Preserving Existing Serial Number" line appears only below level 3.
        EXPECT_EQ(lastLines(log(), 2).contains(QStringLiteral("Preserving Existing Serial Number")), c.level < 3)
            << c.level;
        // At level 0 the serial number check compares with the sensor on port 1. The serial was
        // kept, so the save goes through.
        if (c.level == 0) {
            // So the level-0 serial number check passes and the write goes to P1.
            EXPECT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
            EXPECT_EQ(kxu.sensor(1)->record().Comments.trimmed(), QStringLiteral("Rinse tank 2"));
        }
    }
}

TEST_F(SensorMemoryTest, AFileFromAnotherHeadKeepsThisHeadsTextsAndAirReferenceBelowLevelFour)
{
    const QString other = savedFile(2, QStringLiteral("p2.RX410"));
    const IDChip own = kxu.sensor(1)->record(), file = kxu.sensor(2)->record();
    const ByteBuffer ownImage = sensorImage(1);
    // The two heads differ in these values, so a kept value can be told from a taken one.
    ASSERT_NE(own.HeadSensorNum, file.HeadSensorNum);
    ASSERT_NE(own.AirRef, file.AirRef);
    for (int level : {1, 2, 3, 4}) {
        SCOPED_TRACE(level);
        state.ExpertLevel = 2;
        load(1);
        state.ExpertLevel = level;
        dialogs.files.push_back(other);
        memory->LoadSensorFile_Click();
        settle(procedures);
        ASSERT_EQ(state.Source, RecordSource::File) << log().toStdString();
        // Below level 4 the load ends with the line saying the head texts and air reference are
        // kept.
        EXPECT_EQ(log().endsWith(QStringLiteral("\r\nPreserving Existing Head Texts and Air Reference")), level < 4);
        ASSERT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();

        const IDChip written = kxu.sensor(1)->record();
        // Below level 4 the written head texts and air references are port 1's own; at level 4
        // they are the file's.
        const IDChip& want = level < 4 ? own : file;
        EXPECT_EQ(written.HeadSensorNum, want.HeadSensorNum);
        EXPECT_EQ(written.HeadLotNum, want.HeadLotNum);
        EXPECT_EQ(written.HeadMfgDate, want.HeadMfgDate);
        EXPECT_EQ(written.HeadPartNum, want.HeadPartNum);
        EXPECT_EQ(written.HeadMfgComments, want.HeadMfgComments);
        EXPECT_EQ(written.AirRef, want.AirRef);
        EXPECT_EQ(written.AirRef2, want.AirRef2);
        EXPECT_EQ(written.Comments.trimmed(), QStringLiteral("Rinse tank 2"));   // the file's settings are taken
        // Port 1's image is put back so the next level starts from its own memory.
        ASSERT_TRUE(kxu.storeImage(1, ownImage));
    }

    // This head's own values not known (nothing read from it): refused, nothing taken.
    state.ExpertLevel = 2;
    // Selecting away and back leaves a fresh record, Source Nothing.
    select(2);
    select(1);
    // Resetting the known image leaves no values of this head to keep, so below level 4 the file
    // is refused with the HeadNeeded line.
    state.KnownImage[1].reset();
    dialogs.files.push_back(other);
    memory->LoadSensorFile_Click();
    settle(procedures);
    EXPECT_EQ(lastLines(log(), 2), (QStringList{SensorText::HeadNeeded, QStringLiteral("Existing Info Remains")}));
    EXPECT_EQ(state.Source, RecordSource::Nothing);
}

TEST_F(SensorMemoryTest, AFileThatIsNotOneReadableImageLeavesEverythingAsItWas)
{
    const QString good = savedFile(2, QStringLiteral("p2.RX410"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    f.close();
    QByteArray format101 = image;
    // Index 1 of the QByteArray is the 1-based byte 2, the format byte.
    format101[1] = char(101);
    QByteArray corrupt = image;
    corrupt[610] = char(40);    // a tag at byte 611 whose entries run past the area
    corrupt[611] = char(250);
    // The rest of the area up to the 0-based byte 1029 gets the same non-zero byte, so no zero tag
    // ends the walk early.
    for (int k = 612; k < 1030; ++k)
        corrupt[k] = char(40);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString why;
    };
    // A size that is not 2048, an unreadable format and a tagged area that cannot be read each
    // give their own reason line.
    const Case cases[] = {
        {"short.RX410", image.left(2047), QStringLiteral("the file holds 2047 bytes, a sensor memory 2048")},
        {"long.RX410", image + QByteArray(1, 'x'), QStringLiteral("the file holds 2049 bytes, a sensor memory 2048")},
        {"empty.RX410", QByteArray(), QStringLiteral("the file holds 0 bytes, a sensor memory 2048")},
        {"f101.RX410", format101, QStringLiteral("the file's memory is format 101")},
        {"corrupt.RX410", corrupt, QStringLiteral("the file's memory could not be read as a record")},
    };
    // The load before the cases gives the record and image that every refusal must leave alone.
    load(1);
    const IDChip record = state.Sensor;
    const ByteBuffer memoryImage = state.SensorMemory;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        dialogs.files.push_back(path);
        memory->LoadSensorFile_Click();
        settle(procedures);
        EXPECT_EQ(lastLines(log(), 3), (QStringList{QStringLiteral("Problem with Selected File"), c.why,
                                                    QStringLiteral("Existing Info Remains")}))
            << c.name;
        EXPECT_EQ(state.Sensor.Comments, record.Comments) << c.name;
        EXPECT_EQ(state.Sensor.FactoryPP, record.FactoryPP) << c.name;
        EXPECT_TRUE(state.SensorMemory == memoryImage) << c.name;
        EXPECT_EQ(state.Source, RecordSource::Loaded) << c.name;
        // DataChanged stays false after every refusal, since the loaded record was not touched.
        EXPECT_FALSE(state.DataChanged) << c.name;
    }
}

// A sensor file whose texts hold a line break or other control character is
// refused, naming the field, at every level: nothing of it reaches the record.
TEST_F(SensorMemoryTest, AFileWhoseTextsHoldControlCharactersIsRefusedNamingTheField)
{
    const QString good = savedFile(2, QStringLiteral("p2.RX410"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    f.close();
    ASSERT_EQ(image.size(), 2048);
    struct Case {
        const char* name;
        int level;
        int position;       // 1-based byte of the image
        QByteArray text;    // written over the field
        QString field;
    };
    // The positions are 1-based bytes of the image. The levels run from 0 to 4, so even level 4,
    // which otherwise takes the file's serial and head texts, refuses.
    const Case cases[] = {
        {"a path and a line break in the serial number", 4, 3, "../../etc/passwd\r\nAB", QStringLiteral("Sensor Number")},
        {"a tab in the comments", 0, 23, "Rinse\ttank 2       ", QStringLiteral("Comments")},
        {"a control byte in a head text", 4, 1320, "SHX-100\x01", QStringLiteral("Sensor Head Part Num")},
        {"a line feed in the chemical name", 2, 1175, "H2O2\nrm -rf", QStringLiteral("ChemName")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.ExpertLevel = 2;
        load(1);
        state.ExpertLevel = c.level;
        const IDChip record = state.Sensor;
        const ByteBuffer memoryImage = state.SensorMemory;
        QByteArray bytes = image;
        // Replacing exactly text.size() bytes keeps the file at 2048 bytes, so only the control
        // character can cause the refusal.
        bytes.replace(c.position - 1, c.text.size(), c.text);
        const QString path = dir.filePath(QStringLiteral("control.RX410"));
        writeFile(path, bytes);
        dialogs.files.push_back(path);
        memory->LoadSensorFile_Click();
        settle(procedures);
        EXPECT_EQ(lastLines(log(), 3),
                  (QStringList{QStringLiteral("Problem with Selected File"),
                               c.field + QStringLiteral(" holds a line break or another control character"),
                               QStringLiteral("Existing Info Remains")}));
        // The serial, the comments and the image all stay as loaded, whatever field held the
        // control character.
        EXPECT_EQ(state.Sensor.SerialNumber, record.SerialNumber);
        EXPECT_EQ(state.Sensor.Comments, record.Comments);
        EXPECT_TRUE(state.SensorMemory == memoryImage);
        EXPECT_EQ(state.Source, RecordSource::Loaded);
        EXPECT_FALSE(state.DataChanged);
    }
}

// A picked "sensor file" that is no regular file is refused at once with the
// reason; the record and its image stay as they were.
TEST_F(SensorMemoryTest, APickedFileThatIsNoRegularFileIsRefusedAndChangesNothing)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.RX410"));
    // Opening a FIFO for reading with no writer blocks. The page must refuse it before reading, or
    // the test would hang rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.RX410"));
    ASSERT_TRUE(QDir().mkdir(folder));
    QStringList picked{fifo, folder};
    // /dev/zero is added only where it exists.
    if (QFileInfo::exists(QStringLiteral("/dev/zero")))
        picked << QStringLiteral("/dev/zero");
    load(1);
    const IDChip record = state.Sensor;
    const ByteBuffer memoryImage = state.SensorMemory;
    for (const QString& path : picked) {
        SCOPED_TRACE(path.toStdString());
        dialogs.files.push_back(path);
        memory->LoadSensorFile_Click();
        settle(procedures);
        // A FIFO, a folder and a device all get the same reason line.
        EXPECT_EQ(lastLines(log(), 3), (QStringList{QStringLiteral("Problem with Selected File"),
                                                    QStringLiteral("not a file this program can read"),
                                                    QStringLiteral("Existing Info Remains")}));
        EXPECT_EQ(state.Sensor.SerialNumber, record.SerialNumber);
        EXPECT_EQ(state.Sensor.FactoryPP, record.FactoryPP);
        EXPECT_TRUE(state.SensorMemory == memoryImage);
        EXPECT_EQ(state.Source, RecordSource::Loaded);
        EXPECT_FALSE(state.DataChanged);
    }
}

TEST_F(SensorMemoryTest, ASavedChangeIsThereOnReloadWithTheOldMemoryKeptFirst)
{
    finish(memory->LoadInfoSub());
    const ByteBuffer before = sensorImage(1);
    editComment(QStringLiteral("Bath 1 after service"));
    ASSERT_TRUE(state.DataChanged);

    // The click path is used here rather than SaveInfoSub, and settle runs it to its end.
    memory->SaveInfo_Click();
    settle(procedures);
    ASSERT_TRUE(memory->lastWrite().written()) << log().toStdString();
    EXPECT_FALSE(state.DataChanged);
    // With nothing unsaved after the write, the load button returns from "Revert Changes" to "Load
    // Memory".
    EXPECT_EQ(memory->buttons().loadInfoCaption, QStringLiteral("Load Memory"));
    EXPECT_TRUE(memory->buttons().saveInfoEnabled);
    const QStringList tail = lastLines(log(), 3);
    // The log order is the backup line, then the write, then the verify. The backup path is
    // relative to the data directory.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Backup: backups/RX4-2408-0117_2026-12-05_\\d{6}_P1\\.RX410$"))
                    .match(tail[0])
                    .hasMatch())
        << tail[0].toStdString();
    EXPECT_EQ(tail[1], QStringLiteral("ReFlashed Sensor #1"));
    EXPECT_EQ(tail[2], QStringLiteral("Verified Sensor #1: memory reads back as written"));
    EXPECT_FALSE(log().contains(QStringLiteral("(saving)")));
    ASSERT_EQ(backups().size(), 1);
    EXPECT_TRUE(SensorFile::read(backupPath()).image == before);
    EXPECT_EQ(memory->lastWrite().backupPath, backupPath());

    // Wiping the in-memory record first proves the reload's comment comes from the sensor.
    IDChipInit(state.Sensor);
    finish(memory->LoadInfoSub());
    EXPECT_EQ(state.Sensor.Comments.trimmed(), QStringLiteral("Bath 1 after service"));
    EXPECT_EQ(kxu.sensor(1)->record().Comments.trimmed(), QStringLiteral("Bath 1 after service"));
}

// "Please use numerical input only" says an entry was refused and the value
// kept; once the record is in the sensor, written and verified, it has
// nothing left to say. A write that failed leaves it, as it leaves DataChanged.
TEST_F(SensorMemoryTest, TheRefusedEntryMarkGoesWithAGoodSaveOnly)
{
    // The failing save runs first, and a good save follows.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        finish(memory->LoadInfoSub());
        editComment(QStringLiteral("after service %1").arg(int(fails)));
        // The grid's refused-entry mark is set by hand, as a non-number entry would set it.
        state.markBad(true);   // an entry that was not a number
        if (fails) {
            Fault f;
            f.kind = FaultKind::WriteAlter;
            f.port = 1;
            // An altered byte at 589 makes the read-back differ, so the save fails its verify.
            f.alterAt = 589;
            kxu.faults().add(f);
        }
        // Only a written and verified save clears DataBad and DataChanged.
        EXPECT_EQ(finish(memory->SaveInfoSub()), !fails);
        EXPECT_EQ(state.DataBad, fails);
        EXPECT_EQ(state.DataChanged, fails);
    }
}

TEST_F(SensorMemoryTest, ABackupThatDidNotReachTheDiskWholeStopsTheWrite)
{
    // A full disk (nothing written) and a file-size limit (cut short).
    for (rlim_t limit : {rlim_t(0), rlim_t(1500)}) {
        SCOPED_TRACE(limit);
        finish(memory->LoadInfoSub());
        const ByteBuffer before = sensorImage(1);
        editComment(QStringLiteral("limit %1").arg(limit));
        {
            // The limit holds only inside this block, so the checks below run without it.
            FileSizeLimit full(limit);
            EXPECT_FALSE(finish(memory->SaveInfoSub()));
        }
        // A backup that is not whole refuses the write before the sensor is asked for anything.
        EXPECT_EQ(memory->lastWrite().outcome, WriteResult::Outcome::Refused);
        EXPECT_TRUE(lastLines(log(), 1)[0].startsWith(QStringLiteral("Unable to Save: backup not written (")))
            << log().toStdString();
        EXPECT_TRUE(sensorImage(1) == before);   // no write begun
        // A partly written backup does not stay in the folder, and none is reported.
        EXPECT_TRUE(backups().isEmpty()) << backups().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(memory->lastWrite().backupPath.isEmpty());
        EXPECT_TRUE(state.DataChanged);
    }
}

TEST_F(SensorMemoryTest, ASensorFileCutShortIsNotReportedSavedAndTheOldOneStays)
{
    // A good sensor file is saved first, and each case tries to overwrite it.
    const QString path = savedFile(1, QStringLiteral("kept.RX410"));
    const ByteBuffer old = SensorFile::read(path).image;
    ASSERT_EQ(SensorFile::read(path).status, SensorFile::ReadResult::Status::Read);
    for (rlim_t limit : {rlim_t(0), rlim_t(1500)}) {
        SCOPED_TRACE(limit);
        editComment(QStringLiteral("limit %1").arg(limit));
        dialogs.files.push_back(path);
        // Ok answers the overwrite question, so the write is attempted under the limit.
        dialogs.answers.push_back(MsgAnswer::Ok);   // overwrite
        const QString logBefore = log();
        const qsizetype reported = errors.logText().count(QStringLiteral("SaveSensorFile_Click"));
        {
            FileSizeLimit full(limit);
            memory->SaveSensorFile_Click();
            settle(procedures);
        }
        // No "Saved Sensor File" line is logged. The failure goes to the error log instead, once
        // per attempt.
        EXPECT_EQ(log(), logBefore);   // no "Saved Sensor File"
        EXPECT_EQ(errors.logText().count(QStringLiteral("SaveSensorFile_Click")), reported + 1);
        // The old file survives the cut-short write byte for byte.
        EXPECT_TRUE(SensorFile::read(path).image == old);
    }
}

TEST_F(SensorMemoryTest, ALinkPlantedAtTheBackupsNameIsNotWrittenThrough)
{
    // The link points either at an existing file, which must stay unchanged, or at a name that
    // must not come into being.
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "a link to a file" : "a link to nothing yet");
        QTemporaryDir other;
        const QString target = QDir(other.path()).filePath(QStringLiteral("elsewhere"));
        if (targetExists)
            writeFile(target, "not a backup");
        QDir(dir.path()).mkpath(QStringLiteral("backups"));
        finish(memory->LoadInfoSub());
        const ByteBuffer before = sensorImage(1);
        editComment(QStringLiteral("planted"));
        // Links at every name the backup may get in the next minute.
        const QDateTime now = clock.now();
        QStringList planted;
        // One link for each second of the next minute, named as SensorBackup would name the backup
        // at that second.
        for (int s = 0; s < 60; ++s) {
            const QString name = SensorBackup::fileName(serialOf(1), now.addSecs(s), 1, QStringLiteral("RX410"));
            if (QFile::link(target, dir.filePath(QStringLiteral("backups/") + name)))
                planted << name;
        }
        // All 60 links must be in place, or the test would not cover the name the backup gets.
        ASSERT_EQ(planted.size(), 60);

        EXPECT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
        const QFileInfo backup(memory->lastWrite().backupPath);
        // The backup is a regular file of its own, not written through the link.
        EXPECT_TRUE(backup.isFile() && !backup.isSymLink()) << backup.filePath().toStdString();
        EXPECT_TRUE(SensorFile::read(backup.filePath()).image == before);
        EXPECT_EQ(QFile::exists(target), targetExists);
        if (targetExists) {
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::ReadOnly));
            EXPECT_EQ(t.readAll(), QByteArray("not a backup"));
        }
        // The links and the backup are removed, so the next case starts with an empty folder.
        for (const QString& name : planted)
            QFile::remove(dir.filePath(QStringLiteral("backups/") + name));
        for (const QString& b : backups())
            QFile::remove(dir.filePath(QStringLiteral("backups/") + b));
    }
}

TEST_F(SensorMemoryTest, WithoutALoadThePresentMemoryIsReadForTheBackup)
{
    const QString other = savedFile(2, QStringLiteral("p2.RX410"));
    select(1);
    // At level 4 the file's head texts are taken, so port 1 need not be loaded first.
    state.ExpertLevel = 4;   // below it the head's own texts would have to be known first
    dialogs.files.push_back(other);
    memory->LoadSensorFile_Click();   // P1 not loaded in this run's record
    settle(procedures);
    // With no known image, the save must read the sensor's present memory for the backup.
    state.KnownImage[1].reset();
    const ByteBuffer before = sensorImage(1);
    EXPECT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
    ASSERT_EQ(backups().size(), 1);
    // The backup is named for the serial of the sensor it held, not for the file's record.
    EXPECT_TRUE(backups()[0].startsWith(QStringLiteral("RX4-2408-0117_")));   // named for the sensor it was
    EXPECT_TRUE(SensorFile::read(backupPath()).image == before);
    // backupReadMs is -1 when no read was made, so a value above -1 shows the present memory was
    // read for the backup.
    EXPECT_GT(memory->lastWrite().backupReadMs, -1);
}

TEST_F(SensorMemoryTest, TheBackupAndTheGuardAreOfTheMemoryJustBeforeTheWrite)
{
    // After the load the sensor's memory changes: to a format this program
    // cannot read, or to another readable memory.
    struct Case {
        const char* what;
        int format;                  // byte 2 the memory gets (0: another 102 memory)
        MsgAnswer answer;            // to "Replace sensor memory"
        int questions;
        WriteResult::Outcome outcome;
    };
    // The two formats this program cannot read ask the replace question once and write only on
    // Yes. Another format-102 memory is backed up and written without asking.
    const Case cases[] = {
        {"now 101, kept", 101, MsgAnswer::No, 1, WriteResult::Outcome::Refused},
        {"now 101, replaced", 101, MsgAnswer::Yes, 1, WriteResult::Outcome::Written},
        {"now 201, kept", 201, MsgAnswer::No, 1, WriteResult::Outcome::Refused},
        {"another 102 memory", 0, MsgAnswer::Yes, 0, WriteResult::Outcome::Written},
    };
    const ByteBuffer original = sensorImage(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Old backups are removed so a count of 1 refers to this case.
        for (const QString& b : backups())
            QFile::remove(dir.filePath(QStringLiteral("backups/") + b));
        // The original is put back so every case loads the same memory.
        kxu.sensor(1)->setImage(original);
        finish(memory->LoadInfoSub());
        editComment(QStringLiteral("mine"));
        if (c.format != 0) {
            ASSERT_TRUE(kxu.setFormatCode(1, c.format));
        } else {
            IDChip other = kxu.sensor(1)->record();
            other.Comments = QStringLiteral("written by someone else");
            ByteBuffer changed;
            // The same record with another comment, encoded as a format-102 image, stands for a
            // memory changed by someone else.
            ASSERT_TRUE(IDChipEncode(other, changed, errors, clock.now()));
            kxu.sensor(1)->setImage(changed);
        }
        // What the sensor holds just before the save, which the backup must match.
        const ByteBuffer present = sensorImage(1);
        const size_t asked = dialogs.asked.size();
        dialogs.answers.push_back(c.answer);
        finish(memory->SaveInfoSub());
        const WriteResult& r = memory->lastWrite();
        EXPECT_EQ(r.outcome, c.outcome) << log().toStdString();
        int questions = 0;
        // Only the replace questions asked during this save are counted.
        for (size_t i = asked; i < dialogs.asked.size(); ++i)
            questions += dialogs.asked[i].title == SensorText::ReplaceTitle;
        EXPECT_EQ(questions, c.questions);
        if (c.outcome == WriteResult::Outcome::Refused) {
            EXPECT_TRUE(sensorImage(1) == present);
            // A refused case ends with the line saying the unreadable memory was kept.
            EXPECT_EQ(lastLines(log(), 1)[0], SensorText::unreadableKept(1, c.format));
            EXPECT_TRUE(backups().isEmpty());
        } else {
            ASSERT_EQ(backups().size(), 1);
            // The backup is of the memory present just before the write, not of the memory the
            // load read.
            EXPECT_TRUE(SensorFile::read(backupPath()).image == present);   // what it held just before
            EXPECT_TRUE(sensorImage(1) == state.SensorMemory);                 // the record went in
        }
    }
}

TEST_F(SensorMemoryTest, TheVerifyCatchesASensorThatStoredSomethingElse)
{
    // Two positions in different parts of the image are altered.
    for (int at : {589, 1100}) {
        SCOPED_TRACE(at);
        finish(memory->LoadInfoSub());
        editComment(QStringLiteral("verify %1").arg(at));
        Fault f;
        f.kind = FaultKind::WriteAlter;
        f.port = 1;
        f.alterAt = at;
        kxu.faults().add(f);
        // The box stores the image with one byte altered, so the read-back differs there.
        EXPECT_FALSE(finish(memory->SaveInfoSub()));
        const WriteResult& r = memory->lastWrite();
        EXPECT_EQ(r.outcome, WriteResult::Outcome::Failed);
        // differsAt gives the first differing byte, the same position that was altered.
        EXPECT_EQ(r.differsAt, at);
        const QStringList tail = lastLines(log(), 3);
        EXPECT_EQ(tail[0], QStringLiteral("ReFlashed Sensor #1"));
        EXPECT_EQ(tail[1], QStringLiteral("Verify failed: memory differs at byte %1").arg(at));
        EXPECT_TRUE(tail[2].startsWith(QStringLiteral("Backup: backups/RX4-2408-0117_")));
        // The backup line ends with the restore hint, because the sensor now holds something else.
        EXPECT_TRUE(tail[2].endsWith(QStringLiteral("(put it back with Restore Backup...)")));
        EXPECT_TRUE(state.DataChanged);
        // The known image is what the read-back found, so a later backup starts from what the
        // sensor really holds.
        EXPECT_TRUE(*state.KnownImage[1] == sensorImage(1));   // the next backup is what it holds
        EXPECT_FALSE(sensorImage(1) == state.SensorMemory);
    }
}

TEST_F(SensorMemoryTest, AWriteCutOffMidBlockKeepsTheBackupAndSaysWhatHappened)
{
    struct Case {
        FaultKind kind;
        QStringList lines;
        bool readBack;   // the line stayed: what the sensor holds was read
    };
    // A hang-up loses the line, so nothing can be read back. A short write leaves the previous
    // memory, which the read-back shows.
    const Case cases[] = {
        {FaultKind::WriteHangUp,
         {QStringLiteral("Ack Error? Unknown Problem..."),
          QStringLiteral("Line lost during the write: reload the memory to see what the sensor holds")},
         false},
        {FaultKind::WriteShort,
         {QStringLiteral("Ack Error? Unknown Problem..."),
          QStringLiteral("Sensor #1 still holds its previous memory: the write did not take")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultPlan::kindName(c.kind).toStdString());
        // The previous case's hang-up leaves the line closed, so it is opened again.
        if (!line.isOpen()) {
            connection.cmdOpen_Click();
            settle(procedures);
            ASSERT_TRUE(line.isOpen());
        }
        for (const QString& b : backups())
            QFile::remove(dir.filePath(QStringLiteral("backups/") + b));
        finish(memory->LoadInfoSub());
        const ByteBuffer before = sensorImage(1);
        editComment(QStringLiteral("cut off"));
        Fault f;
        f.kind = c.kind;
        f.port = 1;
        kxu.faults().add(f);
        EXPECT_FALSE(finish(memory->SaveInfoSub()));
        EXPECT_EQ(memory->lastWrite().outcome, WriteResult::Outcome::Failed);
        // One line more than the case lists, for the backup line that comes last.
        const QStringList tail = lastLines(log(), int(c.lines.size()) + 1);
        EXPECT_EQ(tail.mid(0, c.lines.size()), c.lines) << log().toStdString();
        EXPECT_TRUE(tail.last().startsWith(QStringLiteral("Backup: backups/RX4-2408-0117_")));
        // Restoring is suggested only when the sensor may have changed.
        EXPECT_EQ(tail.last().endsWith(SensorText::RestoreHint), !c.readBack);
        ASSERT_EQ(backups().size(), 1);
        EXPECT_TRUE(SensorFile::read(backupPath()).image == before);
        // Either fault leaves the box's memory as it was before the write.
        EXPECT_TRUE(sensorImage(1) == before);   // the box dropped the broken write
        EXPECT_TRUE(state.DataChanged);
        // Known only when it was read after the write.
        EXPECT_EQ(state.KnownImage[1].has_value(), c.readBack);
        if (c.readBack && state.KnownImage[1])
            EXPECT_TRUE(*state.KnownImage[1] == before);
        EXPECT_FALSE(memory->busy());
        kxu.faults().clear();
    }
}

TEST_F(SensorMemoryTest, ALostOrGarbledConfirmationIsFollowedByWhatTheSensorHolds)
{
    // The box stored the whole image, but its "d" never came or came changed.
    struct Case {
        const char* what;
        FaultKind kind;
        QString boxSaid;
    };
    // The confirmation is lost in one case and corrupted in the other, yet the box stored the
    // whole image.
    const Case cases[] = {
        {"confirmation lost", FaultKind::NoReply, QStringLiteral("Ack Error? Unknown Problem...")},
        {"confirmation garbled", FaultKind::Corrupt, QStringLiteral("Error: DID NOT ReFlashed Sensor #1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        finish(memory->LoadInfoSub());
        editComment(QString::fromLatin1(c.what));
        Fault f;
        f.kind = c.kind;
        // The fault applies to the confirmation exchange alone, so the write and the read-back go
        // through.
        f.command = Exchanges::ConfirmWrite.command();
        kxu.faults().add(f);
        // The read-back shows the image went in, so the save still counts as written.
        EXPECT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
        kxu.faults().clear();
        const WriteResult& r = memory->lastWrite();
        EXPECT_EQ(r.outcome, WriteResult::Outcome::Written);
        EXPECT_TRUE(sensorImage(1) == state.SensorMemory);
        const QStringList tail = lastLines(log(), 3);
        EXPECT_TRUE(tail[0].startsWith(QStringLiteral("Backup: backups/"))) << log().toStdString();
        EXPECT_EQ(tail[1], c.boxSaid);
        EXPECT_EQ(tail[2], QStringLiteral("Verified Sensor #1: memory reads back as written"));
        // No restore hint, and DataChanged is cleared, because the verify passed.
        EXPECT_FALSE(log().contains(SensorText::RestoreHint));
        EXPECT_FALSE(state.DataChanged);
        EXPECT_TRUE(state.KnownImage[1] && *state.KnownImage[1] == sensorImage(1));
    }
}

TEST_F(SensorMemoryTest, WritesThatMustNotHappenSendNothing)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString line;
    };
    // Four refusals: nothing loaded, a NaN value, a foreign serial at level 0 and a failed
    // chemical fit.
    const Case cases[] = {
        {"nothing loaded (the tab switch's Yes)", [] {},
         QStringLiteral("Unable to Save: no memory of Sensor #1 was loaded, initialised or read from a file")},
        {"a value the image cannot hold",
         [this] {
             finish(memory->LoadInfoSub());
             state.Sensor.FTCC1 = std::nan("");
         },
         QStringLiteral("Unable to Save: FTCC1 = nan is not a finite number")},
        {"another sensor's serial number at level 0",
         [this] {
             finish(memory->LoadInfoSub());
             state.ExpertLevel = 0;
             state.Sensor.SerialNumber = QStringLiteral("RX4-9999");
         },
         QStringLiteral("Unable to Save: Serial Number mismatch")},
        {"a chemical fit that failed",
         [this] {
             finish(memory->LoadInfoSub());
             // A changed chemical point makes the save fit the chemical curve again, and
             // chemicalFails makes that fit fail.
             state.Sensor.ChemConc[2] += 0.5;   // a changed point: the curve is fitted again
             curves->chemicalFails = true;
         },
         QStringLiteral("Unable to Save: the chemical calibration fit failed")},
    };
    for (const Case& c : cases) {
        state.ExpertLevel = 2;
        // The level, the fit switch and DataChanged are reset before each case.
        curves->chemicalFails = false;
        state.DataChanged = false;
        select(2);
        // Selecting port 2 and then port 1 leaves a fresh record for the case to arrange.
        select(1);   // a fresh record
        c.arrange();
        // DataChanged is set after the arrangement, so every case tries a real save.
        state.DataChanged = true;
        const int sent = line.commandsWritten();
        const ByteBuffer before = sensorImage(1);
        // The save is called through the RecordKeeper base of the controller.
        RecordKeeper& keeper = *memory;
        EXPECT_FALSE(finish(keeper.SaveInfoSub())) << c.what;
        EXPECT_EQ(lastLines(log(), 1), QStringList{c.line}) << c.what;
        EXPECT_EQ(line.commandsWritten(), sent) << c.what;
        EXPECT_TRUE(sensorImage(1) == before) << c.what;
        EXPECT_TRUE(backups().isEmpty()) << c.what;
        EXPECT_TRUE(state.DataChanged) << c.what;
        // Every case is refused before any command, backup or change to the sensor.
        EXPECT_EQ(memory->lastWrite().outcome, WriteResult::Outcome::Refused) << c.what;
    }
}

TEST_F(SensorMemoryTest, TheSerialNumberCheckIgnoresThePaddingOfATextReadBack)
{
    finish(memory->LoadInfoSub());
    state.ExpertLevel = 0;
    // The serial as read back may be padded with NULs. The level-0 check must see the same serial
    // and let the write through.
    state.Sensor.SerialNumber = QStringLiteral("RX4-2408-0117") + QString(7, QChar(0));
    state.DataChanged = true;
    EXPECT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
}

TEST_F(SensorMemoryTest, ChangingThePortAsksAboutUnsavedEditsFirst)
{
    // portShown is emitted when the port stays as it was.
    QSignalSpy kept(memory.get(), &SensorMemoryController::portShown);
    struct Case {
        const char* what;
        MsgAnswer answer;
        bool saveFails;
        int selected;
        bool written;
    };
    // Cancel and a failed save keep port 1. No and a good save move to port 2, and only Yes
    // writes.
    const Case cases[] = {
        {"Cancel keeps the port and the edits", MsgAnswer::Cancel, false, 1, false},
        {"No drops the edits", MsgAnswer::No, false, 2, false},
        {"Yes saves them to their own port", MsgAnswer::Yes, false, 2, true},
        {"Yes with a save that fails keeps the port", MsgAnswer::Yes, true, 1, false},
    };
    for (const Case& c : cases) {
        select(1);
        finish(memory->LoadInfoSub());
        const ByteBuffer before = sensorImage(1);
        editComment(QStringLiteral("unsaved"));
        if (c.saveFails) {
            Fault f;
            f.kind = FaultKind::WriteAlter;
            f.port = 1;
            // The alter at the default position makes the save's verify fail.
            f.alterAt = FaultPlan::DefaultAlterAt;
            kxu.faults().add(f);
        }
        kept.clear();
        dialogs.answers.push_back(c.answer);
        // The change to port 2 asks the unsaved-changes question first.
        select(2);
        EXPECT_EQ(dialogs.last()->title, QStringLiteral("Warning: unsaved changes")) << c.what;
        EXPECT_EQ(dialogs.last()->text, QStringLiteral("The record of Sensor #1 holds changes that are not saved!"
                                                       "\r\n\r\nDo you want to save changes now?"))
            << c.what;
        EXPECT_EQ(memory->selectedPort(), c.selected) << c.what;
        EXPECT_EQ(kept.count(), c.selected == 1 ? 1 : 0) << c.what;
        // A save that failed its verify was still written, so the sensor holds "unsaved" in that
        // case too.
        EXPECT_EQ(kxu.sensor(1)->record().Comments.trimmed() == QStringLiteral("unsaved"), c.written || c.saveFails)
            << c.what << log().toStdString();
        // Moving to port 2 leaves no record and nothing unsaved; staying keeps the edited record.
        if (c.selected == 2) {
            EXPECT_EQ(state.Source, RecordSource::Nothing) << c.what;
            EXPECT_FALSE(state.DataChanged) << c.what;
        } else {
            EXPECT_EQ(state.Sensor.Comments, QStringLiteral("unsaved")) << c.what;
            EXPECT_TRUE(state.DataChanged) << c.what;
        }
        kxu.faults().clear();
        // The faults are cleared and port 1's memory put back, so the next case starts clean.
        kxu.storeImage(1, before);
        state.DataChanged = false;
    }
}

// The unsaved-changes question of a port change is asked without holding
// the link: polling goes on while it is open, and the port changes only
// after the answer (Yes: once the edits are written).
TEST_F(SensorMemoryTest, ThePortQuestionIsOpenWhilePollingGoesOn)
{
    load(1);
    editComment(QStringLiteral("unsaved"));
    // The question stays open until the event loop runs, so the zero timer sees the page while it
    // is open.
    dialogs.answerLater = true;
    dialogs.answers.push_back(MsgAnswer::Yes);
    int looked = 0;
    dialogs.onAsked = [&](const ScriptedDialogs::Asked&) {
        QTimer::singleShot(0, [&] {   // the question is still open
            ++looked;
            // The link is free while the question is open, and polling goes on.
            EXPECT_FALSE(link.held());
            EXPECT_TRUE(link.tmrGetMore().isActive());
            EXPECT_FALSE(memory->busy());
            EXPECT_EQ(memory->selectedPort(), 1);
            EXPECT_TRUE(state.DataChanged);
        });
    };
    // Index 1 is port 2, as select(port) passes port - 1.
    memory->SensorSelect_Click(1);
    // Right after the click, with the question still open, the port has not changed.
    EXPECT_EQ(memory->selectedPort(), 1);
    settle(procedures);
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(memory->selectedPort(), 2);
    EXPECT_EQ(kxu.sensor(1)->record().Comments.trimmed(), QStringLiteral("unsaved"));
    // The edit is written and verified before the new port is selected.
    EXPECT_TRUE(lastLines(log(), 2)[0].startsWith(QStringLiteral("Verified Sensor #1"))) << log().toStdString();
    // "Selected Sensor #2" is the last log line.
    EXPECT_EQ(lastLines(log(), 1), QStringList{QStringLiteral("Selected Sensor #2")});
}

// The question before replacing an unreadable memory is asked holding the
// link: nothing else loads or polls while it is open. A link lost while it
// is open refuses the write after a Yes.
TEST_F(SensorMemoryTest, TheReplaceQuestionIsOpenWhileTheSaveHoldsTheLink)
{
    struct Case {
        const char* what;
        bool lostWhileOpen;
        bool written;
        QString lastLine;
    };
    // Yes with the line still up writes, and Yes after the line was lost is refused.
    const Case cases[] = {
        {"Yes", false, true, QStringLiteral("Verified Sensor #2: memory reads back as written")},
        {"Yes after the line was lost", true, false,
         QStringLiteral("Unable to Save: the link to the box is not open")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxu.plug(2);
        ASSERT_TRUE(kxu.setFormatCode(2, 101));
        const ByteBuffer before = sensorImage(2);
        load(2);
        // Old backups are removed so an empty folder shows no backup was made.
        for (const QString& b : backups())
            QFile::remove(dir.filePath(QStringLiteral("backups/") + b));
        dialogs.answerLater = true;
        dialogs.answers.push_back(MsgAnswer::Yes);
        int looked = 0;
        dialogs.onAsked = [&](const ScriptedDialogs::Asked& asked) {
            EXPECT_EQ(asked.title, QStringLiteral("Replace sensor memory"));
            QTimer::singleShot(0, [&] {   // the question is still open
                ++looked;
                // While the question is open the save holds the link, polling stops, and a load is
                // turned away.
                EXPECT_TRUE(link.held());
                EXPECT_FALSE(link.tmrGetMore().isActive());
                EXPECT_TRUE(memory->busy());
                EXPECT_FALSE(finish(memory->LoadInfoSub()));
                if (c.lostWhileOpen) {
                    // The line is hung up and its loss reported while the question is still open.
                    line.hangUp();
                    connection.LineLost(RuntimeError::DeviceIOError);
                }
            });
        };
        const int sent = line.commandsWritten();
        EXPECT_EQ(finish(memory->SaveInfoSub()), c.written);
        // The dialogs return to answering at once for the next case.
        dialogs.answerLater = false;
        dialogs.onAsked = nullptr;
        EXPECT_EQ(looked, 1);
        EXPECT_EQ(lastLines(log(), 1), QStringList{c.lastLine}) << log().toStdString();
        // Byte 2 shows whether the format-102 record went in.
        EXPECT_EQ(sensorImage(2)(2), c.written ? 102 : 101);
        if (!c.written) {
            EXPECT_EQ(line.commandsWritten(), sent);
            EXPECT_TRUE(sensorImage(2) == before);
            EXPECT_TRUE(backups().isEmpty());
        }
        EXPECT_FALSE(memory->busy());
        EXPECT_FALSE(link.held());
    }
}

// A sensor file whose image holds what its layout or its forms cannot is
// decoded as far as the layout allows, the memory log says what was out of
// range, and the record is not written back.
TEST_F(SensorMemoryTest, AFileHoldingValuesOutOfRangeIsShownWithWhatAndNotWrittenBack)
{
    const QString good = savedFile(2, QStringLiteral("p2.RX410"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    f.close();
    ASSERT_EQ(image.size(), 2048);
    // 138 repeats of 3 bytes make 414 bytes, exactly bytes 611 through 1024, with no zero tag
    // among them.
    QByteArray longArea = QByteArray("\x05\x03\x01").repeated(138);   // bytes 611 .. 1024, no end mark
    // A zero follows at byte 1025, so only the area's own end is missing.
    longArea += '\0';                                                 // the first byte after the area
    struct Case {
        const char* name;
        int position;   // 1-based byte of the image
        QByteArray bytes;
        QString note;
    };
    // The positions are 1-based bytes of the image. The note is the text expected after "Out of
    // range: " in the log.
    const Case cases[] = {
        {"a float exponent of 127", 587, QByteArray("\x01\x00\x00\x7f", 4),
         QStringLiteral("FTCC1 = 1e-70 is outside what the memory holds")},
        {"factory coefficients far outside any curve", 555, QByteArray("\x40\x42\x0f\x1f", 4),
         QStringLiteral("FactoryCoeff: the factory curve gives IoR 1e+30 at pixel 1, far outside any curve")},
        {"a tag of length 0", 611, QByteArray("\x28\x00\x0d\x06\x23\x2c\x2d\x7d\x00", 9),
         QStringLiteral("the tag 40 at byte 611 has length 0")},
        {"tags that never end", 611, longArea, QStringLiteral("the tagged area does not end within bytes 611 .. 1024")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level 4 takes the whole file, so every value out of range reaches the record.
        state.ExpertLevel = 4;
        load(1);
        const ByteBuffer sensorBefore = sensorImage(1);
        QByteArray bytes = image;
        bytes.replace(c.position - 1, c.bytes.size(), c.bytes);
        const QString path = dir.filePath(QStringLiteral("range.RX410"));
        writeFile(path, bytes);
        dialogs.files.push_back(path);
        memory->LoadSensorFile_Click();
        settle(procedures);
        EXPECT_EQ(state.Source, RecordSource::File);   // shown as far as the layout allows
        // The note may sit in the middle of the log or end it.
        EXPECT_TRUE(log().contains(QStringLiteral("\r\nOut of range: ") + c.note + QStringLiteral("\r\n"))
                    || log().endsWith(QStringLiteral("\r\nOut of range: ") + c.note))
            << log().toStdString();

        // A record read from such a file is never written to the sensor.
        memory->SaveInfo_Click();
        settle(procedures);
        EXPECT_FALSE(memory->lastWrite().written());
        EXPECT_EQ(lastLines(log(), 1),
                  QStringList{QStringLiteral("Unable to Save: the record was read from a file holding values out of range")});
        EXPECT_TRUE(sensorImage(1) == sensorBefore);
    }
}

TEST_F(SensorMemoryTest, InitialisingANewHeadMakesItWritable)
{
    kxu.plug(4);
    load(4);
    // Cancel on the init warning sends nothing.
    dialogs.answers.push_back(MsgAnswer::Cancel);
    const int sent = line.commandsWritten();
    memory->Initialize_Click();
    settle(procedures);
    EXPECT_EQ(line.commandsWritten(), sent);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("RX-410 Initialization Warning"));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::OkCancel);
    // The default button is the safe one, so Enter does not initialise.
    EXPECT_EQ(dialogs.last()->byDefault, MsgDefault::Safe);   // Enter initialises nothing

    // The readings as the box sent them, from the trace of the exchange.
    struct Readings : TraceSink {
        ByteBuffer reply;
        void record(const TraceEntry& e) override
        {
            // Only the entry whose expected reply is the init readings is kept, so other exchanges
            // in the run do not replace it.
            if (e.expected == Exchanges::InitReadings.replyBytes)
                reply = Reply{Reply::End::Whole, e.reply}.buffer();
        }
    } readings;
    // The trace sink sees the exchanges of the second init, the one answered with Ok.
    transport.setTrace(&readings);
    memory->Initialize_Click();
    settle(procedures);
    transport.setTrace(nullptr);
    const IDChip& c = state.Sensor;
    EXPECT_EQ(c.FormatCode, 102);
    EXPECT_EQ(state.Source, RecordSource::Initialised);
    EXPECT_TRUE(state.DataChanged);
    EXPECT_EQ(lastLines(log(), 1), QStringList{QStringLiteral("Initialized Sensor")});
    // The init date is the stamp of the fixed clock, and the second init date copies it.
    EXPECT_EQ(c.InitDate, QStringLiteral("12/5/2026 3:27 AM"));
    EXPECT_EQ(c.InitDate2, c.InitDate);
    const ByteBuffer& r = readings.reply;
    for (int i : {1, 64, 128}) {
        // Two little-endian bytes per point. i = 1 takes AirRef2 from bytes 1 and 2 and AirRef
        // from 257 and 258. i = 128 takes bytes 255 and 256, and 511 and 512.
        EXPECT_EQ(c.AirRef2[i], r(2 * i - 1) + 256 * r(2 * i)) << i;
        EXPECT_EQ(c.AirRef[i], r(255 + 2 * i) + 256 * r(256 + 2 * i)) << i;
    }
    // The reading at point 64 is non-zero, so the comparison after the reload below is not one of
    // zeros.
    EXPECT_GT(c.AirRef[64], 0);

    // The initialised record is written, and a reload reads it back in format 102 with the head's
    // own serial.
    EXPECT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
    load(4);
    EXPECT_EQ(state.Sensor.FormatCode, 102);
    EXPECT_EQ(state.Sensor.HeadSensorNum.trimmed(), QStringLiteral("H25-0409"));
    EXPECT_EQ(state.Sensor.AirRef[64], c.AirRef[64]);
}

TEST_F(SensorMemoryTest, ASensorFileHoldsTheRecordAndIsOnlyReplacedWhenAllowed)
{
    load(1);
    // The path has no extension; the save adds ".RX410".
    const QString path = dir.filePath(QStringLiteral("p1"));   // the extension is added
    dialogs.files.push_back(path);
    memory->SaveSensorFile_Click();
    settle(procedures);
    const SensorFile::ReadResult file = SensorFile::read(path + QStringLiteral(".RX410"));
    ASSERT_EQ(file.status, SensorFile::ReadResult::Status::Read);
    // The file holds exactly the record's image, in format 102.
    EXPECT_TRUE(file.image == state.SensorMemory);
    EXPECT_EQ(file.image(2), 102);
    EXPECT_EQ(lastLines(log(), 1), QStringList{QStringLiteral("Saved Sensor File p1.RX410")});
    EXPECT_EQ(dialogs.last()->kind, QStringLiteral("save"));
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("RX410 Data File (*.RX410);;All files (*.*)"));

    editComment(QStringLiteral("second"));
    // Cancel keeps the old file and Ok replaces it. The comment edited above makes the new image
    // differ.
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
        dialogs.files.push_back(path + QStringLiteral(".RX410"));
        dialogs.answers.push_back(answer);
        memory->SaveSensorFile_Click();
        settle(procedures);
        EXPECT_EQ(dialogs.last()->title, QStringLiteral("SaveAs Warning"));
        EXPECT_EQ(dialogs.last()->text, QStringLiteral("File already exists!\r\nOverwrite file?"));
        // A file counts as replaced when it no longer holds the first save's image.
        const bool replaced = !(SensorFile::read(path + QStringLiteral(".RX410")).image == file.image);
        EXPECT_EQ(replaced, answer == MsgAnswer::Ok);
    }

    // A record that cannot be encoded is not filed.
    select(2);
    const int asked = dialogs.count(QStringLiteral("save"));
    memory->SaveSensorFile_Click();
    settle(procedures);
    // The save dialog is not even opened.
    EXPECT_EQ(dialogs.count(QStringLiteral("save")), asked);
    EXPECT_TRUE(dialogs.last()->text.startsWith(
        QStringLiteral("Problem saving data file!\r\nAre you sure there is data to save?\r\nNo data has been saved!")));
}

TEST_F(SensorMemoryTest, AWriteRefitsOnlyTheCurvesWhosePointsChanged)
{
    // P1's stored curves are not exactly the fit of its points (fitted by
    // other means): what the sensor computes with must survive any write
    // that leaves the points alone.
    IDChip stored = kxu.sensor(1)->record();
    // Offsetting the stored coefficients means they are not the fit of the points, so a kept curve
    // can be told from a refitted one.
    stored.FactoryCoeff[0] += 0.0234;
    stored.ChemCoeff[0] += 1.5;
    ByteBuffer storedImage;
    ASSERT_TRUE(IDChipEncode(stored, storedImage, errors, clock.now()));
    auto bytes = [](const ByteBuffer& image, int pos) {
        // pos is 1-based, hence the - 1. The 16 bytes hold four 4-byte coefficients.
        return QByteArray(reinterpret_cast<const char*>(image.data()) + pos - 1, 16);
    };
    // The written curve is the fit of the written points.
    auto isFit = [this](const IDChip& written, bool factory) {
        IDChip f = written;
        RegressionObject reg(&errors);
        // The written points are fitted again, and the result is compared with the written
        // coefficients.
        const CurveFit fit = factory ? GetCalCoeff(f, reg, errors) : GetConcCalCoeff(f, reg, errors);
        const auto& want = factory ? f.FactoryCoeff : f.ChemCoeff;
        const auto& got = factory ? written.FactoryCoeff : written.ChemCoeff;
        bool same = fit == CurveFit::Fitted;
        for (int i = 0; i < 4; ++i)
            same = same && std::fabs(got[size_t(i)] - want[size_t(i)]) <= 1e-6 * std::fabs(want[size_t(i)]) + 1e-12;
        return same;
    };
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool factoryKept, chemKept;
    };
    // A comment refits nothing, a factory point or the factory temperature coefficient refits only
    // the factory curve, and a chemical point refits only the chemical curve.
    const Case cases[] = {
        {"a comment", [&] { editComment(QStringLiteral("Bath 1 after service")); }, true, true},
        {"a factory point", [&] { state.Sensor.FactoryIoR[3] += 0.0002; memory->markChanged(); }, false, true},
        {"the factory points' temperature coefficient",
         [&] { state.Sensor.FTCC1 = -0.00012; memory->markChanged(); }, false, true},
        {"a chemical point", [&] { state.Sensor.ChemConc[4] += 0.4; memory->markChanged(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the stored image with its offset curves.
        ASSERT_TRUE(kxu.storeImage(1, storedImage));
        finish(memory->LoadInfoSub());
        c.edit();
        ASSERT_TRUE(finish(memory->SaveInfoSub())) << log().toStdString();
        const ByteBuffer after = sensorImage(1);
        IDChip written;
        ByteBuffer scratch;
        // The written memory must decode as format 102 before its curves are checked.
        ASSERT_TRUE(IDChipDecode(written, after, scratch, 102, errors));
        // A kept curve keeps its stored bytes exactly.
        EXPECT_EQ(bytes(after, IDChipLayout::PosFactoryCoeff) == bytes(storedImage, IDChipLayout::PosFactoryCoeff),
                  c.factoryKept);
        EXPECT_EQ(bytes(after, IDChipLayout::PosChemCoeff) == bytes(storedImage, IDChipLayout::PosChemCoeff),
                  c.chemKept);
        if (!c.factoryKept)
            EXPECT_TRUE(isFit(written, true));
        if (!c.chemKept)
            EXPECT_TRUE(isFit(written, false));
    }
}

TEST_F(SensorMemoryTest, TheLinkGoneForgetsWhatTheSensorsHeld)
{
    finish(memory->LoadInfoSub());
    ASSERT_TRUE(state.KnownImage[1]);
    // Ok answers the close's question.
    dialogs.answers.push_back(MsgAnswer::Ok);
    connection.cmdClose_Click();
    // Closing the link forgets every known image, but the record itself stays.
    EXPECT_FALSE(state.KnownImage[1]);
    EXPECT_EQ(state.Source, RecordSource::Loaded);   // the record itself is kept
}

}
