#pragma once
#include "core/Dialogs.h"
#include <QString>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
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
        MsgDefault byDefault = MsgDefault::Accept;
    };

    std::vector<Asked> asked;
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;

    // Answers at the next turn of the event loop, as a user would, rather
    // than at once.
    bool answerLater = false;
    // Called with each question as it is asked (the procedure waits).
    std::function<void(const Asked&)> onAsked;
    // Holds every question open until release(), as a person who takes
    // their time: the asking procedures wait while the event loop runs on.
    bool holdAnswers = false;

    // Questions held open now.
    int held() const { return static_cast<int>(held_.size()); }
    // Answers the held questions (from the queues) at the next turn of the
    // event loop, and holds no more.
    void release()
    {
        holdAnswers = false;
        QTimer::singleShot(0, &guard_, [this] {
            const std::vector<HeldWait*> waiting = held_;
            for (HeldWait* w : waiting)
                if (std::find(held_.begin(), held_.end(), w) != held_.end())
                    w->h.resume();
        });
    }

    Task<MsgAnswer> message(QString title, QString text, MsgButtons buttons, MsgIcon,
                            MsgDefault byDefault = MsgDefault::Accept) override
    {
        const Asked question{QStringLiteral("message"), title, text, buttons, byDefault};
        co_await asking(question);
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            co_return a;
        }
        co_return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes
                                                                                        : MsgAnswer::Ok;
    }
    Task<std::optional<QString>> inputText(QString prompt, QString title, QString defaultText) override
    {
        const Asked question{QStringLiteral("input"), title, prompt + QStringLiteral("|") + defaultText};
        co_await asking(question);
        if (!inputs.empty()) {
            auto a = inputs.front();
            inputs.pop_front();
            co_return a;
        }
        co_return std::nullopt;
    }
    Task<QString> openFileName(QString title, QString, QString filter) override
    {
        const Asked question{QStringLiteral("open"), title, filter};
        co_await asking(question);
        co_return next();
    }
    Task<QString> saveFileName(QString title, QString, QString filter) override
    {
        const Asked question{QStringLiteral("save"), title, filter};
        co_await asking(question);
        co_return next();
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
    Task<> asking(Asked a)
    {
        asked.push_back(a);
        if (onAsked)
            onAsked(a);
        if (holdAnswers) {
            HeldWait released{*this};
            co_await released;
        } else if (answerLater) {
            ZeroWait nextTurn;
            co_await nextTurn;
        }
    }
    // Waits for release(); a procedure ended first takes its wait out.
    struct HeldWait {
        ScriptedDialogs& owner;
        std::coroutine_handle<> h{};
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> c)
        {
            h = c;
            owner.held_.push_back(this);
        }
        void await_resume() const noexcept {}
        ~HeldWait() { owner.held_.erase(std::remove(owner.held_.begin(), owner.held_.end(), this), owner.held_.end()); }
    };
    // Resumes at the next turn of the event loop.
    struct ZeroWait {
        QObject guard;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { QTimer::singleShot(0, &guard, [h] { h.resume(); }); }
        void await_resume() const noexcept {}
    };
    std::vector<HeldWait*> held_;
    QObject guard_;
    QString next()
    {
        if (files.empty())
            return QString();
        QString f = files.front();
        files.pop_front();
        return f;
    }
};
