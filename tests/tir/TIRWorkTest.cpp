// Saving, loading and copying a curve, TIR logging in both modes and the
// intensity test, on a scripted line with files in a temporary folder.
#include "Finish.h"
#include "TIRTestSupport.h"
#include "core/ByteBuffer.h"
#include "core/LocaleTexts.h"
#include "sensor/IDChipCodec.h"
#include "core/MainTabs.h"
#include "core/ShellEvents.h"
#include "tir/TIRFile.h"
#include "tir/TIRTexts.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using tirtest::TIRRig;

QByteArray reply(double pp, const QByteArray& serial = QByteArrayLiteral("RX4-2408-0117"))
{
    return ReplyLayout::tirCurve(tirtest::snapshot(pp, serial));
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The memory image of a sensor with these air-reference counts and names.
QByteArray memoryImage(int airBase, const QString& serial, const QString& head, ErrorReporter& errors)
{
    IDChip chip;
    chip.FormatCode = 102;
    chip.SerialNumber = serial;
    chip.HeadSensorNum = head;
    for (int i = 1; i <= 128; ++i)
        chip.AirRef[size_t(i)] = airBase + i;
    ByteBuffer image;
    EXPECT_TRUE(IDChipEncode(chip, image, errors, QDateTime(QDate(2026, 1, 2), QTime(3, 4))));
    return QByteArray(reinterpret_cast<const char*>(image.data()), ByteBuffer::Size);
}

QStringList linesOf(const QString& path)
{
    QStringList l = QString::fromUtf8(contents(path)).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// LoadInfoSub of a sensor page whose load is done at once.
Task<bool> loadedAtOnce() { co_return true; }

// The TIR logic with its files in a temporary folder (the data directory too).
struct WorkRig : TIRRig {
    QTemporaryDir dir;
    WorkRig() { state.DataDir = dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    void fetch(int port, double pp)
    {
        d().selectPortTab(port - 1);
        queue(port, reply(pp));
        finish(d().UpdateTIRCurve());
    }
};

TEST(TIRSave, WritesTheFileAndAsksBeforeReplacingOne)
{
    WorkRig rig;
    rig.fetch(1, 90.4);
    rig.dialogs.files = {rig.file(QStringLiteral("curve"))};
    rig.tir.files().SaveTIR_Click();
    rig.settle();
    const QString path = rig.file(QStringLiteral("curve.TIR"));   // the extension is added
    ASSERT_EQ(rig.dialogs.count(QStringLiteral("save")), 1);
    EXPECT_EQ(rig.dialogs.last()->text, QStringLiteral("TIR Data (*.TIR);;All files (*.*)"));
    const QByteArray written = contents(path);
    EXPECT_EQ(written, TIRFile::compose(rig.tir.state(), {QStringLiteral("RX410"), QStringLiteral("4.5.1"),
                                                          QStringLiteral("\r\n")})
                           .toUtf8());

    // Cancel at the overwrite question keeps the old file.
    rig.fetch(1, 80.0);
    rig.dialogs.files = {path};
    rig.dialogs.answers = {MsgAnswer::Cancel};
    rig.tir.files().SaveTIR_Click();
    rig.settle();
    EXPECT_EQ(rig.dialogs.last()->title, TIRText::SaveAsWarning);
    EXPECT_EQ(rig.dialogs.last()->text, QStringLiteral("File already exists!\r\nOverwrite file?"));
    EXPECT_EQ(contents(path), written);
    // OK replaces it whole; nothing else is left in the folder.
    rig.dialogs.files = {path};
    rig.dialogs.answers = {MsgAnswer::Ok};
    rig.tir.files().SaveTIR_Click();
    rig.settle();
    EXPECT_TRUE(contents(path).contains("Pixel Position,80.000"));
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("curve.TIR")});
    // A cancelled dialog writes nothing.
    rig.tir.files().SaveTIR_Click();
    rig.settle();
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(rig.errors.logText().isEmpty());

    // A folder that cannot be written is reported, the old file kept.
    rig.dialogs.files = {rig.file(QStringLiteral("missing/curve.TIR"))};
    rig.tir.files().SaveTIR_Click();
    rig.settle();
    EXPECT_TRUE(rig.errors.logText().contains(QStringLiteral("SaveTIR_Click()"))) << rig.errors.logText().toStdString();
}

TEST(TIRLoad, ShowsTheFileOrLeavesTheCurveAsItWas)
{
    WorkRig rig;
    rig.fetch(1, 90.4);
    const TIRCurveData shown = rig.tir.state();

    // An unreadable row: refused with a message naming the line.
    QString bad = TIRFile::compose(shown, {QStringLiteral("RX410"), QStringLiteral("4.5.1"), QStringLiteral("\r\n")});
    bad.replace(QStringLiteral("\r\n60,"), QStringLiteral("\r\n60,x"));
    put(rig.file(QStringLiteral("bad.TIR")), bad.toUtf8());
    rig.tir.state().PixelPos = 12.5;   // so that a half-applied load would show
    rig.dialogs.files = {rig.file(QStringLiteral("bad.TIR"))};
    finish(rig.tir.files().LoadTIRCurve());
    EXPECT_EQ(rig.tir.state().PixelPos, 12.5);
    EXPECT_EQ(rig.tir.state().RawData, shown.RawData);
    ASSERT_EQ(rig.dialogs.count(QStringLiteral("message")), 1);
    EXPECT_TRUE(rig.dialogs.last()->text.contains(QStringLiteral("line 71"))) << rig.dialogs.last()->text.toStdString();
    EXPECT_EQ(rig.c().UpdateTIRCaption, TIRText::Update);

    // 100 rows: loaded, the rest 0, and the user is told.
    QStringList lines = TIRFile::compose(shown, {QStringLiteral("RX410"), QStringLiteral("4.5.1"), QStringLiteral("\r\n")})
                            .split(QStringLiteral("\r\n"));
    lines = lines.mid(0, 11 + 100);
    put(rig.file(QStringLiteral("short.TIR")), lines.join(QStringLiteral("\r\n")).toUtf8());
    rig.dialogs.files = {rig.file(QStringLiteral("short.TIR"))};
    finish(rig.tir.files().LoadTIRCurve());
    EXPECT_EQ(rig.tir.state().PixelPos, 90.4);
    EXPECT_EQ(rig.tir.state().RawData[100], shown.RawData[100]);
    EXPECT_EQ(rig.tir.state().RawData[101], 0);
    EXPECT_EQ(rig.tir.state().IntTime, 0);
    EXPECT_EQ(rig.c().UpdateTIRCaption, TIRText::Reload);
    EXPECT_TRUE(rig.c().lbl_PP.startsWith(QStringLiteral("PP: 90.400")));   // shown
    EXPECT_EQ(rig.dialogs.last()->text, TIRText::fewRows(100));
    EXPECT_TRUE(rig.errors.logText().isEmpty());
    EXPECT_EQ(rig.dialogs.last()->title, TIRText::LoadProblemTitle);
    EXPECT_EQ(rig.dialogs.asked.at(rig.dialogs.asked.size() - 2).text, QStringLiteral("RX410 TIR Data File (*.TIR);;All files (*.*)"));

    // A file that is not there is reported.
    rig.dialogs.files = {rig.file(QStringLiteral("gone.TIR"))};
    finish(rig.tir.files().LoadTIRCurve());
    EXPECT_TRUE(rig.errors.logText().contains(QStringLiteral("LoadTIRCurve(),   (File not found)")));
}

// Without a link the file opens the TIR tab on "Load" with the port tabs off.
TEST(TIRLoad, LoadButtonOpensTheTabWithoutALink)
{
    WorkRig rig;
    put(rig.file(QStringLiteral("a.TIR")),
        TIRFile::compose(TIRCurveData::cleared(), {QStringLiteral("RX410"), QStringLiteral("4.5.1"), QStringLiteral("\r\n")})
            .toUtf8());
    rig.box.close();
    rig.dialogs.files = {rig.file(QStringLiteral("a.TIR"))};
    rig.tir.files().cmd_LoadTIR_Click();
    rig.settle();
    EXPECT_TRUE(rig.tabs.visible[MainTab::TIR]);
    EXPECT_EQ(rig.tabs.current, MainTab::TIR);
    EXPECT_FALSE(rig.c().portTabsEnabled);
    EXPECT_EQ(rig.c().TIRTabSensorNum, TIRControls::LoadTab);
    EXPECT_FALSE(rig.c().TIR_CommErrorVisible);
    EXPECT_EQ(rig.c().UpdateTIRCaption, TIRText::Reload);
    EXPECT_TRUE(rig.box.written.empty());
    // A box that answers brings the port tabs back.
    emit rig.events.linkOpened();
    EXPECT_TRUE(rig.c().portTabsEnabled);
}

TEST(TIRClipboard, SerialCaptionThenTabSeparatedRows)
{
    WorkRig rig;
    rig.fetch(1, 90.4);
    QString copied;
    rig.tir.files().setClipboard([&copied](const QString& text) { copied = text; });
    rig.tir.files().cmdClipboard_Click();
    const QStringList lines = copied.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 131);
    EXPECT_EQ(lines[0], QStringLiteral("S/N: RX4-2408-0117"));
    EXPECT_EQ(lines[1], QStringLiteral("Pixel #\tRawData\tTIRcurve\tFstDeriv"));
    EXPECT_EQ(lines[2], QStringLiteral("1\t2900\t1.0000\t0.00000"));
}

