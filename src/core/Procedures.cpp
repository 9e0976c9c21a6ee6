/*
 * Keeps unawaited procedures in a list until each ends. An ending procedure only marks its entry
 * and posts one sweep to the event loop. The sweep reports failures, drops ended entries and
 * signals once none is running. stopAll resets the tasks round by round.
 */
#include "core/Procedures.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include <QMetaObject>

namespace {
const QString UnknownFailure = QStringLiteral("Unexpected failure");
// Procedures that a procedure being ended starts in its last steps are
// ended too, up to this many rounds.
constexpr int StopRounds = 8;
}

Procedures::Procedures(ErrorReporter& errors, QObject* parent) : QObject(parent), errors_(errors) {}

Procedures::~Procedures() { stopAll(); }

void Procedures::start(const QString& name, Task<> task)
{
    // A task that has already finished is never stored; any failure it holds is reported at once.
    if (task.done()) {
        try {
            task.result();
        } catch (const std::exception& e) {
            errors_.report(name, describeFailure(e));
        } catch (...) {
            errors_.report(name, UnknownFailure);
        }
        return;
    }
    // std::list keeps this entry's address fixed while others are added or erased, so the pointer
    // given to whenEnded stays valid.
    entries_.push_back(Entry{this, name, std::move(task), false});
    Entry& entry = entries_.back();
    entry.task.whenEnded(&Procedures::ended, &entry);
}

// Called as the procedure ends (inside its last step): the entry is only
// marked, and the sweep runs from the event loop.
void Procedures::ended(void* context)
{
    Entry* entry = static_cast<Entry*>(context);
    entry->ended = true;
    Procedures* owner = entry->owner;
    // Several procedures that end before the sweep runs share one posted sweep.
    if (owner->sweepPosted_)
        return;
    owner->sweepPosted_ = true;
    QMetaObject::invokeMethod(owner, [owner] { owner->sweep(); }, Qt::QueuedConnection);
}

int Procedures::running() const
{
    int n = 0;
    for (const Entry& e : entries_)
        n += !e.ended;
    return n;
}

void Procedures::sweep()
{
    sweepPosted_ = false;
    bool any = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->ended) {
            ++it;
            continue;
        }
        any = true;
        try {
            it->task.result();
        } catch (const std::exception& e) {
            errors_.report(it->name, describeFailure(e));
        } catch (...) {
            errors_.report(it->name, UnknownFailure);
        }
        it = entries_.erase(it);
    }
    if (any && running() == 0)
        emit allEnded();
}

void Procedures::stopAll()
{
    for (int round = 0; round < StopRounds && !entries_.empty(); ++round) {
        std::list<Entry> ending;
        // The list is swapped out first, so procedures started while the old ones are reset land
        // in entries_ for the next round.
        ending.swap(entries_);
        for (Entry& e : ending)
            e.task.reset();
    }
}
