// Writes the seed corpus of the fuzz targets into a folder (fuzz/corpus is
// its output, kept in the repository): replies of the simulated box to every
// exchange, sensor images and files of every layout, table files and .TIR
// texts written by the program's own writers. The CSV log seeds are logs
// written by a logging run against the simulated box (scripts/soak
// --keep-logs), not made here.
//
//   fuzz_make_seeds DIR
#include "GoldenImage.h"
#include "KxuBox.h"
#include "ControlCommands.h"
#include "SensorImages.h"
#include "calibration/CalibrationFiles.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "tir/TIRFile.h"
#include "tir/TIRReply.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

QString root;

void put(const char* target, const QString& name, const QByteArray& bytes)
{
    QDir dir(root);
    dir.mkpath(QString::fromLatin1(target));
    QFile f(dir.filePath(QString::fromLatin1(target) + QLatin1Char('/') + name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

qint64 now = 0;

QByteArray send(KxuBox& box, const QByteArray& bytes)
{
    now += 5000;
    box.advanceTo(now);
    QByteArray out;
    for (const BoxReply& r : box.receive(bytes, now))
        out += r.bytes;
    return out;
}

QByteArray answer(KxuBox& box, int command)
{
    return send(box, QByteArray(1, char(command)));
}

// The two bytes the reply target reads first: the case and the port.
QByteArray replyHead(int index, int port)
{
    QByteArray b;
    b.append(char(index));
    b.append(char(port - 1));
    return b;
}

QByteArray imageBytes(const ByteBuffer& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), ByteBuffer::Size);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds DIR\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);

    // Replies: the case number and the port byte the reply target reads first.
    KxuBox box;
    struct Case {
        int index;
        Exchange exchange;
        const char* firmware;
    };
    const Case cases[] = {
        {0, Exchanges::Identify, "341"},        {1, Exchanges::Firmware, "341"},
        {1, Exchanges::Firmware, "short"},      {2, Exchanges::LiveShort, "306"},
        {3, Exchanges::LiveMid, "331"},         {4, Exchanges::LiveLong, "341"},
        {5, Exchanges::SerialNumbers, "341"},   {6, Exchanges::PortStatus, "341"},
        {7, Exchanges::OutputsHigh, "341"},     {8, Exchanges::IntensityTest, "341"},
        {9, Exchanges::ReadMemory, "341"},      {10, Exchanges::BeginWrite, "341"},
        {12, Exchanges::InitReadings, "341"},   {13, Exchanges::TIRCurve, "341"},
        {14, Exchanges::IoRReading, "341"},     {15, Exchanges::FactoryReading, "341"},
        {16, Exchanges::Firmware, "331"},       {16, Exchanges::Firmware, "short"},
    };
    QByteArray tirReply;
    for (const Case& c : cases) {
        runControl(box, QStringLiteral("firmware ") + QLatin1String(c.firmware));
        for (int port = 1; port <= (c.exchange.perPort ? 2 : 1); ++port) {
            const bool write = c.exchange.perPort && c.exchange.code == Exchanges::BeginWrite.code;
            const QByteArray kept = write ? answer(box, Cmd::port(port, Exchanges::ReadMemory.code)) : QByteArray();
            QByteArray reply = answer(box, c.exchange.command(port));
            if (write) {
                // End the write the begin opened: the sensor's own image back, confirmed.
                send(box, kept);
                send(box, QByteArray(1, char(Cmd::ConfirmWrite)));
            }
            if (c.index == 13 && port == 1)
                tirReply = reply;
            const QByteArray head = replyHead(c.index, port);
            put("replies", QStringLiteral("%1-%2-%3-p%4").arg(c.index, 2, 10, QLatin1Char('0'))
                               .arg(c.exchange.command(port)).arg(QLatin1String(c.firmware)).arg(port),
                head + reply);
        }
    }
    // The confirmation the box gives after a write, and an empty port.
    put("replies", QStringLiteral("11-confirm"), replyHead(11, 1) + QByteArray("d1"));
    put("replies", QStringLiteral("09-no-sensor"), replyHead(9, 1) + QByteArray(1, char(254)));

    // Sensor images: the golden image, the encoder's full and default
    // records, and what the simulated sensors hold.
    std::vector<std::pair<QString, QByteArray>> images;
    images.push_back({QStringLiteral("golden"), imageBytes(GoldenImage::image())});
    for (auto [name, record] : {std::pair{QStringLiteral("filled"), SensorImages::filledRecord()},
                                std::pair{QStringLiteral("default"), SensorImages::defaultRecord()}}) {
        ByteBuffer b;
        if (!IDChipEncode(record, b, errors, SensorImages::encodeTime())) {
            std::fprintf(stderr, "encode failed\n");
            return 1;
        }
        images.push_back({name, imageBytes(b)});
    }
    for (int port = 1; port <= 4; ++port)
        if (box.hasSensor(port))
            images.push_back({QStringLiteral("sim-p%1").arg(port), answer(box, Cmd::port(port, Exchanges::ReadMemory.code))});
    for (const auto& [name, bytes] : images) {
        put("sensor-image", name, bytes);
        put("sensor-file", name + QStringLiteral(".RX410"), bytes);
    }
    put("sensor-file", QStringLiteral("short.RX410"), images.front().second.left(2047));

    // Table files of a full and an empty record.
    IDChip full = SensorImages::filledRecord();
    IDChip empty = SensorImages::defaultRecord();
    put("fcal", QStringLiteral("full.fcal"), CalFiles::formatFCal(full));
    put("fcal", QStringLiteral("empty.fcal"), CalFiles::formatFCal(empty));
    put("chem", QStringLiteral("full.chem"), CalFiles::formatChem(full));
    put("chem", QStringLiteral("empty.chem"), CalFiles::formatChem(empty));

    // .TIR texts: a saved file and a pasted clipboard text of a box's curve.
    ByteBuffer reply;
    std::copy(tirReply.begin(), tirReply.begin() + std::min<qsizetype>(tirReply.size(), ByteBuffer::Size), reply.data());
    const TIRCurveData curve = TIRReply::read(reply, errors);
    const QString crlf = QStringLiteral("\r\n");
    put("tir-file", QStringLiteral("saved.TIR"),
        TIRFile::compose(curve, {QStringLiteral("RX410"), QStringLiteral("4.5.1"), crlf}).toUtf8());
    put("tir-file", QStringLiteral("clipboard.TIR"),
        TIRFile::clipboardText(curve, QStringLiteral("S/N: ") + curve.TIRSerial, crlf).toUtf8());
    std::printf("seeds written to %s\n", qPrintable(root));
    return 0;
}
