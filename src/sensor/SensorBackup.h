#pragma once
#include <QDateTime>
#include <QString>

class ByteBuffer;

// The copy of a sensor's memory kept before every write to it, as a sensor
// information file: <data dir>/backups/<serial>_<yyyy-mm-dd_hhmmss>_P<port>.RX410.
// Restore Backup... writes it back to the sensor as it is.
namespace SensorBackup {

inline constexpr const char* Folder = "backups";

// The serial number an image names: the sensor number of a format-102 image,
// the head's sensor number of a format-30/35 image; else `fallback`.
QString serialOf(const ByteBuffer& image, const QString& fallback);

// A serial number as a file name carries it: characters a file name cannot
// carry become "_"; none left: "unknown".
QString safeName(const QString& serial);

// The file name; characters a file name cannot carry become "_".
QString fileName(const QString& serial, const QDateTime& when, int port, const QString& extension);

struct Written {
    QString path;    // the file written (empty on failure)
    QString error;   // why not
};
// Writes the image as `name` under `dataDir`/`folder` (made when missing). A
// name that is taken (a file, a folder, a link) gets "_2", "_3", ... before
// its extension: nothing is ever written over or through a link.
Written writeNew(const QString& dataDir, const char* folder, const QString& name, const ByteBuffer& image);
// Writes the image under `dataDir`/backups (made when missing). A name that
// is taken (a file, a folder, a link) gets "_2", "_3", ... before its
// extension: no backup is ever written over or through a link.
Written write(const QString& dataDir, const ByteBuffer& image, const QString& serial, const QDateTime& when, int port,
              const QString& extension);

}