// Logging one port: a file the user names, its header, a line per curve.
TEST(TIRLogging, OnePortEveryTwoSeconds)
{
    WorkRig rig;
    // The sensor-memory page loads the record of the port chosen in SensorSelect.
    std::vector<int> loaded;
    rig.tir.setLoadInfoSub([&rig, &loaded] {
        loaded.push_back(rig.ports.selectedSensor());
        for (int i = 1; i <= 128; ++i)
            rig.state.Sensor.AirRef[size_t(i)] = 3000 + i;
        return loadedAtOnce();
    });
    rig.d().selectPortTab(1);

    // A cancelled dialog starts nothing and gives the other button back.
    rig.tir.logger().btn_LogTIR_Click();
    rig.settle();
    EXPECT_FALSE(rig.tir.logger().logging());
    EXPECT_TRUE(rig.c().btn_LogAllTIREnabled);
    EXPECT_FALSE(rig.c().busy);
    EXPECT_TRUE(rig.dialogs.last()->text.startsWith(QStringLiteral("RX410 CSV Data File (*.csv)")));

    const QString path = rig.file(QStringLiteral("tirlog.csv"));
    put(path, "old contents\r\n");
    rig.dialogs.files = {path};
    rig.dialogs.answers = {MsgAnswer::Ok};
    rig.link.tmrGetMore().start();
    rig.tir.logger().btn_LogTIR_Click();
    rig.settle();
    ASSERT_TRUE(rig.tir.logger().logging());
    EXPECT_EQ(loaded, (std::vector<int>{2, 2}));   // the TIR port, chosen in SensorSelect
    EXPECT_EQ(rig.tir.logger().tmr_LogTIR().interval(), 2000);
    EXPECT_FALSE(rig.link.tmrGetMore().isActive());
    EXPECT_EQ(rig.c().btn_LogTIRCaption, TIRText::StopLoggingTIR);
    EXPECT_FALSE(rig.c().btn_LogAllTIREnabled);
    EXPECT_FALSE(rig.tir.state().LogAllTIRs);
    QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("AirRef, 3001, 3002, ")));
    EXPECT_EQ(lines[0].split(QStringLiteral(", ")).size(), 129);

    rig.queue(2, reply(70.25));
    rig.tick();
    const QTime loggedAt = rig.clock.now().time();
    rig.tick();   // no reply this time: no line
    lines = linesOf(path);
    ASSERT_EQ(lines.size(), 2);
    const QStringList f = lines[1].split(QStringLiteral(", "));
    ASSERT_EQ(f.size(), 1 + 7 + 128);
    EXPECT_EQ(f[0], QString());   // every field after ", "
    EXPECT_EQ(f[1], LocaleTexts::longTime(loggedAt));
    EXPECT_EQ(f[2], QStringLiteral("1"));
    EXPECT_EQ(f[3], QStringLiteral("70.25000"));
    EXPECT_EQ(f[4], QStringLiteral("26.94"));
    EXPECT_EQ(f[5], QStringLiteral("28.50"));
    EXPECT_EQ(f[6], QStringLiteral("300.00"));
    EXPECT_EQ(f[8], QStringLiteral("1.0000000"));
    EXPECT_TRUE(rig.c().tirLogFile.contains(QStringLiteral("tirlog.csv")));
    EXPECT_TRUE(rig.c().tirLogFile.contains(QString::number(QFile(path).size())));

    rig.tir.logger().btn_LogTIR_Click();
    rig.settle();
    EXPECT_FALSE(rig.tir.logger().logging());
    EXPECT_EQ(rig.c().btn_LogTIRCaption, TIRText::LogTIRCurves);
    EXPECT_TRUE(rig.c().btn_LogAllTIREnabled);
}

