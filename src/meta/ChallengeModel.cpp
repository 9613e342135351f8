/*
 * Picks the day's challenges from white lists and the date, answers which of them are open, and
 * feeds finished runs into their slots. On first use Instance loads the lists, rolls the slots
 * over if the day changed, and computes the picks, which live in memory only. Wins and endless
 * scores arrive through session events, while won challenge levels come through the IRunChallenges
 * object registered here; both end in ChallengeSlot, which stores the progress. Slot days follow
 * the UTC reference time, but the event window and the consecutive-day statistics use local days.
 */
#include "meta/ChallengeModel.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Sha256.h"
#include "framework/Extensions.h"
#include "framework/StableStringHash.h"
#include "meta/AdventModel.h"
#include "play/IRunChallenges.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/AppSession.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SystemTimeModel.h"

namespace {

using namespace std::chrono;
using Mode = AppModel::Mode;
using LevelDifficulty = ChallengeLevel::LevelDifficulty;

constexpr const char* kEventBall = "ball197";
constexpr int kDailyStars = 50;

// Reads one list of level ranges and keeps the usable rows in document order. A bad row is logged
// and dropped alone, but pickLevelChallenge works with running positions, so dropping or
// reordering rows shifts later levels to other days.
std::vector<ChallengeWhiteListEntry> readLevelList(const engine::Json& doc, const char* key) {
    std::vector<ChallengeWhiteListEntry> list;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        engine::Log::error(std::string(ChallengeModel::whiteListDocument) + ": no list \"" + key + "\"");
        return list;
    }
    for (const auto& row : *it) {
        // The is_object test must come first, since value() throws on anything but an object. A
        // row that fails it leaves mode empty, and the condition below then stops before it calls
        // value() again.
        const auto mode = row.is_object() && row.value("mode", engine::Json()).is_string()
                              ? AppModel::ModeFromEnumName(row["mode"].get<std::string>())
                              : std::nullopt;
        // A missing key yields null, which fails the test like a wrong type does. A number written
        // as 3.0 is a float in JSON and is refused too.
        if (!mode || !row.value("min", engine::Json()).is_number_integer() ||
            !row.value("max", engine::Json()).is_number_integer()) {
            engine::Log::error(std::string(ChallengeModel::whiteListDocument) + ": skipped the " + key +
                               " entry " + row.dump());
            continue;
        }
        list.emplace_back(*mode, row["min"].get<int>(), row["max"].get<int>());
    }
    return list;
}

// The same reading for a plain array of mode names. The index in the returned list decides a
// mode's days in pickModeChallenge, so a skipped name moves the ones after it forward.
std::vector<Mode> readModeList(const engine::Json& doc, const char* key) {
    std::vector<Mode> list;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        engine::Log::error(std::string(ChallengeModel::whiteListDocument) + ": no list \"" + key + "\"");
        return list;
    }
    for (const auto& name : *it) {
        const auto mode =
            name.is_string() ? AppModel::ModeFromEnumName(name.get<std::string>()) : std::nullopt;
        if (!mode) {
            engine::Log::error(std::string(ChallengeModel::whiteListDocument) + ": skipped the " + key +
                               " entry " + name.dump());
            continue;
        }
        list.push_back(*mode);
    }
    return list;
}

// Year x 366 + day of the year (from 1), of the UTC date.
int64_t dayKey(ChallengeModel::DateTime date) {
    const sys_days day = floor<days>(date);
    const year_month_day ymd{day};
    const sys_days newYear{ymd.year() / January / 1};
    return static_cast<int64_t>(static_cast<int>(ymd.year())) * 366 + (day - newYear).count() + 1;
}

bool withinLocalDates(sys_days date, sys_days first, sys_days last) {
    return date >= first && date <= last;
}

// The session's record of a won run moves the streak challenge on, and an endless score in the
// mode of the endless challenge that one, while the device clock is trusted.
void countWin() {
    if (SystemTimeModel::ValidTime())
        ChallengeModel::Instance().streakSlot.incrementProgress(1);
}

// Scores add up over the day's runs: with a total of 20, runs of 12 and 9 complete the slot.
void countEndlessScore(int32_t score) {
    ChallengeModel& challenges = ChallengeModel::Instance();
    if (SystemTimeModel::ValidTime() && AppModel::ActiveMode() == challenges.currentEndlessChallenge)
        challenges.endlessSlot.incrementProgress(score);
}

