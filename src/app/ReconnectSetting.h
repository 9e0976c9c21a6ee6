#pragma once

class QSettings;

// Whether a lost link is opened again by itself when the box comes back:
// kept in the program's settings, on unless turned off (Options menu).
namespace ReconnectSetting {
inline constexpr char Key[] = "Link/ReconnectAutomatically";
constexpr bool Default = true;

bool load(const QSettings& settings);
void save(QSettings& settings, bool on);
}