// Logging all ports: the next port every 5 s, to a stamped file in the data
// directory; a port that gives no curve writes no line.
TEST(TIRLogging, AllPortsInTurn)
{
    WorkRig rig;
    rig.tir.logger().btn_LogAllTIR_Click();
    ASSERT_TRUE(rig.tir.logger().logging());
    EXPECT_EQ(rig.tir.logger().tmr_LogTIR().interval(), 5000);
    EXPECT_TRUE(rig.tir.state().LogAllTIRs);
    EXPECT_FALSE(rig.c().btn_LogTIREnabled);
    EXPECT_EQ(rig.c().btn_LogAllTIRCaption, TIRText::StopLoggingAllTIRs);
    const QString path = rig.file(QStringLiteral("TIRData_05Dec2026_0327.csv"));
    EXPECT_EQ(rig.tir.state().TIRLogPath, path);

    rig.queue(2, reply(62.0));
    rig.queue(3, reply(63.0));
    rig.queue(1, reply(61.0));   // port 4 has no sensor: no reply
    std::vector<int> tabs;
    for (int k = 0; k < 4; ++k) {
        rig.tick();
        tabs.push_back(rig.c().TIRTabSensorNum);
    }
    EXPECT_EQ(tabs, (std::vector<int>{1, 2, 3, 0}));
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("AirRef, 0, ")));
    const QStringList expected[] = {{QStringLiteral("1"), QStringLiteral("62.00000")},
                                    {QStringLiteral("2"), QStringLiteral("63.00000")},
                                    {QStringLiteral("0"), QStringLiteral("61.00000")}};
    for (int k = 0; k < 3; ++k) {
        const QStringList f = lines[k + 1].split(QStringLiteral(", "));
        EXPECT_EQ(f[2], expected[k][0]);
        EXPECT_EQ(f[3], expected[k][1]);
    }

    // The link closes: logging ends and both buttons come back.
    emit rig.events.linkClosed();
    EXPECT_FALSE(rig.tir.logger().logging());
    EXPECT_TRUE(rig.c().btn_LogTIREnabled);
    EXPECT_EQ(rig.c().btn_LogAllTIRCaption, TIRText::LogAllTIRs);
}

