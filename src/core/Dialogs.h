#pragma once
#include "core/Task.h"
#include <QString>
#include <optional>

// Every question the program asks the user goes through this seam: the real
// one shows Qt dialogs, the scripted one (tests) records and answers. Each
// question is a wait (co_await): the event loop runs on while it is open,
// and only the procedure that asked waits for the answer.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No };
// The button Enter presses: the accepting one (OK, Yes), or, for a question
// whose accepting answer cannot be taken back (a write, forced outputs, a
// closed link), the one that leaves everything as it is (Cancel, No).
enum class MsgDefault { Accept, Safe };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Task<MsgAnswer> message(QString title, QString text, MsgButtons buttons,
                                    MsgIcon icon = MsgIcon::Information, MsgDefault byDefault = MsgDefault::Accept) = 0;
    // One line of text; nullopt when cancelled.
    virtual Task<std::optional<QString>> inputText(QString prompt, QString title, QString defaultText) = 0;
    // A chosen path, or an empty text when cancelled. filter: "Log files (*.csv)".
    virtual Task<QString> openFileName(QString title, QString dir, QString filter) = 0;
    virtual Task<QString> saveFileName(QString title, QString dir, QString filter) = 0;
};
