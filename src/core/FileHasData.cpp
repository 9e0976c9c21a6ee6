/*
 * Tells whether a path names a regular file with at least one byte.
 */
#include "core/FileHasData.h"
#include <QFileInfo>

int16_t FileHasData(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0 ? 1 : 0;
}
