/*
 * Races a service's answer against a deadline. guard() creates one Waiting shared by the returned
 * callback and the Deadlines list; whichever side acts first sets done and takes onComplete, so
 * the other finds nothing left to do. Deadlines are tested as a frame ends, so a time-out is
 * reported there and not at the exact moment.
 */
#include "engine/backend/ReplyTimeout.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine::backend {
namespace {

struct Waiting {
    double deadline = 0.0;
    std::function<void(bool)> onComplete;
    bool done = false;
    uint64_t run = 0;
};

// Checks the deadlines once per frame, after the frame's work.
class Deadlines : public PlayerLoopSystem {
public:
    static Deadlines& instance() {
        static Deadlines d;
        // The static's initialiser registers the system once, on first use.
        static const bool added = (Application::addSystem(&d), true);
        (void)added;
        return d;
    }
    void add(std::shared_ptr<Waiting> w) { mWaiting.push_back(std::move(w)); }
    int pending() {
        prune();
        return static_cast<int>(mWaiting.size());
    }
    void endFrame() override {
        const double now = Time::unscaledTime();
        // Time-outs may start new requests: walk a copy.
        auto due = mWaiting;
        for (auto& w : due)
            if (!w->done && now >= w->deadline) {
                // Set before the call, so a callback that leads back to the guarded function
                // cannot complete the request twice.
                w->done = true;
                auto fn = std::move(w->onComplete);
                if (fn)
                    fn(false);
            }
        prune();
    }
    void shutdown() override { mWaiting.clear(); }

private:
    // Answered entries stay listed until this runs, which is why pending() calls it before
    // counting.
    void prune() {
        const uint64_t run = Application::runCount();
        mWaiting.erase(std::remove_if(mWaiting.begin(), mWaiting.end(),
                                      [run](const auto& w) { return w->done || w->run != run; }),
                       mWaiting.end());
    }
    std::vector<std::shared_ptr<Waiting>> mWaiting;
};

} // namespace

std::function<void(bool)> ReplyTimeout::guard(float seconds, std::function<void(bool)> onComplete) {
    auto w = std::make_shared<Waiting>();
    // At 5 s with a 10 s time-out the deadline is 15; the first frame ending at 15 or later
    // reports false.
    w->deadline = static_cast<double>(Time::unscaledTime()) + seconds;
    w->onComplete = std::move(onComplete);
    w->run = Application::runCount();
    Deadlines::instance().add(w);
    return [w](bool success) {
        // An answer after the time-out, or one from an engine run that has ended, is dropped.
        if (w->done || w->run != Application::runCount())
            return;
        w->done = true;
        auto fn = std::move(w->onComplete);
        if (fn)
            fn(success);
    };
}

int ReplyTimeout::pending() {
    return Deadlines::instance().pending();
}

} // namespace engine::backend
