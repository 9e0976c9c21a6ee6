#pragma once
#include "core/Task.h"
#include <QObject>
#include <QString>
#include <list>

class ErrorReporter;

// Keeps the procedures that nobody awaits (those a click or a timer starts)
// until they end. The shell owns one for the run; ending it (stopAll, or
// its destruction) ends every procedure still waiting, where it waits, while
// everything they use still exists.
//
//   procedures.start(QStringLiteral("LoadInfo_Click"), LoadInfoSub());
class Procedures : public QObject {
    Q_OBJECT
public:
    explicit Procedures(ErrorReporter& errors, QObject* parent = nullptr);
    ~Procedures() override;

    // Keeps `task` until it ends; a failure that leaves it is reported under
    // `name` (procedures report their own; this is the last net).
    void start(const QString& name, Task<> task);
    template <class T>
    void start(const QString& name, Task<T> task)
    {
        start(name, discardResult(std::move(task)));
    }

    // Procedures started here that have not ended.
    int running() const;
    // Ends every procedure still waiting.
    void stopAll();

signals:
    // The last running procedure ended.
    void allEnded();

private:
    struct Entry {
        Procedures* owner = nullptr;
        QString name;
        Task<> task;
        bool ended = false;
    };
    template <class T>
    static Task<> discardResult(Task<T> task)
    {
        (void)co_await task;
    }
    static void ended(void* entry);
    // Drops ended procedures, reporting what left them.
    void sweep();

    ErrorReporter& errors_;
    std::list<Entry> entries_;
    bool sweepPosted_ = false;
};