// With the box's serial numbers read, logging all ports goes round the ports
// that hold a sensor only (an empty port would cost a failed fetch a turn),
// and says which ports it logs.
TEST(TIRLogging, AllPortsSkipsPortsWithoutASensor)
{
    WorkRig rig;
    rig.state.PortIdent[1][0] = QStringLiteral("S101");
    rig.state.PortIdent[2][0] = QStringLiteral("S102");
    rig.state.PortIdent[4][0] = QStringLiteral("S104");   // port 3 holds none
    rig.tir.logger().btn_LogAllTIR_Click();
    EXPECT_TRUE(rig.c().tirLogFile.endsWith(TIRText::loggedPorts({1, 2, 4}))) << rig.c().tirLogFile.toStdString();

    std::vector<int> tabs;
    for (int k = 0; k < 4; ++k) {
        rig.queue(rig.c().TIRTabSensorNum == 0 ? 2 : rig.c().TIRTabSensorNum == 1 ? 4 : 1, reply(60.0 + k));
        rig.tick();
        tabs.push_back(rig.c().TIRTabSensorNum);
    }
    EXPECT_EQ(tabs, (std::vector<int>{1, 3, 0, 1}));
    for (const auto& w : rig.box.written)
        EXPECT_NE(w.command, Cmd::port(3, Cmd::SubTIRCurve));
    EXPECT_EQ(linesOf(rig.tir.state().TIRLogPath).size(), 5);   // header and a line a turn
}