// A finished run's side of the challenges, for the game controller.
class RunChallenges final : public IRunChallenges {
public:
    // Finds the challenges that the level just won satisfies by comparing the active level in
    // AppModel with each pick, so it must run before another level is activated. One win can
    // complete several slots when picks coincide. The pointers refer to members of the model and
    // own nothing.
    std::vector<ChallengeSlot*> completeWonLevel() override {
        auto& challenges = ChallengeModel::Instance();
        std::vector<ChallengeSlot*> completed;
        if (challenges.isDailyChallengeActive() && challenges.isDailyLevelActive())
            completed.push_back(&challenges.dailySlot);
        if (challenges.isEventChallengeActive() && challenges.isEventLevelActive())
            completed.push_back(&challenges.eventSlot);
        if (challenges.isDoubleChallengeActive() && challenges.isDoubleLevelActive() &&
            challenges.isDoubleChallengeUnlocked())
            completed.push_back(&challenges.doubleSlot);
        // These three slots are built with a total of 1, so a progress of 1 completes them at
        // once.
        for (ChallengeSlot* slot : completed)
            slot->setProgress(1);
        return completed;
    }
    ChallengeSlot* runSlot(bool endless) override {
        auto& challenges = ChallengeModel::Instance();
        return endless ? &challenges.endlessSlot : &challenges.streakSlot;
    }
    bool hasCompleted(const ChallengeSlot* slot) const override { return slot->hasCompleted(); }
    void recordCompletedChallenge() override { ChallengeModel::Instance().recordCompletedChallenge(); }
    bool streakChallengeActive() override {
        const auto& challenges = ChallengeModel::Instance();
        return challenges.isChallengeActive(challenges.streakSlot);
    }
};

RunChallenges runChallenges;
[[maybe_unused]] const bool runChallengesSet = (IRunChallenges::current = &runChallenges, true);

[[maybe_unused]] const bool sessionHeard = (AppSession::OnWinRecorded.add<&countWin>(),
                                            AppSession::OnEndlessRecorded.add<&countEndlessScore>(), true);

} // namespace

// The totals come from members declared before the slots, so they already hold 5 and 20 here; each
// slot takes its own value, and later changes to those members do not reach it. The ids become
// storage keys, so changing one loses the saved state. The rewards are functions because their
// result depends on the day and on what the player owns at the time of asking.
ChallengeModel::ChallengeModel()
    : dailySlot(
          "Challenge Level", "daily-challenge", [this] { return getCurrentDailyChallengeReward(); }, 1, true,
          false),
      streakSlot(
          "Finish 5 Levels", "streak-challenge", [this] { return getCurrentStreakChallengeReward(); },
          streakProgressTotal, false, false),
      endlessSlot(
          "Score 20 Points", "endless-challenge", [this] { return getCurrentEndlessChallengeReward(); },
          endlessProgressTotal, false, false),
      eventSlot(
          "Special Event", "event-challenge", [this] { return getCurrentEventChallengeReward(); }, 1, false,
          false),
      doubleSlot(
          "Daily Double", "double-challenge", [this] { return getCurrentDoubleChallengeReward(); }, 1, false,
          true) {}

ChallengeModel& ChallengeModel::Instance() {
    static engine::RunScoped<ChallengeModel> instance;
    // Must be read before get(), which creates the model; read afterwards it would be false and
    // init would not run.
    const bool fresh = !instance.exists();
    ChallengeModel& model = instance.get();
    // Initialised once reachable: the day-change check asks the instance for the reference time.
    if (fresh)
        model.init();
    return model;
}

// A shift of 0.5 moves the clock by 12 hours. It goes through Instance(), so a first call from
// anywhere also loads the lists and runs the day check.
ChallengeModel::DateTime ChallengeModel::getReferenceTime() {
    const auto shift = duration_cast<system_clock::duration>(
        duration<double, days::period>(static_cast<double>(Instance().TESTshiftDay)));
    return engine::Clock::utcNow() + shift;
}

void ChallengeModel::init() {
    loadWhiteLists();
    markSlotsActive();
}

