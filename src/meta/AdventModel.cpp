/*
 * Loads the holiday calendars from the JSON schedule, picks the one that applies at the challenge
 * reference time, and answers questions about its days. The choice is cached in currentAdvent, and
 * the day, reward and completion methods work on that copy. It changes only in init and
 * updateAdvent, so a caller has to run updateAdvent after time has passed or events were
 * registered. Scene controllers register under their advent id, and findControllerForAdvent
 * prepares the matching one.
 */
#include "meta/AdventModel.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "meta/AdventController.h"
#include "meta/ChallengeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"

namespace {

using namespace std::chrono;

engine::RunScoped<AdventModel>& holder() {
    static engine::RunScoped<AdventModel> instance;
    return instance;
}

std::optional<sys_days> parseDate(const engine::Json& value) {
    if (!value.is_string())
        return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    // The fourth conversion catches trailing text: "2024-12-01" converts three fields and passes,
    // while "2024-12-01x" converts four and is refused.
    if (std::sscanf(value.get<std::string>().c_str(), "%d-%u-%u%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    const year_month_day date{year{y} / month{m} / day{d}};
    // Without this test a date such as 2023-02-30 would turn silently into 2 March.
    if (!date.ok())
        return std::nullopt;
    return sys_days{date};
}

// A whole number of days from the event, 0 when it is absent; any other type is logged and read as 0.
int daysOf(const engine::Json& event, const char* key, const std::string& doc) {
    const engine::Json value = event.value(key, engine::Json(0));
    if (value.is_number_integer())
        return value.get<int>();
    engine::Log::error(doc + ": " + key + " " + value.dump() + " is not a whole number of days; 0 is used");
    return 0;
}

// One schedule entry: a number of stars, or {"item": id, "or": stars when already owned}.
std::optional<RewardDef> readReward(const engine::Json& entry, AdventEvent& event) {
    if (entry.is_number_integer())
        return RewardDef(Inventory::Currency::Stars, entry.get<int32_t>());
    if (entry.is_object() && entry.value("item", engine::Json()).is_string() &&
        entry.value("or", engine::Json()).is_number_integer()) {
        const std::string id = entry["item"].get<std::string>();
        const int32_t stars = entry["or"].get<int32_t>();
        // Recorded even when the item is owned already, since AdventEvent::getReward repeats the
        // ownership test later. The map is keyed by item id, so if an item appears twice in one
        // schedule, the later "or" amount serves both entries.
        event.itemReplacements[id] = stars;
        return AdventModel::CheckForOwnedItem(id, stars);
    }
    return std::nullopt;
}

} // namespace

AdventModel& AdventModel::Instance() {
    // Has to be read before get(), which makes the model; afterwards a new model could not be told
    // from an old one and init would not run.
    const bool fresh = !holder().exists();
    AdventModel& model = holder().get();
    if (fresh)
        model.init();
    return model;
}

bool AdventModel::exists() {
    return holder().exists();
}

// Drops the registered controllers as well as the events, so after a repeated call controllers
// must register again. The events have to be loaded before the current one is chosen from them.
void AdventModel::init() {
    adventEvents.clear();
    adventControllers.clear();
    loadEvents();
    currentAdvent = getCurrentAdvent();
}

void AdventModel::loadEvents() {
    const std::string doc(scheduleDocument);
    const auto text = engine::Assets::readText(doc);
    // Parsing with exceptions off yields a discarded value for malformed text. That is not an
    // array, so a broken document and a missing one both end in the error below, with no events.
    const engine::Json events = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    if (!events.is_array()) {
        engine::Log::error(doc + " is missing or not a JSON list; no holiday calendars");
        return;
    }
    for (const auto& e : events) {
        // value() throws on anything but an object, so a non-object entry gets no start date, and
        // the test of start below then stops before its own value() calls.
        const auto start = e.is_object() ? parseDate(e.value("startDate", engine::Json())) : std::nullopt;
        if (!start || !e.value("adventId", engine::Json()).is_string() ||
            !e.value("rewardSchedule", engine::Json()).is_array()) {
            engine::Log::error(doc + ": skipped an event without adventId, startDate or rewardSchedule");
            continue;
        }
        // Built with an empty schedule because readReward needs the event itself, to store item
        // replacements while the entries are read.
        AdventEvent event(e["adventId"].get<std::string>(), *start, {}, daysOf(e, "teaserAdvanceDays", doc),
                          daysOf(e, "sandboxAdvanceDays", doc));
        bool good = true;
        for (const auto& entry : e["rewardSchedule"]) {
            if (auto reward = readReward(entry, event)) {
                event.rewardSchedule.push_back(*reward);
            } else {
                engine::Log::error(doc + ": event " + event.adventId + " has a bad reward " + entry.dump());
                // The loop goes on after a bad entry, so one run logs every bad reward of the
                // event.
                good = false;
            }
        }
        // A schedule with a gap would move every later day's reward: the event is left out.
        if (good)
            registerEvent(event);
    }
}

RewardDef AdventModel::CheckForOwnedItem(const std::string& itemId, int currencyReplace) {
    if (Inventory::Instance().checkItemOwned(itemId))
        return RewardDef(Inventory::Currency::Stars, currencyReplace);
    return RewardDef(itemId);
}

// An event with a known id is replaced in place and keeps its position, which matters because
// getCurrentAdvent takes the first match. In the schedule document, a later event with the same id
// therefore wins.
void AdventModel::registerEvent(const AdventEvent& ae) {
    for (auto& event : adventEvents)
        if (event.adventId == ae.adventId) {
            event = ae;
            return;
        }
    adventEvents.push_back(ae);
}

void AdventModel::unregisterEvent(const AdventEvent& ae) {
    std::erase_if(adventEvents, [&](const AdventEvent& e) { return e.adventId == ae.adventId; });
}

// One controller is kept per advent id; a later one with the same id takes over the entry.
void AdventModel::registerController(AdventController* ac) {
    for (auto& [id, controller] : adventControllers)
        if (id == ac->adventId) {
            controller = ac;
            return;
        }
    adventControllers.emplace_back(ac->adventId, ac);
}

void AdventModel::unregisterController(AdventController* ac) {
    std::erase_if(adventControllers, [&](const auto& entry) { return entry.first == ac->adventId; });
}

void AdventModel::updateAdvent() {
    currentAdvent = getCurrentAdvent();
}

// Two passes, so a running event wins over another's teaser even when the teaser's event was
// registered first. Within a pass, registration order decides.
std::optional<AdventEvent> AdventModel::getCurrentAdvent() const {
    const auto now = ChallengeModel::getReferenceTime();
    for (const auto& event : adventEvents)
        if (event.isCurrent(now))
            return event;
    for (const auto& event : adventEvents)
        if (event.isTeaser(now))
            return event;
    return std::nullopt;
}

// Gives -1 with no current advent, during its teaser, and once the cached event has ended but
// updateAdvent has not run since.
int AdventModel::getAdventDay() const {
    return currentAdvent ? currentAdvent->getAdventDay(ChallengeModel::getReferenceTime()) : -1;
}

RewardDef AdventModel::getAdventReward(int adventDay) const {
    if (!currentAdvent) {
        engine::Log::warning("wait what? no active advent");
        return RewardDef(Inventory::Currency::Stars, 50);
    }
    return currentAdvent->getReward(adventDay);
}

// Pays the same as getAdventReward, but falls back to 50 stars without logging when there is no
// advent.
RewardDef AdventModel::getReward(int adventDay) const {
    return currentAdvent ? currentAdvent->getReward(adventDay) : RewardDef(Inventory::Currency::Stars, 50);
}

int AdventModel::getRewardCount() const {
    return currentAdvent ? currentAdvent->getRewardCount() : 0;
}

void AdventModel::setAdventCompleted(int adventDay, bool completed) {
    if (!currentAdvent)
        return;
    const std::string key = currentAdvent->adventKey(adventDay);
    if (completed)
        SettingsModel::markCheckpoint(key);
    else
        SettingsModel::unmarkCheckpoint(key);
}

// A day counts as completed when its checkpoint has any time other than minDate, the value read
// here as "not marked".
bool AdventModel::isAdventCompleted(int adventDay) const {
    if (!currentAdvent)
        return false;
    return SettingsModel::getCheckpointTime(currentAdvent->adventKey(adventDay)) != SettingsModel::minDate();
}

// Clears days 0 to count - 1; with 12 rewards that is 0 to 11, so a checkpoint set for the grace
// day, 12, would stay.
void AdventModel::resetAdvent() {
    if (!currentAdvent)
        return;
    for (int day = 0; day < currentAdvent->getRewardCount(); ++day)
        setAdventCompleted(day, false);
}

// The other calendars' layouts are hidden even when this advent has no controller and the result
// is null. A registered ref may be empty, so each one is tested before use.
AdventController* AdventModel::findControllerForAdvent(const AdventEvent& advent) {
    AdventController* found = nullptr;
    for (auto& [id, controller] : adventControllers) {
        if (id != advent.adventId) {
            if (controller)
                controller->disableLayout();
        } else {
            found = controller.get();
        }
    }
    if (!found)
        return nullptr;
    // Read once, so the layout decision and both checks below judge the same moment, even at a
    // day's boundary.
    const auto now = ChallengeModel::getReferenceTime();
    // An event still in its teaser period keeps its layout as the scene has it.
    if (advent.isCurrent(now))
        found->enableLayout();
    found->checkCurrent(now);
    found->checkTeaser(now);
    return found;
}
