/*
 * Sends events and user properties to their services by way of one shared State. An event that
 * passes the enabled and level checks in _track goes to the engine's analytics at once and to the
 * backend, or into a queue until the backend is ready. InitBackendPart starts the backend, replays
 * the queued properties and then the events, and finally turns tracking off if a production
 * install is thinned. An event without parameters also goes to the attribution service, past those
 * checks.
 */
#include "services/Analytics.h"

#include <charconv>
#include <type_traits>

#include "engine/backend/Services.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "framework/AppModel.h"
#include "framework/DeviceInfo.h"
#include "framework/GameplayEvents.h"
#include "services/Cohort.h"

namespace {

struct State {
    bool trackingInitiated = false;
    bool trackingEnabled = true;
    std::string trackingPlatform = "debug";
    bool trackPlatform = false;
    Analytics::AnalyticsLevel level = Analytics::AnalyticsLevel::Minimal;
    Analytics::BackendStatus backendStatus = Analytics::BackendStatus::Uninitialized;
    std::deque<Analytics::DeferredEvent> deferredEventQueue;
    std::deque<Analytics::DeferredProperty> deferredPropertyQueue;
    bool droppedEvents = false;
    bool droppedProperties = false;
};

State& state() {
    static engine::RunScoped<State> s;
    return s.get();
}

std::string asText(const Analytics::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // The bool branch has to come before the last one, where std::to_string would turn
            // true into "1" instead of "True".
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else if constexpr (std::is_floating_point_v<T>) {
                // to_chars writes the shortest text that reads back as the same number, so 0.1
                // becomes "0.1" where std::to_string gives "0.100000". Such text for a double fits
                // well within 32 characters.
                char buffer[32];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
                return std::string(buffer, end);
            } else
                return std::to_string(x);
        },
        v);
}

template <class Queue, class Entry>
void pushBounded(Queue& queue, Entry entry, bool& warned, const char* what) {
    // With 1000 entries queued, the oldest goes before the new one is added, so the size stays at
    // 1000. The caller owns the warned flag, one for each queue, so a long wait logs one warning
    // per queue rather than one per entry.
    if (queue.size() >= Analytics::maxDeferred) {
        queue.pop_front();
        if (!warned) {
            warned = true;
            std::string message = "Analytics: the backend is not ready; dropping the oldest queued ";
            engine::Log::warning(message.append(what));
        }
    }
    queue.push_back(std::move(entry));
}

void trackPromoClick() {
    Analytics::track("XPromo - click", Analytics::Level::Minimal);
    engine::Log::info("Event: XPromo - click");
}

// Heard for the whole process, as the game loads: the event outlives every run.
[[maybe_unused]] const bool promoClickTracked =
    (GameplayEvents::OnPromoButtonClick.add<&trackPromoClick>(), true);

} // namespace

void Analytics::Init() {
    auto& s = state();
    // The tracking and property calls all run Init first, so this guard is what keeps later calls
    // from emptying the queues and turning tracking back on after finishInit has turned it off.
    if (s.trackingInitiated)
        return;
    engine::Log::info("Analytics.Init");
    s.trackingInitiated = true;
    s.deferredEventQueue.clear();
    s.deferredPropertyQueue.clear();
    s.trackingEnabled = true;
    s.trackingPlatform = "Android";
}

void Analytics::track(const std::string& evt, AnalyticsLevel minLevel) {
    _track(evt, {}, minLevel);
    // Thinned installs and dropped levels still reach the attribution service.
    _trackAttribution(evt);
}

void Analytics::track(const std::string& evt, const std::string& label, const Value& val,
                      AnalyticsLevel minLevel) {
    _track(evt, {{label, val}}, minLevel);
}

void Analytics::track(const std::string& evt, const std::string& label1, const Value& val1,
                      const std::string& label2, const Value& val2, AnalyticsLevel minLevel) {
    _track(evt, {{label1, val1}, {label2, val2}}, minLevel);
}

void Analytics::track(const std::string& evt, const std::string& label1, const Value& val1,
                      const std::string& label2, const Value& val2, const std::string& label3,
                      const Value& val3, AnalyticsLevel minLevel) {
    _track(evt, {{label1, val1}, {label2, val2}, {label3, val3}}, minLevel);
}

void Analytics::track(const std::string& evt, const Parameters& props, AnalyticsLevel minLevel) {
    _track(evt, props, minLevel);
}

void Analytics::_track(const std::string& evt, Parameters props, AnalyticsLevel minLevel) {
    Init();
    auto& s = state();
    // An event passes when its minimum level is not above the current one: at Minimal (0) an event
    // marked Normal (1) is dropped here, before it reaches the queue or the engine's analytics.
    if (!s.trackingEnabled || static_cast<int32_t>(s.level) < static_cast<int32_t>(minLevel))
        return;
    // props is this method's own copy, so the added key does not show in the caller's parameters.
    if (s.trackPlatform)
        props["platform"] = s.trackingPlatform;
    _trackBackend(evt, props);
    engine::backend::Services::engineAnalytics().customEvent(evt, props);
}

