#pragma once
#include <QString>

struct Services;
class AccessCodes;
class ExpertHooks;

// The expert switch of the About box.
class ExpertMode {
public:
    ExpertMode(Services& services, const AccessCodes& codes, ExpertHooks& hooks)
        : s_(services), codes_(codes), hooks_(hooks) {}

    // Every press starts from level 0: a wrong or empty code turns expert
    // mode off. `typed` becomes its lower-case form. Returns true when a code
    // matched (the About box then closes).
    bool ExpertButton_Click(QString& typed);

    int level() const;

private:
    Services& s_;
    const AccessCodes& codes_;
    ExpertHooks& hooks_;
};
