/*
 * Keeps one tracker alive across scenes and runs a routine that probes for a working connection.
 * That routine and EarnCurrency() share _trackStars: while it is set, earned stars are added to a
 * stored count. The first usable answer clears the flag, sends the count and ends the loop.
 */
#include "services/TestCurrencyTracker.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Preferences.h"
#include "framework/GameplayEvents.h"
#include "services/Analytics.h"

ENGINE_REGISTER_COMPONENT(TestCurrencyTracker);

void TestCurrencyTracker::awake() {
    // A later copy destroys its own object; the instance tests in start() and onDestroy() keep it
    // from probing or clearing the survivor's reference.
    if (_instance && _instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    _instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void TestCurrencyTracker::onEnable() {
    GameplayEvents::OnCurrencyEarn.add<&TestCurrencyTracker::EarnCurrency>(this);
}

void TestCurrencyTracker::onDisable() {
    GameplayEvents::OnCurrencyEarn.remove<&TestCurrencyTracker::EarnCurrency>(this);
}

void TestCurrencyTracker::start() {
    if (_instance.get() == this)
        CheckConnection();
}

void TestCurrencyTracker::onDestroy() {
    if (_instance.get() == this)
        _instance = nullptr;
}

void TestCurrencyTracker::CheckConnection() {
    // An earlier routine is stopped first, so that two loops do not probe side by side.
    if (_baseCheckRoutine)
        stopRoutine(_baseCheckRoutine);
    _checkIsActive = true;
    _baseCheckRoutine = startRoutine(checkSequence());
}

void TestCurrencyTracker::EarnCurrency(int32_t amount) {
    // The sum goes straight to the preferences, so stars from an earlier run that were not
    // reported are still included.
    if (_trackStars)
        engine::Preferences::setInt(PREFS_KEY, engine::Preferences::getInt(PREFS_KEY, 0) + amount);
}

void TestCurrencyTracker::ReportOfflineProgress() {
    engine::Log::info("ReportOfflineProgress");
    const int stars = engine::Preferences::getInt(PREFS_KEY, 0);
    if (stars <= 0)
        return;
    engine::Log::info("Offline earned = " + std::to_string(stars));
    Analytics::track(PREFS_KEY, "amount", static_cast<int64_t>(stars), "currency", std::string(PREFS_KEY),
                     Analytics::Level::Minimal);
    // Reset once the event has been handed over, so the same stars are not counted into the next
    // report.
    engine::Preferences::setInt(PREFS_KEY, 0);
}

engine::Routine TestCurrencyTracker::checkSequence() {
    // _trackStars is still false during this first delay, so stars earned in it are not counted.
    co_await engine::wait(_initDelay);
    _trackStars = true;
    // Offline, the checks space out and the log says so once, not at every check.
    float retryDelay = _onlineCheckDelay;
    bool offlineLogged = false;
    while (_checkIsActive) {
        if (!engine::WebRequest::networkReachable()) {
            if (!offlineLogged)
                engine::Log::info("internet not reachable");
            offlineLogged = true;
            _trackStars = true;
            // Without a network no request is made, and this pause keeps its length; retryDelay
            // grows only after failed requests.
            co_await engine::wait(_offlineCheckDelay);
            co_await engine::nextFrame();
            continue;
        }
        const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(_probeUrl, 10.0f, 0);
        // The frame keeps the request alive; the wait holds a plain pointer (see the clock check).
        const engine::WebRequest* waiting = request.get();
        co_await engine::until([waiting] { return waiting->isDone(); });
        const engine::WebResponse& response = request->response();
        // A server failing (a 5xx, often a proxy with nothing behind it) is no way through either.
        if (response.answered && response.status < 500) {
            // Any answer below 500 counts, even a 404. Clearing the flag lets the loop end after
            // this pass.
            _checkIsActive = false;
            _trackStars = false;
            engine::Log::info("internet reached - going to report progress");
            ReportOfflineProgress();
        } else {
            if (!offlineLogged)
                engine::Log::info(
                    "Caught web request error " +
                    (response.answered ? "status " + std::to_string(response.status) : response.error) +
                    "; the stars earned offline are kept until a request gets through");
            offlineLogged = true;
            co_await engine::wait(retryDelay);
            // With the default settings the pauses are 5, 10, 20, 40, 80, 160 and then 300
            // seconds, as 320 is cut to the limit. The inner max keeps a limit set below the first
            // delay from shortening the pauses.
            retryDelay = std::min(retryDelay * 2.0f, std::max(_maxCheckDelay, _onlineCheckDelay));
        }
        co_await engine::nextFrame();
    }
}
