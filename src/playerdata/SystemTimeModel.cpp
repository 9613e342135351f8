/*
 * Decides whether the device clock can be believed by asking a randomly chosen web page for its
 * date. UpdateTime starts a check only when the clock lies outside the window left by the last
 * result; the check lowers goodCheck, waits for the answer and hands it to verdict, which compares
 * both times and sets a new window. ValidTime merely reads the counter, so it never waits for the
 * network.
 */
#include "playerdata/SystemTimeModel.h"

#include <chrono>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/net/HttpDate.h"
#include "engine/net/WebRequest.h"
#include "framework/AppModel.h"
#include "framework/Extensions.h"
#include "playerdata/AchieveStats.h"

ENGINE_REGISTER_COMPONENT(SystemTimeModel);

namespace {

engine::Ref<SystemTimeModel>& linked() {
    static engine::RunScoped<engine::Ref<SystemTimeModel>> instance;
    return instance.get();
}

// Takes fractions and negative amounts: -2.0 gives a moment two minutes earlier. The cast is
// needed because a floating-point duration does not convert implicitly to the clock's whole ticks.
SystemTimeModel::TimePoint plusMinutes(SystemTimeModel::TimePoint t, double minutes) {
    return t + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double, std::ratio<60>>(minutes));
}

} // namespace

SystemTimeModel* SystemTimeModel::Instance() {
    return linked().get();
}

bool SystemTimeModel::ValidTime() {
    const auto* model = Instance();
    return !model || model->goodCheck > 0;
}

void SystemTimeModel::UpdateTime() {
    if (auto* model = Instance())
        model->_updateTime();
}

void SystemTimeModel::awake() {
    // A second copy removes itself before touching the shared link. The comparison in onDestroy
    // then keeps its destruction from unlinking the first one.
    if (Instance()) {
        engine::destroy(gameObject());
        return;
    }
    linked() = engine::Ref<SystemTimeModel>(this);
    // Starting at 2 tolerates one unanswered check; starting offline gives 0, which is invalid
    // until a check succeeds.
    goodCheck = engine::WebRequest::networkReachable() ? 2 : 0;
    pastGoodTime = futureGoodTime = TimePoint{};
    engine::dontDestroyOnLoad(gameObject());
}

void SystemTimeModel::onDestroy() {
    if (Instance() == this)
        linked() = {};
}

// The three links are added even when outsideAddresses is empty, so there is always something to
// choose from.
std::vector<std::string> SystemTimeModel::checkAddresses() const {
    std::vector<std::string> list = outsideAddresses;
    list.push_back(AppModel::AppTrackingLink());
    list.push_back(AppModel::FacebookHttpUrl());
    list.push_back(AppModel::InstagramUrl());
    return list;
}

void SystemTimeModel::_updateTime() {
    if (!engine::WebRequest::networkReachable()) {
        MarkTimeIsBad(false);
        return;
    }
    const auto now = engine::Clock::utcNow();
    // After a good check at 12:00 the default thresholds give a window from 11:58 to 13:00. A
    // clock inside it starts nothing; one turned back further, or past the hour, starts a new
    // check. The initial window lies at the epoch, so the first call checks.
    if (now < pastGoodTime || now > futureGoodTime)
        startRoutine(_updateAsync());
}

engine::Routine SystemTimeModel::_updateAsync() {
    // Paid in advance and given back only by a good verdict: from 2, one failed check leaves 1,
    // still valid, and a second leaves 0.
    --goodCheck;
    const auto addresses = checkAddresses();
    const std::shared_ptr<engine::WebRequest> request =
        // Only the Date header is read: the page itself is never fetched.
        engine::WebRequest::get(Extensions::Choice(addresses), requestTimeoutSeconds, 0);
    ++mPending;
    // The frame keeps the request alive; the wait holds only a plain pointer, because a captured
    // shared pointer in an awaited temporary is released twice by this compiler's coroutines.
    const engine::WebRequest* waiting = request.get();
    co_await engine::until([waiting] { return waiting->isDone(); });
    --mPending;
    verdict(*request);
}

void SystemTimeModel::verdict(const engine::WebRequest& request) {
    const auto& response = request.response();
    if (!response.answered) {
        // No answer (refused, unreachable, timed out): the lowered counter stands.
        engine::Log::info("SystemTimeModel: no answer from " + request.url() + " (" + response.error + ")");
        return;
    }
    // A missing or unreadable date ends like no answer: the counter stays lowered and the window
    // unchanged.
    const std::string* date = response.header("Date");
    if (!date)
        return;
    const auto parsed = engine::parseHttpDate(*date);
    if (!parsed)
        return;
    networkTime = *parsed;
    const double minutes =
        std::chrono::duration<double, std::ratio<60>>(*parsed - engine::Clock::utcNow()).count();
    // The difference counts in both directions and the limit is excluded: with 3 minutes, 2.9 off
    // is good and 3.0 is bad.
    if (std::fabs(static_cast<float>(minutes)) < windowMinutes)
        MarkTimeIsGood();
    else
        MarkTimeIsBad(true);
}

void SystemTimeModel::MarkTimeIsGood() {
    // Assigned, not added, so good checks do not pile up and the next check lowers it to 0 until
    // its own verdict.
    goodCheck = 1;
    pastGoodTime = plusMinutes(engine::Clock::utcNow(), reverseTimeThresholdMinutes);
    futureGoodTime = plusMinutes(engine::Clock::utcNow(), forwardTimeThresholdMinutes);
    AchieveStats::Instance().increment(AchieveStatsKey::GoodTimeChecks, 1);
}

void SystemTimeModel::MarkTimeIsBad(bool flagBadCheck) {
    pastGoodTime = futureGoodTime = plusMinutes(engine::Clock::utcNow(), recheckTimeThresholdMinutes);
    if (flagBadCheck)
        AchieveStats::Instance().increment(AchieveStatsKey::BadTimeChecks, 1);
}
