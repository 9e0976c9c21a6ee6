/*
 * Sends a one-byte command over a serial line again and again, blocking for each 304-byte reply,
 * and returns the share of a core this process spent, taken from ownCpuMs before and after.
 */
#include "RawReader.h"
#include <QElapsedTimer>
#include <QSerialPort>
#include <sys/resource.h>

double ownCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

double rawReaderCpuShare(const QString& path, int baud, int ms, int& exchanges)
{
    QSerialPort port(path);
    port.setBaudRate(baud);
    if (!port.open(QIODevice::ReadWrite))
        return -1;
    const double cpu0 = ownCpuMs();
    QElapsedTimer t;
    t.start();
    exchanges = 0;
    while (t.elapsed() < ms) {
        port.write("\x14", 1);
        port.waitForBytesWritten(1000);
        QByteArray got;
        // Replies can arrive in pieces, so reads are gathered until 304 bytes or a 3 s silence; a
        // short reply is not counted.
        while (got.size() < 304 && port.waitForReadyRead(3000))
            got += port.readAll();
        exchanges += got.size() == 304;
    }
    // Example: 2000 ms of CPU over 20000 ms elapsed gives 10.
    return 100.0 * (ownCpuMs() - cpu0) / double(t.elapsed());
}
