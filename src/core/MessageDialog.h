#pragma once
#include "core/Task.h"
#include <QString>

// CustomDialog as its callers use it: a wait box with a moving bar (mode 0),
// a Yes/No question (1), an OK message (2 not blocking, 3 modal) and an OK
// message with options (4). One instance serves the whole run. Tests put a
// scripted one in its place.
class MessageDialog {
public:
    virtual ~MessageDialog() = default;

    // Prepares the dialog for `mode`, sets caption and message, and shows it.
    // For modes 1, 3 and 4 the wait ends when the user has answered (the
    // dialog stays open for its answer when the waiting procedure is ended
    // first); for the others at once.
    virtual Task<> Display(QString caption, QString message, int mode) = 0;
    // true after Yes, false after No; a question opens unanswered (false).
    virtual bool DialogAnswer() const = 0;

    virtual void startTmr() = 0;
    virtual void stopTmr() = 0;
    virtual void incLoadBar() = 0;
    // Ends a wait box (mode 0) or a non-blocking message (mode 2).
    virtual void hideDialog() = 0;
};
