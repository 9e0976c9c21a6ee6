#include "app/ReconnectSetting.h"
#include "core/PlainFile.h"
#include <QSettings>

namespace ReconnectSetting {

bool load(const QSettings& settings)
{
    const QVariant v = settings.value(QLatin1String(Key));
    if (!v.isValid())
        return Default;
    // A value someone wrote by hand that is no yes or no keeps the default.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return Default;
}

void save(QSettings& settings, bool on)
{
    // Nothing is written through a link put at the settings file's name.
    if (!PlainFile::isLink(settings.fileName()))
        settings.setValue(QLatin1String(Key), on);
}
}
