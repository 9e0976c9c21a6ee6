#pragma once
#include "core/Dialogs.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// Records every question and answers from queues. With an empty queue a
// message gets its first button (Ok or Yes), an input box is cancelled and a
// file dialog is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        QString kind;     // "message", "input", "open", "save"
        QString title;
        QString text;
        MsgButtons buttons = MsgButtons::Ok;
    };

    std::vector<Asked> asked;
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;

    MsgAnswer message(const QString& title, const QString& text, MsgButtons buttons,
                      MsgIcon) override
    {
        asked.push_back({QStringLiteral("message"), title, text, buttons});
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes
                                                                                     : MsgAnswer::Ok;
    }
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& defaultText) override
    {
        asked.push_back({QStringLiteral("input"), title, prompt + QStringLiteral("|") + defaultText});
        if (!inputs.empty()) {
            auto a = inputs.front();
            inputs.pop_front();
            return a;
        }
        return std::nullopt;
    }
    QString openFileName(const QString& title, const QString&, const QString& filter) override
    {
        asked.push_back({QStringLiteral("open"), title, filter});
        return next();
    }
    QString saveFileName(const QString& title, const QString&, const QString& filter) override
    {
        asked.push_back({QStringLiteral("save"), title, filter});
        return next();
    }

    int count(const QString& kind) const
    {
        int n = 0;
        for (const auto& a : asked)
            n += a.kind == kind;
        return n;
    }
    const Asked* last() const { return asked.empty() ? nullptr : &asked.back(); }

private:
    QString next()
    {
        if (files.empty())
            return QString();
        QString f = files.front();
        files.pop_front();
        return f;
    }
};
