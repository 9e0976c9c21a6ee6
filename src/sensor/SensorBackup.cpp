/*
 * Builds backup file names from a memory image and writes the image to a fresh file. serialOf()
 * reads the serial text from the position its format uses, and safeName() and fileName() turn it
 * into a file name with a timestamp and port. writeNew() makes the folder, finds the first free
 * name by adding a counter, and writes in new-only mode; write() is writeNew() for the backups
 * folder.
 */
#include "sensor/SensorBackup.h"
#include "core/ByteBuffer.h"
#include "core/PlainFile.h"
#include "sensor/SensorFile.h"
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int Format102 = 102, Format35 = 35, Format30 = 30;
constexpr int SerialPos = 3, SerialLen = 20;          // format 102
constexpr int HeadSerialPos = 31, HeadSerialLen = 15; // format 30/35
constexpr int MaxCopies = 1000;

// Reads up to length bytes as Latin-1 characters, stops at the first NUL and trims blanks.
QString textAt(const ByteBuffer& image, int pos, int length)
{
    QString s;
    for (int i = pos; i < pos + length; ++i) {
        const uint8_t b = image(i);
        if (b == 0)
            break;
        s += QChar(b);
    }
    return s.trimmed();
}
}

namespace SensorBackup {

QString serialOf(const ByteBuffer& image, const QString& fallback)
{
    QString s;
    const int format = image(2);
    if (format == Format102)
        s = textAt(image, SerialPos, SerialLen);
    else if (format == Format35 || format == Format30)
        s = textAt(image, HeadSerialPos, HeadSerialLen);
    // An unknown format or a blank serial falls back to the trimmed fallback.
    return s.isEmpty() ? fallback.trimmed() : s;
}

QString safeName(const QString& serial)
{
    QString safe;
    // Only ASCII letters and digits, '-' and '.' are kept: "RX 41/0" becomes "RX_41_0".
    for (QChar c : serial.trimmed())
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('.')
            ? c
            : QLatin1Char('_');
    if (safe.isEmpty())
        safe = QStringLiteral("unknown");
    return safe;
}

QString fileName(const QString& serial, const QDateTime& when, int port, const QString& extension)
{
    // For example, serial "A1", port 3 and extension "RX410" give
    // "A1_<yyyy-MM-dd_HHmmss>_P3.RX410".
    return safeName(serial) + QLatin1Char('_') + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral("_P")
        + QString::number(port) + QLatin1Char('.') + extension;
}

Written writeNew(const QString& dataDir, const char* folder, const QString& name, const ByteBuffer& image)
{
    Written w;
    QDir dir(dataDir);
    if (!dir.mkpath(QString::fromLatin1(folder))) {
        w.error = QStringLiteral("cannot make %1").arg(QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(folder))));
        return w;
    }
    dir.cd(QString::fromLatin1(folder));
    const QFileInfo named(name);
    QString path = dir.filePath(name);
    // Tries the name itself, then base_2.ext, base_3.ext and so on up to _1000, after which it
    // gives up with an error.
    for (int k = 2; PlainFile::taken(path); ++k) {   // a link at the name counts as taken
        if (k > MaxCopies) {
            w.error = QStringLiteral("no free name for %1").arg(name);
            return w;
        }
        // completeBaseName keeps inner dots and suffix takes only the last extension, so
        // "a.b.RX410" becomes "a.b_2.RX410".
        path = dir.filePath(named.completeBaseName() + QStringLiteral("_%1.").arg(k) + named.suffix());
    }
    QString error;
    // The write uses the NewOnly mode, and its error text is passed back unchanged.
    if (!SensorFile::write(path, image, error, FileSave::Mode::NewOnly)) {
        w.error = error;
        return w;
    }
    w.path = path;
    return w;
}

Written write(const QString& dataDir, const ByteBuffer& image, const QString& serial, const QDateTime& when, int port,
              const QString& extension)
{
    return writeNew(dataDir, Folder, fileName(serial, when, port, extension), image);
}

}