// The lists are cleared first, so a failed load leaves them empty and the picks fall back to their
// fixed defaults.
void ChallengeModel::loadWhiteLists() {
    dailyChallengeWhiteList.clear();
    doubleChallengeWhiteList.clear();
    endlessChallengeWhiteList.clear();
    const auto text = engine::Assets::readText(whiteListDocument);
    // With exceptions turned off, malformed text gives a discarded value, which is not an object;
    // it takes the same error path as a missing document.
    const engine::Json doc = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    if (!doc.is_object()) {
        engine::Log::error(std::string(whiteListDocument) +
                           " is missing or not a JSON object; no challenge lists");
        return;
    }
    dailyChallengeWhiteList = readLevelList(doc, "dailyChallengeWhiteList");
    doubleChallengeWhiteList = readLevelList(doc, "doubleChallengeWhiteList");
    endlessChallengeWhiteList = readModeList(doc, "endlessChallengeWhiteList");
}

// The daily slot's active stamp stands for all five slots. The picks are computed even when the
// day is unchanged, because they are not saved and a fresh model holds just the defaults.
bool ChallengeModel::markSlotsActive() {
    if (dailySlot.isActiveToday()) {
        pickChallenges();
        return false;
    }
    for (ChallengeSlot* slot : {&dailySlot, &doubleSlot, &endlessSlot, &eventSlot, &streakSlot})
        slot->rolloverDay();
    pickChallenges();
    return true;
}

void ChallengeModel::pickChallenges() {
    currentDailyChallenge = pickLevelChallenge(getReferenceTime(), dailyChallengeWhiteList);
    currentDoubleChallenge = pickLevelChallenge(getReferenceTime(), doubleChallengeWhiteList);
    currentEndlessChallenge = pickModeChallenge(getReferenceTime(), endlessChallengeWhiteList);
    AdventModel::Instance().updateAdvent();
}

// Day 5 of month 3 in 2007 is hashed as "05-03-07". The digest is then spelled as 32 upper-case
// byte pairs joined by dashes, 95 characters, and that spelling is hashed again. Letter case,
// dashes and digit order all feed the seed, so changing any of them changes the picks.
int32_t ChallengeModel::getDateSeed(DateTime date) {
    // Always the Gregorian date, whatever the device's culture, so every device agrees on the day.
    const year_month_day ymd{floor<days>(date)};
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%02d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), ((static_cast<int>(ymd.year()) % 100) + 100) % 100);
    std::string hex;
    for (uint8_t b : engine::sha256(text)) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", b);
        if (!hex.empty())
            hex += '-';
        hex += pair;
    }
    return StableStringHash(std::string_view(hex));
}

// Gives each level of the usable ranges a running position and keeps those whose position matches
// the day key modulo 14; the date seed then chooses among them. With ranges 0-19 and 5-14 and a
// remainder of 13, positions 13 and 27 match, which are level 13 of the first range and level 12
// of the second. A given position comes round again after 14 days, or 13 across the end of a
// common year, rather than the next day.
ChallengeLevel
ChallengeModel::pickLevelChallenge(DateTime date,
                                   const std::vector<ChallengeWhiteListEntry>& whitelist) const {
    // Read as unsigned 32 bits, a negative hash gives the same index below whatever the width of
    // size_t.
    const uint32_t seed = static_cast<uint32_t>(getDateSeed(date));
    const int64_t key = dayKey(date);
    const int64_t m = repeatDateModulus;
    std::vector<ChallengeLevel> candidates;
    int64_t r = 0;
    for (const auto& entry : whitelist) {
        const int n = GameModeModel::countLevels(entry.challengeMode, false, false);
        // The upper end is included, so a mode with 60 levels allows at most 59. A range that
        // reaches too far is dropped whole and uses up no positions.
        if (entry.challengeMaxLevel >= n) {
            engine::Log::warning("ChallengeModel.pickCurrentChallenge: whitelist entry " +
                                 AppModel::ModeEnumName(entry.challengeMode) + " " +
                                 std::to_string(entry.challengeMinLevel) + "-" +
                                 std::to_string(entry.challengeMaxLevel) + " but mode has " +
                                 std::to_string(n) + " levels");
            continue;
        }
        for (int level = entry.challengeMinLevel; level <= entry.challengeMaxLevel; ++level, ++r) {
            if (key % m != r % m)
                continue;
            int tierLevel = 0;
            const LevelDifficulty tier = GameModeModel::getTierLevel(entry.challengeMode, level, tierLevel);
            candidates.emplace_back(entry.challengeMode, tier, tierLevel, level);
        }
    }
    // Happens with empty lists, and also on some days when fewer than 14 levels are listed, since
    // some remainders then match no position.
    if (candidates.empty()) {
        engine::Log::warning("No viable challenge level candidates? That's not right...");
        return ChallengeLevel(Mode::ClassicChallenge, LevelDifficulty::Easy, 0, 0);
    }
    return candidates[seed % candidates.size()];
}