// A tick of tmr_LogTIR while the last recording still waits for its curve
// starts no second one: the port does not move on, nothing more is sent, and
// the curve awaited still gets its line.
TEST(TIRLogging, ATickWhileTheRecordingWaitsDoesNothing)
{
    WorkRig rig;
    rig.tir.logger().btn_LogAllTIR_Click();
    ASSERT_TRUE(rig.tir.logger().logging());
    const QString path = rig.tir.state().TIRLogPath;

    rig.box.reply(Cmd::port(2, Cmd::SubTIRCurve), reply(62.0), 1500);
    rig.tir.logger().tmr_LogTIR_Timer();
    ASSERT_TRUE(rig.tir.logger().recording());
    ASSERT_TRUE(rig.d().fetching());
    for (int k = 0; k < 2; ++k)
        rig.tir.logger().tmr_LogTIR_Timer();
    EXPECT_EQ(rig.c().TIRTabSensorNum, 1);
    tirtest::finishRecording(rig.tir.logger());
    EXPECT_EQ(rig.box.written.size(), 1u);
    EXPECT_EQ(rig.box.count(Cmd::port(2, Cmd::SubTIRCurve)), 1);
    QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].split(QStringLiteral(", ")).at(3), QStringLiteral("62.00000"));

    // The next tick records the next port.
    rig.queue(3, reply(63.0));
    rig.tick();
    lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].split(QStringLiteral(", ")).at(2), QStringLiteral("2"));
    EXPECT_FALSE(rig.link.held());
}

TEST(TIRLogging, NothingWhileAFileIsShown)
{
    WorkRig rig;
    rig.d().selectPortTab(TIRControls::LoadTab);
    rig.tir.logger().btn_LogAllTIR_Click();
    rig.tir.logger().btn_LogTIR_Click();
    rig.settle();
    rig.tir.intensity().btn_IntensityTest_Click();
    rig.settle();
    EXPECT_FALSE(rig.tir.logger().logging());
    EXPECT_TRUE(rig.dialogs.asked.empty());
    EXPECT_TRUE(rig.box.written.empty());
    EXPECT_TRUE(QDir(rig.dir.path()).entryList(QDir::Files).isEmpty());
}

// Starting to log reloads the sensor's memory: unsaved changes are given up
// only when the user agrees.
TEST(TIRLogging, UnsavedRecordIsNotReloadedWithoutAsking)
{
    WorkRig rig;
    int loads = 0;
    rig.tir.setLoadInfoSub([&loads] { return ++loads, loadedAtOnce(); });
    rig.state.DataChanged = true;
    rig.dialogs.answers = {MsgAnswer::Cancel};
    rig.tir.logger().btn_LogTIR_Click();
    rig.settle();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(rig.dialogs.last()->title, TIRText::ReloadWarningTitle);
    EXPECT_EQ(rig.dialogs.count(QStringLiteral("save")), 0);
    EXPECT_TRUE(rig.c().btn_LogAllTIREnabled);

    rig.dialogs.answers = {MsgAnswer::Ok};
    rig.tir.logger().btn_LogTIR_Click();   // then the file dialog is cancelled
    rig.settle();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(rig.dialogs.count(QStringLiteral("save")), 1);
}

