// Procedures as coroutines: how they start, wait, end and are ended, the
// clock's waits, and the forms of co_await the program's procedures use
// (some compilers get them wrong).
#include "Finish.h"
#include "SettableClock.h"
#include "core/ErrorReporter.h"
#include "core/Procedures.h"
#include "core/Task.h"
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Counts the instances alive, to show that nothing is destroyed twice or left.
struct Counted {
    explicit Counted(int& alive, QString text = QStringLiteral("a text longer than any small-string buffer"))
        : alive(&alive), text(std::move(text))
    {
        ++*this->alive;
    }
    Counted(const Counted& o) : alive(o.alive), text(o.text) { ++*alive; }
    ~Counted() { --*alive; }
    int* alive;
    QString text;
};
struct Aggregate {
    Counted counted;
    int n;
};

Task<bool> yes() { co_return true; }
Task<int> twice(Aggregate a) { co_return 2 * a.n; }
Task<> waitFor(Clock& clock, int ms, std::vector<int>& order, int tag)
{
    co_await clock.after(ms);
    order.push_back(tag);
}

struct Forms {
    int alive = 0;
    bool flag = false;
    Task<> conditionIsAnAwait()
    {
        if (co_await yes())
            flag = true;
    }
    Task<int> aggregateBuiltInTheAwait() { co_return co_await twice(Aggregate{Counted(alive), 21}); }
};

TEST(Task, TheFormsOfAwaitTheProceduresUse)
{
    Forms f;
    finish(f.conditionIsAnAwait());
    EXPECT_TRUE(f.flag);
    EXPECT_EQ(finish(f.aggregateBuiltInTheAwait()), 42);
    EXPECT_EQ(f.alive, 0);
}

TEST(Task, StartsAtOnceAndResumesFromTheEventLoop)
{
    SettableClock clock;
    std::vector<int> order;
    Task<> a = waitFor(clock, 30, order, 1);
    Task<> b = waitFor(clock, 10, order, 2);
    Task<> c = waitFor(clock, 10, order, 3);
    EXPECT_TRUE(order.empty());   // each waits; none is resumed inside its start
    const qint64 start = clock.tick;
    finish(std::move(a));
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));   // by their end, ties in the order they began
    EXPECT_EQ(clock.tick - start, 30);                 // the clock moved to the last end, no further
    EXPECT_TRUE(b.done() && c.done());
}

TEST(Task, AFailureReachesWhoeverAwaits)
{
    auto fails = []() -> Task<int> {
        throw std::runtime_error("no");
        co_return 1;
    };
    auto awaits = [&]() -> Task<int> { co_return co_await fails(); };
    EXPECT_THROW(finish(awaits()), std::runtime_error);
}

// Destroying a waiting procedure ends it where it waits: the destructors of
// its locals run, its wait is taken off the clock, and it never resumes.
TEST(Task, EndingAWaitingProcedureRunsItsDestructorsAndNothingElse)
{
    SettableClock clock;
    int alive = 0;
    bool resumed = false;
    auto waits = [&]() -> Task<> {
        Counted local(alive);
        co_await clock.after(100);
        resumed = true;
    };
    {
        Task<> t = waits();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
}

TEST(Procedures, KeepWhatNobodyAwaitsReportWhatLeavesItAndEndTheRestOnStop)
{
    SettableClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    Procedures procedures(errors);
    std::vector<int> order;
    procedures.start(QStringLiteral("First"), waitFor(clock, 10, order, 1));
    auto fails = [&]() -> Task<> {
        co_await clock.after(5);
        throw std::runtime_error("Overflow");
    };
    procedures.start(QStringLiteral("Failing"), fails());
    EXPECT_EQ(procedures.running(), 2);
    settle(procedures);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("Function: Failing(),   (Overflow)")))
        << errors.logText().toStdString();

    int alive = 0;
    auto holds = [&]() -> Task<> {
        Counted local(alive);
        co_await clock.after(1000);
    };
    procedures.start(QStringLiteral("Holding"), holds());
    EXPECT_EQ(alive, 1);
    procedures.stopAll();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(procedures.running(), 0);
}

}
