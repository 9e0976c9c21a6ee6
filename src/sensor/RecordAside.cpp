#include "sensor/RecordAside.h"
#include "core/ByteBuffer.h"
#include "core/PlainFile.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorTexts.h"
#include <QDir>
#include <QFileInfo>

namespace RecordAside {

namespace {
constexpr int MaxCopies = 99;
}

Kept keep(const QString& dataDir, const IDChip& record, int port, const QDateTime& when, ErrorReporter& errors)
{
    Kept k;
    IDChip chip = record;
    ByteBuffer image;
    if (!IDChipEncode(chip, image, errors, when)) {
        k.error = SensorText::AsideNotEncoded;
        return k;
    }
    QDir dir(dataDir);
    if (!dir.mkpath(QString::fromLatin1(Folder))) {
        k.error = QStringLiteral("cannot make %1").arg(QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(Folder))));
        return k;
    }
    dir.cd(QString::fromLatin1(Folder));
    const QString ext = SensorText::FileExtension;
    const QString name = SensorBackup::fileName(record.SerialNumber, when, port, ext);
    QString path = dir.filePath(name);
    for (int n = 2; PlainFile::taken(path); ++n) {   // a link at the name counts as taken
        if (n > MaxCopies) {
            k.error = QStringLiteral("no free name for %1").arg(name);
            return k;
        }
        path = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral("_%1.").arg(n) + ext);
    }
    QString error;
    if (!SensorFile::write(path, image, error, FileSave::Mode::NewOnly)) {
        k.error = error;
        return k;
    }
    k.path = path;
    return k;
}

}