// The intensity test: 80 counts in band-major order, appended to
// IntensityTest.csv in the data directory and shown.
TEST(TIRIntensity, AppendsALinePerRunToTheDataDirectory)
{
    WorkRig rig;
    // The sensor-memory page loads the record of the port chosen in SensorSelect.
    QString head = QStringLiteral("  H-77  ");
    rig.tir.setLoadInfoSub([&rig, &head] {
        rig.state.Sensor.HeadSensorNum = head;
        rig.state.Sensor.SerialNumber = QStringLiteral("RX4-1");
        return loadedAtOnce();
    });
    IntensityTable m{};
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 10; ++i)
            m[size_t(j)][size_t(i)] = 100 * j + i;
    rig.box.reply(Cmd::IntensityTest, ReplyLayout::intensity(m));
    rig.box.reply(Cmd::IntensityTest, ReplyLayout::intensity(m));
    rig.tir.intensity().btn_IntensityTest_Click();
    rig.settle();
    head = QStringLiteral("   ");
    rig.tir.intensity().btn_IntensityTest_Click();
    rig.settle();

    const QString path = rig.file(QStringLiteral("IntensityTest.csv"));
    EXPECT_EQ(rig.tir.intensity().filePath(), path);
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 2);
    const QStringList f = lines[0].split(QStringLiteral(", "));
    ASSERT_EQ(f.size(), 3 + 80);
    EXPECT_EQ(f[0], QStringLiteral("H-77"));
    EXPECT_EQ(f[1], LocaleTexts::shortDate(rig.clock.now().date()));
    EXPECT_EQ(f[2], LocaleTexts::longTime(rig.clock.now().time()));
    EXPECT_EQ(f[3], QStringLiteral("101"));    // M(1, 1)
    EXPECT_EQ(f[12], QStringLiteral("110"));   // M(1, 10)
    EXPECT_EQ(f[13], QStringLiteral("201"));   // M(2, 1)
    EXPECT_EQ(f[82], QStringLiteral("810"));   // M(8, 10)
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("RX4-1, ")));
    EXPECT_EQ(rig.dialogs.last()->text, lines[1]);
    EXPECT_FALSE(rig.link.held());
    EXPECT_FALSE(rig.c().busy);

    // No reply: the message, no line.
    rig.tir.intensity().btn_IntensityTest_Click();
    rig.settle();
    EXPECT_EQ(rig.dialogs.last()->text, TIRText::CommProblem);
    EXPECT_EQ(linesOf(path).size(), 2);
    EXPECT_FALSE(rig.link.held());
}

// Without the sensor-memory page, the memory of the port is read right before
// (the box measures the port it was last asked about) and decoded for this
// use only; the program's record stays as it was.
TEST(TIRRecord, WithoutTheSensorPageTheMemoryIsReadForThisUse)
{
    WorkRig rig;
    rig.state.Sensor.SerialNumber = QStringLiteral("RECORD");
    rig.ports.SensorSelect_Click(2);   // sensor 3
    rig.box.reply(Cmd::port(3, Cmd::SubReadMemory), memoryImage(1000, QStringLiteral("RX4-IMG"), QStringLiteral("H-IMG"), rig.errors));
    IntensityTable m{};
    m[1][1] = 7;
    rig.box.reply(Cmd::IntensityTest, ReplyLayout::intensity(m));
    rig.tir.intensity().btn_IntensityTest_Click();
    rig.settle();
    ASSERT_GE(rig.box.written.size(), 2u);
    EXPECT_EQ(rig.box.written[0].command, Cmd::port(3, Cmd::SubReadMemory));
    EXPECT_EQ(rig.box.written[1].command, Cmd::IntensityTest);
    const QStringList lines = linesOf(rig.file(QStringLiteral("IntensityTest.csv")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("H-IMG, "))) << lines[0].toStdString();
    EXPECT_EQ(rig.state.Sensor.SerialNumber, QStringLiteral("RECORD"));

    // Logging one port: the TIR port is chosen in SensorSelect and its air
    // reference heads the log.
    rig.d().selectPortTab(0);
    rig.box.reply(Cmd::port(1, Cmd::SubReadMemory), memoryImage(2000, QStringLiteral("RX4-P1"), QString(), rig.errors));
    rig.dialogs.files = {rig.file(QStringLiteral("p1.csv"))};
    rig.tir.logger().btn_LogTIR_Click();
    rig.settle();
    EXPECT_EQ(rig.ports.selectedSensor(), 1);
    const QStringList log = linesOf(rig.file(QStringLiteral("p1.csv")));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("AirRef, 2001, 2002, "))) << log[0].left(40).toStdString();
    EXPECT_TRUE(rig.errors.logText().isEmpty()) << rig.errors.logText().toStdString();
}
}
