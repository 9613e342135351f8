#include "playerdata/AchieveStats.h"

#include <array>

#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyedBinary.h"

namespace {

constexpr std::array<const char*, 33> kKeyNames = {
    "GamePlayed",
    "TotalPoints",
    "TotalPointsEndless",
    "TotalPointsChallenge",
    "HighScore",
    "TimePlayed",
    "TimeMin",
    "ConsecGameDays",
    "LastGameDay",
    "StarsEarned",
    "StarsSpent",
    "UnlockLevelByAd",
    "EarnStarsByAd",
    "ContinueByAd",
    "ContinueAny",
    "SkipByAd",
    "CompleteDailyChallenge",
    "CompleteConsecutiveDailyChallenge",
    "LastChallengeDay",
    "WinNonStarPrize",
    "SpinPrizeWheel",
    "ExtraSpinPrizeWheel",
    "BoughtBall",
    "BoughtScheme",
    "BoughtTrail",
    "BoughtBackground",
    "BoughtOther",
    "LevelCompleted",
    "Die",
    "WinBallPrize",
    "Tap",
    "GoodTimeChecks",
    "BadTimeChecks",
};

constexpr std::string_view kCountersKind = "DataDictionarySerializer<float>";
constexpr std::string_view kFlagsKind = "DataDictionarySerializer<bool>";

} // namespace

std::string AchieveStatsKeyName(AchieveStatsKey key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::to_string(static_cast<int32_t>(key));
}

AchieveStats& AchieveStats::Instance() {
    static AchieveStats instance;
    return instance;
}

AchieveStats::AchieveStats() {
    load();
}

void AchieveStats::load() {
    // Keys already present stay: the files only add what the live maps do not have yet.
    if (auto path = engine::DataFolder::file(countersFile)) {
        auto result = engine::KeyedBinary::load(*path, kCountersKind);
        if (result.ok())
            for (const auto& [key, value] : result.record.get("dataDic").asMap())
                rawData.emplace(key, value.asFloat());
    }
    if (auto path = engine::DataFolder::file(flagsFile)) {
        auto result = engine::KeyedBinary::load(*path, kFlagsKind);
        if (result.ok())
            for (const auto& [key, value] : result.record.get("dataDic").asMap())
                boolData.emplace(key, value.asBool());
    }
}

void AchieveStats::increment(AchieveStatsKey key, int amount) {
    increment(key, static_cast<float>(amount));
}

void AchieveStats::increment(AchieveStatsKey key, float amount) {
    rawData[AchieveStatsKeyName(key)] += amount;
    update();
}

float AchieveStats::getStat(AchieveStatsKey key) const {
    auto it = rawData.find(AchieveStatsKeyName(key));
    return it == rawData.end() ? 0.0f : it->second;
}

void AchieveStats::setDirect(const std::string& label, bool state) {
    boolData[label] = state;
    update();
}

bool AchieveStats::getFlag(const std::string& label) const {
    auto it = boolData.find(label);
    return it != boolData.end() && it->second;
}

void AchieveStats::requestSave() {
    localSaveNeeded = true;
    cloudSaveNeeded = true;
}

bool AchieveStats::save(bool forced) {
    if (!forced && !localSaveNeeded)
        return false;
    localSaveNeeded = false;
    engine::KeyedValue counters = engine::KeyedValue::map();
    auto& counterMap = counters["dataDic"].makeMap();
    for (const auto& [key, value] : rawData)
        counterMap[key] = value;
    engine::KeyedValue flags = engine::KeyedValue::map();
    auto& flagMap = flags["dataDic"].makeMap();
    for (const auto& [key, value] : boolData)
        flagMap[key] = value;
    if (auto path = engine::DataFolder::file(countersFile))
        engine::KeyedBinary::save(*path, counters, kCountersKind);
    if (auto path = engine::DataFolder::file(flagsFile))
        engine::KeyedBinary::save(*path, flags, kFlagsKind);
    return true;
}

bool AchieveStats::getModeComplete(AppModel::Mode mode) const {
    const std::string name = AppModel::ModeName(mode);
    return getFlag("modeCompleteX:" + name) || getFlag("modeComplete:" + name);
}

void AchieveStats::setModeComplete(AppModel::Mode mode) {
    setDirect("modeCompleteX:" + AppModel::ModeName(mode), true);
}