void Analytics::_trackBackend(const std::string& evt, const Parameters& props) {
    auto& s = state();
    if (s.backendStatus != BackendStatus::Initialized) {
        // The entry holds copies of the name and parameters, since the caller's may be gone by the
        // time it is replayed.
        pushBounded(s.deferredEventQueue, DeferredEvent{evt, props}, s.droppedEvents, "events");
        return;
    }
    std::vector<engine::backend::AnalyticsParameter> parameters;
    parameters.reserve(props.size());
    for (const auto& [key, value] : props) {
        // Whole numbers and doubles keep their numeric type; other values are sent as text through
        // asText.
        if (const auto* i = std::get_if<int64_t>(&value))
            parameters.push_back({key, *i});
        else if (const auto* d = std::get_if<double>(&value))
            parameters.push_back({key, *d});
        else
            parameters.push_back({key, asText(value)});
    }
    engine::backend::Services::backendAnalytics().logEvent(evt, parameters);
}

void Analytics::_trackAttribution(const std::string& evt) {
    engine::backend::Services::attribution().trackEvent(evt);
}

void Analytics::setUserProperty(const std::string& key, int val) {
    setUserProperty(key, std::to_string(val));
}

void Analytics::setUserProperty(const std::string& key, const std::string& val) {
    // Comes before anything is queued, because the first Init clears the queues.
    Init();
    if (!state().trackingEnabled)
        return;
    _setUserProperty(key, val);
}

void Analytics::setUserProperties(const std::map<std::string, std::string>& properties) {
    Init();
    if (!state().trackingEnabled)
        return;
    for (const auto& [key, val] : properties)
        _setUserProperty(key, val);
}

void Analytics::_setUserProperty(const std::string& key, const std::string& val) {
    auto& s = state();
    if (s.backendStatus == BackendStatus::Initialized)
        engine::backend::Services::backendAnalytics().setUserProperty(key, val);
    else
        pushBounded(s.deferredPropertyQueue, DeferredProperty{key, val}, s.droppedProperties,
                    "user properties");
}

void Analytics::InitBackendPart(bool servicesAvailable, const std::string& status) {
    Init();
    auto& s = state();
    if (s.backendStatus != BackendStatus::Uninitialized)
        return;
    engine::Log::info("Analytics.InitBackendPart");
    // Leaving Uninitialized before the availability check makes the first answer final: after a
    // failed one, a later call with servicesAvailable true stops at the guard above.
    s.backendStatus = BackendStatus::Initializing;
    if (!servicesAvailable) {
        // Offline is a state a phone is often in, not a fault: the backend stays not ready for the rest
        // of the run and events keep queueing (bounded).
        engine::Log::warning("Analytics: could not resolve the backend dependencies: " + status);
        return;
    }
    InitializeBackend();
    finishInit();
}

void Analytics::InitializeBackend() {
    auto& s = state();
    auto& backend = engine::backend::Services::backendAnalytics();
    engine::Log::info("Analytics.InitializeBackend");
    backend.setCollectionEnabled(true);
    backend.setUserProperty(backend.signUpMethodProperty(), s.trackingPlatform);
    backend.setUserId("Prismhop" + DeviceInfo::uniqueIdentifier());
    backend.setSessionTimeout(30);
    backend.logLogin();
    // Must be set before the replay below: until then _trackBackend would put each event back into
    // the queue instead of logging it.
    s.backendStatus = BackendStatus::Initialized;
    // Properties go before events, so the replayed events are logged with the user's properties
    // already in place. The queue is moved to a local and then cleared, as a moved-from deque has
    // no guaranteed content.
    auto properties = std::move(s.deferredPropertyQueue);
    s.deferredPropertyQueue.clear();
    for (const auto& p : properties)
        backend.setUserProperty(p.key, p.val);
    auto events = std::move(s.deferredEventQueue);
    s.deferredEventQueue.clear();
    // Replays to the backend alone, because the engine's analytics already had these events when
    // they were tracked.
    for (const auto& e : events)
        _trackBackend(e.key, e.properties);
}

void Analytics::finishInit() {
    engine::Log::warning("Finishing analytics initialization");
    // Runs after the replay, so a thinned install still delivers what it queued during start-up.
    // Outside production a thinned install keeps tracking.
    if (Cohort::isThinned() && AppModel::ActiveEnv() == AppModel::Environment::Production) {
        // Has to be tracked before the flag goes off, or _track would drop it.
        track("Thinned", AnalyticsLevel::Minimal);
        state().trackingEnabled = false;
    }
}

bool Analytics::trackingInitiated() {
    return state().trackingInitiated;
}
bool Analytics::trackingEnabled() {
    return state().trackingEnabled;
}
const std::string& Analytics::trackingPlatform() {
    return state().trackingPlatform;
}
Analytics::AnalyticsLevel Analytics::level() {
    return state().level;
}
Analytics::BackendStatus Analytics::backendStatus() {
    return state().backendStatus;
}
// Gives the live queue, not a copy: a reference kept by the caller sees it empty once the backend
// has initialised.
const std::deque<Analytics::DeferredEvent>& Analytics::deferredEventQueue() {
    return state().deferredEventQueue;
}
const std::deque<Analytics::DeferredProperty>& Analytics::deferredPropertyQueue() {
    return state().deferredPropertyQueue;
}