// The same scheme over list indices with modulus 6: with 12 modes and a remainder of 2, modes 2
// and 8 are the candidates. With 4 modes, remainders 4 and 5 match nothing and give the default
// mode.
ChallengeModel::Mode ChallengeModel::pickModeChallenge(DateTime date, const std::vector<Mode>& list) const {
    const uint32_t seed = static_cast<uint32_t>(getDateSeed(date));
    const int64_t key = dayKey(date);
    const int64_t m = endlessRepeatDateModulus;
    std::vector<Mode> candidates;
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int64_t>(i) % m == key % m)
            candidates.push_back(list[i]);
    if (candidates.empty()) {
        engine::Log::warning("No viable challenge endless mode candidates? That's not right...");
        return Mode::ClassicEndless;
    }
    return candidates[seed % candidates.size()];
}

// A fixed level, independent of date and lists; the display index 60 appears on screen as 61.
ChallengeLevel ChallengeModel::getEventChallenge() {
    return ChallengeLevel(Mode::Easter, LevelDifficulty::Secret, 0, 60);
}

bool ChallengeModel::challengesAvailable() const {
    return SystemTimeModel::ValidTime();
}

// Compares calendar days on the local clock, with the test shift added. Both ends of a window are
// included, so its last day counts until local midnight. Sandbox builds also accept an earlier
// window that ends the day before the public one starts.
bool ChallengeModel::eventChallengeLive() const {
    const auto shift = duration_cast<system_clock::duration>(
        duration<double, days::period>(static_cast<double>(TESTshiftDay)));
    const sys_days today = floor<days>(engine::Clock::localNow() + shift);
    if (withinLocalDates(today, sys_days{2019y / April / 1}, sys_days{2019y / April / 7}))
        return true;
    return AppModel::isSandbox() &&
           withinLocalDates(today, sys_days{2019y / March / 16}, sys_days{2019y / March / 31});
}

// Completion is stamped per day, so a finished challenge becomes active again at the next UTC
// midnight even before any rollover has run.
bool ChallengeModel::isChallengeActive(const ChallengeSlot& slot) const {
    return SystemTimeModel::ValidTime() && !slot.hasCompleted();
}

// A double challenge that is still locked counts here, unlike in isChallengeMode.
bool ChallengeModel::isAnyChallengeActive() const {
    if (!SystemTimeModel::ValidTime())
        return false;
    for (const ChallengeSlot* slot : {&dailySlot, &streakSlot, &endlessSlot, &doubleSlot})
        if (!slot->hasCompleted())
            return true;
    return false;
}

bool ChallengeModel::isChallengeMode(Mode mode) const {
    if (isDailyChallengeActive() && mode == currentDailyChallenge.challengeMode)
        return true;
    if (isEndlessChallengeActive() && currentEndlessChallenge == AppModel::GetSiblingEndlessMode(mode))
        return true;
    return isDoubleChallengeActive() && mode == currentDoubleChallenge.challengeMode &&
           isDoubleChallengeUnlocked();
}

bool ChallengeModel::isChallengeLevelActive(const ChallengeLevel& level) {
    return isChallengeLevel(level, AppModel::ActiveMode(), AppModel::ActiveDifficulty, AppModel::ActiveLevel);
}

bool ChallengeModel::isActiveChallengeLevel(Mode mode, LevelDifficulty tier, int level) const {
    if (isDailyChallengeActive() && isChallengeLevel(currentDailyChallenge, mode, tier, level))
        return true;
    return isDoubleChallengeActive() && isDoubleChallengeUnlocked() &&
           isChallengeLevel(currentDoubleChallenge, mode, tier, level);
}

