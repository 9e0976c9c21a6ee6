#pragma once
#include <QObject>
#include <QTimer>

struct LinkState;
class LinkLease;

// Hands the serial link from live polling to a user action and back, and
// owns the polling timer tmrGetMore (the acquisition connects to it).
//
// A user action takes the link with take() and holds the returned lease for
// as long as it talks to the box; the lease gives the link back however the
// action ends. Polling restarts only while a box is talking on an open port
// and polling is not paused: otherwise the timer does not run at all.
class LinkControl : public QObject {
    Q_OBJECT
public:
    explicit LinkControl(LinkState& link, QObject* parent = nullptr);

    // Takes the link (OverrideGetData). The lease gives it back when it ends,
    // unless another action already held it: then lease.held() is false and
    // a user action skips its exchange (the holder restarts polling).
    LinkLease take();

    // Stops polling and takes the link. Returns the previous OverrideActive.
    bool OverrideGetData();
    // Gives the link back: aborts a suspended polling wait and restarts
    // polling when a box is talking and polling is not paused.
    void KillOldGetData();

    // Pause Data Collection: the timer stops while paused; un-pausing starts
    // it at once (when a box is talking and no action holds the link) with
    // no abort pending from an action that ended meanwhile.
    void setPollingPaused(bool paused);
    bool pollingPaused() const { return paused_; }

    // A box answered on an open port (true), or the link was closed or lost
    // (false: polling stops and the link is free).
    void setTalking(bool talking);
    bool talking() const { return talking_; }

    QTimer& tmrGetMore() { return tmrGetMore_; }

private:
    LinkState& link_;
    QTimer tmrGetMore_;
    bool talking_ = false;
    bool paused_ = false;
};

// The link held by one user action. Movable, not copyable.
class LinkLease {
public:
    LinkLease(LinkLease&& other) noexcept : control_(other.control_) { other.control_ = nullptr; }
    LinkLease& operator=(LinkLease&&) = delete;
    LinkLease(const LinkLease&) = delete;
    ~LinkLease() { release(); }

    // This lease took the link and will give it back.
    bool held() const { return control_ != nullptr; }
    // Gives the link back now (once).
    void release()
    {
        if (LinkControl* c = control_) {
            control_ = nullptr;
            c->KillOldGetData();
        }
    }

private:
    friend class LinkControl;
    explicit LinkLease(LinkControl* control) : control_(control) {}
    LinkControl* control_;
};
