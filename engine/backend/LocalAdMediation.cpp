/*
 * Acts as the advert service inside the process: load and show requests are counted, their
 * scripted answer is fixed at the call, and the callbacks registered for that kind run later
 * through the main-thread queue. A load marks its kind and unit as ready, a show uses that mark
 * up, and finishShow closes a displayed advert. Callbacks are looked up when the answer runs, not
 * when the request is made. Queued steps hold a plain pointer to this object, so it has to outlive
 * them.
 */
#include "engine/backend/LocalAdMediation.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::backend {

void LocalAdMediation::later(std::function<void()> fn) {
    Application::runOnMainThread(std::move(fn));
}

void LocalAdMediation::initialize() {
    // A repeated call, pending or finished, does nothing, so the handlers are notified once at
    // most.
    if (mInitialized || mInitializing)
        return;
    mInitializing = true;
    Log::info("Advert stand-in initialising");
    later([this] {
        mInitializing = false;
        mInitialized = true;
        // A handler may add another; only those present now hear this notice.
        std::vector<std::function<void()>> handlers = mInitHandlers;
        for (auto& h : handlers)
            if (h)
                h();
    });
}

void LocalAdMediation::onInitialized(std::function<void()> handler) {
    // Register before the queued step of initialize runs; a later handler is kept, but that step
    // does not come again.
    mInitHandlers.push_back(std::move(handler));
}

void LocalAdMediation::setNotifications(AdKind kind, AdNotifications notifications) {
    mNotifications[kind] = std::move(notifications);
}

AdInfo LocalAdMediation::info(const std::string& unit) const {
    return AdInfo{mNetwork, mRevenue, {}, unit};
}

void LocalAdMediation::load(AdKind kind, const std::string& unit) {
    ++mLoads[kind];
    // Copied now, so a script change before the answer runs affects only later loads.
    const LoadAnswer answer = mLoadAnswer;
    if (answer == LoadAnswer::Never)
        return;
    later([this, kind, unit, answer] {
        const AdNotifications& n = mNotifications[kind];
        if (answer == LoadAnswer::Loads) {
            // Marked before the callback, which can therefore call show at once.
            mLoaded[{kind, unit}] = true;
            if (n.loaded)
                n.loaded(unit, info(unit));
        } else if (n.loadFailed) {
            n.loadFailed(unit, AdError{204});
        }
    });
}

bool LocalAdMediation::isReady(AdKind kind, const std::string& unit) const {
    auto it = mLoaded.find({kind, unit});
    return it != mLoaded.end() && it->second;
}

void LocalAdMediation::show(AdKind kind, const std::string& unit) {
    ++mShows[kind];
    if (!isReady(kind, unit)) {
        // An unready unit fails here whatever show answer is scripted, even Never.
        later([this, kind, unit] {
            if (auto& f = mNotifications[kind].displayFailed)
                f(unit, AdError{-24}, info(unit));
        });
        return;
    }
    // Used up by the request itself, so a show that fails or never answers also needs a new load.
    mLoaded[{kind, unit}] = false;
    const ShowAnswer answer = mShowAnswer;
    if (answer == ShowAnswer::Never)
        return;
    later([this, kind, unit, answer] {
        const AdNotifications& n = mNotifications[kind];
        if (answer == ShowAnswer::FailsToDisplay) {
            if (n.displayFailed)
                n.displayFailed(unit, AdError{-23}, info(unit));
            return;
        }
        if (n.displayed)
            n.displayed(unit, info(unit));
        // The hidden callback now waits until finishShow is called for this advert.
        if (answer == ShowAnswer::Interactive && mPresenter) {
            mPresenter(kind, unit);
            return;
        }
        finishShow(kind, unit, answer != ShowAnswer::ClosesWithoutPaying);
    });
}

void LocalAdMediation::pay(AdKind kind, const std::string& unit) {
    const AdNotifications& n = mNotifications[kind];
    if (n.revenuePaid)
        n.revenuePaid(unit, info(unit));
    if (kind == AdKind::Rewarded && mReportsReward && n.rewardReceived)
        n.rewardReceived(unit, AdReward{"Stars", 1}, info(unit));
}

void LocalAdMediation::finishShow(AdKind kind, const std::string& unit, bool paid) {
    // Payment comes before the hidden callback, so a handler of the closing already knows whether
    // a reward arrived.
    if (paid)
        pay(kind, unit);
    if (auto& f = mNotifications[kind].hidden)
        f(unit, info(unit));
}

void LocalAdMediation::hideBanner(const std::string& unit) {
    Log::info("Advert stand-in hides banner " + unit);
}

void LocalAdMediation::destroyBanner(const std::string& unit) {
    Log::info("Advert stand-in destroys banner " + unit);
}

int LocalAdMediation::loadRequests(AdKind kind) const {
    auto it = mLoads.find(kind);
    return it == mLoads.end() ? 0 : it->second;
}

int LocalAdMediation::showRequests(AdKind kind) const {
    auto it = mShows.find(kind);
    return it == mShows.end() ? 0 : it->second;
}

} // namespace engine::backend