// The display level is left out of the comparison, so this is looser than operator==; tier and
// index within the tier identify the level.
bool ChallengeModel::isChallengeLevel(const ChallengeLevel& challengeLevel, Mode mode, LevelDifficulty tier,
                                      int level) {
    return challengeLevel.challengeMode == mode && challengeLevel.challengeTier == tier &&
           challengeLevel.challengeLevel == level;
}

// Sets the fields that isChallengeLevelActive compares, which is how a later win is matched to its
// challenge.
void ChallengeModel::activateChallenge(const ChallengeLevel& challengeLevel) {
    AppModel::ActiveMode(challengeLevel.challengeMode);
    AppModel::ActiveDifficulty = challengeLevel.challengeTier;
    AppModel::ActiveLevel = challengeLevel.challengeLevel;
    AppModel::ActiveDisplayLevel = challengeLevel.challengeDisplayLevel;
}

void ChallengeModel::activateChallenge(Mode mode) {
    AppModel::ActiveMode(mode);
    AppModel::ActiveDifficulty = LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
}

// Chooses a badge colour that stands out, by weighted brightness with alpha ignored. Yellow (1, 1,
// 0) gives 0.9278, above 0.8, and gets the dark blue; pure green gives 0.7152 and gets white.
engine::Color ChallengeModel::badgeColor(engine::Color c) {
    if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.8f)
        return engine::Color(0.271f, 0.365f, 0.737f, 1.0f);
    return engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// An advent day of -1 means that none applies, and the ordinary 50 stars are paid.
RewardDef ChallengeModel::getCurrentDailyChallengeReward() const {
    AdventModel& advent = AdventModel::Instance();
    if (const int day = advent.getAdventDay(); day != -1)
        return advent.getAdventReward(day);
    return RewardDef(Inventory::Currency::Stars, kDailyStars);
}

RewardDef ChallengeModel::getCurrentDoubleChallengeReward() const {
    const RewardDef daily = getCurrentDailyChallengeReward();
    // An advent day that gives an item has no amount to double: the double pays twice the ordinary day.
    if (daily.rewardKind != RewardDef::RewardKind::Currency)
        return RewardDef(Inventory::Currency::Stars, 2 * kDailyStars);
    return RewardDef(daily.rewardCurrency, 2 * daily.rewardAmount);
}

RewardDef ChallengeModel::getCurrentStreakChallengeReward() const {
    return RewardDef(Inventory::Currency::Stars, 100);
}

RewardDef ChallengeModel::getCurrentEndlessChallengeReward() const {
    return RewardDef(Inventory::Currency::Stars, 75);
}

// The answer changes once the ball is owned, so read the reward before granting it if the same
// reward must be shown afterwards.
RewardDef ChallengeModel::getCurrentEventChallengeReward() const {
    if (Inventory::Instance().checkItemOwned(kEventBall))
        return RewardDef(Inventory::Currency::Stars, 100);
    return RewardDef(std::string(kEventBall));
}

// The total counts each call, while the run of days moves at most once per day. Completions on
// days 10, 10, 11 and 13 give a total of 4 and runs of 1, 1, 2 and 1. A day earlier than the
// stored one, as after the clock is set back, leaves the run untouched.
void ChallengeModel::recordCompletedChallenge() {
    AchieveStats& stats = AchieveStats::Instance();
    stats.increment(AchieveStatsKey::CompleteDailyChallenge, 1);
    const int day = Extensions::LocalScalarDay(TESTshiftDay);
    const int last = stats.getInt(AchieveStatsKey::LastChallengeDay, 0);
    if (last >= day)
        return;
    stats.setValue(AchieveStatsKey::LastChallengeDay, day);
    if (day == last + 1)
        stats.increment(AchieveStatsKey::CompleteConsecutiveDailyChallenge, 1);
    else
        stats.setValue(AchieveStatsKey::CompleteConsecutiveDailyChallenge, 1);
}

std::string ChallengeLevel::ToString() const {
    return "Mode " + AppModel::ModeEnumName(challengeMode) + ", " + std::to_string(challengeDisplayLevel) +
           " " + GameModeModelTypes::difficultyName(challengeTier) + "-" + std::to_string(challengeLevel);
}
