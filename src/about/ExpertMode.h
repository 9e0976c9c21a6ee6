#pragma once
#include <QString>

struct Services;
class AccessCodes;
class ShellEvents;

// The expert switch of the About box.
class ExpertMode {
public:
    ExpertMode(Services& services, const AccessCodes& codes, ShellEvents& events)
        : s_(services), codes_(codes), events_(events) {}

    // Every press starts from level 0: a wrong or empty code turns expert
    // mode off. `typed` becomes its lower-case form. Returns true when a code
    // matched (the About box then closes).
    bool ExpertButton_Click(QString& typed);

    int level() const;
    // The level a press with `typed` would give (0: expert mode off).
    int levelFor(const QString& typed) const;

private:
    Services& s_;
    const AccessCodes& codes_;
    ShellEvents& events_;
};
